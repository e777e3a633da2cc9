#include "analysis/CClassificationDriver.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/AnalysisCommit.h"
#include "analysis/CMedianCalculator.h"
#include "analysis/ClassificationView.h"
#include "analysis/RecordRates.h"
#include "analysis/SampleReader.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/CTemplate.h"
#include "generator/Generator.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

using Frames = std::vector<std::uint8_t>;

Frames Flat(int frames)
{
    return Frames(static_cast<std::size_t>(frames) * 3, 128);
}

void MissingData(Frames& frames, int from, int to)
{
    for (int p = from; p < to; ++p)
        for (int c = 0; c < 3; ++c)
            frames[static_cast<std::size_t>(p) * 3 + c] = 255;
}

class FakeView : public ClassificationView {
public:
    bool AskStopForMissingData() override
    {
        asked.push_back(askedAtRecord());
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowCutInProgress(bool shown) override { cutBoxes.push_back(shown); }
    int CurrentTemplatePage() const override { return page; }
    void DrawTemplatePage() override { ++pageDraws; }
    void AppendLiveHeartRate(std::uint8_t) override { ++livePoints; }
    void ClassificationFinished() override { ++finished; }

    std::function<int()> askedAtRecord = [] { return 0; };
    std::deque<bool> answers;
    std::vector<int> asked;
    std::vector<bool> cutBoxes;
    int page = 0, pageDraws = 0, livePoints = 0, finished = 0;
};

// A test of the given frames in a scratch folder, ready to classify.
class DriverFixture {
public:
    explicit DriverFixture(const Frames& frames)
    {
        doc.OnNewDocument();
        doc.m_testFolder = dir.path().string();
        doc.m_patientName = "Driver";
        doc.GetStartTime()->SetDate(2024, 1, 1);
        doc.GetStartTime()->SetTime(9, 0, 0, 0);
        EXPECT_TRUE(WriteFileAtomic(doc.BuildTestFileName("ecg"), frames));
        data.SetDocument(&doc);
        EXPECT_TRUE(data.OpenSampleFile(doc.BuildTestFileName("ecg")));
        EXPECT_TRUE(data.CreateTrendFile(doc.BuildTestFileName("trd")));
        pipeline = std::make_unique<CMedianCalculator>(data, &beats, &templates);
        pipeline->Initialize(3, 100, 256);
        pipeline->SetGain(1.0f, 0);
        view.askedAtRecord = [this] { return driver.GetClassifiedRecordCount(); };
    }

    void Start()
    {
        CClassificationDriver::Test test;
        test.document = &doc;
        test.data = &data;
        test.pipeline = pipeline.get();
        test.beats = &beats;
        test.templates = &templates;
        test.settings = &settings;
        test.view = &view;
        driver.StartClassification(6, test);
    }

    int RunToEnd()
    {
        Start();
        int calls = 0;
        while (driver.RunSlice())
            ++calls;
        data.CloseTrendFile();
        return calls;
    }

    struct Record {
        int hr, e, j, postJ, length;
    };
    // The trend file's records as written.
    std::vector<Record> Records()
    {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(ReadWholeFile(doc.BuildTestFileName("trd"), bytes));
        Archive ar = Archive::Loading(bytes);
        ar.ReadFloat();
        std::vector<Record> out;
        while (!ar.AtEnd()) {
            Record r;
            r.hr = ar.ReadU8();
            r.e = ar.ReadU8();
            r.j = ar.ReadU8();
            r.postJ = ar.ReadU8();
            r.length = static_cast<std::int16_t>(ar.ReadU16());
            std::vector<std::uint8_t> skip(static_cast<std::size_t>(r.length) * 3);
            ar.ReadBytes(skip.data(), skip.size());
            out.push_back(r);
        }
        return out;
    }

