// Generation of the 24-hour demo recording; the target is under 3 s.
#include "generator/Generator.h"

#include <benchmark/benchmark.h>

// Times two stages separately: generating the default day's recording from a scenario built once,
// and turning a finished recording into its raw bytes, with that recording generated before the
// timed loop starts.
static void BM_GenerateDefaultDay(benchmark::State& state)
{
    const synth::Scenario scenario = synth::DefaultDayScenario();
    for (auto _ : state) {
        synth::Recording rec = synth::Generate(scenario);
        // Keeps the optimizer from dropping a recording nobody reads.
        benchmark::DoNotOptimize(rec.frames.data());
    }
}
BENCHMARK(BM_GenerateDefaultDay)->Unit(benchmark::kMillisecond);

static void BM_DefaultDayRawRecording(benchmark::State& state)
{
    const synth::Recording rec = synth::Generate(synth::DefaultDayScenario());
    for (auto _ : state) {
        std::vector<std::uint8_t> evg = synth::EvgBytes(rec);
        benchmark::DoNotOptimize(evg.data());
    }
}
BENCHMARK(BM_DefaultDayRawRecording)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
