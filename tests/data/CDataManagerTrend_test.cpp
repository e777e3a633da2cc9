/*
 * Checks how trend records travel between memory and the trend file: appended one by one, held
 * back and written in groups, read into arrays, corrected and rewritten. A file is a four-byte
 * version followed by records of a six-byte header and three bytes per median sample, so the tests
 * can compute file sizes and byte offsets by hand. Most of them write with one store and read back
 * with another, which has to call AllocateTrendArrays first because that sets how many records a
 * read expects. Failures are checked twice, in the return value and in the messages caught by the
 * fake reporter.
 */
#include "data/CDataManager.h"

#include "data/COndrimaDoc.h"
#include "data/CTrendQueries.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

// An unreadable file is recorded as a failure, but the test goes on with whatever bytes were
// obtained.
Bytes Read(const std::string& path)
{
    Bytes bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes));
    return bytes;
}

// Three channels of sample data for AppendTrendRecord. The pointers refer to the arrays of this
// same object, so a copy would still point into the object it was copied from; the tests build a
// new one instead.
struct Medians {
    std::uint8_t channel[3][300];
    const std::uint8_t* pointers[3] = {channel[0], channel[1], channel[2]};
    // Sample i of channel c holds 10c + i (mod 256) on top of `base`.
    explicit Medians(int base = 0)
    {
        // The cast wraps past 255: with base 0, sample 299 of channel 2 is 20 + 299 = 319, stored
        // as 63.
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 300; ++i)
                channel[c][i] = static_cast<std::uint8_t>(base + 10 * c + i);
    }
};

// The member order matters at the end of a test. Members are destroyed from last to first, so the
// store goes while the document it points to, the reporter and the scratch folder still exist.
struct Fixture {
    testsupport::ScratchDir dir;
    testsupport::FakeReporter reporter;
    COndrimaDoc doc;
    CDataManager store;
    Fixture()
    {
        // The document builds file names from this folder, so Trd() and a store that asks the
        // document for its trend file both end up in the scratch folder.
        doc.m_testFolder = dir.path().string();
        store.SetDocument(&doc);
    }
    std::string Trd() const { return doc.BuildTestFileName("trd"); }
};

TEST(TrendStore, FileImageOfAppendedRecords)
{
    Fixture f;
    ASSERT_TRUE(f.store.CreateTrendFile(f.Trd()));
    // Creating the file already puts the version on disk: 6.5 as a float, low byte first.
    EXPECT_EQ(Read(f.Trd()), (Bytes{0x00, 0x00, 0xD0, 0x40}));

    const Medians m;
    ASSERT_TRUE(f.store.AppendTrendRecord(255, 0, 0, 0, 0, m.pointers));
    EXPECT_EQ(Read(f.Trd()).size(), 4u); // held in memory until written
    ASSERT_TRUE(f.store.FlushTrendFile());
    EXPECT_EQ(Read(f.Trd()).size(), 4u + 6u);
    // A header of 6 bytes and 300 samples of three channels make 906 bytes; the next record, with
    // 2 samples, takes 6 + 6 = 12.
    ASSERT_TRUE(f.store.AppendTrendRecord(72, 20, 30, 38, 300, m.pointers));
    ASSERT_TRUE(f.store.AppendTrendRecord(80, 1, 2, 3, 2, m.pointers));
    // The two records appended since the flush may still be in memory; closing has to write them
    // before the file is read below.
    f.store.CloseTrendFile();

    const Bytes file = Read(f.Trd());
    ASSERT_EQ(file.size(), 4u + 6u + 906u + 12u);
    EXPECT_EQ(Bytes(file.begin() + 4, file.begin() + 10), (Bytes{255, 0, 0, 0, 0, 0}));
    // The length 300 is 0x012C and is stored low byte first, as 0x2C, 0x01.
    EXPECT_EQ(Bytes(file.begin() + 10, file.begin() + 16), (Bytes{72, 20, 30, 38, 0x2C, 0x01}));
    // Sample by sample, channels 1, 2, 3.
    EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 22), (Bytes{0, 10, 20, 1, 11, 21}));
    EXPECT_EQ(Bytes(file.end() - 12, file.end()), (Bytes{80, 1, 2, 3, 2, 0, 0, 10, 20, 1, 11, 21}));

    // Read back into the arrays; the rewrite of all records gives the same bytes.
    CDataManager back;
    back.SetDocument(&f.doc);
    back.AllocateTrendArrays(3);
    ASSERT_TRUE(back.ReadTrendFile(f.Trd()));
    Archive ar = Archive::Storing();
    back.Serialize(ar);
    EXPECT_EQ(ar.Bytes(), file);
    std::uint8_t out[300];
    int length = -1;
    // Second 12 falls to record 1, the one with 300 samples. Length starts at -1 so that a call
    // that did not set it would show.
    back.GetRecordMedian(12, 2, out, &length);
    EXPECT_EQ(length, 300);
    EXPECT_EQ(out[299], static_cast<std::uint8_t>(20 + 299));
    EXPECT_TRUE(f.reporter.messages.empty());
}

