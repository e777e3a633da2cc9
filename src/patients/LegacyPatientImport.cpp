/*
 * Moves the rows of an old database table into the patient registry and then removes the database
 * file. The cells arrive as optional texts, are converted row by row into typed records or
 * dropped, sorted by their old serial number and appended in a single registry change. The file is
 * deleted only after that change has succeeded, so a failure on the way leaves it for another try.
 * Messages about skipped rows and replaced characters come last, when the records are already in.
 */
#include "patients/LegacyPatientImport.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "patients/PatientRegistry.h"
#include "platform/FileUtil.h"
#include "platform/LegacyTableReader.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/UserReporter.h"

namespace {

constexpr const char* kAttention = "Attention Please...";

// The values index the cells of a row, so their order must match the names in
// LegacyPatientColumns; kColumnCount must stay last, as it is the expected row size.
enum Column { kPatientId, kName, kAge, kSex, kYear, kMonth, kDay, kHour, kMinute, kSerialNo, kColumnCount };

// Gives nothing for a NULL cell, for text that is not a whole number and for a value outside
// lo..hi, both included. The caller decides whether that drops the row. The row's size must have
// been checked before.
std::optional<int> IntCell(const LegacyDatabase::Row& row, Column c, int lo, int hi)
{
    int v = 0;
    if (!row[c] || !ParseInt(*row[c], v) || v < lo || v > hi)
        return std::nullopt;
    return v;
}

// The records whose text the files could not keep whole, and what was kept (UTF-8).
std::string CharactersNotKeptByImport(const std::string& databaseFile,
                                      const std::vector<LegacyPatientRow>& rows)
{
    // Limits the length of the message only; the count goes on past it. With 23 such records, 20
    // are listed and the last line says "... and 3 record(s) more."
    constexpr int kListed = 20;
    std::string list;
    int count = 0;
    for (const LegacyPatientRow& r : rows) {
        if (r.nameLost.empty())
            continue;
        if (++count <= kListed)
            list += StrFormat("\nPatientID %d, Name \"%s\" (%s): stored as \"%s\"", r.patientId,
                              r.nameAsRead.c_str(), CharacterNames(r.nameLost).c_str(),
                              Utf8FromCp1252(r.name).c_str());
    }
    // An empty result tells the caller that there is nothing to report.
    if (count == 0)
        return {};
    if (count > kListed)
        list += StrFormat("\n... and %d record(s) more.", count - kListed);
    return StrFormat("%d record(s) of the old patient database \"%s\" held characters that the program's "
                     "files cannot keep; each was stored as '?':\n%s",
                     count, databaseFile.c_str(), list.c_str());
}

} // namespace

const std::vector<std::string>& LegacyPatientColumns()
{
    // A new column needs a name here and a value in Column at the same position.
    static const std::vector<std::string> columns = {"PatientID",    "Name",          "Age",
                                                     "Sex",          "RecordingYear", "RecordingMonth",
                                                     "RecordingDay", "StartTestHour", "StartTestMinute",
                                                     "SerialNo"};
    return columns;
}

std::optional<LegacyPatientRow> ConvertLegacyPatientRow(const std::vector<std::optional<std::string>>& row)
{
    // Makes the indexing by Column below valid.
    if (row.size() != kColumnCount)
        return std::nullopt;
    const auto patientId = IntCell(row, kPatientId, INT32_MIN, INT32_MAX);
    const auto serialNo = IntCell(row, kSerialNo, INT32_MIN, INT32_MAX);
    // The limits are those of 16-bit and 8-bit numbers, not of a calendar, so that the casts to a
    // byte below cannot change a value.
    const auto year = IntCell(row, kYear, -32768, 32767);
    const auto month = IntCell(row, kMonth, 0, 255);
    const auto day = IntCell(row, kDay, 0, 255);
    const auto hour = IntCell(row, kHour, 0, 255);
    const auto minute = IntCell(row, kMinute, 0, 255);
    // These seven cells are required; name, age and sex have defaults instead and cannot drop a
    // row.
    if (!patientId || !serialNo || !year || !month || !day || !hour || !minute)
        return std::nullopt;
    LegacyPatientRow r;
    r.start = CDateTime(static_cast<std::uint8_t>(*hour), static_cast<std::uint8_t>(*minute), 0,
                        static_cast<std::uint8_t>(*day), static_cast<std::uint8_t>(*month), *year, 0);
    // The cell limits alone would pass a month of 200. The date as a whole is judged here, where a
    // negative time drops the row.
    if (r.start.ToCTime() < 0)
        return std::nullopt;
    r.patientId = *patientId;
    r.serialNo = *serialNo;
    // The name is kept in both forms: the converted one goes into the registry, the original and
    // the lost characters into the message at the end.
    r.nameAsRead = row[kName].value_or("");
    r.name = Cp1252FromUtf8(r.nameAsRead);
    r.nameLost = CharactersWithoutByte(r.nameAsRead);
    // An unreadable or missing age becomes 0 and the record is still imported.
    r.age = IntCell(row, kAge, -32768, 32767).value_or(0);
    // Only the exact text "1" counts; NULL or anything else is stored as "M".
    r.female = row[kSex].value_or("0") == "1";
    return r;
}

