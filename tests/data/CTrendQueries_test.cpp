#include "data/CTrendQueries.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Trend arrays made in code: n records of heart rate 70 and ST 0.0.
struct Trend {
    explicit Trend(int n)
        : hr(static_cast<std::size_t>(n), 70), e(static_cast<std::size_t>(n), 10),
          j(static_cast<std::size_t>(n), 20), postJ(static_cast<std::size_t>(n), 28)
    {
        for (auto& c : st)
            c.assign(static_cast<std::size_t>(n), 0.0f);
        context.sampleCount = n * 600;
        context.startTime = CDateTime(8, 0, 0, 1, 6, 2024, 0);
    }
    // The sampled record of a minute.
    void MinuteHr(int minute, int value)
    {
        hr[static_cast<std::size_t>(10 * minute + 9)] = static_cast<std::uint8_t>(value);
    }
    // An ST level held over a whole minute.
    void MinuteSt(int channel, int minute, float value)
    {
        for (int r = 10 * minute; r < 10 * minute + 10; ++r)
            st[channel][static_cast<std::size_t>(r)] = value;
    }
    void Noisy(int start, int end)
    {
        context.noisyStartMinutes.push_back(start);
        context.noisyEndMinutes.push_back(end);
    }
    CTrendQueries Queries() const
    {
        TrendArrays a;
        a.count = static_cast<int>(hr.size());
        a.heartRate = hr.data();
        a.ePoint = e.data();
        a.jPoint = j.data();
        a.postJPoint = postJ.data();
        for (int c = 0; c < 3; ++c)
            a.stLevel[c] = st[c].data();
        return CTrendQueries(a, context);
    }

    std::vector<std::uint8_t> hr, e, j, postJ;
    std::array<std::vector<float>, 3> st;
    TrendContext context;
};

struct Time {
    int hour = -1, minute = -1;
    bool operator==(const Time&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Time& t)
{
    return os << t.hour << ":" << t.minute;
}

} // namespace

TEST(CTrendQueries, NoisyMinutesAreHalfOpenInEveryQuery)
{
    Trend t(200); // 20 minutes
    t.Noisy(10, 12);
    t.MinuteHr(10, 180); // masked highest
    t.MinuteHr(11, 30);  // masked lowest
    t.MinuteHr(12, 150); // minute 12 counts
    t.MinuteHr(5, 40);
    t.MinuteSt(1, 11, 9.0f);
    t.MinuteSt(1, 12, 3.0f);
    t.MinuteSt(2, 10, -9.0f);
    t.MinuteSt(2, 12, -2.0f);
    for (int r = 100; r < 120; ++r)
        t.st[0][static_cast<std::size_t>(r)] = 5.0f; // deviant but noisy: no episode, no ST minutes
    const CTrendQueries q = t.Queries();

    struct Case {
        int record;
        bool noisy;
    };
    for (const Case c : {Case{99, false}, Case{100, true}, Case{119, true}, Case{120, false}}) {
        EXPECT_EQ(q.GetRecordHr(c.record), c.noisy ? 0 : t.hr[static_cast<std::size_t>(c.record)])
            << c.record;
        EXPECT_EQ(q.GetEPoint(c.record), c.noisy ? 255 : 10) << c.record;
        EXPECT_EQ(q.GetJPoint(c.record), c.noisy ? 255 : 20) << c.record;
        EXPECT_EQ(q.GetPostJPoint(c.record), c.noisy ? 255 : 28) << c.record;
        EXPECT_EQ(q.GetPostJOffsetMs(c.record), c.noisy ? 255 : 80) << c.record;
        EXPECT_EQ(q.GetRecordSt(0, c.record), c.noisy ? -1.0f : 0.0f) << c.record;
    }

    std::uint8_t hr = 0;
    Time at;
    q.FindMaxHr(&hr, &at.hour, &at.minute);
    EXPECT_EQ(hr, 150);
    EXPECT_EQ(at, (Time{0, 13}));
    q.FindMinHr(&hr, &at.hour, &at.minute);
    EXPECT_EQ(hr, 40);
    EXPECT_EQ(q.GetMeanHr(), (70 * 16 + 150 + 40) / 18);

    int channel = -1;
    float value = 0;
    q.FindSt(CTrendQueries::kAllChannels, CTrendQueries::StExtreme::Positive,
             CTrendQueries::TimeBase::Elapsed, &channel, &at.hour, &at.minute, &value);
    EXPECT_EQ(channel, 1);
    EXPECT_EQ(value, 3.0f);
    q.FindSt(CTrendQueries::kAllChannels, CTrendQueries::StExtreme::Negative,
             CTrendQueries::TimeBase::Elapsed, &channel, &at.hour, &at.minute, &value);
    EXPECT_EQ(channel, 2);
    EXPECT_EQ(value, -2.0f);

    std::vector<int> starts, durations;
    EXPECT_EQ(q.GetStEpisodes(starts, durations), 0);
    int minutes[3] = {-1, -1, -1};
    q.GetStDeviationMinutes(minutes);
    EXPECT_EQ(minutes[0], 0);
    EXPECT_EQ(q.GetStBandMinutes(0, 3), 18); // 180 in-band records outside the noisy minutes
}

