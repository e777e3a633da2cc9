// The interval statistics and trend queries as the screens reach them: through
// the data manager, on a beat list and trend records made in code and a
// document holding the noisy periods, the analysis range and the start time.
#include "analysis/BeatStatistics.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/Globals.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"

#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr int kHour = 360000;

// An empty recording of the given length (a sparse file: only its size matters).
void OpenRecording(CDataManager& dm, const testsupport::ScratchDir& dir, int samples)
{
    const std::string path = dir.file("rec.ecg");
    std::ofstream(path, std::ios::binary).close();
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(samples) * 3);
    ASSERT_TRUE(dm.OpenSampleFile(path));
    ASSERT_EQ(dm.GetSampleCount(), samples);
}

// Normal beats from `start` on, the given intervals (samples) apart; the
// interval is also the stored window length, which the statistics do not read;
// each R peak lies at its beat's position, as the analysis hands them over.
int AddNormalRun(CBeatList& beats, int start, std::initializer_list<int> intervals)
{
    beats.AddBeat(-1, kBeatNormal, start, *intervals.begin(), kBeatNormal, start);
    for (int rr : intervals) {
        start += rr;
        beats.AddBeat(-1, kBeatNormal, start, rr, kBeatNormal, start);
    }
    return start;
}

// Trend records: heart rate 70, E 0, J 1, Post J 2, three-sample medians with
// channel c's Post J sample raised by st[c][r] counts above its E sample.
std::vector<std::uint8_t> TrendBytes(int n, const std::array<std::vector<int>, 3>& raise)
{
    Archive ar = Archive::Storing();
    ar.WriteFloat(6.5f);
    for (int r = 0; r < n; ++r) {
        ar.WriteU8(70);
        ar.WriteU8(0);
        ar.WriteU8(1);
        ar.WriteU8(2);
        ar.WriteU16(3);
        for (int s = 0; s < 3; ++s)
            for (int c = 0; c < 3; ++c)
                ar.WriteU8(
                    static_cast<std::uint8_t>(s == 2 ? 128 + raise[c][static_cast<std::size_t>(r)] : 128));
    }
    return ar.TakeBytes();
}

} // namespace