    testsupport::ScratchDir dir;
    testsupport::FakeReporter reporter;
    COndrimaDoc doc;
    CSettings settings;
    CDataManager data;
    CBeatList beats;
    CTemplate templates;
    std::unique_ptr<CMedianCalculator> pipeline;
    FakeView view;
    CClassificationDriver driver;
};

TEST(CClassificationDriver, OneRecordPerWholeSlice)
{
    struct Case {
        int frames, records;
    };
    const Case cases[] = {{6000, 10}, {6300, 10}, {600, 1}, {599, 1}, {1200, 2}};
    for (const Case& c : cases) {
        DriverFixture f(Flat(c.frames));
        f.RunToEnd();
        EXPECT_EQ(static_cast<int>(f.Records().size()), c.records) << c.frames;
        EXPECT_EQ(f.doc.GetTrendRecordCount(), c.records) << c.frames;
        EXPECT_EQ(f.driver.GetClassifiedRecordCount(), c.records) << c.frames;
        EXPECT_TRUE(f.driver.IsClassificationFinished());
        EXPECT_EQ(f.view.finished, 1);
        EXPECT_FALSE(f.driver.RunSlice()); // nothing more once finished
    }
}

TEST(CClassificationDriver, SlicesBeforeTheAnalysisStartFeedButRecordNoHeartRate)
{
    const synth::Recording rec = synth::Generate(synth::SinusScenario(12000, 7));
    DriverFixture f(rec.frames);
    f.doc.SetAnalysisRange(6000, 6000);
    f.RunToEnd();
    const auto records = f.Records();
    ASSERT_EQ(records.size(), 20u);
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(records[r].hr, 255) << r;
        EXPECT_EQ(records[r].e + records[r].j + records[r].postJ + records[r].length, 0) << r;
    }
    EXPECT_NE(records[15].hr, 255);
    EXPECT_GT(records[15].length, 0);
    BeatNode first;
    ASSERT_TRUE(f.beats.GetBeat(0, first));
    EXPECT_LT(first.position, 6000); // beats of the first minute reached the beat list
}

// The reference beat can lie in a minute marked noisy before the analysis.
TEST(CClassificationDriver, AnAnalysisStartInsideASkippedSliceStillStarts)
{
    const synth::Recording rec = synth::Generate(synth::SinusScenario(3 * 6000, 8));
    DriverFixture f(rec.frames);
    f.doc.SetAnalysisRange(6300, 6300);
    f.doc.MarkNoisyPeriod(1, 2);
    f.RunToEnd();
    const auto records = f.Records();
    ASSERT_EQ(records.size(), 30u);
    EXPECT_EQ(records[15].hr, 255); // skipped
    EXPECT_NE(records[25].hr, 255); // started with the first slice fed after the start
}

TEST(CClassificationDriver, NoisyPeriodsAreSkippedSliceBySlice)
{
    DriverFixture f(Flat(13 * 6000 + 600));
    // Stored as two periods, out of order and adjacent (marking would merge them).
    f.doc.m_noisyStart[0] = 12;
    f.doc.m_noisyEnd[0] = 13;
    f.doc.m_noisyStart[1] = 10;
    f.doc.m_noisyEnd[1] = 12;
    f.doc.m_noisyCount = 2;
    f.RunToEnd();
    std::vector<int> noisePositions;
    for (int i = 0; i < f.beats.GetCount(); ++i) {
        BeatNode b;
        f.beats.GetBeat(i, b);
        if (b.beatClass == kBeatNoise && b.rr == 600)
            noisePositions.push_back(b.position);
    }
    // Minutes 10-11: slices 60,000..71,400, twenty entries at the period's start.
    // The slice at 72,000 is tested against the first period and fed; the
    // second period is skipped from 72,600 on (nine entries).
    const std::vector<int> expected = [] {
        std::vector<int> v(20, 60000);
        v.insert(v.end(), 9, 72000);
        return v;
    }();
    EXPECT_EQ(noisePositions, expected);
    const auto records = f.Records();
    EXPECT_EQ(records[100].hr, 255);
    EXPECT_EQ(records[100].length, 0);
}

