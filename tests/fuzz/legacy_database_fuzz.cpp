// An old Access patient database as start-up imports it into the registry.
#include "FuzzSupport.h"

#include <filesystem>

#include "patients/LegacyPatientImport.h"
#include "patients/PatientRegistry.h"

// Starts each input from an empty folder and checks that the import's result agrees with whether
// the database file is still there.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = fuzz::Folder() + "/legacy";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directory(folder, ec);
    const char* const name = "Ondrima DB - 98.mdb";
    fuzz::WriteInput(std::string("legacy/") + name, data, size);
    PatientRegistry registry(folder);
    const bool imported = ImportLegacyPatientDatabase(registry, name);
    // Passes only when exactly one holds: imported with the file gone, or not imported with it
    // still there.
    fuzz::Check(imported != std::filesystem::exists(folder + "/" + name),
                "a database is kept unless imported");
    return 0;
}
