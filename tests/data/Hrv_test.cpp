#include "data/CHrvArrays.h"
#include "data/CHrvStatistics.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr int kNormal = 10;
constexpr int kPvc = 3;
constexpr int kHour = 360000;

HrvBeat Beat(int position, int rr, int beatClass = kNormal)
{
    return HrvBeat{beatClass, position, rr};
}

// Consecutive Normal beats of the given RRs (samples) from a start position.
std::vector<HrvBeat> NormalRun(int start, std::initializer_list<int> rrs)
{
    std::vector<HrvBeat> beats;
    int position = start;
    for (int rr : rrs) {
        beats.push_back(Beat(position, rr));
        position += rr;
    }
    return beats;
}

std::vector<int> Hourly(const CHrvArrays& a, int hour)
{
    return a.HourlyNN(hour);
}

struct Computed {
    CHrvArrays arrays;
    CHrvStatistics stats;
    std::array<int, 24> mean{}, sdnn{}, ratio{}, rmssd{}, nn50{};
    std::array<int, 6> averages{};
};

void Compute(Computed& c, const std::vector<HrvBeat>& beats, int sampleCount)
{
    c.arrays.ResetHRV();
    c.arrays.BuildHourlyNN(beats);
    c.arrays.Build5MinNN(beats);
    c.stats.ComputeHrv(c.arrays, sampleCount);
    c.stats.GetHourlyMeanRr(c.mean.data());
    c.stats.GetHourlySdnn(c.sdnn.data());
    c.stats.GetHourlyRatio(c.ratio.data());
    c.stats.GetHourlyRmssd(c.rmssd.data());
    c.stats.GetHourlyNn50(c.nn50.data());
    c.stats.GetHrvAverages(c.averages.data());
}

} // namespace

