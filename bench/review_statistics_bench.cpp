// The interval statistics and the trend queries the review screen and the
// reports run over a full 24-hour analysed recording, through the data
// manager, the beat list and the document: together well under 200 ms.
#include "BenchSupport.h"
#include "analysis/BeatStatistics.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "platform/Archive.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Builds a synthetic day and times three kinds of work on it: recomputing the beat statistics,
// running a broad set of trend and ST queries, and reading one value per trend record. The fixture
// creates a sample file, loads trend records from bytes made in memory, marks noisy periods and
// fills the beat list. Each benchmark builds its own fixture before its timed loop and hands a
// result to the library, so that the work is not optimized away.
constexpr int kRecords = 14400;
// Has to fit the record count: 8,640,000 / 14,400 = 600 samples per record, six seconds at 100
// samples a second.
constexpr int kSamples = 8640000;

// The fixed seed gives the same beats on every run. Intervals run from 62 to 101 samples, about
// 81.5 on average, so the day holds some 106,000 beats, roughly one in 50 of them a PVC.
void FillBeats(CBeatList& beats)
{
    std::uint32_t seed = 12345;
    for (int position = 0; position < kSamples;) {
        seed = seed * 1103515245u + 12345u;
        const int rr = 62 + static_cast<int>((seed >> 16) % 40);
        const int beatClass = (seed >> 8) % 50 == 0 ? kBeatPvc : kBeatNormal;
        beats.AddBeat(-1, beatClass, position, rr, beatClass);
        position += rr;
    }
}

// The bytes have to follow the order in which LoadRecords takes them: one leading float, then 15
// bytes per record (four single bytes, a 16-bit value and a 3 by 3 block).
std::vector<std::uint8_t> DayOfTrendRecords()
{
    Archive ar = Archive::Storing();
    ar.WriteFloat(6.5f);
    for (int r = 0; r < kRecords; ++r) {
        ar.WriteU8(static_cast<std::uint8_t>(50 + r % 90));
        ar.WriteU8(0);
        ar.WriteU8(1);
        ar.WriteU8(2);
        ar.WriteU16(3);
        // Only the third row varies, between 113 and 142: record 7, column 1 gives 128 + 28 - 15 =
        // 141.
        for (int s = 0; s < 3; ++s)
            for (int c = 0; c < 3; ++c)
                ar.WriteU8(static_cast<std::uint8_t>(s == 2 ? 128 + (r * (c + 3)) % 30 - 15 : 128));
    }
    return ar.TakeBytes();
}

// A day's analysed test: sample file (sparse), trend records, beats, noisy periods.
struct DayOfTest {
    DayOfTest()
    {
        path = (bench::ScratchFolder() / "review_statistics.ecg").string();
        std::ofstream(path, std::ios::binary).close();
        // Extends the empty file to 25,920,000 bytes, three per sample position, without writing
        // them; they read as zeros.
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(kSamples) * 3);
        dm.OpenSampleFile(path);
        dm.SetDocument(&doc);
        dm.AllocateTrendArrays(kRecords);
        Archive in = Archive::Loading(DayOfTrendRecords());
        dm.LoadRecords(in);
        dm.ComputeStLevels();
        for (int m = 100; m < 1440; m += 50)
            doc.MarkNoisyPeriod(m, m + 3);
        doc.SetAnalysisRange(0, 1000);
        FillBeats(beats);
    }
    ~DayOfTest()
    {
        dm.CloseSampleFile();
        std::remove(path.c_str());
    }
    std::string path;
    // Declared before `dm`, which is given its address, so that it is destroyed after it.
    COndrimaDoc doc;
    CDataManager dm;
    CBeatList beats;
};

int RunAllQueries(CDataManager& dm)
{
    int sink = 0;
    std::uint8_t hr = 0;
    int h = 0, m = 0, ch = 0;
    float v = 0;
    sink += dm.TrendQueries().GetMeanHr();
    dm.TrendQueries().FindMaxHr(&hr, &h, &m);
    dm.TrendQueries().FindMinHr(&hr, &h, &m);
    std::array<std::uint8_t, 24> high{}, low{};
    dm.TrendQueries().GetHourlyHrRange(high.data(), low.data());
    dm.FindMaxPositiveStClock(&ch, &h, &m, &v);
    dm.FindMaxPositiveStElapsed(&ch, &h, &m, &v);
    dm.FindMaxNegativeStClock(&ch, &h, &m, &v);
    dm.FindMaxNegativeStElapsed(&ch, &h, &m, &v);
    for (int c = 0; c < 3; ++c) {
        dm.FindChannelMaxStClock(c, &h, &m, &v);
        dm.FindChannelMaxStElapsed(c, &h, &m, &v);
        dm.FindChannelMinStClock(c, &h, &m, &v);
        dm.FindChannelMinStElapsed(c, &h, &m, &v);
    }
    std::vector<int> starts, durations;
    sink += dm.StQueries().GetStEpisodes(starts, durations);
    sink += dm.StQueries().FindLongestStEpisode(&h, &m);
    int minutes[3];
    dm.StQueries().GetStDeviationMinutes(minutes);
    for (int c = 0; c < 3; ++c)
        for (int band = 0; band < 4; ++band) {
            int s = 0, md = 0, l = 0;
            sink += dm.StQueries().GetStBandMinutes(c, band) +
                    dm.StQueries().CountStBandEpisodes(c, band, &s, &md, &l);
        }
    std::vector<std::uint8_t> series(1440);
    dm.TrendQueries().GetMinuteHrSeries(series.data());
    return sink + hr + h + m + ch;
}

void BM_HrvRecompute(benchmark::State& state)
{
    // The library may call this function several times while it settles the iteration count; each
    // call builds the day anew, outside the timing.
    DayOfTest day;
    for (auto _ : state) {
        RecomputeBeatStatistics(day.dm, day.beats);
        benchmark::DoNotOptimize(day.dm.sdann);
    }
    state.counters["beats"] = static_cast<double>(day.beats.GetCount());
}
BENCHMARK(BM_HrvRecompute)->Unit(benchmark::kMillisecond);

void BM_TrendQueries(benchmark::State& state)
{
    DayOfTest day;
    for (auto _ : state)
        benchmark::DoNotOptimize(RunAllQueries(day.dm));
}
BENCHMARK(BM_TrendQueries)->Unit(benchmark::kMillisecond);

// A page that reads one record at a time, every record of the day.
void BM_RecordAccessorsOverADay(benchmark::State& state)
{
    DayOfTest day;
    for (auto _ : state) {
        float sum = 0;
        for (int r = 0; r < kRecords; ++r)
            sum += day.dm.TrendQueries().GetRecordSt(0, r);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RecordAccessorsOverADay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