TEST(TrendStore, LengthsPast300AreCutAndTheLengthArgumentIsKeptInBounds)
{
    Fixture f;
    ASSERT_TRUE(f.store.CreateTrendFile(f.Trd()));
    const Medians m;
    ASSERT_TRUE(f.store.AppendTrendRecord(70, 0, 0, 0, 400, m.pointers));
    // A negative length is stored as 0, which leaves a record of six header bytes; the 400 above
    // is cut to 300 and gives 906.
    ASSERT_TRUE(f.store.AppendTrendRecord(70, 0, 0, 0, -5, m.pointers));
    f.store.CloseTrendFile();
    EXPECT_EQ(Read(f.Trd()).size(), 4u + 906u + 6u);

    // A file record of 400 samples keeps 300; the next record is read from the right place.
    Archive ar = Archive::Storing();
    ar.WriteFloat(6.5f);
    // Each record carries 400 x 3 = 1200 sample bytes, and i / 3 gives the three channels the same
    // value. A reader that kept 300 samples without skipping the other 300 bytes would take sample
    // data for the second header, and the rate 61 below would not appear.
    for (std::uint8_t hr : {60, 61}) {
        ar.WriteU8(hr), ar.WriteU8(1), ar.WriteU8(2), ar.WriteU8(3);
        ar.WriteU16(400);
        for (int i = 0; i < 1200; ++i)
            ar.WriteU8(static_cast<std::uint8_t>(i / 3));
    }
    CDataManager back;
    back.AllocateTrendArrays(2);
    Archive in = Archive::Loading(ar.TakeBytes());
    EXPECT_EQ(back.LoadRecords(in), "");
    const TrendArrays view = back.GetTrendArrays();
    EXPECT_EQ(view.heartRate[1], 61);
    std::uint8_t out[300];
    int length = 0;
    back.GetRecordMedian(12, 0, out, &length);
    EXPECT_EQ(length, 300);
    EXPECT_EQ(out[299], 43); // 299 mod 256
}