TEST(CDataManagerReview, IntervalStatisticsFromTheBeatList)
{
    testsupport::ScratchDir dir;
    CDataManager dm;
    OpenRecording(dm, dir, 2 * kHour + 6000); // 2 hours and a minute: 3 hours take part
    CBeatList beats;
    const int last = AddNormalRun(beats, 1000, {80, 82});
    beats.AddBeat(-1, kBeatPvc, last + 150, 150, kBeatNormal, last + 150);
    AddNormalRun(beats, kHour + 1000, {80, 82, 76, 79});

    for (int pass = 0; pass < 2; ++pass) { // a second recompute gives the same figures
        RecomputeBeatStatistics(dm, beats);
        std::array<int, 24> mean{}, sdnn{}, ratio{}, rmssd{}, nn50{};
        dm.GetHourlyMeanRr(mean.data());
        dm.GetHourlySdnn(sdnn.data());
        dm.GetHourlyRatio(ratio.data());
        dm.GetHourlyRmssd(rmssd.data());
        dm.GetHourlyNn50(nn50.data());
        EXPECT_EQ(mean[0], 810);
        EXPECT_EQ(sdnn[0], 10);
        EXPECT_EQ(ratio[0], 0);
        EXPECT_EQ(rmssd[1], 36);
        EXPECT_EQ(nn50[1], 1);
        // The 24-hour row: the day's six intervals (mean 4,790 / 6), then
        // the five-minute figures as the data manager holds them.
        std::array<int, 8> day{};
        dm.GetHrvDayRow(day.data());
        EXPECT_EQ(day[0], 6);
        EXPECT_EQ(day[1], 798);
        EXPECT_EQ(day[6], dm.sdnnIndex);
        EXPECT_EQ(day[7], dm.sdann);
        std::array<int, 24> counts{};
        beats.GetHourlyCounts(counts.data());
        EXPECT_EQ(counts[1], 4);
        EXPECT_EQ(beats.GetNNSum(true, 0), 1620);
    }
    // Segments 0 and 12 of 25 hold intervals: SD 10 and 21, means 810 and
    // 792.5 around 801.25; the 23 empty ones take no part.
    EXPECT_EQ(dm.sdnnIndex, (10 + 21) / 2);
    EXPECT_EQ(dm.sdann, 9); // 8.75 rounded
    std::vector<int> nn(static_cast<std::size_t>(beats.GetCount()));
    EXPECT_EQ(beats.GetNNArray(true, nn.data(), 1), 4);
    EXPECT_EQ(nn[3], 790);
    std::vector<int> first(nn.size()), second(nn.size());
    EXPECT_EQ(beats.GetAllNNPairs(first.data(), second.data()), 4);
    std::array<int, 200> bins{};
    beats.GetNormalRRHistogram(bins.data());
    EXPECT_EQ(bins[75], 0); // the PVC of RR 150
    beats.GetRRHistogram(bins.data());
    EXPECT_EQ(bins[75], 1);

    // A noisy period over the first minute of hour 1 makes its beats Noise:
    // hour 1 and segment 12 drop out, leaving the figures of hour 0 alone.
    beats.ExcludeMinutes(true, 60, 61);
    RecomputeBeatStatistics(dm, beats);
    std::array<int, 8> day{};
    dm.GetHrvDayRow(day.data());
    EXPECT_EQ(day[0], 2);
    EXPECT_EQ(day[1], 810);
    EXPECT_EQ(dm.sdnnIndex, 10);
    EXPECT_EQ(dm.sdann, 0);

    CSettings settings;
    g_pDataManager = &dm;
    EXPECT_EQ(settings.PagesForSpan(60), 2);
    g_pDataManager = nullptr;
    EXPECT_EQ(settings.PagesForSpan(60), 0);
}

// A beat's interval is its distance from the beat before it in time, whatever
// window length it was stored with; an NN interval runs from a Normal beat to
// a Normal beat, and none runs from a Noise beat or across missing data.
TEST(CDataManagerReview, IntervalsRunFromTheBeatBeforeInTime)
{
    testsupport::ScratchDir dir;
    CDataManager dm;
    const std::string path = dir.file("rec.ecg");
    {
        std::vector<char> frames(6000 * 3, 0);
        std::fill(frames.begin() + 1600 * 3, frames.begin() + 1620 * 3, static_cast<char>(255));
        std::ofstream(path, std::ios::binary)
            .write(frames.data(), static_cast<std::streamsize>(frames.size()));
    }
    ASSERT_TRUE(dm.OpenSampleFile(path));
    struct Beat {
        int position, beatClass;
        int all, normal; // 20 ms class it adds to in each histogram, -1 none
        int nn;          // NN value in ms, 0 none
    };
    // Stored window lengths are all 70 samples: none of the figures may show them.
    const Beat beats[] = {
        {1000, kBeatNormal, -1, -1, 0}, // the first beat: no interval
        {1080, kBeatNormal, 40, 40, 800},
        {1150, kBeatPvc, 35, -1, 0},
        {1240, kBeatNormal, 45, 45, 0}, // from a PVC
        {1320, kBeatNormal, 40, 40, 800},
        {1400, kBeatNoise, -1, -1, 0},
        {1480, kBeatNormal, -1, -1, 0}, // from a Noise beat
        {1560, kBeatNormal, 40, 40, 800},
        {1650, kBeatNormal, -1, -1, 0}, // across missing data at 1600..1619
        {1810, kBeatNormal, 80, 80, 0}, // a pause of 1.6 s
        {1900, kBeatNormal, 45, 45, 900},
        {4900, kBeatNormal, -1, -1, 0}, // long after: out of the 200 classes
        {4980, kBeatNormal, 40, 40, 800},
    };
    CBeatList list;
    for (const Beat& b : beats)
        list.AddBeat(-1, b.beatClass, b.position, 70, kBeatNormal, b.position);
    // A beat handed over late, after the Noise entry of a slice that follows
    // it: it still closes an interval from 4980, and the beat after the slice
    // opens none from it.
    list.AddBeat(-1, kBeatNoise, 5200, 600, kBeatNoise);
    list.AddBeat(-1, kBeatNormal, 5060, 70, kBeatNormal, 5060);
    list.AddBeat(-1, kBeatNormal, 5880, 70, kBeatNormal, 5880);
    RecomputeBeatStatistics(dm, list);

    std::array<int, 200> all{}, normal{}, wantAll{}, wantNormal{};
    std::vector<int> wantNN;
    for (const Beat& b : beats) {
        if (b.all >= 0)
            ++wantAll[static_cast<std::size_t>(b.all)];
        if (b.normal >= 0)
            ++wantNormal[static_cast<std::size_t>(b.normal)];
        if (b.nn > 0)
            wantNN.push_back(b.nn);
    }
    ++wantAll[40]; // the late beat
    ++wantNormal[40];
    wantNN.push_back(800);
    list.GetRRHistogram(all.data());
    list.GetNormalRRHistogram(normal.data());
    EXPECT_EQ(all, wantAll);
    EXPECT_EQ(normal, wantNormal);
    std::vector<int> nn(static_cast<std::size_t>(list.GetCount()));
    nn.resize(static_cast<std::size_t>(list.GetNNArray(true, nn.data(), 0)));
    EXPECT_EQ(nn, wantNN);
    std::vector<int> first(static_cast<std::size_t>(list.GetCount())), second(first.size());
    // The only two NN intervals in a row end at 4980 and at the late 5060.
    ASSERT_EQ(list.GetAllNNPairs(first.data(), second.data()), 1);
    EXPECT_EQ(first[0], 800);
    EXPECT_EQ(second[0], 800);
}

