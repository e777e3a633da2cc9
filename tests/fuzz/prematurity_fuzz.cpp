// Prematurity.dat as its page and the analysis read it.
#include "SettingsRoundTrip.h"

#include "data/PrematurityFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SettingsRoundTrip(PrematurityFile::kFileName, data, size,
                            [](const std::string& path) { return PrematurityFile(path); });
    return 0;
}