TEST(TrendStore, ShortOrMissingFilesKeepWhatWasReadAndSaySo)
{
    Fixture f;
    ASSERT_TRUE(f.store.CreateTrendFile(f.Trd()));
    const Medians m(100);
    for (int r = 0; r < 3; ++r)
        ASSERT_TRUE(f.store.AppendTrendRecord(static_cast<std::uint8_t>(60 + r), 0, 1, 2, 10, m.pointers));
    f.store.CloseTrendFile();
    Bytes file = Read(f.Trd());
    // A record here is 6 + 30 = 36 bytes, so 29 bytes of the third one remain. Its header is
    // complete, yet its rate must stay 0 below: a record counts as read only when its samples are
    // there too.
    file.resize(file.size() - 7); // the third record cut short
    ASSERT_TRUE(WriteFileAtomic(f.Trd(), file));

    CDataManager back;
    back.AllocateTrendArrays(5);
    EXPECT_FALSE(back.ReadTrendFile(f.Trd()));
    ASSERT_EQ(f.reporter.messages.size(), 1u);
    // The message compares the records read with the number allocated, 5, not with the 3 that were
    // appended.
    EXPECT_NE(f.reporter.messages[0].text.find("2 of 5"), std::string::npos);
    const TrendArrays view = back.GetTrendArrays();
    EXPECT_EQ(view.heartRate[0], 60);
    EXPECT_EQ(view.heartRate[1], 61);
    EXPECT_EQ(view.heartRate[2], 0);
    // Reading the file also computes the ST levels, as nothing else is called here. E is at sample
    // 0 and Post J at sample 2, so channel 0 rises by 102 - 100 = 2 counts, or about 0.86.
    EXPECT_FLOAT_EQ(view.stLevel[0][1], 2.0f * 10.0f / 23.272728f);

    // A store without records reads nothing from a damaged file.
    ASSERT_TRUE(WriteFileAtomic(f.dir.file("empty.trd"), Bytes{0x00, 0x00}));
    // Two bytes are too few even for the version. With no records to fill the file is not found
    // wanting, and a negative number of records counts as 0.
    for (int records : {0, -3}) {
        CDataManager none;
        none.AllocateTrendArrays(records);
        EXPECT_TRUE(none.ReadTrendFile(f.dir.file("empty.trd")));
        EXPECT_EQ(none.GetRecordCount(), 0);
    }
    CDataManager neverAllocated;
    Archive cut = Archive::Loading(Bytes{0x00});
    EXPECT_EQ(neverAllocated.LoadRecords(cut), "");
    EXPECT_EQ(f.reporter.messages.size(), 1u);

    // Read again, from a file cut in its first record: nothing of the earlier read stays.
    ASSERT_TRUE(WriteFileAtomic(f.dir.file("cut.trd"), Bytes(file.begin(), file.begin() + 7)));
    EXPECT_FALSE(back.ReadTrendFile(f.dir.file("cut.trd")));
    // The view was taken before this second read and still shows the arrays, so the read has to
    // clear and refill them in place. New arrays would leave such a view pointing at the old ones.
    EXPECT_EQ(view.heartRate[0], 0);
    EXPECT_EQ(view.heartRate[1], 0);
    EXPECT_EQ(view.stLevel[0][1], 0.0f);
    // Drops the message of the cut file, so that the next one is at index 1.
    f.reporter.messages.resize(1);

    CDataManager missing;
    missing.AllocateTrendArrays(5);
    EXPECT_FALSE(missing.ReadTrendFile(f.dir.file("none.trd")));
    ASSERT_EQ(f.reporter.messages.size(), 2u);
    EXPECT_EQ(f.reporter.messages[1].text, "Unable to read trends File");
    EXPECT_EQ(f.reporter.messages[1].title, "Error");
}

TEST(TrendStore, CreatingTheFileReportsFailure)
{
    Fixture f;
    EXPECT_FALSE(f.store.CreateTrendFile(f.dir.file("no folder/x.trd")));
    ASSERT_EQ(f.reporter.messages.size(), 1u);
    // Told with the file and the system's reason.
    const std::string told = f.reporter.messages[0].text;
    // rfind with position 0 looks only at the start of the text, so this tests how the message
    // begins.
    EXPECT_EQ(told.rfind("Cannot create Trends file\n\n", 0), 0u) << told;
    EXPECT_NE(told.find("no folder/x.trd"), std::string::npos) << told;
    EXPECT_NE(told.find(std::strerror(ENOENT)), std::string::npos) << told;
    const Medians m;
    // With no file open there is nothing to append to, and the record is refused.
    EXPECT_FALSE(f.store.AppendTrendRecord(70, 0, 0, 0, 10, m.pointers));
}