TEST(HrvArrays, OnlyNormalBeatsOf61To100SamplesAreNNIntervals)
{
    struct Case {
        int rr, beatClass;
        bool nn;
    };
    const Case cases[] = {{60, kNormal, false},  {61, kNormal, true}, {100, kNormal, true},
                          {101, kNormal, false}, {80, kPvc, false},   {80, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CHrvArrays::IsNNInterval(Beat(0, c.rr, c.beatClass)), c.nn) << c.rr << " " << c.beatClass;

    CHrvArrays a;
    a.BuildHourlyNN(std::vector<HrvBeat>{Beat(0, 60), Beat(100, 61), Beat(200, 100), Beat(300, 101)});
    EXPECT_EQ(Hourly(a, 0), (std::vector<int>{610, 1000}));
}

TEST(HrvArrays, HourlyArraysHoldTheNNValuesAndTheEarlierValueOfEachPair)
{
    std::vector<HrvBeat> beats = NormalRun(1000, {80, 82, 78});
    beats.push_back(Beat(2000, 120, kPvc));
    beats.push_back(Beat(kHour - 10, 80)); // last beat of hour 0 ...
    beats.push_back(Beat(kHour, 80));      // ... and first of hour 1: no pair across the hours
    beats.push_back(Beat(5 * kHour, 90));  // last beat of the list
    CHrvArrays a;
    a.BuildHourlyNN(beats);
    a.Build5MinNN(beats);
    EXPECT_TRUE(a.AreBuilt());
    EXPECT_EQ(Hourly(a, 0), (std::vector<int>{800, 820, 780, 800}));
    EXPECT_EQ(a.HourlyPairs(0), (std::vector<int>{800, 820}));
    EXPECT_EQ(Hourly(a, 1), (std::vector<int>{800}));
    EXPECT_TRUE(a.HourlyPairs(1).empty());
    EXPECT_EQ(Hourly(a, 5), (std::vector<int>{900}));
    EXPECT_EQ(a.GetNNSum(true, 0), 3200);
    EXPECT_EQ(a.FiveMinuteNN(0), (std::vector<int>{800, 820, 780}));
    EXPECT_EQ(a.FiveMinuteNN(11), (std::vector<int>{800}));
    EXPECT_EQ(a.FiveMinuteNN(12), (std::vector<int>{800}));
    EXPECT_EQ(a.FiveMinuteNN(60), (std::vector<int>{900}));

    std::array<int, 24> counts{};
    a.GetHourlyCounts(counts.data());
    EXPECT_EQ(counts[0], 4);
    EXPECT_EQ(counts[1], 1);

    // A build replaces the previous one: the sums do not double.
    a.BuildHourlyNN(beats);
    EXPECT_EQ(a.GetNNSum(true, 0), 3200);

    a.ResetHRV();
    EXPECT_FALSE(a.AreBuilt());
    a.GetHourlyCounts(counts.data());
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(a.GetNNSum(false, 0), 0);
}

TEST(HrvArrays, AllPairsAndHistograms)
{
    std::vector<HrvBeat> beats = NormalRun(0, {80, 82});
    beats.push_back(Beat(500, 120, kPvc));
    for (const HrvBeat& b : NormalRun(600, {70, 71, 399}))
        beats.push_back(b);
    beats.push_back(Beat(2000, 400));
    beats.push_back(Beat(2400, -2, 0));
    std::vector<int> first(beats.size()), second(beats.size());
    ASSERT_EQ(CHrvArrays::GetAllNNPairs(beats, first.data(), second.data()), 2);
    EXPECT_EQ(first[0], 800);
    EXPECT_EQ(second[0], 820);
    EXPECT_EQ(first[1], 700);
    EXPECT_EQ(second[1], 710);
    EXPECT_EQ(CHrvArrays::GetAllNNPairs(NormalRun(0, {80}), first.data(), second.data()), 0);

    std::array<int, 200> all{}, normal{};
    CHrvArrays::GetRRHistogram(beats, all.data());
    CHrvArrays::GetNormalRRHistogram(beats, normal.data());
    EXPECT_EQ(all[40], 1);    // RR 80
    EXPECT_EQ(all[41], 1);    // RR 82
    EXPECT_EQ(all[35], 2);    // RR 70 and 71 share a 20 ms bin
    EXPECT_EQ(all[60], 1);    // the PVC
    EXPECT_EQ(normal[60], 0); // ... only among all beats
    EXPECT_EQ(all[199], 1);   // RR 399 is the last bin; RR 400 and a negative RR are not counted
    int total = 0;
    for (int v : all)
        total += v;
    EXPECT_EQ(total, 6);
}

TEST(HrvStatistics, HourlyFiguresOfThePartsExamples)
{
    Computed c;
    // Hour 0: NN 800, 820. Hour 1: NN 800, 820, 760, 790, pairs 800, 820, 760.
    std::vector<HrvBeat> beats = NormalRun(1000, {80, 82});
    beats.push_back(Beat(2000, 150, kPvc));
    for (const HrvBeat& b : NormalRun(kHour + 1000, {80, 82, 76, 79}))
        beats.push_back(b);
    Compute(c, beats, 2 * kHour);

    EXPECT_EQ(c.mean[0], 810);
    EXPECT_EQ(c.sdnn[0], 10);
    EXPECT_EQ(c.ratio[0], 0);  // (2 - 1) / 820
    EXPECT_EQ(c.rmssd[0], 0);  // one pair: no difference
    EXPECT_EQ(c.rmssd[1], 36); // (400 + 3,600) / 3 = 1,333
    EXPECT_EQ(c.nn50[1], 1);
    EXPECT_EQ(c.mean[1], 792);
    EXPECT_EQ(c.sdnn[1], 21); // sqrt(1,876 / 4)
    EXPECT_EQ(c.averages[0], 3);
    EXPECT_EQ(c.averages[1], 801);
    EXPECT_EQ(c.averages[4], 18);

    // A large hour gives a small whole-number triangle figure.
    std::vector<HrvBeat> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back(Beat(i * 80, 80));
    Compute(c, many, kHour);
    EXPECT_EQ(c.ratio[0], 1999 / 800);
}

TEST(HrvStatistics, HoursAndSegmentsCountStartedUnits)
{
    EXPECT_EQ(CHrvStatistics::HoursOf(61 * 6000), 2);
    EXPECT_EQ(CHrvStatistics::SegmentsOf(61 * 6000), 13);
    EXPECT_EQ(CHrvStatistics::HoursOf(60 * 6000), 1);
    EXPECT_EQ(CHrvStatistics::HoursOf(5999), 0);
    EXPECT_EQ(CHrvStatistics::HoursOf(30 * kHour), 24);
    EXPECT_EQ(CHrvStatistics::SegmentsOf(30 * kHour), 288);
}

TEST(HrvStatistics, AveragesCountHoursWithoutIntervals)
{
    Computed c;
    std::vector<HrvBeat> beats;
    for (int h = 0; h < 24; h += 2)
        for (const HrvBeat& b : NormalRun(h * kHour + 1000, {80, 82}))
            beats.push_back(b);
    Compute(c, beats, 24 * kHour);
    EXPECT_EQ(c.averages[0], 1);   // 24 intervals over 24 hours
    EXPECT_EQ(c.averages[1], 405); // 12 x 810 / 24
    EXPECT_EQ(c.averages[2], 5);
    EXPECT_EQ(c.mean[1], 0);

    // Recomputing gives the same figures.
    const auto first = c.averages;
    Compute(c, beats, 24 * kHour);
    EXPECT_EQ(c.averages, first);

    // Hours after the recording are 0 even when beats lie there.
    Compute(c, beats, 12 * kHour);
    EXPECT_EQ(c.mean[12], 0);
    EXPECT_EQ(c.averages[1], 405); // 6 x 810 / 12
}

TEST(HrvStatistics, FiveMinuteFigures)
{
    struct Case {
        int minutes, sdnnIndex, sdann;
    };
    // Segment 0: 800, 820 (mean 810, SD 10); segment 1: 700, 720, 760 (mean
    // 726.67, SD 24); a third segment without intervals counts with zeros.
    const Case cases[] = {{10, 17, 42}, {15, 11, 364}, {0, 0, 0}};
    std::vector<HrvBeat> beats = NormalRun(1000, {80, 82});
    for (const HrvBeat& b : NormalRun(31000, {70, 72, 76}))
        beats.push_back(b);
    for (const Case& k : cases) {
        Computed c;
        Compute(c, beats, k.minutes * 6000);
        EXPECT_EQ(c.stats.SdnnIndex(), k.sdnnIndex) << k.minutes;
        EXPECT_EQ(c.stats.Sdann(), k.sdann) << k.minutes;
    }
}

TEST(HrvStatistics, EmptyListGivesZeros)
{
    Computed c;
    Compute(c, {}, 24 * kHour);
    EXPECT_TRUE(c.arrays.AreBuilt());
    EXPECT_EQ(c.averages, (std::array<int, 6>{}));
    EXPECT_EQ(c.stats.SdnnIndex(), 0);
    EXPECT_EQ(c.stats.Sdann(), 0);
}