bool ImportLegacyPatientDatabase(PatientRegistry& registry, const std::string& databaseFile, int timeLimitMs)
{
    const std::string path = JoinPath(registry.Folder(), databaseFile);
    // No message here: a missing file means there is nothing to import, though the result is false
    // as for a failure.
    if (!FileExists(path))
        return false;

    // Returns false so that a failing step can report and leave in one statement.
    const auto kept = [&](const std::string& why) {
        Reporter().Report(
            StrFormat("The old patient database \"%s\" was not imported: %s.\nThe file has been "
                      "kept.",
                      databaseFile.c_str(), why.c_str()),
            kAttention, kButtonsOk);
        return false;
    };

    // Read apart from the program: a damaged file must not stop it starting.
    std::vector<LegacyDatabase::Row> cells;
    std::string reason;
    if (!ReadLegacyTable(path, "PatientDetails", LegacyPatientColumns(), cells, &reason, timeLimitMs))
        return kept(reason);

    std::vector<LegacyPatientRow> rows;
    int skipped = 0;
    for (const LegacyDatabase::Row& c : cells) {
        if (auto r = ConvertLegacyPatientRow(c))
            rows.push_back(std::move(*r));
        else
            ++skipped;
    }
    // The records are appended in this order. The sort is stable, so rows with equal serial
    // numbers stay as the database gave them.
    std::stable_sort(rows.begin(), rows.end(), [](const LegacyPatientRow& a, const LegacyPatientRow& b) {
        return a.serialNo < b.serialNo;
    });

    // The records already in the registry stay; the imported ones follow them.
    // The second database counts its own serial numbers.
    const bool extended = FileNameOf(databaseFile).find("Ex", 6) != std::string::npos;
    // The appends and the new last serial go into one change, so there is a single outcome to test
    // before the file may be deleted.
    const bool imported = registry.Change([&] {
        int lastSerial = registry.LastSerial();
        for (const LegacyPatientRow& r : rows) {
            registry.AppendRecord(r.patientId, "", r.name, r.age, r.female ? "F" : "M", r.start);
            // Which number counts depends on the file's name: SerialNo if "Ex" occurs in it from
            // the seventh character on, else PatientID. With a last serial of 40 and PatientIDs 12
            // and 57 the result is 57; with 12 alone it stays 40.
            lastSerial = std::max(lastSerial, extended ? r.serialNo : r.patientId);
        }
        // Never below what was issued before; serials of imported records are
        // skipped when new ones are issued.
        registry.SetLastSerial(lastSerial);
        return true;
    });
    if (!imported)
        return kept(std::string("the patient list ") + PatientRegistry::kFileName + " could not be changed");

    // The reader was given the same string, so it is emptied to hold nothing but the reason of a
    // failed removal.
    reason.clear();
    // Deleting before the registry change could lose the records if that change failed. A failed
    // removal does not undo the import, and the result is still true.
    if (!DeleteFileAt(path, &reason))
        Reporter().Report(StrFormat("The old patient database \"%s\" was imported but could not be removed "
                                    "(%s).\nRemove it, or it will be imported again at the next start.",
                                    databaseFile.c_str(), reason.c_str()),
                          kAttention, kButtonsOk);
    // Rows that could not be converted hold up neither the import nor the removal of the file; the
    // user is told their number.
    if (skipped > 0)
        Reporter().Report(StrFormat("%d record(s) of the old patient database \"%s\" were not imported: they "
                                    "have no serial number or no valid test date from 1970 on.",
                                    skipped, databaseFile.c_str()),
                          kAttention, kButtonsOk);
    // The message quotes names as the database held them, with characters outside Windows-1252, so
    // it is built in UTF-8 and needs ReportUtf8.
    const std::string notKept = CharactersNotKeptByImport(databaseFile, rows);
    if (!notKept.empty())
        Reporter().ReportUtf8(notKept, kAttention, kButtonsOk, 0.25f, 0.4f, kIconInformation);
    return true;
}
