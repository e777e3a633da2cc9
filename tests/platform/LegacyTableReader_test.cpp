/*
 * Compares ReadLegacyTable with a direct read through LegacyDatabase, then gives it input that
 * crashes the library, blocks it or is refused by it. The test program has to outlive the null
 * dereference, so that read cannot take place in its own process. After a failure the caller
 * should have false, a fitting reason and no rows.
 */
#include "platform/LegacyTableReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "support/ScratchDir.h"
#include "support/SharedData.h"

namespace {

const std::vector<std::string> kColumns = {"SerialNo", "Name", "Sex", "PatientID"};

std::string SharedFixture(const std::string& name)
{
    // Does not look whether the shared folder exists, so callers must have checked that first.
    return (testsupport::SharedDataDir() / "legacy" / name).string();
}

// A file whose catalog page names a usage map of no bytes: the database
// library dereferences a null pointer while it reads the table list.
std::string CrashingFixture()
{
    // This file lies in the source tree, not in the shared data, so the test run has to set
    // HOLTER_SOURCE_DIR to that tree.
    return std::string(std::getenv("HOLTER_SOURCE_DIR")) + "/tests/platform/data/legacy-catalog-crash.mdb";
}

TEST(LegacyTableReader, HandsBackWhatTheLibraryReads)
{
    NEED_SHARED_DATA("legacy");
    for (const char* file : {"legacy-3rows.mdb", "legacy-600rows.mdb", "legacy-empty.mdb"}) {
        std::vector<LegacyDatabase::Row> direct, apart;
        LegacyDatabase db;
        ASSERT_TRUE(db.Open(SharedFixture(file)) && db.ReadTable("PatientDetails", kColumns, direct)) << file;
        std::string error;
        ASSERT_TRUE(ReadLegacyTable(SharedFixture(file), "PatientDetails", kColumns, apart, &error))
            << file << ": " << error;
        EXPECT_EQ(apart, direct) << file;
    }
}

TEST(LegacyTableReader, ACrashHangOrRefusalOfTheReaderIsAFailureWithItsReason)
{
    testsupport::ScratchDir scratch;
    // Opening a FIFO waits for a writer that never comes.
    const std::string fifo = scratch.file("waits.mdb");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string file;
        std::string table;
        const char* reason;
    } cases[] = {
        {"crashes the library", CrashingFixture(), "PatientDetails", "damaged"},
        {"never ends", fifo, "PatientDetails", "in time"},
        {"not a database", scratch.file("missing.mdb"), "PatientDetails", "not a readable database"},
    };
    for (const Case& c : cases) {
        // Two rows are put in beforehand, so the check for an empty vector shows that a failure
        // clears old content.
        std::vector<LegacyDatabase::Row> rows(2);
        std::string error;
        // Nobody opens the FIFO for writing, so that case returns only because the call gives up
        // waiting.
        EXPECT_FALSE(ReadLegacyTable(c.file, c.table, kColumns, rows, &error, 500)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(rows.empty()) << c.what;
    }
    // Only this last case needs the shared data; the cases above run without it.
    if (testsupport::HasSharedData({"legacy"}, "the case of a missing table")) {
        std::vector<LegacyDatabase::Row> rows;
        std::string error;
        EXPECT_FALSE(
            ReadLegacyTable(SharedFixture("legacy-3rows.mdb"), "NoSuchTable", kColumns, rows, &error));
        // Here the whole text is compared: the reason the library's side found must reach the
        // caller unchanged.
        EXPECT_EQ(error, "table NoSuchTable cannot be read");
    }
}

} // namespace
