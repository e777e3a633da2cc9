// The .hol and .pat layouts, checked against a writer of this file that
// builds them field by field at any version, independently of the document.
#include "data/COndrimaDoc.h"

#include "data/AppScreenMode.h"
#include "platform/Archive.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <tuple>

namespace {

using testsupport::FakeReporter;
using testsupport::ScratchDir;

// One event of the arrhythmia table. The type is the index of its list, 0 to 11. firstBeat and
// beatCount are its beat reference, which the file keeps apart from start and duration and has
// only from table version 4.0 on.
struct Event {
    int type, start, duration, firstBeat, beatCount;
};

// Every stored value of a test, as a writer of any version sees it.
struct Values {
    int demo = 1;
    std::string hospitalName = "City Hospital";
    int reservedInt = 77, templateCount = 5, rangeStart = 1000, rangeEnd = 1080;
    std::string patientId = "P-9";
    int serialNo = 12;
    std::string name = "Mr. John Smith", sex = "M", address = "1 Road\r\nTown";
    int age = 45;
    std::string phone = "555", doctor = "Dr. A", doctorDesignation = "MD", referredBy = "Dr. B",
                technician = "T", medication = "None", reservedText = "rsv", diagnosis = "Dx";
    float weight = 72.5f;
    int height = 180;
    std::string indication = "palpitations";
    int pacemaker = 1, analysisChannel = 1;
    CDateTime start{9, 5, 7, 5, 3, 2024, 250};
    int trendRecords = 600;
    std::uint8_t avgHr = 72, maxHr = 140, minHr = 45;
    int maxHrHour = 10, maxHrMinute = 20, minHrHour = 3, minHrMinute = 4, pauses = 2;
    float longestPause = 2.75f;
    int pauseHour = 1, pauseMinute = 2, totalBeats = 100000, ve = 12, sve = 7, vePairs = 3, svePairs = 1;
    float vtach = 3.5f, svtach = 2.5f;
    int stMinutes[3] = {4, 5, 6};
    int episodeMinutes = 7, episodeHour = 8, episodeMinute = 9;
    float posSt = 1.25f;
    int posHour = 11, posMinute = 12, posChannel = 0;
    float negSt = -2.5f;
    int negHour = 13, negMinute = 14, negChannel = 2;
    int analysed = 60, rejected = 3;
    float rejectedPercent = 5.0f;
    std::string text = "Summary text";
    std::vector<int> marks = {100, 2000};
    std::vector<std::pair<int, int>> oneMinutePages = {{6000, 1}, {12000, 2}};
    std::vector<Event> events = {
        {4, 700, 30, 17, 2}, {4, 900, 40, 19, 2}, {0, 50, 300, 0, 0}, {11, 360000, 600, 0, 0}};
    // Rows are event types, columns are hours. The figures are set by hand and not counted from
    // the events: the type 0 event at 50 lies in the first hour, yet its row stays 0. A table
    // recounted on the way to the file would fail the byte comparison.
    int hourly[12][24] = {};
    int hourlyMax[24] = {}, hourlyMin[24] = {};
    int inverted[3] = {0, 1, 0};
    std::vector<std::pair<int, int>> noisy = {{5, 10}, {20, 22}};
    std::string hospitalAddress = "Main St";
    // Has to agree with Apply, which marks noisy[0] in the one-minute screen mode and the others
    // in review. It may not exceed the number of periods, or the file is refused.
    int preNoisy = 1;
    std::string referrerDesignation = "GP";
    float unitVersion = 3.25f, gainCode = 2.0f;

