// The whole headless classification of a generated day (8,640,000 frames):
// the idle driver's slices through the pipeline, the commit's files and the
// arrhythmia rules, as holter-classify runs them. Peak memory is the process's.
#include <filesystem>
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "classify/HeadlessClassification.h"
#include "generator/Generator.h"

namespace {

void BM_ClassifyDay(benchmark::State& state)
{
    const auto dir = std::filesystem::temp_directory_path() / "holter-classify-bench";
    std::filesystem::create_directories(dir);
    const std::string ecg = (dir / "day.ecg").string();
    synth::WriteEcg(ecg, synth::Generate(synth::DefaultDayScenario()));
    classify::Options options;
    options.sampleFile = ecg;
    options.folder = (dir / "test").string();
    classify::Result result;
    for (auto _ : state) {
        result = classify::Classify(options);
        benchmark::DoNotOptimize(result.beats);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["beats"] = result.beats;
    state.counters["classify_s"] = result.classifySeconds;
    state.counters["commit_s"] = result.commitSeconds;
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(result.samples),
                                                        benchmark::Counter::kIsIterationInvariantRate);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ClassifyDay)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
