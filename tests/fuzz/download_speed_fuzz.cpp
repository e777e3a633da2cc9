// DownloadSpeed.dat as the recorder link reads it; a setting written is read back.
#include "FuzzSupport.h"

#include "download/DownloadSpeedFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteInput("DownloadSpeed.dat", data, size);
    const std::int32_t setting = LoadDownloadSpeed(path);
    fuzz::Check(StoreDownloadSpeed(setting, path), "the setting is saved");
    fuzz::Check(LoadDownloadSpeed(path) == setting, "save, load gives the setting");
    return 0;
}