    Values()
    {
        hourly[4][0] = 2;
        hourlyMax[0] = 130;
        hourlyMin[0] = 55;
    }
};

// Fields 10 to 28.
void WriteParticulars(Archive& ar, const Values& x)
{
    // Shared by the full and the patient-only layout, so a change of order here moves the fields
    // of both. Nothing in this part depends on the version.
    ar.WriteString(x.patientId);
    ar.WriteInt(x.serialNo);
    ar.WriteString(x.name);
    ar.WriteString(x.sex);
    ar.WriteString(x.address);
    ar.WriteInt(x.age);
    for (const std::string* s : {&x.phone, &x.doctor, &x.doctorDesignation, &x.referredBy, &x.technician,
                                 &x.medication, &x.reservedText, &x.diagnosis})
        ar.WriteString(*s);
    ar.WriteFloat(x.weight);
    ar.WriteInt(x.height);
    ar.WriteString(x.indication);
    ar.WriteInt(x.pacemaker);
    ar.WriteInt(x.analysisChannel);
}

// Builds a full test file at version v without the document's Serialize, so a mistake there cannot
// cancel itself out in the comparison. A field that came with a later version is left out by a
// test on v. Only Archive and CDateTime are shared with the document's own path.
std::vector<std::uint8_t> Write(const Values& x, float v)
{
    Archive ar = Archive::Storing();
    ar.WriteFloat(v);
    // Signature and format number add 12 bytes, so the demo flag lies at byte 4 in an older file
    // and at byte 16 from 4.7 on.
    if (v >= 4.7f) {
        ar.WriteString("Ondrima");
        ar.WriteInt(4);
    }
    if (v < 1.0f)
        return ar.TakeBytes();
    ar.WriteInt(x.demo);
    ar.WriteString(x.hospitalName);
    for (int i : {x.reservedInt, x.templateCount, x.rangeStart, x.rangeEnd})
        ar.WriteInt(i);
    WriteParticulars(ar, x);
    CDateTime start = x.start;
    // The start time and the trend record count changed places at 5.53: a 5.52 file has the count
    // first, a 5.53 file the start. The two opposite tests on v write the start exactly once.
    if (v >= 5.53f)
        start.Serialize(ar);
    ar.WriteInt(x.trendRecords);
    if (v < 5.53f)
        start.Serialize(ar);
    ar.WriteU8(x.avgHr);
    ar.WriteU8(x.maxHr);
    ar.WriteInt(x.maxHrHour);
    ar.WriteInt(x.maxHrMinute);
    ar.WriteU8(x.minHr);
    for (int i : {x.minHrHour, x.minHrMinute, x.pauses})
        ar.WriteInt(i);
    ar.WriteFloat(x.longestPause);
    for (int i : {x.pauseHour, x.pauseMinute, x.totalBeats, x.ve, x.sve, x.vePairs, x.svePairs})
        ar.WriteInt(i);
    ar.WriteFloat(x.vtach);
    ar.WriteFloat(x.svtach);
    for (int i :
         {x.stMinutes[0], x.stMinutes[1], x.stMinutes[2], x.episodeMinutes, x.episodeHour, x.episodeMinute})
        ar.WriteInt(i);
    ar.WriteFloat(x.posSt);
    for (int i : {x.posHour, x.posMinute, x.posChannel})
        ar.WriteInt(i);
    // A file before 5.2 goes straight from the maximum positive ST to the analysed minutes, so all
    // that follows lies 16 bytes earlier.
    if (v >= 5.2f) {
        ar.WriteFloat(x.negSt);
        for (int i : {x.negHour, x.negMinute, x.negChannel})
            ar.WriteInt(i);
    }
    ar.WriteInt(x.analysed);
    ar.WriteInt(x.rejected);
    ar.WriteFloat(x.rejectedPercent);
    ar.WriteString(x.text);
    ar.WriteInt(static_cast<int>(x.marks.size()));
    for (int m : x.marks)
        ar.WriteInt(m);
    // The marked pages and the arrhythmia table, each with its own version.
    const float block = std::min(v, 6.5f);
    // Both blocks repeat this number, and their contents depend on it and not on v. It stops at
    // 6.5: a 7.0 file holds 7.0 at its head and 6.5 in front of each block.
    ar.WriteFloat(block);
    if (block >= 1.0f) {
        ar.WriteInt(static_cast<int>(x.oneMinutePages.size()));
        for (auto [position, channel] : x.oneMinutePages) {
            // Position and channel are the first and last of the four ints. The other values are
            // what AddOneMinutePage gives a page, which the byte comparison with a stored document
            // holds in place.
            for (int i : {position, 4, 1, channel})
                ar.WriteInt(i);
            ar.WriteString(" ");
            ar.WriteString("");
            ar.WriteInt(0);
            ar.WriteString("");
        }
    }
    ar.WriteFloat(block);
    // The file has twelve counts first and then the pairs of all types in type order, so the
    // events are sorted into lists beforehand. The default values give 1 for type 0, 2 for type 4,
    // 1 for type 11 and 0 for the others, followed by four pairs.
    std::vector<Event> byType[12];
    for (const Event& e : x.events)
        byType[e.type].push_back(e);
    for (const auto& list : byType)
        ar.WriteInt(static_cast<int>(list.size()));
    for (const auto& list : byType)
        for (const Event& e : list) {
            ar.WriteInt(e.start);
            ar.WriteInt(e.duration);
        }
    // Twelve rows of 24 counts, then 24 highest and 24 lowest heart rates: 336 ints, or 1344
    // bytes, whether or not there are events.
    if (block >= 3.0f) {
        for (const auto& row : x.hourly)
            for (int i : row)
                ar.WriteInt(i);
        for (int i : x.hourlyMax)
            ar.WriteInt(i);
        for (int i : x.hourlyMin)
            ar.WriteInt(i);
    }
    // The beat references are a second pass over the same lists, behind the hourly tables. Their
    // order has to be that of the start and duration pairs, since nothing in the file says which
    // event a reference belongs to.
    if (block >= 4.0f)
        for (const auto& list : byType)
            for (const Event& e : list) {
                ar.WriteInt(e.firstBeat);
                ar.WriteInt(e.beatCount);
            }
    // From here on each later version added its fields at the end, so an older file simply stops
    // sooner.
    if (v >= 2.0f) {
        for (int i : x.inverted)
            ar.WriteInt(i);
        ar.WriteInt(static_cast<int>(x.noisy.size()));
        for (auto [s, e] : x.noisy) {
            ar.WriteInt(s);
            ar.WriteInt(e);
        }
        ar.WriteString(x.hospitalAddress);
    }
    if (v >= 3.0f)
        ar.WriteInt(x.preNoisy);
    if (v >= 4.1f)
        ar.WriteString(x.referrerDesignation);
    if (v >= 5.52f)
        ar.WriteFloat(x.unitVersion);
    if (v >= 6.2f)
        ar.WriteFloat(x.gainCode);
    return ar.TakeBytes();
}

// The patient-only form: fields 1 to 4, 10 to 29 and 57 to 59.
std::vector<std::uint8_t> WritePatientOnly(const Values& x, float v)
{
    // Hospital, analysis range, trend count and results are left out, so the start time comes
    // directly after the analysis channel. Signature and referrer designation do not depend on v
    // here, as the form is used with 5.0 and 6.5, both later than the versions that brought them
    // in.
    Archive ar = Archive::Storing();
    ar.WriteFloat(v);
    ar.WriteString("Ondrima");
    ar.WriteInt(4);
    ar.WriteInt(x.demo);
    WriteParticulars(ar, x);
    CDateTime start = x.start;
    if (v >= 5.53f)
        start.Serialize(ar);
    ar.WriteString(x.referrerDesignation);
    if (v >= 5.52f)
        ar.WriteFloat(x.unitVersion);
    if (v >= 6.2f)
        ar.WriteFloat(x.gainCode);
    return ar.TakeBytes();
}

// Puts the values into a document through its own operations.
void Apply(const Values& x, COndrimaDoc& doc)
{
    doc.m_demo = x.demo;
    doc.m_hospitalName = x.hospitalName;
    doc.m_reservedInt = x.reservedInt;
    doc.SetTemplateCount(x.templateCount);
    doc.SetAnalysisRange(x.rangeStart, x.rangeEnd);
    doc.m_patientId = x.patientId;
    doc.m_serialNo = x.serialNo;
    doc.m_patientName = x.name;
    doc.m_sex = x.sex;
    doc.m_address = x.address;
    doc.m_age = x.age;
    doc.m_phone = x.phone;
    doc.m_doctor = x.doctor;
    doc.m_doctorDesignation = x.doctorDesignation;
    doc.m_referredBy = x.referredBy;
    doc.m_technician = x.technician;
    doc.m_medication = x.medication;
    doc.m_reservedText = x.reservedText;
    doc.m_diagnosis = x.diagnosis;
    doc.m_weight = x.weight;
    doc.m_height = x.height;
    doc.m_indication = x.indication;
    doc.m_pacemaker = x.pacemaker;
    doc.SetAnalysisChannel(x.analysisChannel);
    *doc.GetStartTime() = x.start;
    doc.SetTrendRecordCount(x.trendRecords);
    doc.m_averageHr = x.avgHr;
    doc.m_maxHr = x.maxHr;
    doc.m_maxHrHour = x.maxHrHour;
    doc.m_maxHrMinute = x.maxHrMinute;
    doc.m_minHr = x.minHr;
    doc.m_minHrHour = x.minHrHour;
    doc.m_minHrMinute = x.minHrMinute;
    doc.m_pauseCount = x.pauses;
    doc.m_longestPause = x.longestPause;
    doc.m_longestPauseHour = x.pauseHour;
    doc.m_longestPauseMinute = x.pauseMinute;
    doc.m_totalBeats = x.totalBeats;
    doc.m_veTotal = x.ve;
    doc.m_sveTotal = x.sve;
    doc.m_vePairs = x.vePairs;
    doc.m_svePairs = x.svePairs;
    doc.m_longestVTach = x.vtach;
    doc.m_longestSveTach = x.svtach;
    std::memcpy(doc.m_stMinutes, x.stMinutes, sizeof x.stMinutes);
    doc.m_longestStEpisodeMinutes = x.episodeMinutes;
    doc.m_longestStEpisodeHour = x.episodeHour;
    doc.m_longestStEpisodeMinute = x.episodeMinute;
    doc.m_maxPositiveStValue = x.posSt;
    doc.m_maxPositiveStHour = x.posHour;
    doc.m_maxPositiveStMinute = x.posMinute;
    doc.m_maxPositiveStChannel = x.posChannel;
    doc.m_maxNegativeStValue = x.negSt;
    doc.m_maxNegativeStHour = x.negHour;
    doc.m_maxNegativeStMinute = x.negMinute;
    doc.m_maxNegativeStChannel = x.negChannel;
    doc.m_analysedMinutes = x.analysed;
    doc.m_rejectedMinutes = x.rejected;
    doc.m_rejectedPercent = x.rejectedPercent;
    doc.m_summaryText = x.text;
    for (int m : x.marks)
        doc.AddEventMark(m);
    for (auto [position, channel] : x.oneMinutePages)
        doc.GetMarkedPages()->AddOneMinutePage(position, channel);
    for (const Event& e : x.events) {
        // Event and beat reference go in by separate calls and are paired by their place in the
        // list. Within a type the starts rise, 700 before 900, so the table's order is the one in
        // which Write lists them.
        doc.GetArrhythmia()->InsertEvent(e.type, e.start, e.duration);
        doc.GetArrhythmia()->InsertBeatRef(e.type, e.firstBeat, e.beatCount);
    }
    // The last argument selects the table: with 1 the row is an event type and holds counts; with
    // 0 it holds heart rates, row 0 the highest and row 1 the lowest.
    for (int t = 0; t < 12; ++t)
        doc.GetArrhythmia()->SetHourlyTable(t, x.hourly[t], 1);
    doc.GetArrhythmia()->SetHourlyTable(0, x.hourlyMax, 0);
    doc.GetArrhythmia()->SetHourlyTable(1, x.hourlyMin, 0);
    for (int c = 0; c < 3; ++c)
        doc.SetChannelInversion(c, x.inverted[c]);
    {
        // The screen mode belongs to the program and not to the document, and it decides whether a
        // period counts as marked before the analysis. One period in the one-minute mode and the
        // rest in review give the preNoisy of 1. The mode found here is put back afterwards. At
        // least one period is required, since noisy[0] is read without a check.
        const ScreenMode previous = AppScreenMode().GetScreenMode();
        AppScreenMode().SetScreenMode(ScreenMode::OneMinuteFromFullDisclosure);
        doc.MarkNoisyPeriod(x.noisy[0].first, x.noisy[0].second);
        AppScreenMode().SetScreenMode(ScreenMode::Review);
        for (std::size_t i = 1; i < x.noisy.size(); ++i)
            doc.MarkNoisyPeriod(x.noisy[i].first, x.noisy[i].second);
        AppScreenMode().SetScreenMode(previous);
    }
    doc.m_hospitalAddress = x.hospitalAddress;
    doc.m_referrerDesignation = x.referrerDesignation;
    doc.SetUnitVersion(x.unitVersion);
    doc.SetGainCode(x.gainCode);
}

// The bytes also serve as a test of equality: documents with the same image agree in every field
// the file holds. What is not in the file, such as which table object is in use, needs a check of
// its own.
std::vector<std::uint8_t> Store(COndrimaDoc& doc)
{
    Archive ar = Archive::Storing();
    doc.Serialize(ar);
    return ar.TakeBytes();
}

// Opens `bytes` through the document's checked open path.
bool Open(COndrimaDoc& doc, const ScratchDir& dir, const std::vector<std::uint8_t>& bytes,
          const char* name = "t.hol", DocumentFileForm form = DocumentFileForm::TestDocumentFile)
{
    // The temporary stream closes at the end of this statement, so the document opens a complete
    // file. Binary mode keeps line-end bytes as they are, and truncation drops the rest of a
    // longer image, as tests reuse the same file name.
    std::ofstream(dir.file(name), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return doc.OpenTestChecked(dir.file(name), form);
}

// The expected bytes are literals, so this also notices a change in Archive or CDateTime, which
// Write and Serialize share and would follow together.
TEST(TestDocumentFile, FreshDocumentByteImage)
{
    COndrimaDoc doc;
    *doc.GetStartTime() = CDateTime(9, 5, 7, 5, 3, 2024, 250);
    const std::vector<std::uint8_t> bytes = Store(doc);
    // Asserted before the comparisons below so that they stay inside the vector. The hourly tables
    // take 1344 of these bytes even without an event.
    ASSERT_EQ(bytes.size(), 1660u);
    // Version 6.5 as a little-endian float, the signature behind its length byte 7, then the
    // format number 4.
    const std::uint8_t head[] = {0x00, 0x00, 0xD0, 0x40, 0x07, 'O',  'n',  'd',
                                 'r',  'i',  'm',  'a',  0x04, 0x00, 0x00, 0x00};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), bytes.begin()));
    // The recording start follows the particulars, at a fixed place in a fresh file.
    const std::uint8_t start[] = {9, 5, 7, 250, 0, 5, 3, 0xE8, 0x07, 0, 0};
    // Hour, minute and second take a byte each, the 250 takes two, day and month one each, and the
    // year two: 0x07E8 is 2024.
    EXPECT_TRUE(std::equal(std::begin(start), std::end(start), bytes.begin() + 75));
}