TEST(CClassificationDriver, MissingDataAsksAfterFiveMinutesThenAfterAnHour)
{
    Frames frames = Flat(90 * 6000);
    MissingData(frames, 6000, 80 * 6000);
    DriverFixture f(frames);
    f.view.answers = {false, false};
    f.RunToEnd();
    // First missing frame at 6,000: asked at frame 36,000 (record 60), then
    // 60 minutes after that (frame 396,000, record 660).
    EXPECT_EQ(f.view.asked, (std::vector<int>{60, 660}));
    EXPECT_EQ(f.data.GetSampleCount(), 90 * 6000);
}

TEST(CClassificationDriver, YesCutsTheRecordingAtTheStretchStart)
{
    const synth::Recording rec = synth::Generate(synth::SinusScenario(40 * 6000, 3));
    Frames frames = rec.frames;
    MissingData(frames, 123456, 40 * 6000);
    DriverFixture f(frames);
    f.view.answers = {true};
    f.RunToEnd();
    EXPECT_EQ(f.data.GetSampleCount(), 123000);
    EXPECT_EQ(FileSize(f.doc.BuildTestFileName("ecg")), 123000 * 3);
    // 200 records for the cut recording, then the record of the slice that asked.
    EXPECT_EQ(f.doc.GetTrendRecordCount(), 201);
    EXPECT_EQ(f.view.cutBoxes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(f.driver.IsClassificationFinished());
    for (int i = 0; i < f.beats.GetCount(); ++i) {
        BeatNode b;
        f.beats.GetBeat(i, b);
        EXPECT_LT(b.position, 123000) << i;
    }
}

TEST(CClassificationDriver, MedianLengthFromHeartRate)
{
    struct Case {
        int hr, length;
    };
    const Case cases[] = {{80, 74}, {20, 299}, {0, 0}, {15, 300}, {255, 23}, {60, 99}};
    for (const Case& c : cases)
        EXPECT_EQ(CClassificationDriver::MedianLengthFor(static_cast<std::uint8_t>(c.hr)), c.length) << c.hr;
}

TEST(CClassificationDriver, TemplatePageRefreshesOnlyWhenItsPageMayHaveChanged)
{
    struct Case {
        int before, after, page;
        int draws;
    };
    const Case cases[] = {{14, 16, 1, 1}, {31, 32, 0, 0}, {0, 3, 0, 1}, {15, 15, 1, 0}};
    for (const Case& c : cases) {
        DriverFixture f(Flat(2400));
        f.Start();
        f.driver.SetTemplateCount(c.before);
        f.view.page = 5; // show every page for the first refresh
        f.driver.RunSlice();
        f.view.pageDraws = 0;
        f.view.page = c.page;
        f.driver.SetTemplateCount(c.after);
        f.driver.RunSlice();
        EXPECT_EQ(f.view.pageDraws, c.draws) << c.before << "->" << c.after;
    }
}

TEST(CClassificationDriver, OneLiveHeartRatePointPerMinute)
{
    DriverFixture f(Flat(3 * 6000 + 600));
    f.RunToEnd();
    EXPECT_EQ(f.view.livePoints, 3);
}

// The trend file is written a minute at a time, yet it holds the bytes that
// writing every record as it comes gives; at any moment the file on disk ends
// with a whole record and lacks less than a minute of what was classified.
TEST(CClassificationDriver, TheTrendFileWrittenAMinuteAtATimeHoldsTheSameBytes)
{
    const synth::Recording rec = synth::Generate(synth::SinusScenario(5 * 6000 + 3000, 11));
    DriverFixture eachRecord(rec.frames);
    eachRecord.Start();
    while (eachRecord.driver.RunSlice())
        ASSERT_TRUE(eachRecord.data.FlushTrendFile());
    eachRecord.data.CloseTrendFile();
    std::vector<std::uint8_t> expected;
    ASSERT_TRUE(ReadWholeFile(eachRecord.doc.BuildTestFileName("trd"), expected));
    // Where each record ends in the file.
    std::vector<std::size_t> ends = {4};
    for (const DriverFixture::Record& r : eachRecord.Records())
        ends.push_back(ends.back() + 6 + 3 * static_cast<std::size_t>(r.length));
    ASSERT_EQ(ends.size(), 56u);
    ASSERT_EQ(ends.back(), expected.size());
    EXPECT_GT(expected.size(), 4u + 55u * 6u); // records with their medians

    DriverFixture minutes(rec.frames);
    minutes.Start();
    const std::string trd = minutes.doc.BuildTestFileName("trd");
    bool more = true;
    while (more) {
        more = minutes.driver.RunSlice();
        const int done = minutes.driver.GetClassifiedRecordCount();
        if (done == 23) {
            ASSERT_TRUE(minutes.data.FlushTrendFile()); // as a screen switch does
        }
        std::vector<std::uint8_t> onDisk;
        ASSERT_TRUE(ReadWholeFile(trd, onDisk));
        const auto end = std::find(ends.begin(), ends.end(), onDisk.size());
        ASSERT_NE(end, ends.end()) << "a record cut at " << onDisk.size() << " bytes";
        const int written = static_cast<int>(end - ends.begin());
        EXPECT_GT(written, done - CDataManager::kRecordsPerWrite) << done;
        EXPECT_LE(written, done);
        if (done == 23) {
            EXPECT_EQ(written, 23);
        }
        EXPECT_TRUE(std::equal(onDisk.begin(), onDisk.end(), expected.begin()));
    }
    // The commit writes the records held before the test document that counts them.
    ASSERT_EQ(minutes.doc.GetTrendRecordCount() % CDataManager::kRecordsPerWrite, 5);
    ASSERT_TRUE(CommitAnalysis(minutes.doc, &minutes.beats, &minutes.templates, minutes.data, nullptr));
    std::vector<std::uint8_t> committed;
    ASSERT_TRUE(ReadWholeFile(trd, committed));
    // The commit gives each record the rate of the beats in its six seconds,
    // in place, and changes nothing else.
    const std::vector<int> rates = RecordRatesOf(minutes.beats, 55);
    int rated = 0;
    for (std::size_t r = 0; r < 55; ++r)
        if (rates[r] >= 0) {
            expected[ends[r]] = static_cast<std::uint8_t>(rates[r]);
            ++rated;
        }
    EXPECT_GE(rated, 54);
    EXPECT_EQ(committed, expected);
    EXPECT_TRUE(minutes.reporter.messages.empty());
}

} // namespace

