// The classification of a generated 24-hour recording (8,640,000 frames) as
// the idle driver runs it: 600-frame slices read from the sample store, fed to
// the pipeline with a beat list and a template set, one record's values read
// back per slice. Targets: under 1 s on one core, peak memory under 150 MB, no
// allocation on the per-sample path.
//
// Stages measured apart: the slice reads, the per-sample path alone (scaling,
// detector, fiducial walk), the block detector alone, and the whole pipeline
// with the store and with the samples in memory (the difference of the last
// two is the cost of the window reads).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "analysis/CMedianCalculator.h"
#include "analysis/SampleReader.h"
#include "analysis/pvc_classification.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/CTemplate.h"
#include "generator/Generator.h"
#include "platform/FileUtil.h"

namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t n)
{
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int kSlice = 600;

// The day's recording, written once as a sample file.
struct Day {
    Day()
    {
        char dir[] = "/tmp/holter-bench-XXXXXX";
        folder = mkdtemp(dir) ? dir : "/tmp";
        path = folder + "/day.ecg";
        synth::WriteEcg(path, synth::Generate(synth::DefaultDayScenario()));
        store.OpenSampleFile(path);
    }
    // The frames in memory, read on first use (after the store's run, so that
    // they do not count in its peak memory).
    const std::vector<std::uint8_t>& Frames()
    {
        if (frames.empty())
            ReadWholeFile(path, frames);
        return frames;
    }
    ~Day()
    {
        store.CloseSampleFile();
        std::remove(path.c_str());
        std::remove(folder.c_str());
    }
    std::string folder, path;
    std::vector<std::uint8_t> frames;
    CDataManager store;
};

Day& TheDay()
{
    static Day day;
    return day;
}

class MemoryReader : public SampleReader {
public:
    explicit MemoryReader(const std::vector<std::uint8_t>& frames) : m_frames(frames) {}
    void ReadSamples(int startSample, int channel, std::span<unsigned char> out) override
    {
        const int count = static_cast<int>(out.size());
        const long long frames = static_cast<long long>(m_frames.size() / 3);
        for (int i = 0; i < count; ++i) {
            const long long p = static_cast<long long>(startSample) + i;
            const std::uint8_t v = p >= 0 && p < frames ? m_frames[3 * p + channel] : 128;
            out[i] = channel == 2 ? static_cast<unsigned char>(256 - v) : v;
        }
    }

private:
    const std::vector<std::uint8_t>& m_frames;
};

// Peak resident memory since the last reset, in MB.
double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One classification of the whole day, slices read through `slices`.
void Classify(SampleReader& slices, CMedianCalculator& mc, int total)
{
    std::uint8_t medians[3][300];
    unsigned char* out[3] = {medians[0], medians[1], medians[2]};
    unsigned char slice[3][kSlice];
    for (int position = 0;;) {
        for (int c = 0; c < 3; ++c)
            slices.ReadSamples(position, c, std::span(slice[c]));
        for (int i = 0; i < kSlice; ++i) {
            unsigned char frame[3] = {slice[0][i], slice[1][i], slice[2][i]};
            mc.ProcessSample(0, position + i, frame);
        }
        std::uint8_t hr = 0;
        mc.GetHeartRate(hr, 0);
        mc.SetMedianLength(hr == 0 ? 0 : std::min(static_cast<int>(5980.0f / hr), 300));
        mc.CopyMedians(out);
        position += kSlice;
        if (position > total - kSlice)
            break;
    }
}

class StoreReader : public SampleReader {
public:
    explicit StoreReader(CDataManager& store) : m_store(store) {}
    void ReadSamples(int startSample, int channel, std::span<unsigned char> out) override
    {
        m_store.ReadSamples(startSample, channel, out);
    }

private:
    CDataManager& m_store;
};

void Report(benchmark::State& state, int frames)
{
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PipelineFromTheStore(benchmark::State& state)
{
    Day& day = TheDay();
    StoreReader slices(day.store);
    ResetPeak();
    int beats = 0, templates = 0;
    for (auto _ : state) {
        CBeatList list;
        CTemplate set;
        CMedianCalculator mc(day.store, &list, &set);
        mc.Initialize(3, 100, 256);
        mc.SetGain(1.0f, 0);
        Classify(slices, mc, day.store.GetSampleCount());
        beats = list.GetCount();
        templates = set.GetTemplateCount();
    }
    Report(state, day.store.GetSampleCount());
    state.counters["beats"] = beats;
    state.counters["templates"] = templates;
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_PipelineFromTheStore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PipelineInMemory(benchmark::State& state)
{
    Day& day = TheDay();
    MemoryReader memory(day.Frames());
    for (auto _ : state) {
        CBeatList list;
        CTemplate set;
        CMedianCalculator mc(&memory, &list, &set);
        mc.Initialize(3, 100, 256);
        mc.SetGain(1.0f, 0);
        Classify(memory, mc, day.store.GetSampleCount());
    }
    Report(state, day.store.GetSampleCount());
}
BENCHMARK(BM_PipelineInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SliceReadsFromTheStore(benchmark::State& state)
{
    Day& day = TheDay();
    unsigned char slice[kSlice];
    for (auto _ : state) {
        for (int position = 0; position + kSlice <= day.store.GetSampleCount(); position += kSlice)
            for (int c = 0; c < 3; ++c)
                day.store.ReadSamples(position, c, std::span(slice));
        benchmark::DoNotOptimize(slice);
    }
    Report(state, day.store.GetSampleCount());
}
BENCHMARK(BM_SliceReadsFromTheStore)->Unit(benchmark::kMillisecond)->UseRealTime();

// Scaling, the per-sample detector and the fiducial walk (no block stage).
void BM_PerSamplePath(benchmark::State& state)
{
    Day& day = TheDay();
    const std::vector<std::uint8_t>& frames = day.Frames();
    const int total = static_cast<int>(frames.size() / 3);
    long long allocations = 0;
    for (auto _ : state) {
        CMedianCalculator mc;
        mc.Initialize(3, 100, 256);
        mc.SetGain(1.0f, 0);
        const long long before = g_allocations;
        for (int p = 0; p < total; ++p) {
            unsigned char frame[3] = {frames[3 * p], frames[3 * p + 1], frames[3 * p + 2]};
            mc.ProcessSample(0, p, frame);
        }
        allocations = g_allocations - before;
        benchmark::DoNotOptimize(mc.TakeDetectionCount());
    }
    Report(state, total);
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_PerSamplePath)->Unit(benchmark::kMillisecond)->UseRealTime();

// The block detector over the day's 8,640 blocks of the analysis channel.
void BM_BlockDetector(benchmark::State& state)
{
    Day& day = TheDay();
    const std::vector<std::uint8_t>& frames = day.Frames();
    const int blocks = static_cast<int>(frames.size() / 3 / 1000);
    std::vector<unsigned char> channel(static_cast<std::size_t>(blocks) * 1000);
    for (std::size_t i = 0; i < channel.size(); ++i)
        channel[i] = frames[3 * i];
    long long allocations = 0;
    for (auto _ : state) {
        auto detector = std::make_unique<pvc_classification>();
        const long long before = g_allocations;
        for (int b = 0; b < blocks; ++b)
            benchmark::DoNotOptimize(
                detector->ProcessBlock(&channel[static_cast<std::size_t>(b) * 1000], 1000, b));
        allocations = g_allocations - before;
    }
    Report(state, blocks * 1000);
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_BlockDetector)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