// Two checks that need each other: the comparison with Write pins what is stored, and the second
// Store shows that reading loses nothing. A round trip alone would pass if reader and writer were
// wrong in the same way.
TEST(TestDocumentFile, FullDocumentWritesTheLayoutAndReadsBackIdentical)
{
    ScratchDir dir;
    FakeReporter reporter;
    const Values x;
    COndrimaDoc doc;
    Apply(x, doc);
    const std::vector<std::uint8_t> bytes = Store(doc);
    EXPECT_EQ(bytes, Write(x, 6.5f));

    // The test's recording lies beside it, whole.
    doc.m_testFolder = dir.path().string();
    // 600 records of 600 samples in 3 channels at one byte each are 1,080,000 bytes, the length
    // the trend count calls for. Other tests here open files without a recording and still
    // succeed, but they do not ask for an empty message list.
    std::ofstream(doc.BuildTestFileName("ecg"), std::ios::binary)
        << std::string(static_cast<std::size_t>(x.trendRecords) * 600 * 3, '\x80');
    COndrimaDoc read;
    ASSERT_TRUE(Open(read, dir, bytes));
    EXPECT_EQ(Store(read), bytes);
    EXPECT_TRUE(reporter.messages.empty());
}

TEST(TestDocumentFile, EveryStringLengthFormRoundTrips)
{
    ScratchDir dir;
    FakeReporter reporter;
    // 254 and 255, and 65,533 and 65,534, are neighbours on either side of a change in how the
    // length is stored; 70,000 lies well beyond. The diagnosis comes before the summary text in
    // the file, so a length misread there would displace everything behind it.
    for (std::size_t n : {0u, 254u, 255u, 65533u, 65534u, 70000u}) {
        COndrimaDoc doc;
        doc.m_summaryText = std::string(n, 'x');
        doc.m_diagnosis = std::string(n / 2, '\xE9');
        const std::vector<std::uint8_t> bytes = Store(doc);
        COndrimaDoc read;
        ASSERT_TRUE(Open(read, dir, bytes)) << n;
        EXPECT_EQ(read.GetSummaryText(), doc.GetSummaryText()) << n;
        EXPECT_EQ(Store(read), bytes) << n;
    }
}