namespace {

// Whether every beat of the recording between `from` and `to` reached the beat list.
void ExpectBeatsFound(const std::vector<int>& peaks, const synth::Recording& rec, int from, int to)
{
    for (const synth::TruthBeat& b : rec.truth.beats) {
        if (b.rSample < from || b.rSample >= to)
            continue;
        int nearest = 1 << 30;
        for (int peak : peaks)
            nearest = std::min(nearest, std::abs(b.rSample - peak));
        EXPECT_LE(nearest, 15) << "beat at " << b.rSample;
    }
}

// The detector holds the beats of the last block until the next one comes:
// at the end of the recording, and at a cut, they are handed over all the same.
TEST(CClassificationDriver, TheLastBeatsReachTheBeatList)
{
    const synth::Recording rec = synth::Generate(synth::SinusScenario(2 * 6000, 5));
    DriverFixture f(rec.frames);
    std::vector<int> peaks;
    f.pipeline->SetHandOverObserver([&peaks](int, int rPeak) { peaks.push_back(rPeak); });
    f.RunToEnd();
    ExpectBeatsFound(peaks, rec, 1000, 11950);
    EXPECT_GE(*std::max_element(peaks.begin(), peaks.end()), 11800);

    synth::Recording cut = synth::Generate(synth::SinusScenario(20 * 6000, 6));
    MissingData(cut.frames, 61000, 20 * 6000);
    DriverFixture g(cut.frames);
    g.view.answers = {true};
    std::vector<int> cutPeaks;
    g.pipeline->SetHandOverObserver([&cutPeaks](int, int rPeak) { cutPeaks.push_back(rPeak); });
    g.RunToEnd();
    EXPECT_EQ(g.data.GetSampleCount(), 60600);
    ExpectBeatsFound(cutPeaks, cut, 1000, 60550);
}

// Beats after a skipped noisy minute keep their place in the recording.
TEST(CClassificationDriver, BeatsAfterASkippedPeriodLieOnTheirOwnPeaks)
{
    const synth::Recording rec = synth::Generate(synth::SinusScenario(5 * 6000, 11));
    DriverFixture f(rec.frames);
    f.doc.MarkNoisyPeriod(1, 2);
    std::vector<int> peaks;
    f.pipeline->SetHandOverObserver([&peaks](int, int rPeak) { peaks.push_back(rPeak); });
    f.RunToEnd();
    int after = 0;
    for (int peak : peaks) {
        if (peak < 12000)
            continue;
        ++after;
        int nearest = 1 << 30;
        for (const synth::TruthBeat& b : rec.truth.beats)
            nearest = std::min(nearest, std::abs(b.rSample - peak));
        EXPECT_LE(nearest, 15) << "R peak " << peak;
    }
    EXPECT_GT(after, 100);
}

} // namespace