TEST(CDataManagerReview, QueriesReadTheDocumentsNoisyPeriodsAndStartTime)
{
    COndrimaDoc doc;
    doc.MarkNoisyPeriod(10, 12);
    doc.GetStartTime()->SetDate(2024, 12, 31);
    doc.GetStartTime()->SetTime(23, 45, 0, 0);
    CDataManager dm;
    dm.SetDocument(&doc);

    const int n = 200;
    std::array<std::vector<int>, 3> raise;
    for (auto& c : raise)
        c.assign(n, 0);
    raise[0][105] = 20; // in the noisy minute 10
    for (int r = 120; r < 130; ++r)
        raise[1][r] = 7; // minute 12: 7 x 10 / 23.272728 = 3.0 mm
    for (int r = 30; r < 33; ++r)
        raise[2][r] = 10; // 4.3 mm for three records: an episode of 18 s
    dm.AllocateTrendArrays(n);
    Archive in = Archive::Loading(TrendBytes(n, raise));
    ASSERT_EQ(dm.LoadRecords(in), "");
    dm.ComputeStLevels();

    EXPECT_EQ(dm.TrendQueries().GetRecordHr(105), 0);
    EXPECT_EQ(dm.TrendQueries().GetRecordHr(120), 70);
    EXPECT_EQ(dm.TrendQueries().GetEPoint(119), 255);
    EXPECT_EQ(dm.TrendQueries().GetPostJOffsetMs(120), 10);
    EXPECT_EQ(dm.TrendQueries().GetRecordSt(0, 105), -1.0f);
    EXPECT_NEAR(dm.TrendQueries().GetRecordSt(1, 129), 3.0078f, 1e-4);

    int channel = -1, hour = -1, minute = -1;
    float value = 0;
    dm.FindMaxPositiveStElapsed(&channel, &hour, &minute, &value);
    EXPECT_EQ(channel, 1);
    EXPECT_EQ(hour, 0);
    EXPECT_EQ(minute, 13);
    dm.FindMaxPositiveStClock(&channel, &hour, &minute, &value);
    EXPECT_EQ(hour, 23);
    EXPECT_EQ(minute, 58);
    dm.FindChannelMinStElapsed(0, hour, minute, value);
    EXPECT_EQ(value, 0.0f);

    std::vector<int> starts, durations;
    ASSERT_EQ(dm.StQueries().GetStEpisodes(starts, durations), 1);
    EXPECT_EQ(starts[0], 30);
    EXPECT_EQ(durations[0], 18);

    std::uint8_t hr = 0;
    dm.TrendQueries().FindMaxHr(hr, hour, minute);
    EXPECT_EQ(hr, 70);
    EXPECT_EQ(dm.TrendQueries().GetMeanHr(), 70);
    std::array<std::uint8_t, 24> high{}, low{};
    dm.TrendQueries().GetHourlyHrRange(high.data(), low.data()); // no sample file: no hours
    EXPECT_EQ(high[0], 0);

    hour = 1;
    minute = 30;
    dm.TrendQueries().ToClockTime(&hour, &minute);
    EXPECT_EQ(hour, 1);
    EXPECT_EQ(minute, 15);

    // Without records every question finds nothing.
    CDataManager empty;
    empty.SetDocument(&doc);
    EXPECT_EQ(empty.TrendQueries().GetRecordHr(0), 0);
    EXPECT_EQ(empty.StQueries().GetStEpisodes(starts, durations), 0);
    empty.TrendQueries().FindMinHr(&hr, &hour, &minute);
    EXPECT_EQ(hr, 0);
}

