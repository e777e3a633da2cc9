// Drawing the review screen's pages at 1280 x 1024: each trend page over 24
// hours and each HRV page of a full day's beats.
// Target: every page under 10 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BenchSupport.h"
#include "QtBenchMain.h"
#include "data/CDateTime.h"
#include "display/CDisplayManager.h"
#include "platform/qt/PaneHost.h"

namespace {

// One size for the managers' windows and the HRV image; the millimetres given to SetSizeMm in
// BM_HrvPage belong to it and must change with it.
constexpr int kW = 1280;
constexpr int kH = 1024;

// A day with a value in every minute and a noisy period every two hours, so
// every segment is drawn and the pens change often.
struct Day {
    // The series are indexed by minute of the recording, 1440 entries in each. The drawing calls
    // get bare pointers without a length, so no series may be shorter than the others.
    std::vector<std::uint8_t> hr, counts[3];
    std::vector<float> st[3];
    std::vector<int> noisyStarts, noisyEnds;
    CDateTime start{8, 15, 0, 1, 6, 2024, 0};
    Day() : hr(1440)
    {
        for (auto& c : counts)
            c.resize(1440);
        for (auto& s : st)
            s.resize(1440);
        // Heart rates run between 40 and 100 and counts between 0 and 22, so both fit a byte; for
        // c = 0, minute 10 gives 30 % 23 = 7. The ST levels stay within 3 either way, shifted in
        // phase by c.
        for (int m = 0; m < 1440; ++m) {
            hr[static_cast<std::size_t>(m)] = static_cast<std::uint8_t>(70 + 30 * std::sin(m * 0.01));
            for (int c = 0; c < 3; ++c) {
                counts[c][static_cast<std::size_t>(m)] = static_cast<std::uint8_t>((m * (c + 3)) % 23);
                st[c][static_cast<std::size_t>(m)] = 3.0f * static_cast<float>(std::sin(m * 0.02 + c));
            }
        }
        // Starts and ends are parallel lists: 60 to 65, 180 to 185 and so on up to 1380 to 1385,
        // twelve periods in all. NoisyCount takes its size from the starts, so the two must grow
        // together.
        for (int m = 60; m < 1440; m += 120) {
            noisyStarts.push_back(m);
            noisyEnds.push_back(m + 5);
        }
    }
    int NoisyCount() const { return static_cast<int>(noisyStarts.size()); }
};

void BM_HeartRateTrendPage(benchmark::State& state)
{
    // The layout file, the manager and the day's data are made before the loop, so the time covers
    // the drawing alone.
    CDisplayManager dm(bench::WriteLayout(9), 9, nullptr, QSize(kW, kH));
    const Day d;
    for (auto _ : state) {
        dm.DrawHeartRateTrendPage(0, true, d.hr.data(), d.counts[0].data(), d.counts[1].data(),
                                  d.counts[2].data(), d.noisyStarts.data(), d.noisyEnds.data(),
                                  d.NoisyCount(), d.start);
        benchmark::DoNotOptimize(dm.GetPane(2)->Image().constBits());
    }
}
BENCHMARK(BM_HeartRateTrendPage)->Unit(benchmark::kMillisecond);

void BM_ArrhythmiaTrendPage(benchmark::State& state)
{
    CDisplayManager dm(bench::WriteLayout(9), 9, nullptr, QSize(kW, kH));
    const Day d;
    for (auto _ : state) {
        // The same series as in the heart-rate bench but in another order: the three counts first,
        // then the heart rate. All four are byte pointers, so the compiler would not notice a
        // swap.
        dm.DrawArrhythmiaTrendPage(0, true, d.counts[0].data(), d.counts[1].data(), d.counts[2].data(),
                                   d.hr.data(), d.noisyStarts.data(), d.noisyEnds.data(), d.NoisyCount(),
                                   d.start);
        benchmark::DoNotOptimize(dm.GetPane(2)->Image().constBits());
    }
}
BENCHMARK(BM_ArrhythmiaTrendPage)->Unit(benchmark::kMillisecond);

void BM_StTrendPage(benchmark::State& state)
{
    CDisplayManager dm(bench::WriteLayout(9), 9, nullptr, QSize(kW, kH));
    const Day d;
    // The ST series are separate vectors, so their addresses are gathered here into the array of
    // three pointers that the call takes.
    const float* levels[3] = {d.st[0].data(), d.st[1].data(), d.st[2].data()};
    for (auto _ : state) {
        dm.DrawSvTachAndStTrendPage(0, true, levels, d.counts[0].data(), d.noisyStarts.data(),
                                    d.noisyEnds.data(), d.NoisyCount(), d.start);
        benchmark::DoNotOptimize(dm.GetPane(2)->Image().constBits());
    }
}
BENCHMARK(BM_StTrendPage)->Unit(benchmark::kMillisecond);

// A day of beats at about 70 a minute: some 100,000 successive NN pairs
// spread over 600 .. 1,000 ms, and the histograms they make.
struct Beats {
    std::vector<int> histogram = std::vector<int>(200, 0);
    std::vector<int> first, second;
    std::vector<int> hourly[6];
    std::vector<int> day = std::vector<int>(8, 0);
    Beats()
    {
        for (int i = 0; i < 100000; ++i) {
            // The two waves add up to at most 180, which keeps the interval between 670 and 1030
            // ms. The histogram index below is then 33 to 51, well inside its 200 bins of 20 ms.
            const int rrMs = 850 + static_cast<int>(140 * std::sin(i * 0.001) + 40 * std::sin(i * 0.37));
            const int nextMs =
                850 + static_cast<int>(140 * std::sin((i + 1) * 0.001) + 40 * std::sin((i + 1) * 0.37));
            // Integer division cuts the interval down to whole steps of 10 ms. For i = 0 the pair
            // is 850 and 864, stored as 850 and 860. As nextMs is the same formula one beat on,
            // each second value equals the first value of the following pair.
            first.push_back(rrMs / 10 * 10);
            second.push_back(nextMs / 10 * 10);
            ++histogram[static_cast<std::size_t>(rrMs / 20)];
        }
        for (auto& h : hourly)
            h.assign(24, 0);
        // Lists 0 and 5 get values; the four between them and `day` stay at zero but keep their
        // full length, since DrawHrvIndicesTable is handed a pointer to every one.
        for (int h = 0; h < 24; ++h) {
            hourly[0][static_cast<std::size_t>(h)] = 850;
            hourly[5][static_cast<std::size_t>(h)] = 4200;
        }
    }
};

void BM_HrvPage(benchmark::State& state)
{
    CDisplayManager dm(bench::WriteLayout(9), 9, nullptr, QSize(kW, kH));
    const Beats b;
    const CDateTime start(8, 15, 0, 1, 6, 2024, 0);
    // The HRV pages draw on a canvas passed to them, so this bench reads back its own image, not a
    // manager's pane. The image is made once, which keeps its allocation out of the time.
    QImage image(kW, kH, QImage::Format_RGB32);
    const int page = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ImageCanvas dc(image);
        // 1280 pixels over 339 mm and 1024 over 271 mm are both about 3.78 pixels per mm, or 96
        // per inch.
        dc.SetSizeMm(339, 271);
        switch (page) {
        case 1:
            dm.DrawRrDistributionTable(dc, b.histogram.data());
            break;
        case 2:
            dm.DrawRrHistogram(dc, b.histogram.data());
            break;
        case 3:
            dm.DrawHrvIndicesTable(dc, b.hourly[0].data(), b.hourly[1].data(), b.hourly[2].data(),
                                   b.hourly[3].data(), b.hourly[4].data(), b.hourly[5].data(), b.day.data(),
                                   start);
            break;
        // Page 4, the last of the DenseRange below, lands here.
        default:
            dm.DrawPoincareGraph(dc, static_cast<int>(b.first.size()), b.first.data(), b.second.data(),
                                 b.histogram.data());
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
// Pages 1 to 4 are run and reported as separate benchmarks, so each can be held against the target
// by itself.
BENCHMARK(BM_HrvPage)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Lives until RunQtBenchmarks has returned, so the pointer handed over stays valid through the
    // whole run.
    bench::SilentReporter silent;
    return bench::RunQtBenchmarks(argc, argv, &silent);
}
