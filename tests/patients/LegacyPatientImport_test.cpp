/*
 * Imports old patient databases into the registry and checks what reaches the registry file, what
 * is reported and what becomes of the database. A test places a fixture in a scratch folder under
 * one of the two names the program looks for, runs the import, and reads the registry back with a
 * new object. An import that succeeds removes the database, even if a row was left out; one that
 * fails keeps it and says so. The name matters as well as the contents, because it decides how the
 * last serial number is counted. The conversion of a single row is tested apart, without any file.
 */
#include "patients/LegacyPatientImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "patients/COpenFileDialog.h"
#include "patients/PatientRegistry.h"
#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchDir.h"
#include "support/SharedData.h"

namespace {

using testsupport::FakeReporter;
using testsupport::ScratchDir;
namespace fs = std::filesystem;

// The names the program looks for at start-up, in that order.
const std::string kFirst = "Ondrima DB - 98.mdb";
const std::string kSecond = "OndrimaDB-98Ex.mdb";

class LegacyImport : public ::testing::Test {
protected:
    // Copies a fixture into the scratch folder under the name the program looks for.
    std::string Place(const std::string& fixture, const std::string& as)
    {
        // Tests that loop over cases place a fixture under the same name again, hence the
        // overwriting copy.
        const std::string to = m_dir.file(as);
        fs::copy_file(testsupport::SharedDataDir() / "legacy" / fixture, to,
                      fs::copy_options::overwrite_existing);
        return to;
    }

    // The same with texts of the fixture changed in its stored UTF-16, each
    // to one of the same length.
    void PlaceChanged(const std::string& fixture, const std::string& as,
                      std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> changes)
    {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(ReadWholeFile(Place(fixture, as), bytes));
        // The search goes through the raw bytes and changes the first place found. Equal lengths
        // keep every offset in the database valid, and a text that is not found stops the test
        // before the end of the buffer is written to.
        for (const auto& [was, now] : changes) {
            ASSERT_EQ(was.size(), now.size());
            const auto* from = reinterpret_cast<const std::uint8_t*>(was.data());
            const auto at = std::search(bytes.begin(), bytes.end(), from, from + was.size() * 2);
            ASSERT_NE(at, bytes.end());
            std::memcpy(&*at, now.data(), now.size() * 2);
        }
        ASSERT_TRUE(WriteFileAtomic(m_dir.file(as), bytes));
    }

    // Loads the registry from its file with a new object, so the tests compare what was saved and
    // not what the importing object holds.
    PatientRegistry Reloaded() const
    {
        PatientRegistry r(Folder());
        EXPECT_TRUE(r.LoadOrSaveRegistry(true));
        return r;
    }

    std::string Folder() const { return m_dir.path().string(); }

    static std::vector<int> Serials(const PatientRegistry& registry)
    {
        std::vector<int> out;
        for (const PatientRecord& r : registry.Records())
            out.push_back(r.serialNo);
        return out;
    }

