// PrnSettings.dat as a print job and the print settings page read it; settings
// that read are saved, read again and saved again to the same bytes.
#include "FuzzSupport.h"

#include "printing/CPrintSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteInput(CPrintSettings::kFileName, data, size);
    CPrintSettings::LoadForPrinting(path);
    CPrintSettings settings;
    std::string problem;
    if (settings.Load(path, &problem) != CPrintSettings::LoadResult::kRead)
        return 0;
    fuzz::Check(settings.Save(path), "settings that read are saved");
    const fuzz::Bytes first = fuzz::ReadBack(path);
    CPrintSettings again;
    fuzz::Check(again.Load(path, &problem) == CPrintSettings::LoadResult::kRead, "saved settings read");
    fuzz::Check(again.Save(path) && fuzz::ReadBack(path) == first, "save, read, save gives the same bytes");
    return 0;
}
