// Paging through a generated day as the disclosure screens do: 60-minute
// pages (360,000 samples of one channel) and one-minute pages (6,000), each
// read through the sample store. Prints the time and the reads of the sample
// file per page.
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "data/CDataManager.h"
#include "generator/Generator.h"

namespace {

void BM_PageThroughDay(benchmark::State& state)
{
    const int pageSamples = static_cast<int>(state.range(0)) * 6000;
    const auto dir = bench::ScratchFolder() / "store";
    std::filesystem::create_directories(dir);
    const std::string ecg = (dir / "day.ecg").string();
    synth::WriteEcg(ecg, synth::Generate(synth::DefaultDayScenario()));
    CDataManager store;
    store.OpenSampleFile(ecg);
    std::vector<std::uint8_t> page(static_cast<std::size_t>(pageSamples));
    int start = 0;
    long long pages = 0;
    const long long reads0 = CDataManager::SampleFileReads();
    for (auto _ : state) {
        store.ReadSamples(start, 0, page);
        benchmark::DoNotOptimize(page.data());
        start = start + pageSamples < store.GetSampleCount() ? start + pageSamples : 0;
        ++pages;
    }
    state.counters["reads_per_page"] =
        static_cast<double>(CDataManager::SampleFileReads() - reads0) / static_cast<double>(pages);
    store.CloseSampleFile();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PageThroughDay)->Arg(60)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
