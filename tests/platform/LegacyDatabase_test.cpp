/*
 * Opens small database files through LegacyDatabase and checks what ReadTable hands back. The
 * tests look for exact cell text in stored order, for row counts, and for a reason when the file,
 * table or column cannot be read. Each test opens a fresh LegacyDatabase first and reads from it
 * afterwards. The fixtures come from the shared data folder, so the check for that folder stands
 * before any path is used.
 */
#include "platform/LegacyDatabase.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/ScratchDir.h"
#include "support/SharedData.h"

namespace {

// "name" is in lower case here, while another test reads the same fixture with "Name": columns are
// found without regard to letter case.
const std::vector<std::string> kColumns = {"SerialNo", "name", "Sex", "PatientID", "RecordingYear"};

std::string Fixture(const std::string& name)
{
    // Without the shared data folder the result is an empty string, not a relative path such as
    // "legacy/x.mdb".
    const auto dir = testsupport::SharedDataDir();
    return dir.empty() ? std::string() : (dir / "legacy" / name).string();
}

TEST(LegacyDatabase, ReadsTheNamedColumnsInStoredOrderAsUtf8Text)
{
    NEED_SHARED_DATA("legacy");
    LegacyDatabase db;
    ASSERT_TRUE(db.Open(Fixture("legacy-3rows.mdb")));
    std::vector<LegacyDatabase::Row> rows;
    ASSERT_TRUE(db.ReadTable("PatientDetails", kColumns, rows));
    ASSERT_EQ(rows.size(), 3u);
    // The serial numbers run 3, 1, 2, so a reader that sorted its rows would fail here. Numbers
    // come back as text too, and the bytes C3 AB are the UTF-8 form of one accented letter.
    const std::vector<std::vector<std::string>> expected = {
        {"3", "Mrs. Asha Rao", "1", "105", "2003"},
        {"1", "Mr. John Smith", "0", "101", "2003"},
        {"2", "Miss. Zo\xC3\xAB Adams", "1", "102", "2003"},
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), kColumns.size());
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            ASSERT_TRUE(rows[r][c].has_value()) << r << "," << c;
            EXPECT_EQ(*rows[r][c], expected[r][c]) << r << "," << c;
        }
    }
}

TEST(LegacyDatabase, RowCountsOfTheFixtures)
{
    NEED_SHARED_DATA("legacy");
    const struct {
        const char* file;
        std::size_t rows;
    } cases[] = {{"legacy-600rows.mdb", 600}, {"legacy-empty.mdb", 0}, {"legacy-baddate.mdb", 2}};
    for (const auto& c : cases) {
        LegacyDatabase db;
        ASSERT_TRUE(db.Open(Fixture(c.file))) << c.file;
        // Starts with one row, so the empty fixture passes only if ReadTable replaces what the
        // vector held.
        std::vector<LegacyDatabase::Row> rows(1);
        ASSERT_TRUE(db.ReadTable("PatientDetails", kColumns, rows)) << c.file;
        EXPECT_EQ(rows.size(), c.rows) << c.file;
    }
}

TEST(LegacyDatabase, UnreadableInputFailsWithAReason)
{
    NEED_SHARED_DATA("legacy");
    testsupport::ScratchDir scratch;
    // The unnamed stream is closed at the end of this statement, so the text is on disk before
    // Open looks at it.
    std::ofstream(scratch.file("text.mdb")) << "this is no database\n";

    struct Case {
        std::string file;
        std::string table;
        std::vector<std::string> columns;
    };
    const Case cases[] = {
        {Fixture("legacy-truncated.mdb"), "PatientDetails", kColumns},
        {Fixture("legacy-3rows.mdb"), "NoSuchTable", kColumns},
        {Fixture("legacy-3rows.mdb"), "PatientDetails", {"Name", "NoSuchColumn"}},
        {scratch.file("text.mdb"), "PatientDetails", kColumns},
        {scratch.file("missing.mdb"), "PatientDetails", kColumns},
    };
    for (const Case& c : cases) {
        LegacyDatabase db;
        std::string error;
        std::vector<LegacyDatabase::Row> rows;
        // A failed Open ends the chain, so ReadTable runs only on an open database; whichever step
        // fails has to fill the same error string.
        const bool ok = db.Open(c.file, &error) && db.ReadTable(c.table, c.columns, rows, &error);
        EXPECT_FALSE(ok) << c.file << " " << c.table;
        EXPECT_FALSE(error.empty()) << c.file << " " << c.table;
        EXPECT_TRUE(rows.empty());
    }
}

} // namespace