TEST(TestDocumentFile, OlderVersionsReadWithTheirFieldsPresentOrDefaulted)
{
    ScratchDir dir;
    FakeReporter reporter;
    const Values x;
    // The versions cover each point where Write changes its layout. 7.0 stands for a file newer
    // than the 6.5 written today, which is still read.
    for (float v : {1.0f, 2.0f, 3.0f, 4.1f, 4.5f, 4.7f, 5.0f, 5.1f, 5.2f, 5.52f, 5.53f, 6.2f, 6.5f, 7.0f}) {
        COndrimaDoc doc;
        // Set before opening to show which fields an older file leaves alone: the gain code stays
        // 1.5 below 6.2 and the address stays as it was below 2.0. A fresh document has a gain
        // code of 1.0, so 1.5 cannot be a default.
        doc.SetGainCode(1.5f);
        doc.m_hospitalAddress = "Before";
        ASSERT_TRUE(Open(doc, dir, Write(x, v))) << v;
        EXPECT_EQ(doc.GetFileVersion(), v) << v;
        EXPECT_EQ(doc.GetPatientName(), x.name) << v;
        EXPECT_EQ(doc.IsDemoRecording(), 1) << v;
        EXPECT_EQ(doc.GetHospitalName(), x.hospitalName) << v;
        EXPECT_TRUE(*doc.GetStartTime() == x.start) << v;
        EXPECT_EQ(doc.GetTrendRecordCount(), x.trendRecords) << v;
        EXPECT_EQ(doc.GetSummaryText(), x.text) << v;
        EXPECT_EQ(doc.GetMarkedPages()->GetCount(), 2) << v;
        EXPECT_EQ(doc.GetArrhythmia()->GetCount(4), 2) << v;
        int first[2], count[2];
        doc.GetArrhythmia()->CopyBeatRefs(4, first, count);
        // Index 1 is the event at 900, whose first beat is 19. Before 4.0 the event is there but
        // its reference reads as 0.
        EXPECT_EQ(first[1], v >= 4.0f ? 19 : 0) << v;
        int row[24];
        doc.GetArrhythmia()->GetHourlyTable(4, row, 1);
        EXPECT_EQ(row[0], v >= 3.0f ? 2 : 0) << v;

        EXPECT_EQ(doc.GetChannelInversion(1), v >= 2.0f ? 1 : 0) << v;
        EXPECT_EQ(doc.m_noisyCount, v >= 2.0f ? 2 : 0) << v;
        EXPECT_EQ(doc.GetHospitalAddress(), v >= 2.0f ? x.hospitalAddress : std::string("Before")) << v;
        EXPECT_EQ(doc.m_preAnalysisNoisyCount, v >= 3.0f ? 1 : 0) << v;
        EXPECT_EQ(doc.GetReferrerDesignation(), v >= 4.1f ? x.referrerDesignation : std::string()) << v;
        // -1 stands for a maximum that has not been computed, as real channels are 0 to 2.
        EXPECT_EQ(doc.m_maxNegativeStChannel, v >= 5.2f ? x.negChannel : -1) << v;
        EXPECT_EQ(doc.GetUnitVersion(), v >= 5.52f ? x.unitVersion : 0.0f) << v;
        EXPECT_EQ(doc.GetGainCode(), v >= 6.2f ? x.gainCode : 1.5f) << v;
        EXPECT_EQ(doc.IsValid(), 1) << v;

        // Whatever it was read from, a test is written back in today's layout.
        if (v >= 6.2f) {
            COndrimaDoc again;
            ASSERT_TRUE(Open(again, dir, Store(doc), "again.hol"));
            // Two stored images are compared, which shows that a second trip changes nothing. The
            // layout itself is held against Write in the next test.
            EXPECT_EQ(Store(again), Store(doc)) << v;
        }
    }
}