TEST(CTrendQueries, RecordAccessorsClampAndMarkEmptyStores)
{
    Trend t(25);
    t.hr[0] = 60;
    t.hr[24] = 90;
    t.j[3] = 10;
    t.postJ[3] = 40; // 300 ms does not fit a byte: kept below the noisy mark
    t.j[4] = 30;
    t.postJ[4] = 20; // Post J before J
    const CTrendQueries q = t.Queries();
    EXPECT_EQ(q.GetRecordHr(-5), 60);
    EXPECT_EQ(q.GetRecordHr(25), 90);
    EXPECT_EQ(q.GetRecordHr(100000), 90);
    EXPECT_EQ(q.GetPostJOffsetMs(3), 254);
    EXPECT_EQ(q.GetPostJOffsetMs(4), 0);
    EXPECT_EQ(q.GetRecordSt(3, 0), -1.0f);

    std::vector<std::uint8_t> series(1440, 0xAB);
    q.GetMinuteHrSeries(series.data());
    EXPECT_EQ(series[0], 70); // record 9
    EXPECT_EQ(series[1], 70); // record 19
    EXPECT_EQ(series[2], 0);  // records 20..24 make no complete minute
    EXPECT_EQ(series[1439], 0);

    const Trend emptyTrend(0);
    const CTrendQueries empty = emptyTrend.Queries();
    EXPECT_EQ(empty.GetRecordHr(0), 0);
    EXPECT_EQ(empty.GetEPoint(0), 255);
    EXPECT_EQ(empty.GetPostJOffsetMs(0), 255);
    EXPECT_EQ(empty.GetRecordSt(0, 0), -1.0f);
    EXPECT_EQ(empty.GetMeanHr(), 0);
    std::uint8_t hr = 1;
    Time at;
    empty.FindMinHr(&hr, &at.hour, &at.minute);
    EXPECT_EQ(hr, 0);
    std::vector<int> starts, durations;
    EXPECT_EQ(empty.GetStEpisodes(starts, durations), 0);
}

TEST(CTrendQueries, HighestAndLowestHeartRate)
{
    Trend t(1000); // 100 minutes
    t.MinuteHr(59, 150);
    t.MinuteHr(70, 150); // equal maximum later: the earlier stays
    t.MinuteHr(3, 255);  // no heart rate: neither mean nor maximum
    t.MinuteHr(80, 45);
    t.MinuteHr(81, 19); // below 20: not a minimum
    const CTrendQueries q = t.Queries();
    std::uint8_t hr = 0;
    Time at;
    q.FindMaxHr(&hr, &at.hour, &at.minute);
    EXPECT_EQ(hr, 150);
    EXPECT_EQ(at, (Time{1, 0})); // end of minute 59
    q.FindMinHr(&hr, &at.hour, &at.minute);
    EXPECT_EQ(hr, 45);
    EXPECT_EQ(at, (Time{1, 21}));
    EXPECT_EQ(q.GetMeanHr(), (70 * 95 + 150 + 150 + 45) / 98);

    // Minutes before the end of the reference beat leave the mean and the
    // minimum, not the maximum.
    Trend before(t);
    before.context.analysisEndSample = 81 * 6000 + 10; // minutes 0..80 end before it
    const CTrendQueries qb = before.Queries();
    qb.FindMinHr(&hr, &at.hour, &at.minute);
    EXPECT_EQ(hr, 70);
    EXPECT_EQ(at, (Time{1, 23})); // minute 82: 81 is the first after the analysis start, but 19 is too low
    qb.FindMaxHr(&hr, &at.hour, &at.minute);
    EXPECT_EQ(hr, 150);
    EXPECT_EQ(qb.GetMeanHr(), 70);
}

