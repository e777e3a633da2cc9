// StandardComments.dat as the comment page and the summary editor read it.
#include "SettingsRoundTrip.h"

#include "data/StandardCommentsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SettingsRoundTrip(StandardCommentsFile::kFileName, data, size,
                            [](const std::string& path) { return StandardCommentsFile(path); });
    return 0;
}
