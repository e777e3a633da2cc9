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
    std::array<int, 6> day{}; // NN count, mean, SDNN, ratio, rMSSD, NN50 of the whole recording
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
    c.stats.GetDayFigures(c.day.data());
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
    // The day over all six intervals: mean 4,790 / 6 = 798; squares about it
    // 2,484 / 6 = 414, SDNN 20; the pairs' squares (0 + 4,000) over their
    // 1 + 3 pairs, rMSSD sqrt(1,000) = 31; the counts are the hours' sums.
    EXPECT_EQ(c.day, (std::array<int, 6>{6, 798, 20, 0, 31, 1}));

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

TEST(HrvStatistics, TheDayFiguresAreThoseOfAllItsIntervals)
{
    // Two steady hours at different rates: no variability within either hour,
    // 100 ms over the day. An average of the hours' figures would give 0.
    Computed c;
    std::vector<HrvBeat> beats;
    for (int i = 0; i < 100; ++i)
        beats.push_back(Beat(1000 + 80 * i, 80));
    for (int i = 0; i < 100; ++i)
        beats.push_back(Beat(kHour + 1000 + 100 * i, 100));
    Compute(c, beats, 2 * kHour);
    EXPECT_EQ(c.sdnn[0], 0);
    EXPECT_EQ(c.sdnn[1], 0);
    EXPECT_EQ(c.day, (std::array<int, 6>{200, 900, 100, 199 / 1000, 0, 0}));

    // Hours without intervals take no part, nor do hours after the recording.
    beats.clear();
    for (int h = 0; h < 24; h += 2)
        for (const HrvBeat& b : NormalRun(h * kHour + 1000, {80, 82}))
            beats.push_back(b);
    Compute(c, beats, 24 * kHour);
    EXPECT_EQ(c.day, (std::array<int, 6>{24, 810, 10, 0, 0, 0}));
    EXPECT_EQ(c.mean[1], 0);
    const auto first = c.day;
    Compute(c, beats, 24 * kHour); // recomputing gives the same figures
    EXPECT_EQ(c.day, first);
    Compute(c, beats, 12 * kHour);
    EXPECT_EQ(c.mean[12], 0);
    EXPECT_EQ(c.day[0], 12);
}

TEST(HrvStatistics, TheDayTakesThePairsOfEveryHour)
{
    // Worked by hand, four hours:
    //   hour 0: nothing;
    //   hour 1: NN 800, 860, 800; pairs 800, 860: one difference of 60;
    //   hour 2: NN 800, 820, 760, 790; pairs 800, 820, 760: differences 20 and 60;
    //   hour 3: NN 900, 700 split by a PVC, no pair.
    // The day: 9 intervals of sum 7,230, mean 803; squares about it 25,601 / 9
    // = 2,844, SDNN 53; ratio 8 / 900 = 0; squared differences 3,600 + 4,000
    // over the 2 + 3 pairs = 1,520, rMSSD 38; NN50 1 + 1. No difference runs
    // across two hours.
    Computed c;
    std::vector<HrvBeat> beats = NormalRun(kHour + 1000, {80, 86, 80});
    for (const HrvBeat& b : NormalRun(2 * kHour + 1000, {80, 82, 76, 79}))
        beats.push_back(b);
    beats.push_back(Beat(3 * kHour + 1000, 90));
    beats.push_back(Beat(3 * kHour + 1090, 120, kPvc));
    beats.push_back(Beat(3 * kHour + 1210, 70));
    Compute(c, beats, 4 * kHour);
    EXPECT_EQ(c.sdnn[1], 28);
    EXPECT_EQ(c.rmssd[1], 42);
    EXPECT_EQ(c.sdnn[3], 100);
    EXPECT_EQ(c.rmssd[3], 0);
    EXPECT_EQ(c.day, (std::array<int, 6>{9, 803, 53, 0, 38, 2}));

    // Hours with intervals but no pairs at all: rMSSD and NN50 are 0.
    Compute(c, {Beat(1000, 80), Beat(1080, 120, kPvc), Beat(1200, 90)}, kHour);
    EXPECT_EQ(c.day, (std::array<int, 6>{2, 850, 50, 0, 0, 0}));
}

