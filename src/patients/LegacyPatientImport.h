#pragma once

#include <string>

class PatientRegistry;

// The old Access patient databases of the working folder, in the order they
// are looked for at start-up.
inline constexpr const char* kLegacyPatientDatabases[2] = {"Ondrima DB - 98.mdb", "OndrimaDB-98Ex.mdb"};

// Copies the PatientDetails table of `databaseFile` (in the registry's folder)
// into the registry beside the records it already holds, saves the registry
// and then deletes the database file. Does nothing when the file is not there.
// A database that cannot be read, or a registry that cannot be read or saved,
// is reported and the database file kept. Rows without a valid test date from
// 1970 on are skipped and counted in a message. True when the file was imported.
bool ImportLegacyPatientDatabase(PatientRegistry& registry, const std::string& databaseFile);

// Runs the import for each of the two database names that exists.
void ImportLegacyPatientDatabases(const std::string& folder = "");
