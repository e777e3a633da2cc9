// The whole headless classification of a generated day (8,640,000 frames):
// the idle driver's slices through the pipeline, the commit's files and the
// arrhythmia rules, as holter-classify runs them. Peak memory is the process's.
//
// Per run it prints the wall time, the system time and the reads of the
// sample file (the store's own count, and every read call of the process as
// /proc/self/io counts them, which adds the commit's reads of its own files).
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "classify/HeadlessClassification.h"
#include "data/CDataManager.h"
#include "generator/Generator.h"

namespace {

double SystemSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
}

// Read calls of the process so far (the syscr line of /proc/self/io), -1 when unknown.
long long ReadCalls()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "syscr:")
            return value;
    return -1;
}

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
    double wall = 0.0, system = 0.0;
    long long storeReads = 0, readCalls = 0;
    for (auto _ : state) {
        const double system0 = SystemSeconds();
        const long long calls0 = ReadCalls();
        const long long store0 = CDataManager::SampleFileReads();
        const auto wall0 = std::chrono::steady_clock::now();
        result = classify::Classify(options);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        storeReads += CDataManager::SampleFileReads() - store0;
        readCalls += ReadCalls() - calls0;
        system += SystemSeconds() - system0;
        benchmark::DoNotOptimize(result.beats);
    }
    const double runs = static_cast<double>(state.iterations());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["beats"] = result.beats;
    state.counters["classify_s"] = result.classifySeconds;
    state.counters["commit_s"] = result.commitSeconds;
    state.counters["wall_s"] = wall / runs;
    state.counters["system_s"] = system / runs;
    state.counters["sample_reads"] = static_cast<double>(storeReads) / runs;
    state.counters["read_calls"] = static_cast<double>(readCalls) / runs;
    state.counters["slices"] = result.records;
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(result.samples),
                                                        benchmark::Counter::kIsIterationInvariantRate);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ClassifyDay)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
