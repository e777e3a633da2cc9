// The interval statistics and the trend queries the review screen and the
// reports run over a full 24-hour analysed recording: together they should
// stay well under 200 ms.
#include "data/CHrvArrays.h"
#include "data/CHrvStatistics.h"
#include "data/CTrendQueries.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int kRecords = 14400;
constexpr int kSamples = 8640000;

std::vector<HrvBeat> DayOfBeats()
{
    std::vector<HrvBeat> beats;
    std::uint32_t seed = 12345;
    for (int position = 0; position < kSamples;) {
        seed = seed * 1103515245u + 12345u;
        const int rr = 62 + static_cast<int>((seed >> 16) % 40);
        const int beatClass = (seed >> 8) % 50 == 0 ? 3 : 10;
        beats.push_back(HrvBeat{beatClass, position, rr});
        position += rr;
    }
    return beats;
}

struct DayOfTrends {
    DayOfTrends()
        : hr(kRecords), e(kRecords, 10), j(kRecords, 20), postJ(kRecords, 28)
    {
        for (int r = 0; r < kRecords; ++r) {
            hr[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(50 + r % 90);
            for (int c = 0; c < 3; ++c)
                st[c].push_back(static_cast<float>((r * (c + 3)) % 120 - 60) / 10.0f);
        }
        for (int m = 100; m < 1440; m += 50) {
            context.noisyStartMinutes.push_back(m);
            context.noisyEndMinutes.push_back(m + 3);
        }
        context.sampleCount = kSamples;
        context.analysisEndSample = 1000;
        context.startTime = CDateTime(9, 30, 0, 1, 6, 2024, 0);
        arrays.count = kRecords;
        arrays.heartRate = hr.data();
        arrays.ePoint = e.data();
        arrays.jPoint = j.data();
        arrays.postJPoint = postJ.data();
        for (int c = 0; c < 3; ++c)
            arrays.stLevel[c] = st[c].data();
    }
    std::vector<std::uint8_t> hr, e, j, postJ;
    std::array<std::vector<float>, 3> st;
    TrendContext context;
    TrendArrays arrays;
};

int RunAllQueries(const DayOfTrends& day)
{
    using Q = CTrendQueries;
    int sink = 0;
    // Every query fetches the noisy periods anew, as the screens do.
    auto q = [&] { return CTrendQueries(day.arrays, day.context); };
    std::uint8_t hr = 0;
    int h = 0, m = 0, ch = 0;
    float v = 0;
    sink += q().GetMeanHr();
    q().FindMaxHr(&hr, &h, &m);
    q().FindMinHr(&hr, &h, &m);
    std::array<std::uint8_t, 24> high{}, low{};
    q().GetHourlyHrRange(high.data(), low.data());
    for (auto extreme : {Q::StExtreme::Positive, Q::StExtreme::Negative})
        for (auto time : {Q::TimeBase::Elapsed, Q::TimeBase::Clock}) {
            q().FindSt(Q::kAllChannels, extreme, time, &ch, &h, &m, &v);
            q().FindSt(1, extreme, time, nullptr, &h, &m, &v);
        }
    std::vector<int> starts, durations;
    sink += q().GetStEpisodes(starts, durations);
    sink += q().FindLongestStEpisode(&h, &m);
    int minutes[3];
    q().GetStDeviationMinutes(minutes);
    for (int c = 0; c < 3; ++c)
        for (int band = 0; band < 4; ++band) {
            int s = 0, md = 0, l = 0;
            sink += q().GetStBandMinutes(c, band) + q().CountStBandEpisodes(c, band, &s, &md, &l);
        }
    std::vector<std::uint8_t> series(1440);
    q().GetMinuteHrSeries(series.data());
    return sink + hr + h + m + ch;
}

void BM_HrvRecompute(benchmark::State& state)
{
    const std::vector<HrvBeat> beats = DayOfBeats();
    CHrvArrays arrays;
    CHrvStatistics stats;
    for (auto _ : state) {
        arrays.ResetHRV();
        arrays.BuildHourlyNN(beats);
        arrays.Build5MinNN(beats);
        stats.ComputeHrv(arrays, kSamples);
        benchmark::DoNotOptimize(stats.Sdann());
    }
    state.counters["beats"] = static_cast<double>(beats.size());
}
BENCHMARK(BM_HrvRecompute)->Unit(benchmark::kMillisecond);

void BM_TrendQueries(benchmark::State& state)
{
    const DayOfTrends day;
    for (auto _ : state)
        benchmark::DoNotOptimize(RunAllQueries(day));
}
BENCHMARK(BM_TrendQueries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
