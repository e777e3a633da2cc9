// LabelsEditor.dat as the labels page and the arrhythmia viewer read it.
#include "SettingsRoundTrip.h"

#include "data/LabelsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SettingsRoundTrip(LabelsFile::kFileName, data, size,
                            [](const std::string& path) { return LabelsFile(path); });
    return 0;
}
