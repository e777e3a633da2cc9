// The patient registry (PatientDetails.dat) as every registry operation loads
// it. A registry that loads is saved, loaded and saved again to the same bytes.
#include "FuzzSupport.h"

#include <filesystem>

#include "patients/PatientRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = fuzz::Folder() + "/registry";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directory(folder, ec);
    fuzz::WriteInput(std::string("registry/") + PatientRegistry::kFileName, data, size);

    PatientRegistry registry(folder);
    if (!registry.LoadOrSaveRegistry(true))
        return 0;
    registry.GetNextSerialNo();
    fuzz::Check(registry.LoadOrSaveRegistry(true), "the registry loads again");
    fuzz::Check(registry.LoadOrSaveRegistry(false), "a registry that loads is saved");
    const fuzz::Bytes first = fuzz::ReadBack(registry.RegistryPath());
    PatientRegistry again(folder);
    fuzz::Check(again.LoadOrSaveRegistry(true), "a saved registry loads");
    fuzz::Check(again.LoadOrSaveRegistry(false), "a reloaded registry is saved");
    fuzz::Check(fuzz::ReadBack(again.RegistryPath()) == first, "save, load, save gives the same bytes");
    return 0;
}