TEST(TrendStore, AFailedWriteKeepsTheWholeRecordsAndStopsTheAppends)
{
    Fixture f;
    ASSERT_TRUE(f.store.CreateTrendFile(f.Trd()));
    const Medians m;
    ASSERT_TRUE(f.store.AppendTrendRecord(70, 0, 0, 0, 10, m.pointers));
    // Puts the first record on disk and starts a new group, so the loop below can add one record
    // less than kRecordsPerWrite without causing a write.
    ASSERT_TRUE(f.store.FlushTrendFile());
    {
        // Of the next minute, the first record and part of the second fit.
        const testsupport::FileSizeLimit full(4 + 36 + 36 + 50);
        for (int r = 0; r + 1 < CDataManager::kRecordsPerWrite; ++r)
            ASSERT_TRUE(f.store.AppendTrendRecord(static_cast<std::uint8_t>(71 + r), 0, 0, 0,
                                                  r == 0 ? 10 : 300, m.pointers));
        // This append completes the group and sets off the write. The file holds 4 + 36 bytes and
        // may grow to 126: the next record of 36 fits, and 50 bytes of the 906-byte one after it.
        EXPECT_FALSE(f.store.AppendTrendRecord(80, 0, 0, 0, 300, m.pointers)); // the minute's write
    }
    // Space again: a later record would land in the place of the lost one.
    EXPECT_FALSE(f.store.AppendTrendRecord(81, 0, 0, 0, 10, m.pointers));
    EXPECT_FALSE(f.store.FlushTrendFile());
    f.store.CloseTrendFile();
    // The 50 bytes of the half-written record are gone again and the file ends at 76, after a
    // whole record. Left in place, they would be read as the start of a record.
    EXPECT_EQ(Read(f.Trd()).size(), 4u + 36u + 36u);
    // Only the write that failed is reported. The refused append, the flush and the close after it
    // add no message of their own.
    ASSERT_EQ(f.reporter.messages.size(), 1u);
    const std::string told = f.reporter.messages[0].text;
    EXPECT_EQ(told.rfind("Cannot write Trends file\n\n", 0), 0u) << told;
    EXPECT_NE(told.find(FileNameOf(f.Trd()) + ": " + std::strerror(EFBIG)), std::string::npos) << told;

    CDataManager back;
    back.AllocateTrendArrays(3);
    EXPECT_FALSE(back.ReadTrendFile(f.Trd()));
    EXPECT_EQ(back.GetTrendArrays().heartRate[0], 70);
    EXPECT_EQ(back.GetTrendArrays().heartRate[1], 71);
    EXPECT_EQ(back.GetTrendArrays().heartRate[2], 0);
    EXPECT_NE(f.reporter.messages.back().text.find("2 of 3"), std::string::npos);

    // A new trend file takes appends again.
    ASSERT_TRUE(f.store.CreateTrendFile(f.Trd()));
    EXPECT_TRUE(f.store.AppendTrendRecord(73, 0, 0, 0, 10, m.pointers));
}

TEST(TrendStore, StLevelsFromTheMedians)
{
    CDataManager store;
    store.AllocateTrendArrays(1);
    Archive ar = Archive::Storing();
    ar.WriteFloat(6.5f);
    ar.WriteU8(70), ar.WriteU8(1), ar.WriteU8(2), ar.WriteU8(3);
    ar.WriteU16(4);
    // One row per sample, one column per channel. E is row 1 and Post J is row 3, giving +12, -12
    // and -12 counts. Channel 2 goes from 140 to 128, which shows that the level is measured from
    // the E sample and not from 128.
    const std::uint8_t samples[4][3] = {{0, 0, 0}, {128, 128, 140}, {0, 0, 0}, {140, 116, 128}};
    for (const auto& s : samples)
        ar.WriteBytes(s, 3);
    Archive in = Archive::Loading(ar.TakeBytes());
    EXPECT_EQ(store.LoadRecords(in), "");
    store.ComputeStLevels();
    const TrendArrays view = store.GetTrendArrays();
    EXPECT_EQ(view.stLevel[0][0], 120.0f / 23.272728f);
    EXPECT_NEAR(view.stLevel[0][0], 5.156, 0.001);
    EXPECT_FLOAT_EQ(view.stLevel[1][0], -12.0f * 10.0f / 23.272728f);
    EXPECT_FLOAT_EQ(view.stLevel[2][0], -12.0f * 10.0f / 23.272728f);

    // A Post J point beyond the median has nothing to measure.
    const std::uint8_t beyond[3] = {1, 2, 4};
    // The median has samples 0 to 3, so a Post J of 4 is just past its end. The level is computed
    // again and becomes 0, while the point itself is stored as given.
    store.SetFiducialPoints(0, 0, beyond);
    EXPECT_EQ(store.GetTrendArrays().stLevel[0][0], 0.0f);
    EXPECT_EQ(store.GetTrendArrays().postJPoint[0], 4);
}

