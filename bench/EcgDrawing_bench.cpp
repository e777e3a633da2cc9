// Drawing the ECG screens into their pane images through the display manager,
// at the main window size of 1280 x 1024 (the disclosure page also at two
// other sizes). Targets: a 60-row disclosure page under 10 ms, a one-minute
// page under 5 ms, a page of 15 template thumbnails under 5 ms, the six
// medians under 5 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "QtBenchMain.h"
#include "display/CDisplayManager.h"
#include "platform/qt/PaneHost.h"
#include "support/BuiltInScreenLayout.h"

namespace {

// The manager of a screen from its shipped layout, wherever the bench runs.
std::unique_ptr<CDisplayManager> Screen(int mode, int width = 1280, int height = 1024)
{
    return std::make_unique<CDisplayManager>(bench::WriteLayout(mode), mode, nullptr, QSize(width, height));
}

// Beats every 0.8 s with a little baseline wander.
std::vector<unsigned char> Ecg(int count)
{
    std::vector<unsigned char> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int phase = i % 80;
        const double qrs = phase < 6 ? 90.0 * std::sin(phase * 3.14159 / 6) : 0.0;
        samples[static_cast<std::size_t>(i)] = static_cast<unsigned char>(128 + qrs + 6 * std::sin(i * 0.05));
    }
    return samples;
}

void BM_DisclosurePage60Rows(benchmark::State& state)
{
    auto dm = Screen(2, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    dm->SetRowsPerPage(60);
    const auto samples = Ecg(60 * 6000);
    // Event runs and patient marks as the one-minute panel's longer pages pass them.
    std::vector<int> starts;
    std::vector<int> lengths;
    for (int p = 1000; p < 60 * 6000; p += 7000) {
        starts.push_back(p);
        lengths.push_back(400);
    }
    const std::vector<int> marks{500, 90000, 200000, 359000};
    for (auto _ : state) {
        dm->DrawDisclosurePage(samples.data(), 60, static_cast<int>(starts.size()), 0, starts.data(),
                               lengths.data(), Rgb(255, 74, 74), static_cast<int>(samples.size()),
                               marks.data(), 4);
        benchmark::DoNotOptimize(dm->GetPane(1)->Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * 60 * 6000);
}
BENCHMARK(BM_DisclosurePage60Rows)
    ->Args({1280, 1024})
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

void BM_OneMinutePage(benchmark::State& state)
{
    auto dm = Screen(4);
    dm->SetRowsPerPage(1);
    const auto samples = Ecg(6000);
    const std::vector<int> starts{1200, 4000};
    const std::vector<int> lengths{300, 900};
    const std::vector<int> marks{2500};
    for (auto _ : state) {
        dm->DrawOneMinutePage(samples.data(), 0, 2, starts.data(), lengths.data(), Rgb(255, 74, 74), true, 0,
                              6000, marks.data(), 1);
        benchmark::DoNotOptimize(dm->GetPane(1)->Image().constBits());
    }
}
BENCHMARK(BM_OneMinutePage)->Unit(benchmark::kMillisecond);

// The classification panel's page: each thumbnail cleared, its waveform, its two captions.
void BM_TemplateThumbnailPage(benchmark::State& state)
{
    auto dm = Screen(7);
    const auto wave = Ecg(52);
    for (auto _ : state) {
        for (int pane = 2; pane <= 16; ++pane) {
            dm->ClearPane(pane, PaneBackgroundColour);
            dm->DrawClassificationStrip(pane, wave.data(), 0, 0, 52,
                                        pane == 2 ? Rgb(255, 0, 255) : Rgb(0, 255, 255), 52);
            dm->DrawThumbnailBeatCount(pane, 1234, Rgb(255, 255, 255), PaneBackgroundColour);
            dm->DrawThumbnailNumber(pane, pane - 1, Rgb(255, 255, 150), PaneBackgroundColour);
        }
        benchmark::DoNotOptimize(dm->GetPane(16)->Image().constBits());
    }
}
BENCHMARK(BM_TemplateThumbnailPage)->Unit(benchmark::kMillisecond);

void BM_SixMedians(benchmark::State& state)
{
    auto dm = Screen(10);
    const auto median = Ecg(120);
    for (auto _ : state) {
        for (int pane = 1; pane <= 6; ++pane)
            dm->DrawMedianBeat(pane, median.data(), 120, 30, 40, 52, 0.25f);
        benchmark::DoNotOptimize(dm->GetPane(6)->Image().constBits());
    }
}
BENCHMARK(BM_SixMedians)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::SilentReporter silent;
    return bench::RunQtBenchmarks(argc, argv, &silent);
}