    ScratchDir m_dir;
    FakeReporter m_reporter;
};

TEST_F(LegacyImport, ThreeRowsUnderEitherNameInSerialNoOrder)
{
    NEED_SHARED_DATA("legacy");
    // One fixture, two results. The serials stored are the PatientIDs 101, 102 and 105 under both
    // names, but the last serial is 105 for the first name and 3 for the second, which goes by the
    // database's own SerialNo. The next number is one more: 106 or 4, and 4 is not in the list.
    const struct {
        std::string name;
        int lastSerial;
        int nextSerial;
    } cases[] = {{kFirst, 105, 106}, {kSecond, 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would find the records of the first already in the
        // registry.
        fs::remove(m_dir.file(PatientRegistry::kFileName));
        const std::string db = Place("legacy-3rows.mdb", c.name);
        PatientRegistry registry(Folder());
        EXPECT_TRUE(ImportLegacyPatientDatabase(registry, c.name));
        EXPECT_FALSE(FileExists(db));

        PatientRegistry loaded = Reloaded();
        EXPECT_EQ(Serials(loaded), std::vector<int>({101, 102, 105}));
        EXPECT_EQ(loaded.LastSerial(), c.lastSerial);
        const std::vector<PatientRecord> r(loaded.Records().begin(), loaded.Records().end());
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r[0].name, "Mr. John Smith");
        EXPECT_EQ(r[1].name, "Miss. Zo\xEB Adams");
        EXPECT_EQ(r[2].name, "Mrs. Asha Rao");
        EXPECT_EQ(r[0].sex, "M");
        EXPECT_EQ(r[1].sex, "F"); // Sex yes
        EXPECT_EQ(r[2].sex, "F");
        EXPECT_EQ(r[2].age, 61);
        for (const PatientRecord& p : r)
            EXPECT_EQ(p.patientId, "");
        EXPECT_TRUE(r[0].recordingStart == CDateTime(8, 30, 0, 1, 10, 2003, 0));
        EXPECT_TRUE(r[2].recordingStart == CDateTime(9, 45, 0, 5, 11, 2003, 0));

        // The next test, and never a serial that is in the list.
        EXPECT_EQ(loaded.GetNextSerialNo(), c.nextSerial);
    }
    EXPECT_TRUE(m_reporter.messages.empty());
}

// Names of the old database that hold characters Windows-1252 has no byte
// for (the fixture's names with a Polish, a Hungarian and a CJK letter put in
// their UTF-16 text): each is stored with '?' for them, and at the end of the
// import one message names the records, their names as the database holds
// them, the characters and what was stored.
TEST_F(LegacyImport, CharactersTheFilesCannotKeepAreToldWithWhatWasStored)
{
    NEED_SHARED_DATA("legacy");
    PlaceChanged("legacy-3rows.mdb", kFirst,
                 {{u"Zo\u00EB", u"Zo\u0142"}, {u"Rao", u"Ra\u0151"}, {u"Smith", u"\u4E2Dmith"}});

    PatientRegistry registry(Folder());
    EXPECT_TRUE(ImportLegacyPatientDatabase(registry, kFirst));
    PatientRegistry loaded = Reloaded();
    std::vector<std::string> names;
    for (const PatientRecord& r : loaded.Records())
        names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Mr. John ?mith", "Miss. Zo? Adams", "Mrs. Asha Ra?"}));

    ASSERT_EQ(m_reporter.messages.size(), 1u);
    const FakeReporter::Message& told = m_reporter.messages[0];
    // The message shows the names as the database holds them, with letters Windows-1252 has no
    // byte for, so it has to be passed on as UTF-8.
    EXPECT_TRUE(told.utf8);
    EXPECT_EQ(told.title, "Attention Please...");
    // The records come in the order of their PatientIDs, whatever the order of the changes above.
    // The escapes are UTF-8: E4 B8 AD is U+4E2D.
    EXPECT_EQ(told.text, "3 record(s) of the old patient database \"Ondrima DB - 98.mdb\" held characters "
                         "that the program's files cannot keep; each was stored as '?':\n"
                         "\nPatientID 101, Name \"Mr. John \xE4\xB8\xADmith\" (\xE4\xB8\xAD (U+4E2D)): "
                         "stored as \"Mr. John ?mith\""
                         "\nPatientID 102, Name \"Miss. Zo\xC5\x82 Adams\" (\xC5\x82 (U+0142)): stored as "
                         "\"Miss. Zo? Adams\""
                         "\nPatientID 105, Name \"Mrs. Asha Ra\xC5\x91\" (\xC5\x91 (U+0151)): stored as "
                         "\"Mrs. Asha Ra?\"");
}

// Characters outside the Basic Multilingual Plane (an emoji, a letter of CJK
// Extension B) are stored in the database as surrogate pairs: they are read
// as the characters they are, one '?' each, and named in the message.
TEST_F(LegacyImport, CharactersOutsideTheBasicPlaneAreReadWholeAndTold)
{
    NEED_SHARED_DATA("legacy");
    // A character outside the basic plane takes two UTF-16 units, so the lengths still agree: R
    // and the emoji make three units like "Rao", and the CJK letter with "ith" makes five like
    // "Smith". Reading unit by unit would give two question marks where one is expected.
    PlaceChanged("legacy-3rows.mdb", kFirst, {{u"Rao", u"R\U0001F600"}, {u"Smith", u"\U00020000ith"}});

    PatientRegistry registry(Folder());
    EXPECT_TRUE(ImportLegacyPatientDatabase(registry, kFirst));
    const PatientRegistry loaded = Reloaded();
    std::vector<std::string> names;
    for (const PatientRecord& r : loaded.Records())
        names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Mr. John ?ith", "Miss. Zo\xEB Adams", "Mrs. Asha R?"}));
    ASSERT_EQ(m_reporter.messages.size(), 1u);
    EXPECT_EQ(m_reporter.messages[0].text,
              "2 record(s) of the old patient database \"Ondrima DB - 98.mdb\" held characters "
              "that the program's files cannot keep; each was stored as '?':\n"
              "\nPatientID 101, Name \"Mr. John \xF0\xA0\x80\x80ith\" (\xF0\xA0\x80\x80 (U+20000)): "
              "stored as \"Mr. John ?ith\""
              "\nPatientID 105, Name \"Mrs. Asha R\xF0\x9F\x98\x80\" (\xF0\x9F\x98\x80 (U+1F600)): stored as "
              "\"Mrs. Asha R?\"");
}

TEST_F(LegacyImport, SixHundredRowsEmptyTableAndBadDates)
{
    NEED_SHARED_DATA("legacy");
    // An empty table is a successful import: the file goes and nothing is reported. A row with a
    // bad date is left out and counted in one message, while the good row, 202, is imported and
    // the database still removed.
    const struct {
        const char* fixture;
        std::size_t count;
        int first;
        int last;
        int lastSerial;
        std::size_t messages;
    } cases[] = {
        {"legacy-600rows.mdb", 600, 1001, 1600, 1600, 0},
        {"legacy-empty.mdb", 0, 0, 0, 0, 0},
        {"legacy-baddate.mdb", 1, 202, 202, 202, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // A reporter for each case, so the message count starts from zero.
        FakeReporter reporter;
        fs::remove(m_dir.file(PatientRegistry::kFileName));
        const std::string db = Place(c.fixture, kFirst);
        PatientRegistry registry(Folder());
        EXPECT_TRUE(ImportLegacyPatientDatabase(registry, kFirst));
        EXPECT_FALSE(FileExists(db));
        PatientRegistry loaded = Reloaded();
        ASSERT_EQ(static_cast<std::size_t>(loaded.Count()), c.count);
        EXPECT_EQ(loaded.LastSerial(), c.lastSerial);
        // An empty registry has no first or last record to ask for.
        if (c.count > 0) {
            EXPECT_EQ(loaded.Records().front().serialNo, c.first);
            EXPECT_EQ(loaded.Records().back().serialNo, c.last);
        }
        const auto serials = Serials(loaded);
        EXPECT_TRUE(std::is_sorted(serials.begin(), serials.end()));
        ASSERT_EQ(reporter.messages.size(), c.messages);
        if (c.messages) {
            EXPECT_NE(reporter.messages[0].text.find("1 record(s)"), std::string::npos)
                << reporter.messages[0].text;
        }
    }
    // The leap day of the good row survives.
    EXPECT_TRUE(Reloaded().Records().front().recordingStart == CDateTime(23, 59, 0, 29, 2, 2004, 0));
}

TEST_F(LegacyImport, RecordsAlreadyInTheRegistryStayBesideTheImportedOnes)
{
    NEED_SHARED_DATA("legacy");
    PatientRegistry registry(Folder());
    // These two take serials 1 and 2, below all the imported ones, so they must stay at the head
    // of the list.
    ASSERT_EQ(registry.AddPatient("", "Mr. New", 30, "M", CDateTime(8, 0, 0, 1, 6, 2020, 0)), 1);
    ASSERT_EQ(registry.AddPatient("", "Mr. Newer", 31, "M", CDateTime(8, 0, 0, 2, 6, 2020, 0)), 2);
    Place("legacy-3rows.mdb", kFirst);
    Place("legacy-600rows.mdb", kSecond);

    // The order of the two names matters: the import done last sets the last serial. Each pass has
    // a registry object of its own, so the second import must pick up from the file what the first
    // one saved.
    for (const std::string& name : {kFirst, kSecond}) {
        PatientRegistry importer(Folder());
        EXPECT_TRUE(ImportLegacyPatientDatabase(importer, name));
    }

    PatientRegistry loaded = Reloaded();
    // 2 records already there, 3 from the first database and 600 from the second.
    ASSERT_EQ(loaded.Count(), 605);
    const auto serials = Serials(loaded);
    EXPECT_EQ(std::vector<int>(serials.begin(), serials.begin() + 6),
              std::vector<int>({1, 2, 101, 102, 105, 1001}));
    // The highest serial in the list is 1600, yet the next number is 601, which no record has.
    EXPECT_EQ(loaded.LastSerial(), 600); // the second database's own count, as it was kept there
    EXPECT_EQ(loaded.GetNextSerialNo(), 601);
    EXPECT_FALSE(FileExists(m_dir.file(kFirst)));
    EXPECT_FALSE(FileExists(m_dir.file(kSecond)));
    EXPECT_TRUE(m_reporter.messages.empty());
}

TEST_F(LegacyImport, TheDatabaseIsKeptWhenItOrTheRegistryCannotBeRead)
{
    NEED_SHARED_DATA("legacy");
    const struct {
        const char* what;
        const char* fixture;
        // The five bytes of the second case do not load as a registry. The import must stop there
        // and leave them as they are, not replace them with a new registry.
        std::vector<std::uint8_t> registry; // empty: no registry file
        bool fullDisk;
    } cases[] = {
        {"truncated database", "legacy-truncated.mdb", {}, false},
        {"damaged registry", "legacy-3rows.mdb", {0x00, 0x00, 0xD0, 0x40, 0x01}, false},
        {"registry cannot be saved", "legacy-3rows.mdb", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeReporter reporter;
        const std::string registryPath = m_dir.file(PatientRegistry::kFileName);
        fs::remove(registryPath);
        if (!c.registry.empty()) {
            ASSERT_TRUE(WriteFileAtomic(registryPath, c.registry));
        }
        const std::string db = Place(c.fixture, kFirst);
        const auto dbSize = FileSize(db);
        bool imported = true;
        {
            PatientRegistry registry(Folder());
            // The limit is set just before the import and ends with this block, so it affects the
            // registry's save but not the checks that follow.
            std::optional<testsupport::FileSizeLimit> limit;
            if (c.fullDisk)
                limit.emplace();
            imported = ImportLegacyPatientDatabase(registry, kFirst);
        }
        EXPECT_FALSE(imported);
        // The size is enough to show that the database is still there and was not emptied or cut.
        EXPECT_EQ(FileSize(db), dbSize);
        ASSERT_FALSE(reporter.messages.empty());
        // Looks at the last message, since others about the cause may have come before it.
        EXPECT_NE(reporter.messages.back().text.find("has been kept"), std::string::npos)
            << reporter.messages.back().text;
        if (!c.registry.empty()) {
            std::vector<std::uint8_t> now;
            ASSERT_TRUE(ReadWholeFile(registryPath, now));
            EXPECT_EQ(now, c.registry);
        } else {
            // A save that failed may leave an empty file behind, but not one with part of a
            // registry in it.
            EXPECT_FALSE(FileExists(registryPath) && FileSize(registryPath) > 0);
        }
    }
}

TEST(LegacyPatientRow, NullsRangesAndDates)
{
    using Cells = std::vector<std::optional<std::string>>;
    // The columns are PatientID, name, age, sex, year, month, day, hour, minute and SerialNo, all
    // as text. The sex column holds 1 for female.
    const Cells good = {"105", "Mrs. Asha Rao", "61", "1", "2003", "11", "5", "9", "45", "3"};
    const auto row = ConvertLegacyPatientRow(good);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->patientId, 105);
    EXPECT_EQ(row->serialNo, 3);
    EXPECT_EQ(row->age, 61);
    EXPECT_TRUE(row->female);
    EXPECT_TRUE(row->start == CDateTime(9, 45, 0, 5, 11, 2003, 0));

    // Changes one cell in a copy of the good row, so that a refusal can only come from that cell.
    const auto with = [&](std::size_t column, std::optional<std::string> value) {
        Cells c = good;
        c[column] = std::move(value);
        return ConvertLegacyPatientRow(c);
    };
    // A name or an age may be missing and becomes empty or 0. The numbers that identify the
    // record, and the year, may not, as the list below shows.
    EXPECT_EQ(with(1, std::nullopt)->name, ""); // NULL name
    EXPECT_EQ(with(2, std::nullopt)->age, 0);   // NULL age
    EXPECT_FALSE(with(3, "0")->female);
    // Day 31 is refused because the good row is in November, which has 30 days: the date is
    // checked as a whole and not only part by part. Hour 24 and minute 60 are each one past their
    // range.
    const struct {
        std::size_t column;
        std::optional<std::string> value;
    } refused[] = {
        {0, std::nullopt}, {9, std::nullopt}, {4, std::nullopt}, {4, "1969"},
        {5, "13"},         {5, "267"}, // would wrap to 11 as a byte
        {6, "31"},         {7, "24"},         {8, "60"},         {6, "x"},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(with(r.column, r.value)) << r.column << " " << r.value.value_or("NULL");
    // A row with three cells in place of ten is refused, and no cell beyond its end is read.
    EXPECT_FALSE(ConvertLegacyPatientRow(Cells(3)));
}

// A file that crashes the database library while it reads the table list:
// the program is told once, keeps the file and the registry, and goes on.
TEST_F(LegacyImport, ADatabaseThatCrashesTheReaderIsReportedOnceAndKept)
{
    const std::string db = m_dir.file(kFirst);
    fs::copy_file(
        std::string(std::getenv("HOLTER_SOURCE_DIR")) + "/tests/platform/data/legacy-catalog-crash.mdb", db);
    // The whole contents are compared, not just the size, since the reader had the file open when
    // it failed.
    std::vector<std::uint8_t> before, after;
    ASSERT_TRUE(ReadWholeFile(db, before));
    PatientRegistry registry(Folder());
    EXPECT_FALSE(ImportLegacyPatientDatabase(registry, kFirst));
    ASSERT_TRUE(ReadWholeFile(db, after));
    EXPECT_EQ(after, before);
    // The import stopped before the registry was saved, so no registry file may have been created.
    EXPECT_FALSE(FileExists(m_dir.file(PatientRegistry::kFileName)));
    ASSERT_EQ(m_reporter.messages.size(), 1u);
    EXPECT_EQ(m_reporter.messages[0].text,
              "The old patient database \"Ondrima DB - 98.mdb\" was not imported: the "
              "file is damaged and cannot be read.\nThe file has been kept.");
}

TEST_F(LegacyImport, NoDatabaseNothingHappens)
{
    PatientRegistry registry(Folder());
    // A missing database is the usual case at start-up: the import returns false, but reports
    // nothing and leaves no registry file behind.
    EXPECT_FALSE(ImportLegacyPatientDatabase(registry, kFirst));
    EXPECT_TRUE(fs::is_empty(m_dir.path()));
    EXPECT_TRUE(m_reporter.messages.empty());
}

TEST_F(LegacyImport, TheDialogImportsFromTheCurrentFolder)
{
    NEED_SHARED_DATA("legacy");
    Place("legacy-3rows.mdb", kSecond);
    // The dialog gets a bare file name and works in the current folder, so the folder is changed
    // before the dialog is created. The last serial of 3 shows that the count belonging to the
    // second name was used here too.
    testsupport::CurrentDirGuard cd(m_dir.path());
    COpenFileDialog dialog;
    dialog.ImportLegacyDatabase(kSecond);
    EXPECT_FALSE(FileExists(kSecond));
    EXPECT_EQ(Reloaded().LastSerial(), 3);
}

} // namespace