TEST(TrendStore, RecordIndicesAndTheMedianInForce)
{
    CDataManager store;
    store.AllocateTrendArrays(20000);
    // 14400 records of 6 seconds are 24 hours, and a larger request is cut to that.
    EXPECT_EQ(store.GetRecordCount(), 14400);
    std::uint8_t out[300];
    int length = -1;
    // Before the start, at the end of the 24 hours and far beyond it: the record index is kept in
    // range, and the records there are still empty, hence length 0.
    for (int seconds : {-50, 6 * 14400, 1 << 30}) {
        store.GetRecordMedian(seconds, 0, out, &length); // stays within the records
        EXPECT_EQ(length, 0);
    }
    // Channels run from 0 to 2; asking for channel 3 gives length 0.
    store.GetRecordMedian(0, 3, out, &length);
    EXPECT_EQ(length, 0);

    CDataManager empty;
    empty.AllocateTrendArrays(0);
    length = -1;
    empty.GetRecordMedian(100, 0, out, &length);
    EXPECT_EQ(length, 0);
    const std::uint8_t points[3] = {1, 2, 3};
    // With no records, edits have nothing to change, and keeping the index within the records must
    // not end in an access to record 0 or -1.
    empty.SetFiducialPoints(0, 5, points);
    empty.SetRecordHr(0, 70);
    EXPECT_FALSE(empty.SaveTrendFile());
    empty.AllocateTrendArrays(-4);
    EXPECT_EQ(empty.GetRecordCount(), 0);
}

TEST(TrendStore, WhichRecordGivesTheMedian)
{
    Fixture f;
    ASSERT_TRUE(f.store.CreateTrendFile(f.Trd()));
    for (int r = 0; r < 4; ++r) {
        // Record r has r + 1 samples and values raised by 50r, so length and first sample both
        // tell which record was returned.
        const Medians m(r * 50);
        ASSERT_TRUE(f.store.AppendTrendRecord(70, 0, 0, 0, static_cast<short>(r + 1), m.pointers));
    }
    f.store.CloseTrendFile();
    CDataManager back;
    back.AllocateTrendArrays(4);
    ASSERT_TRUE(back.ReadTrendFile(f.Trd()));
    struct Case {
        int seconds, record;
    };
    // The expected records follow seconds / 6 - 1, held within 0 to 3. Second 23 gives 3 - 1 = 2,
    // second 24 gives 4 - 1 = 3, and second 0 would give -1 and is raised to 0.
    for (const Case c : {Case{0, 0}, Case{11, 0}, Case{12, 1}, Case{23, 2}, Case{24, 3}, Case{86400, 3}}) {
        std::uint8_t out[300];
        int length = 0;
        back.GetRecordMedian(c.seconds, 1, out, &length);
        EXPECT_EQ(length, c.record + 1) << c.seconds;
        EXPECT_EQ(out[0], c.record * 50 + 10) << c.seconds;
    }
}

