// PauseTime.dat as its page and the analysis read it.
#include "SettingsRoundTrip.h"

#include "data/PauseTimeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SettingsRoundTrip(PauseTimeFile::kFileName, data, size,
                            [](const std::string& path) { return PauseTimeFile(path); });
    return 0;
}
