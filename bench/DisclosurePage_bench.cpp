// Drawing a 60-row full-disclosure page: 60 rows of 6000 samples, 360,000
// segments, into the pane image through the canvas and the manager's tables.
// Target: under 20 ms per page.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <QApplication>

#include "display/CDisplayManager.h"
#include "platform/UserReporter.h"
#include "platform/qt/PaneHost.h"

namespace {

// The bench runs wherever it is started; the built-in layout serves silently.
class SilentReporter : public UserReporter {
public:
    int Report(const std::string&, const std::string&, int) override { return kResultOk; }
};

// The samples swing around 128: a half sine of up to 90 over the first 6 of every 80 samples, plus
// a slow wave of 6. At phase 3 the beat is at its peak, so a sample stays at or below 224 and fits
// an unsigned char.
std::vector<unsigned char> SyntheticPage()
{
    std::vector<unsigned char> samples(60 * 6000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int phase = static_cast<int>(i % 80);
        const double qrs = phase < 6 ? 90.0 * std::sin(phase * 3.14159 / 6) : 0.0;
        samples[i] = static_cast<unsigned char>(128 + qrs + 6 * std::sin(i * 0.05));
    }
    return samples;
}

// Rows, samples per row and coordinate tables come from the manager, so `samples` must hold at
// least RowsPerPage() times SamplesPerRow() values. SyntheticPage makes 360,000, enough for 60
// rows of 6000.
void DrawPage(CDisplayManager& dm, const std::vector<unsigned char>& samples)
{
    dm.ClearPane(1, PaneBackgroundColour);
    auto dc = dm.OpenPaneCanvas(1);
    const Pen trace{PenStyle::Solid, 1, Rgb(255, 255, 150)};
    const Pen highlight{PenStyle::Solid, 1, Rgb(0, 255, 255)};
    const int left = static_cast<int>(dm.MainWidth() * 0.3 / 28);
    const auto& x = dm.SampleX();
    const auto& a = dm.Amplitude();
    const int n = dm.SamplesPerRow();
    for (int r = 0; r < dm.RowsPerPage(); ++r) {
        // Image y grows downwards, so the amplitude is subtracted from the row's base line.
        const int base = dm.RowBaseY()[static_cast<std::size_t>(r)];
        const unsigned char* row = samples.data() + static_cast<std::size_t>(r) * n;
        dc->SelectPen(trace);
        dc->MoveTo(left + x[0], base - a[row[0]]);
        // With 6000 samples in a row the highlight runs from segment 2048 to 4095: at 1024 the bit
        // 2048 is clear, at 2048 and 3072 it is set, at 4096 it is clear again.
        for (int k = 1; k < n; ++k) {
            // The page switches pens per segment for highlighted runs.
            if ((k & 1023) == 0)
                dc->SelectPen((k & 2048) ? highlight : trace);
            dc->LineTo(left + x[static_cast<std::size_t>(k)], base - a[row[k]]);
        }
    }
}

void BM_DisclosurePage60Rows(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    CDisplayManager dm("FullDisclosure.cfg", 2, nullptr, QSize(width, height));
    // Must come before the loop, since DrawPage takes its row count from the manager.
    dm.SetRowsPerPage(60);
    const auto samples = SyntheticPage();
    for (auto _ : state) {
        DrawPage(dm, samples);
        benchmark::DoNotOptimize(dm.GetPane(1)->Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * 60 * 6000);
}
BENCHMARK(BM_DisclosurePage60Rows)->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to precede the QApplication, which picks its platform plugin while it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SilentReporter silent;
    SetReporter(&silent);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