TEST(TestDocumentFile, OldFileWithoutMaximumNegativeStIsWrittenInTodaysLayout)
{
    ScratchDir dir;
    FakeReporter reporter;
    Values x;
    COndrimaDoc doc;
    // 5.1 is older than the maximum negative ST, the unit version and the gain code, and it has
    // the start time behind the trend count.
    ASSERT_TRUE(Open(doc, dir, Write(x, 5.1f)));
    doc.SetGainCode(x.gainCode);
    // Fill in what 5.1 lacks, then the image must be the 6.5 layout of the same values.
    doc.m_maxNegativeStChannel = x.negChannel;
    doc.m_maxNegativeStHour = x.negHour;
    doc.m_maxNegativeStMinute = x.negMinute;
    doc.m_maxNegativeStValue = x.negSt;
    doc.SetUnitVersion(x.unitVersion);
    // Equality also requires 6.5 at the head and in both blocks, and the start time moved in front
    // of the trend count.
    EXPECT_EQ(Store(doc), Write(x, 6.5f));
}

TEST(TestDocumentFile, PatientOnlyFormFillsTheParticularsOnly)
{
    ScratchDir dir;
    FakeReporter reporter;
    const Values x;
    const ScreenMode mode = AppScreenMode().GetScreenMode();
    // Download is set so that a change of screen made while opening would show. The mode outlives
    // the test, so the earlier one is put back at the end.
    AppScreenMode().SetScreenMode(ScreenMode::Download);
    // 6.5 has every field of the form; 5.0 lacks the start time, the unit version and the gain
    // code.
    for (float v : {6.5f, 5.0f}) {
        COndrimaDoc doc;
        // Neither text is part of the form, so both have to survive. They would be lost if opening
        // cleared the document first.
        doc.m_hospitalName = "Kept";
        doc.m_hospitalAddress = "Kept too";
        const CDateTime before = *doc.GetStartTime();
        ASSERT_TRUE(Open(doc, dir, WritePatientOnly(x, v), "p.pat", DocumentFileForm::PatientOnlyForm)) << v;
        EXPECT_EQ(AppScreenMode().GetScreenMode(), ScreenMode::Download) << v; // the import keeps its screen
        EXPECT_EQ(doc.GetPatientName(), x.name);
        EXPECT_EQ(doc.GetIndication(), x.indication);
        EXPECT_EQ(doc.GetAnalysisChannel(), x.analysisChannel);
        EXPECT_EQ(doc.GetReferrerDesignation(), x.referrerDesignation);
        EXPECT_EQ(doc.GetUnitVersion(), v >= 5.52f ? x.unitVersion : 0.0f);
        EXPECT_EQ(doc.GetGainCode(), v >= 6.2f ? x.gainCode : 1.0f);
        // An old patient file carries no start time.
        if (v >= 5.53f) {
            EXPECT_TRUE(*doc.GetStartTime() == x.start);
        } else {
            EXPECT_EQ(doc.GetStartTime()->Year(), before.Year());
        }
        EXPECT_EQ(doc.GetHospitalName(), "Kept");
        EXPECT_EQ(doc.GetHospitalAddress(), "Kept too");
        EXPECT_EQ(doc.GetTrendRecordCount(), 0);
        EXPECT_EQ(doc.GetAverageHr(), 0);
        int marks[1];
        EXPECT_EQ(doc.GetEventMarks(marks), 0);
        EXPECT_EQ(doc.GetMarkedPages()->GetCount(), 0);
        EXPECT_EQ(doc.GetArrhythmia()->GetCount(4), 0);
        EXPECT_EQ(doc.GetChannelInversion(1), 0);
        EXPECT_EQ(doc.m_noisyCount, 0);
        EXPECT_EQ(doc.m_templateCount, 0);
    }
    AppScreenMode().SetScreenMode(mode);
}