TEST(TrendStore, CorrectionsRewriteTheWholeFile)
{
    Fixture f;
    ASSERT_TRUE(f.store.CreateTrendFile(f.Trd()));
    const Medians m;
    for (int r = 0; r < 12; ++r)
        ASSERT_TRUE(f.store.AppendTrendRecord(70, 5, 6, 7, 20, m.pointers));
    // While the classification appends, the file is not rewritten.
    EXPECT_FALSE(f.store.SaveTrendFile());
    f.store.CloseTrendFile();
    const Bytes before = Read(f.Trd());

    CDataManager review;
    review.SetDocument(&f.doc);
    review.AllocateTrendArrays(12);
    ASSERT_TRUE(review.ReadTrendFile(f.Trd()));
    // SetRecordHr rewrites the file by itself: the bytes are read below without a call to
    // SaveTrendFile.
    review.SetRecordHr(3, 99);
    review.SetRecordHr(500, 98); // the last record
    review.SetRecordHr(-1, 97);  // ignored
    Bytes after = Read(f.Trd());
    ASSERT_EQ(after.size(), before.size());
    const std::size_t recordBytes = 6 + 3 * 20;
    EXPECT_EQ(after[4 + 3 * recordBytes], 99);
    EXPECT_EQ(after[4 + 11 * recordBytes], 98);
    // Putting the two old rates back makes the rest comparable: the rewrite may change no other
    // byte.
    after[4 + 3 * recordBytes] = 70;
    after[4 + 11 * recordBytes] = 70;
    EXPECT_EQ(after, before);

    const std::uint8_t points[3] = {1, 2, 3};
    // The range includes both ends, and its end 40 is brought back to the last record, 11. Records
    // 10 and 11 change and record 9 keeps its 5. In the header the rate is byte 0, E byte 1 and
    // Post J byte 3.
    review.SetFiducialPoints(10, 40, points);
    EXPECT_TRUE(review.SaveTrendFile());
    after = Read(f.Trd());
    EXPECT_EQ(after[4 + 10 * recordBytes + 1], 1);
    EXPECT_EQ(after[4 + 11 * recordBytes + 3], 3);
    EXPECT_EQ(after[4 + 9 * recordBytes + 1], 5);
    EXPECT_TRUE(f.reporter.messages.empty());

    // A test whose trend file has gone: the edit is reported, nothing is created.
    DeleteFileAt(f.Trd());
    // A rewrite needs an existing trend file; writing one anew here would bring back a file that
    // was removed.
    review.SetRecordHr(0, 90);
    EXPECT_EQ(f.reporter.messages.size(), 1u);
    EXPECT_FALSE(FileExists(f.Trd()));
}

// Each record is passed over by its own median length: the rates land on the
// records of a file whose lengths differ, and a record cut short is left as
// it is, by the rates as by the read.
TEST(TrendStore, RecordsOfEveryLengthAreWalkedToTheCut)
{
    Fixture f;
    const Medians m;
    const int lengths[] = {10, 300, 0, 5};
    {
        CDataManager writer;
        // The writer is not closed by hand. Leaving the block destroys it, and that has to write
        // the held records, as the size below shows.
        ASSERT_TRUE(writer.CreateTrendFile(f.Trd()));
        for (const int length : lengths)
            writer.AppendTrendRecord(70, 1, 2, 3, static_cast<short>(length), m.pointers);
    }
    Bytes whole = Read(f.Trd());
    ASSERT_EQ(whole.size(), 4u + 36u + 906u + 6u + 21u);
    whole.resize(whole.size() - 1); // the last record loses its last sample
    ASSERT_TRUE(WriteFileAtomic(f.Trd(), whole));

    f.store.AllocateTrendArrays(4);
    EXPECT_FALSE(f.store.ReadTrendFile(f.Trd()));
    EXPECT_NE(f.reporter.messages.back().text.find("3 of 4"), std::string::npos);
    EXPECT_EQ(f.store.GetTrendArrays().jPoint[2], 2);
    EXPECT_EQ(f.store.GetTrendArrays().jPoint[3], 0);

    // Four rates for three whole records: the fourth is dropped, the call still succeeds and the
    // cut bytes at the end stay as they were. Rate 82 lands at 4 + 36 + 906, behind two records of
    // different length.
    ASSERT_TRUE(f.store.SetTrendHeartRates(f.Trd(), {80, 81, 82, 83}));
    Bytes expected = whole;
    expected[4] = 80;
    expected[4 + 36] = 81;
    expected[4 + 36 + 906] = 82;
    EXPECT_EQ(Read(f.Trd()), expected);
    EXPECT_EQ(f.store.GetTrendArrays().heartRate[2], 82);
    EXPECT_EQ(f.store.GetTrendArrays().heartRate[3], 0);
}