TEST(CTrendQueries, LowestHeartRateIsZeroWhenNoMinuteQualifies)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> noisy;
        int hr; // of every minute
        int expected;
    };
    const Case cases[] = {
        {"one period over all", {{0, 30}}, 70, 0},
        {"period past the end", {{0, 500}}, 70, 0},
        {"two overlapping periods, minutes left", {{0, 10}, {5, 12}}, 70, 70},
        {"no heart rate anywhere", {}, 255, 0},
        {"all at 220 or above", {}, 230, 0},
    };
    for (const Case& c : cases) {
        Trend t(300);
        for (auto [s, e] : c.noisy)
            t.Noisy(s, e);
        for (auto& x : t.hr)
            x = static_cast<std::uint8_t>(c.hr);
        std::uint8_t hr = 1;
        Time at;
        t.Queries().FindMinHr(&hr, &at.hour, &at.minute);
        EXPECT_EQ(hr, c.expected) << c.name;
        if (c.expected == 0) {
            EXPECT_EQ(at, (Time{0, 0})) << c.name;
        }
    }
}

TEST(CTrendQueries, HourlyRangeGivesZeroWhereNoMinuteQualifies)
{
    Trend t(14400);
    t.Noisy(60, 120); // hour 1 all noisy
    for (int m = 120; m < 180; ++m)
        t.MinuteHr(m, 255); // hour 2 without heart rates
    t.MinuteHr(10, 140);
    t.MinuteHr(20, 21);
    t.MinuteHr(30, 20); // 20 passes neither test
    for (int m = 180; m < 240; ++m)
        t.MinuteHr(m, 230);                    // hour 3: a maximum but no minimum below 220
    t.context.sampleCount = 4 * 360000 + 6000; // 4 hours and a minute: 5 hours
    std::array<std::uint8_t, 24> high{}, low{};
    high.fill(9);
    low.fill(9);
    t.Queries().GetHourlyHrRange(high.data(), low.data());
    EXPECT_EQ(high[0], 140);
    EXPECT_EQ(low[0], 21);
    EXPECT_EQ(high[1], 0);
    EXPECT_EQ(low[1], 0);
    EXPECT_EQ(high[2], 0);
    EXPECT_EQ(low[2], 0);
    EXPECT_EQ(high[3], 230);
    EXPECT_EQ(low[3], 0);
    EXPECT_EQ(high[4], 70);
    EXPECT_EQ(high[5], 0); // after the recording
}