namespace {

// A day of NN intervals in every five-minute segment, their RRs varying from
// beat to beat and from segment to segment.
std::vector<HrvBeat> FullDay()
{
    std::vector<HrvBeat> beats;
    int i = 0;
    for (int position = 0; position < 24 * kHour; ++i) {
        const int rr = 61 + (i * 37) % 20 + (position / 30000 * 7) % 21;
        beats.push_back(Beat(position, rr, i % 50 == 49 ? kPvc : kNormal));
        position += rr;
    }
    return beats;
}

} // namespace

TEST(HrvStatistics, FiveMinuteFiguresTakeTheSegmentsThatHoldIntervals)
{
    // Worked by hand: segment 1 holds NN 800, 820 (mean 810, SD 10); segment 3
    // holds NN 700, 720, 760 (mean 726.67; squares 711.1 + 44.4 + 1,111.1 over
    // 3 = 622.2, SD 24). SDNN index = (10 + 24) / 2 = 17; grand mean 768.33;
    // SDANN = sqrt((41.67^2 + 41.67^2) / 2) + 0.5 = 42. Whatever empty
    // segments lie around them, the figures stay those of the two.
    const std::vector<HrvBeat> seg1 = NormalRun(31000, {80, 82});
    const std::vector<HrvBeat> seg3 = NormalRun(91000, {70, 72, 76});
    const std::vector<HrvBeat> noise = {Beat(60500, 600, 0), Beat(61100, 600, 0), Beat(75000, 80, kPvc)};
    auto joined = [](std::initializer_list<const std::vector<HrvBeat>*> parts) {
        std::vector<HrvBeat> all;
        for (const auto* p : parts)
            all.insert(all.end(), p->begin(), p->end());
        return all;
    };
    struct Case {
        const char* what;
        std::vector<HrvBeat> beats;
        int minutes, sdnnIndex, sdann;
    };
    const Case cases[] = {
        {"empty start, middle (noise) and end", joined({&seg1, &noise, &seg3}), 25, 17, 42},
        {"empty middle without beats, empty end", joined({&seg1, &seg3}), 24 * 60, 17, 42},
        {"one segment", seg1, 25, 10, 0},
        {"all segments empty", noise, 25, 0, 0},
        {"no segments", joined({&seg1, &seg3}), 0, 0, 0},
    };
    for (const Case& k : cases) {
        Computed c;
        Compute(c, k.beats, k.minutes * 6000);
        EXPECT_EQ(c.stats.SdnnIndex(), k.sdnnIndex) << k.what;
        EXPECT_EQ(c.stats.Sdann(), k.sdann) << k.what;
    }
}

TEST(HrvStatistics, WithoutEmptySegmentsOrHoursTheFiguresAreUnchanged)
{
    // Segment 0: 800, 820 (mean 810, SD 10); segment 1: 700, 720, 760.
    Computed c;
    std::vector<HrvBeat> beats = NormalRun(1000, {80, 82});
    for (const HrvBeat& b : NormalRun(31000, {70, 72, 76}))
        beats.push_back(b);
    Compute(c, beats, 10 * 6000);
    EXPECT_EQ(c.stats.SdnnIndex(), 17);
    EXPECT_EQ(c.stats.Sdann(), 42);

    // A whole day, every segment and hour filled: the five-minute figures
    // pinned from before empty segments were left out; the day's figures as
    // computed apart from this code over all its intervals and pairs.
    Compute(c, FullDay(), 24 * 60 * 6000);
    EXPECT_EQ(c.stats.SdnnIndex(), 57);
    EXPECT_EQ(c.stats.Sdann(), 57);
    EXPECT_EQ(c.day, (std::array<int, 6>{109854, 771, 81, 116, 73, 19084}));
    int counts[24];
    c.arrays.GetHourlyCounts(counts);
    int total = 0;
    int nn50 = 0;
    for (int h = 0; h < 24; ++h) {
        total += counts[h];
        nn50 += c.nn50[static_cast<std::size_t>(h)];
    }
    EXPECT_EQ(c.day[0], total);
    EXPECT_EQ(c.day[5], nn50);
}

TEST(HrvStatistics, EmptyListGivesZeros)
{
    Computed c;
    Compute(c, {}, 24 * kHour);
    EXPECT_TRUE(c.arrays.AreBuilt());
    EXPECT_EQ(c.day, (std::array<int, 6>{}));
    EXPECT_EQ(c.stats.SdnnIndex(), 0);
    EXPECT_EQ(c.stats.Sdann(), 0);
}
