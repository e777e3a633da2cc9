#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/CDateTime.h"
#include "platform/LegacyTableReader.h"

class PatientRegistry;

// One row of the old PatientDetails table.
struct LegacyPatientRow {
    int patientId = 0;       // becomes the serial number
    std::string name;        // as it is stored: Windows-1252, '?' for what it cannot hold
    std::string nameAsRead;  // UTF-8, as the database holds it
    std::u32string nameLost; // the characters of it stored as '?'
    int age = 0;
    bool female = false;
    CDateTime start;
    int serialNo = 0; // the old database's own count
};

// The columns read, in this order: PatientID, Name, Age, Sex, RecordingYear,
// RecordingMonth, RecordingDay, StartTestHour, StartTestMinute, SerialNo.
const std::vector<std::string>& LegacyPatientColumns();
// A row of cells in that order; nothing for a row without PatientID or
// SerialNo or without a valid test date from 1970 on. A NULL name is empty.
std::optional<LegacyPatientRow> ConvertLegacyPatientRow(const std::vector<std::optional<std::string>>& cells);

// Copies the PatientDetails table of `databaseFile` (in the registry's folder)
// into the registry beside the records it already holds, saves the registry
// and then deletes the database file. Does nothing when the file is not there.
// A database that cannot be read, or a registry that cannot be read or saved,
// is reported and the database file kept; the file is read apart from the
// program (see ReadLegacyTable), within `timeLimitMs`. Rows without a serial
// number or a valid test date from 1970 on are skipped and counted in a
// message, and so are the records whose name held characters the files
// cannot keep, with what was stored for them. True when the file was imported.
bool ImportLegacyPatientDatabase(PatientRegistry& registry, const std::string& databaseFile,
                                 int timeLimitMs = kLegacyReadTimeLimitMs);