TEST(CTrendQueries, StFindersOverChannelsAndTimes)
{
    Trend t(1200);
    t.context.startTime = CDateTime(23, 45, 0, 31, 12, 2024, 0);
    t.MinuteSt(0, 10, 2.5f);
    t.MinuteSt(1, 20, 3.1f);
    t.MinuteSt(2, 5, 3.1f); // equal magnitude on a later channel does not replace
    t.MinuteSt(0, 30, -1.5f);
    t.MinuteSt(2, 89, -4.5f);
    const CTrendQueries q = t.Queries();
    using Q = CTrendQueries;
    struct Case {
        int channel;
        Q::StExtreme extreme;
        Q::TimeBase time;
        int expectChannel;
        float value;
        Time at;
    };
    const Case cases[] = {
        {Q::kAllChannels, Q::StExtreme::Positive, Q::TimeBase::Elapsed, 1, 3.1f, {0, 21}},
        {Q::kAllChannels, Q::StExtreme::Positive, Q::TimeBase::Clock, 1, 3.1f, {0, 6}},
        {Q::kAllChannels, Q::StExtreme::Negative, Q::TimeBase::Elapsed, 2, -4.5f, {1, 30}},
        {Q::kAllChannels, Q::StExtreme::Negative, Q::TimeBase::Clock, 2, -4.5f, {1, 15}},
        {0, Q::StExtreme::Positive, Q::TimeBase::Elapsed, 0, 2.5f, {0, 11}},
        {0, Q::StExtreme::Negative, Q::TimeBase::Clock, 0, -1.5f, {0, 16}},
        {1, Q::StExtreme::Negative, Q::TimeBase::Elapsed, 1, 0.0f, {0, 0}}, // no negative value
        {2, Q::StExtreme::Positive, Q::TimeBase::Elapsed, 2, 3.1f, {0, 6}},
    };
    for (const Case& c : cases) {
        int channel = -1;
        Time at;
        float value = 99;
        q.FindSt(c.channel, c.extreme, c.time, &channel, &at.hour, &at.minute, &value);
        EXPECT_EQ(channel, c.expectChannel) << c.channel;
        EXPECT_EQ(value, c.value) << c.channel;
        EXPECT_EQ(at, c.at) << c.channel << " " << static_cast<int>(c.time);
    }

    const Trend flatTrend(100);
    const CTrendQueries flat = flatTrend.Queries();
    int channel = -1;
    Time at;
    float value = 9;
    flat.FindSt(Q::kAllChannels, Q::StExtreme::Positive, Q::TimeBase::Elapsed, &channel, &at.hour, &at.minute,
                &value);
    EXPECT_EQ(channel, 0);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(at, (Time{0, 0}));
}

TEST(CTrendQueries, StEpisodes)
{
    Trend t(400);
    t.Noisy(20, 21);
    auto set = [&](int c, int from, int to, float v) {
        for (int r = from; r <= to; ++r)
            t.st[c][static_cast<std::size_t>(r)] = v;
    };
    set(0, 10, 10, 5.0f);   // one deviant record: not an episode
    set(0, 20, 21, -4.5f);  // two: 12 seconds
    set(0, 50, 69, 6.0f);   // twenty: 120 s, the longest
    set(1, 195, 205, 5.0f); // runs into the noisy minute 20: dropped
    set(1, 300, 301, 4.0f); // 4.0 is not above 4.0
    set(2, 100, 104, 4.1f);
    set(2, 399, 399, -5.0f); // open at the last record: listed whatever its length
    const CTrendQueries q = t.Queries();
    std::vector<int> starts, durations;
    ASSERT_EQ(q.GetStEpisodes(starts, durations), 4);
    EXPECT_EQ(starts, (std::vector<int>{20, 50, 100, 399}));
    EXPECT_EQ(durations, (std::vector<int>{12, 120, 30, 6}));
    Time at;
    EXPECT_EQ(q.FindLongestStEpisode(&at.hour, &at.minute), 2);
    EXPECT_EQ(at, (Time{0, 5})); // start of record 50
    int minutes[3] = {};
    q.GetStDeviationMinutes(minutes);
    EXPECT_EQ(minutes[0], (1 + 2 + 20) * 6 / 60);
    EXPECT_EQ(minutes[1], 5 * 6 / 60); // records 195..199 lie before the noisy minute
    EXPECT_EQ(minutes[2], 6 * 6 / 60);

    // Three channels can list more episodes than there are records.
    Trend w(4);
    for (auto& c : w.st)
        c = {5.0f, 5.0f, 0.0f, 5.0f};
    EXPECT_EQ(w.Queries().GetStEpisodes(starts, durations), 6);
}