// A test in the document that every refused file must leave exactly as it was.
struct OpenTest {
    ScratchDir dir;
    FakeReporter reporter;
    COndrimaDoc doc;
    std::vector<std::uint8_t> image;
    std::string title;

    // The document gets its test by opening a file, so it starts from the state a real open leaves
    // behind. EXPECT is used because an ASSERT of gtest returns from its function and cannot stand
    // in a constructor.
    OpenTest()
    {
        Values x;
        // The other values are the same as in the files the truncation test offers, so the name is
        // what gives away a refused file that was partly taken over.
        x.name = "Kept Patient";
        COndrimaDoc source;
        Apply(x, source);
        EXPECT_TRUE(Open(doc, dir, Store(source), "kept.hol"));
        image = Store(doc);
        title = doc.GetTitle();
        // No recording lies beside kept.hol. Whatever opening it reported is dropped here.
        reporter.messages.clear();
    }

    // The file was refused with one message and the open test is untouched.
    void ExpectRefused(const std::vector<std::uint8_t>& bytes, const std::string& what)
    {
        reporter.messages.clear();
        // The address is compared as well as the bytes. A table replaced by an equal copy would
        // store the same image, yet pointers taken earlier, such as g_pArrhythmia, would no longer
        // mean the document's table.
        const CArrhythmia* table = doc.GetArrhythmia();
        EXPECT_FALSE(Open(doc, dir, bytes, "bad.hol")) << what;
        EXPECT_EQ(reporter.messages.size(), 1u) << what;
        EXPECT_EQ(Store(doc), image) << what;
        EXPECT_EQ(doc.GetTitle(), title) << what;
        EXPECT_EQ(doc.GetArrhythmia(), table) << what;
        EXPECT_EQ(g_pArrhythmia, table) << what;
    }
};

