// The whole headless classification of a generated day (8,640,000 frames):
// the idle driver's slices through the pipeline, the commit's files and the
// arrhythmia rules, as holter-classify runs them. Peak memory is the process's.
//
// Per run it prints the wall time, the system time, the read calls on the
// sample file (the store's own count, and every read call of the process as
// /proc/self/io counts them, which adds the commit's reads of its own files)
// and the write calls of the process. `ratio` is the wall time over that of
// a plain read of the same sample file, measured in the same run (the best of
// a few reads, each summing every byte so that the read is done), so that
// machines compare.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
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

// Read or write calls of the process so far ("syscr:" or "syscw:" of /proc/self/io), -1 when unknown.
long long IoCalls(const std::string& which)
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == which)
            return value;
    return -1;
}

// Seconds of the fastest of a few plain reads of `path`, 1 MiB at a time.
double PlainReadSeconds(const std::string& path)
{
    double best = 1e9;
    std::vector<char> chunk(1 << 20);
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::ifstream in(path, std::ios::binary);
        unsigned sum = 0;
        while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
            for (std::streamsize i = 0; i < in.gcount(); ++i)
                sum += static_cast<unsigned char>(chunk[static_cast<std::size_t>(i)]);
        }
        benchmark::DoNotOptimize(sum);
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_ClassifyDay(benchmark::State& state)
{
    const auto dir = bench::ScratchFolder() / "classify";
    std::filesystem::create_directories(dir);
    const std::string ecg = (dir / "day.ecg").string();
    synth::WriteEcg(ecg, synth::Generate(synth::DefaultDayScenario()));
    classify::Options options;
    options.sampleFile = ecg;
    options.folder = (dir / "test").string();
    classify::Result result;
    double wall = 0.0, system = 0.0, plainRead = 0.0;
    long long storeReads = 0, readCalls = 0, writeCalls = 0;
    for (auto _ : state) {
        plainRead += PlainReadSeconds(ecg);
        const double system0 = SystemSeconds();
        const long long reads0 = IoCalls("syscr:");
        const long long writes0 = IoCalls("syscw:");
        const long long store0 = CDataManager::SampleFileReads();
        const auto wall0 = std::chrono::steady_clock::now();
        result = classify::Classify(options);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        storeReads += CDataManager::SampleFileReads() - store0;
        readCalls += IoCalls("syscr:") - reads0;
        writeCalls += IoCalls("syscw:") - writes0;
        system += SystemSeconds() - system0;
        benchmark::DoNotOptimize(result.beats);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ratio"] = wall / plainRead;
    state.counters["plain_read_s"] = plainRead / runs;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["beats"] = result.beats;
    state.counters["classify_s"] = result.classifySeconds;
    state.counters["commit_s"] = result.commitSeconds;
    state.counters["wall_s"] = wall / runs;
    state.counters["system_s"] = system / runs;
    state.counters["sample_reads"] = static_cast<double>(storeReads) / runs;
    state.counters["read_calls"] = static_cast<double>(readCalls) / runs;
    state.counters["write_calls"] = static_cast<double>(writeCalls) / runs;
    state.counters["slices"] = result.records;
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(result.samples),
                                                        benchmark::Counter::kIsIterationInvariantRate);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ClassifyDay)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