TEST(CTrendQueries, StBandsMinutesAndRuns)
{
    Trend t(600);
    for (int r = 0; r < 600; ++r)
        t.st[0][static_cast<std::size_t>(r)] = 0.0f;
    auto set = [&](int from, int count, float v) {
        for (int r = from; r < from + count; ++r)
            t.st[1][static_cast<std::size_t>(r)] = v;
    };
    set(0, 11, -1.0f);   // run reaches 10: short
    set(20, 10, -1.9f);  // reaches 9: not counted
    set(40, 21, -1.5f);  // reaches 20: medium
    set(70, 52, -1.2f);  // reaches 51: long
    set(130, 4, -1.95f); // outside band 0
    set(200, 15, -1.1f); // the last run, reaching 14, counts
    const CTrendQueries q = t.Queries();
    EXPECT_EQ(q.GetStBandMinutes(1, 0), (11 + 10 + 21 + 52 + 15) * 6 / 60);
    int s = -1, m = -1, l = -1;
    EXPECT_EQ(q.CountStBandEpisodes(1, 0, &s, &m, &l), 4);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(q.CountStBandEpisodes(1, 7, &s, &m, &l), 0); // no such band

    struct Case {
        float value;
        int band;
    };
    const Case bounds[] = {{-1.0f, 0}, {-1.9f, 0},  {-2.0f, 1}, {-2.9f, 1},
                           {-3.0f, 2}, {-10.0f, 2}, {-4.0f, 3}, {4.0f, 3}};
    for (const Case& c : bounds) {
        Trend b(25);
        for (auto& v : b.st[2])
            v = c.value;
        EXPECT_EQ(b.Queries().GetStBandMinutes(2, c.band), 2) << c.value; // 25 records: 150 s
    }
}

TEST(CTrendQueries, ClockTimeCountsFromTheRecordingStart)
{
    Trend t(10);
    t.context.startTime = CDateTime(23, 45, 0, 31, 12, 2024, 0);
    Time at{1, 30};
    t.Queries().ToClockTime(&at.hour, &at.minute);
    EXPECT_EQ(at, (Time{1, 15}));
}

// An ST extreme is a level held for a minute: one deviating record is none,
// and records whose medians took in missing data or noise take no part in the
// extremes, the ST minutes, the episodes or the bands.
TEST(CTrendQueries, StExtremesAreHeldForAMinuteAndLeaveOutExcludedRecords)
{
    Trend t(300);
    auto set = [&](int c, int from, int to, float v) {
        for (int r = from; r <= to; ++r)
            t.st[c][static_cast<std::size_t>(r)] = v;
    };
    set(0, 55, 55, 9.0f);   // one record
    set(0, 100, 109, 2.0f); // a minute at 2.0, one record of it higher
    set(0, 104, 104, 2.5f);
    set(1, 150, 159, -1.5f); // a minute at -1.5
    set(1, 200, 209, -3.0f); // a minute at -3.0 with an excluded record in it
    set(2, 250, 259, 6.0f);  // deviant, all excluded
    t.context.stExcludedRecords.assign(300, 0);
    t.context.stExcludedRecords[205] = 1;
    for (int r = 250; r < 260; ++r)
        t.context.stExcludedRecords[static_cast<std::size_t>(r)] = 1;
    const CTrendQueries q = t.Queries();
    using Q = CTrendQueries;

    int channel = -1;
    Time at;
    float value = 0;
    q.FindSt(Q::kAllChannels, Q::StExtreme::Positive, Q::TimeBase::Elapsed, &channel, &at.hour, &at.minute,
             &value);
    EXPECT_EQ(channel, 0);
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(at, (Time{0, 11})); // the end of the minute held
    q.FindSt(Q::kAllChannels, Q::StExtreme::Negative, Q::TimeBase::Elapsed, &channel, &at.hour, &at.minute,
             &value);
    EXPECT_EQ(channel, 1);
    EXPECT_EQ(value, -1.5f);
    EXPECT_EQ(at, (Time{0, 16}));

    EXPECT_TRUE(q.IsStExcluded(205));
    EXPECT_FALSE(q.IsStExcluded(204));
    std::vector<int> starts, durations;
    EXPECT_EQ(q.GetStEpisodes(starts, durations), 0);
    int minutes[3] = {-1, -1, -1};
    q.GetStDeviationMinutes(minutes);
    EXPECT_EQ(minutes[2], 0);
    EXPECT_EQ(q.GetStBandMinutes(2, 3), (300 - 10 - 1) * 6 / 60); // in band: not the 6.0s, not record 205
    // The trend lines keep every record.
    EXPECT_EQ(q.GetRecordSt(2, 255), 6.0f);
}