// Stretches of two seconds and more that are flat within a count, on a rail
// or without data hold no ECG; shorter ones, and a slow ramp, do. Among a
// signal that moves by more than a count from sample to sample, wherever the
// stretches fall against the scan's steps.
TEST(CDataManagerReview, DeadSamplesAreTheFlatRailedAndEmptyRunsOfTwoSeconds)
{
    for (const int shift : {0, 37, 99, 100, 161}) {
        SCOPED_TRACE(shift);
        std::vector<std::uint8_t> frames;
        int moving = 0;
        const auto signal = [&](int n) {
            for (int i = 0; i < n; ++i, ++moving)
                for (int c = 0; c < 3; ++c)
                    frames.push_back(static_cast<std::uint8_t>(100 + (moving % 2) * 10 + (moving % 7)));
        };
        const auto stretch = [&](int n, auto value) {
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 3; ++c)
                    frames.push_back(static_cast<std::uint8_t>(value(i)));
        };
        signal(1000 + shift);
        stretch(250, [](int i) { return 128 + i % 2; }); // flat within a count: dead
        signal(500);
        stretch(150, [](int) { return 128; }); // too short
        signal(500);
        stretch(300, [](int i) { return i % 50 < 25 ? 0 : 255; }); // on the rails: dead
        signal(500);
        stretch(300, [](int i) { return 60 + i / 2; }); // a ramp moves
        signal(500);
        stretch(400, [](int) { return 255; }); // frames without data: dead
        testsupport::ScratchDir dir;
        const std::string path = dir.file("rec.ecg");
        ASSERT_TRUE(WriteFileAtomic(path, frames));
        CDataManager dm;
        ASSERT_TRUE(dm.OpenSampleFile(path));
        // The sample before a run on a rail may count with it.
        EXPECT_NEAR(dm.DeadSamples(0), 250 + 300 + 400, 2);
        // From an analysis start: the runs before it are not counted again,
        // and a run it cuts counts where two seconds of it are left.
        const int rails = 1000 + shift + 250 + 500 + 150 + 500;
        EXPECT_NEAR(dm.DeadSamples(0, rails), 300 + 400, 2);
        EXPECT_NEAR(dm.DeadSamples(0, rails + 50), 250 + 400, 2);
        EXPECT_NEAR(dm.DeadSamples(0, rails + 150), 400, 2);
        EXPECT_NEAR(dm.DeadSamples(0), 250 + 300 + 400, 2) << "each start its own count";
    }
}