// The rates written over the file a store still appends to: the store lets
// that file go, and a later record is refused instead of going to the file
// the rename replaced.
TEST(TrendStore, RatesWrittenOverTheOpenFileEndTheAppends)
{
    Fixture f;
    const Medians m;
    f.store.AllocateTrendArrays(3);
    ASSERT_TRUE(f.store.CreateTrendFile(f.Trd()));
    for (int r = 0; r < 2; ++r)
        ASSERT_TRUE(f.store.AppendTrendRecord(70, 0, 0, 0, 10, m.pointers));
    // Both records may still be held in memory at this point. They have to reach the file before
    // it is replaced, since the read below finds both with their new rates.
    ASSERT_TRUE(f.store.SetTrendHeartRates(f.Trd(), {80, 81}));
    EXPECT_FALSE(f.store.AppendTrendRecord(70, 0, 0, 0, 10, m.pointers));
    CDataManager back;
    back.AllocateTrendArrays(3);
    EXPECT_FALSE(back.ReadTrendFile(f.Trd())) << "two records of three";
    EXPECT_EQ(back.GetTrendArrays().heartRate[0], 80);
    EXPECT_EQ(back.GetTrendArrays().heartRate[1], 81);
}

} // namespace

// The rates go into a whole new file that takes the name in one step: a write
// that fails at any call leaves the file and the records as they were, and
// says which file and why; written to another name, the first stays as it is.
TEST(TrendStore, HeartRatesAreWrittenWholeOrNotAtAll)
{
    Fixture f;
    {
        CDataManager writer;
        const Medians m;
        ASSERT_TRUE(writer.CreateTrendFile(f.Trd()));
        for (const int rate : {70, 70, 70})
            writer.AppendTrendRecord(static_cast<std::uint8_t>(rate), 0, 0, 0, 10, m.pointers);
    }
    f.store.AllocateTrendArrays(3);
    ASSERT_TRUE(f.store.ReadTrendFile(f.Trd()));
    const Bytes before = Read(f.Trd());
    // A rate of -1 leaves that record's rate alone, so the second record keeps its 70.
    const std::vector<int> rates = {80, -1, 90};
    for (const FileCall failing : {FileCall::Create, FileCall::Write, FileCall::Flush, FileCall::Rename}) {
        f.reporter.messages.clear();
        // The hook is asked at each file call and returns an error number to make it fail or 0 to
        // let it pass. It stays in force until it is reset, which has to happen before the file is
        // read again.
        SetFileCallFault(
            [failing](FileCall call, const std::string&) { return call == failing ? ENOSPC : 0; });
        EXPECT_FALSE(f.store.SetTrendHeartRates(f.Trd(), rates));
        SetFileCallFault(nullptr);
        EXPECT_EQ(Read(f.Trd()), before);
        // The arrays take the new rates only after the file is written, so memory and file still
        // agree after a failure.
        EXPECT_EQ(f.store.GetTrendArrays().heartRate[0], 70);
        ASSERT_EQ(f.reporter.messages.size(), 1u);
        const std::string told = f.reporter.messages[0].text;
        EXPECT_EQ(told.rfind("Cannot write Trends file\n\n", 0), 0u) << told;
        EXPECT_NE(told.find(FileNameOf(f.Trd())), std::string::npos) << told;
        EXPECT_NE(told.find(std::strerror(ENOSPC)), std::string::npos) << told;
    }
    const std::string other = f.dir.file("other.trd");
    const auto toOther = [&other](const std::vector<std::uint8_t>& bytes, std::string* error) {
        return WriteFileAtomic(other, bytes, error);
    };
    // The given function receives the finished bytes and decides where they go. The named file is
    // only the source here, yet the store's own arrays take the new rates.
    ASSERT_TRUE(f.store.SetTrendHeartRates(f.Trd(), toOther, rates));
    EXPECT_EQ(Read(f.Trd()), before);
    CDataManager back;
    back.AllocateTrendArrays(3);
    ASSERT_TRUE(back.ReadTrendFile(other));
    EXPECT_EQ(back.GetTrendArrays().heartRate[0], 80);
    EXPECT_EQ(back.GetTrendArrays().heartRate[1], 70);
    EXPECT_EQ(back.GetTrendArrays().heartRate[2], 90);
    EXPECT_EQ(f.store.GetTrendArrays().heartRate[2], 90);
}