TEST(TestDocumentFile, TruncatedFilesAreRefusedAndTheOpenTestStays)
{
    OpenTest t;
    const std::vector<std::uint8_t> full = Write(Values(), 6.5f);
    // A cut after every byte, so every field and block boundary is among them.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        // Cut 0 gives an empty file, and the last cut lacks one byte of the gain code. The whole
        // image is not tried, as it is valid.
        t.ExpectRefused(std::vector<std::uint8_t>(full.begin(), full.begin() + cut),
                        "cut at " + std::to_string(cut));
        // Stops at the first bad cut, whose length is in the message, so one fault is not repeated
        // for all the cuts after it.
        if (::testing::Test::HasFailure())
            break;
    }
    // The last cut has an intact signature, so it gets the general title and not the one for an
    // invalid format.
    EXPECT_EQ(t.reporter.messages.back().title, "Error");
}

// Patches the int at byte `offset` of a written image.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::size_t offset, std::int32_t value)
{
    // memcpy, because an offset such as 221 is not aligned for an int. The value goes in with the
    // byte order of the machine, which has to be little-endian like the file.
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

TEST(TestDocumentFile, ImpossibleValuesAreRefusedAndTheOpenTestStays)
{
    Values x;
    // An empty string is a single length byte, which makes the offsets below plain sums. The
    // referrer designation keeps its two letters: it lies behind every offset used, and the gain
    // code is found from the end of the image.
    x.name = x.sex = x.address = x.phone = x.doctor = x.doctorDesignation = x.referredBy = x.technician =
        x.medication = x.reservedText = x.diagnosis = x.indication = x.patientId = x.hospitalName = x.text =
            x.hospitalAddress = "";
    // One mark, one event of type 0, one noisy period and no page fix the length of each list. The
    // offsets below count on exactly these.
    x.marks = {100};
    x.oneMinutePages.clear();
    x.events = {{0, 50, 300, 0, 0}};
    x.noisy = {{5, 10}};
    const std::vector<std::uint8_t> good = Write(x, 6.5f);
    // Offsets in this image, with every string empty.
    constexpr std::size_t kChannel = 4 + 12 + 4 + 1 + 16 + 1 + 4 + 1 + 1 + 1 + 4 + 8 + 4 + 4 + 1 + 4; // 70
    // Byte 74. The fresh document has its start at 75, as one of its strings holds a character by
    // default.
    constexpr std::size_t kStart = kChannel + 4;
    constexpr std::size_t kTrendCount = kStart + 11;
    // Comes to 188: the trend count at 85, plus 103 bytes from the count itself up to the hour and
    // minute of the maximum positive ST.
    constexpr std::size_t kPosChannel = kTrendCount + 4 + 2 + 8 + 1 + 8 + 4 + 12 + 4 + 16 + 8 + 12 + 12 + 12;
    constexpr std::size_t kNegChannel = kPosChannel + 16;
    constexpr std::size_t kMarkCount = kNegChannel + 4 + 12 + 1;
    constexpr std::size_t kPages = kMarkCount + 8;
    // Comes to 241, past the version and count of the pages and the version of the table. The
    // first of the twelve counts is that of type 0, the pauses.
    constexpr std::size_t kEventCount = kPages + 8 + 4;
    // Comes to 1661: after 241 come 48 bytes of counts, 8 for the event's start and duration, 1152
    // and 192 for the hourly tables, 8 for its beat reference and 12 for the inversion flags.
    constexpr std::size_t kNoisyCount = kEventCount + 48 + 8 + 1152 + 192 + 8 + 12;
    // 9 is the hour of the start. If a field is added further up, the test ends here and does not
    // go on to patch the wrong bytes.
    ASSERT_EQ(good[kStart], 9);
    {
        ScratchDir dir;
        FakeReporter quiet;
        COndrimaDoc probe;
        // The unpatched image has to open; otherwise the refusals below would say nothing about
        // the patched value.
        ASSERT_TRUE(Open(probe, dir, good, "good.hol"));
        ASSERT_EQ(probe.m_noisyCount, 1);
    }
    OpenTest t;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> badHour = good;
    badHour[kStart] = 24;
    std::vector<std::uint8_t> badMonth = good;
    // The 6 skips hour, minute, second, the two bytes of the 250 and the day.
    badMonth[kStart + 6] = 13;
    std::vector<std::uint8_t> badSignature = good;
    // Byte 4 is the length, so byte 5 is the capital O: letter case counts.
    badSignature[5] = 'o';
    std::vector<std::uint8_t> badGain = good;
    const float nan = std::nanf("");
    std::memcpy(badGain.data() + badGain.size() - 4, &nan, 4);
    // Many cases lie one step past a limit: 14,400 trend records of six seconds fill 24 hours, so
    // 14,401 is refused. The negative ST channel is tried with -2 because -1 is allowed and means
    // not computed. The reversed period starts at 11 and ends at 10. 0x3F000000 is the float 0.5.
    // 0x7FC00000 is a NaN, for which a test such as v < 1.0 is false, so it is a case apart from a
    // version that is too low.
    const Case cases[] = {
        {"analysis channel 3", Patched(good, kChannel, 3)},
        {"analysis channel -1", Patched(good, kChannel, -1)},
        {"hour 24", badHour},
        {"month 13", badMonth},
        {"trend records 14,401", Patched(good, kTrendCount, 14401)},
        {"ST channel 3", Patched(good, kPosChannel, 3)},
        {"negative ST channel -2", Patched(good, kNegChannel, -2)},
        {"86,401 event marks", Patched(good, kMarkCount, 86401)},
        {"negative event mark count", Patched(good, kMarkCount, -1)},
        {"negative event mark", Patched(good, kMarkCount + 4, -5)},
        {"101 marked pages", Patched(good, kPages + 4, 101)},
        {"21,601 pauses", Patched(good, kEventCount, 21601)},
        {"1,441 noisy periods", Patched(good, kNoisyCount, 1441)},
        {"reversed noisy period", Patched(good, kNoisyCount + 4, 11)},
        {"noisy minute past the day", Patched(good, kNoisyCount + 8, 1441)},
        {"pre-analysis count above the count", Patched(good, kNoisyCount + 12 + 1, 2)},
        {"gain code NaN", badGain},
        {"huge string length", Patched(good, 20, -1)},
        {"signature one letter off", badSignature},
        {"format number 5", Patched(good, 12, 5)},
        {"version below 1.0", Patched(good, 0, 0x3F000000)},
        {"version NaN", Patched(good, 0, 0x7FC00000)},
        {"empty file", {}},
    };
    for (const Case& c : cases)
        t.ExpectRefused(c.bytes, c.what);
}

TEST(TestDocumentFile, BadSignatureGivesTheInvalidFormatMessage)
{
    OpenTest t;
    std::vector<std::uint8_t> bytes = Write(Values(), 6.5f);
    // Byte 11 is the last of the seven letters, so the signature has to match to its end.
    bytes[11] = 'A';
    t.ExpectRefused(bytes, "signature");
    EXPECT_EQ(t.reporter.messages[0].text,
              "Invalid file format!\n\nPlease check the Version &/ Model of the test to review!!");
    EXPECT_EQ(t.reporter.messages[0].title, "Attention Please!");
}

TEST(TestDocumentFile, UnreadableFileIsReported)
{
    OpenTest t;
    t.reporter.messages.clear();
    // Called directly, since the Open helper would create the file first.
    EXPECT_FALSE(t.doc.OpenTestChecked(t.dir.file("no such test.hol"), DocumentFileForm::TestDocumentFile));
    EXPECT_EQ(t.reporter.messages.size(), 1u);
    EXPECT_EQ(Store(t.doc), t.image);
}

} // namespace