namespace {

// Reads the sample store and counts the reads made while its file is closed.
class WatchedReader : public SampleReader {
public:
    explicit WatchedReader(CDataManager& data) : m_data(data) {}
    void ReadSamples(int startSample, int channel, std::span<unsigned char> out) override
    {
        closedReads += !m_data.IsSampleFileOpen();
        m_data.ReadSamples(startSample, channel, out);
    }
    int closedReads = 0;

private:
    CDataManager& m_data;
};

// The beats handed over at a cut are measured on the recording, not on a
// sample file closed for the cut.
TEST(CClassificationDriver, BeatsHandedOverAtACutAreReadFromTheRecording)
{
    synth::Recording rec = synth::Generate(synth::SinusScenario(20 * 6000, 6));
    MissingData(rec.frames, 61000, 20 * 6000);
    DriverFixture f(rec.frames);
    WatchedReader reader(f.data);
    f.pipeline = std::make_unique<CMedianCalculator>(&reader, &f.beats, &f.templates);
    f.pipeline->Initialize(3, 100, 256);
    f.pipeline->SetGain(1.0f, 0);
    int handedOverAtCut = 0;
    f.pipeline->SetHandOverObserver([&](int, int) { handedOverAtCut += f.view.asked.size() == 1; });
    f.view.answers = {true};
    f.RunToEnd();
    ASSERT_EQ(f.data.GetSampleCount(), 60600);
    EXPECT_GT(handedOverAtCut, 5);
    EXPECT_EQ(reader.closedReads, 0);
}

// Initialize starts the pipeline afresh: a second classification through the
// same calculator dates its beats from its own feed and hands over its own
// last block.
TEST(CClassificationDriver, AReinitializedPipelineDatesBeatsFromItsOwnFeed)
{
    const synth::Recording rec = synth::Generate(synth::SinusScenario(5 * 6000, 11));
    DriverFixture f(rec.frames);
    f.doc.MarkNoisyPeriod(1, 2);
    f.RunToEnd();

    f.doc.m_noisyCount = 0; // the whole recording this time
    ASSERT_TRUE(f.pipeline->Initialize(3, 100, 256));
    f.pipeline->SetGain(1.0f, 0);
    ASSERT_TRUE(f.data.CreateTrendFile(f.doc.BuildTestFileName("trd")));
    std::vector<int> peaks;
    f.pipeline->SetHandOverObserver([&peaks](int, int rPeak) { peaks.push_back(rPeak); });
    f.RunToEnd();
    ASSERT_GT(peaks.size(), 200u);
    for (int peak : peaks) {
        int nearest = 1 << 30;
        for (const synth::TruthBeat& b : rec.truth.beats)
            nearest = std::min(nearest, std::abs(b.rSample - peak));
        EXPECT_LE(nearest, 15) << "R peak " << peak;
    }
    EXPECT_GE(*std::max_element(peaks.begin(), peaks.end()), 29800);
}

} // namespace
