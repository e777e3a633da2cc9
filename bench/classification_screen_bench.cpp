// The template classification screen as the user has it: a generated day
// (8,640,000 frames) classified in the idle time of the real main view, from
// the beat selection panel's start button on, with the screen's live drawing
// (the template labels after every record, the template pages as templates
// appear, the live heart-rate trend). The longest single idle step is printed
// (target: under 50 ms, so that the program answers while it classifies).
#include <QApplication>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "classify/HeadlessClassification.h"
#include "data/CTemplate.h"
#include "data/Globals.h"
#include "generator/Generator.h"
#include "host/Globals.h"
#include "panels/CBeatSelectionPanel.h"
#include "panels/CClassificationControlPanel.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/Canvas.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const fs::path kSource = fs::path(__FILE__).parent_path().parent_path();

// A working folder with the screens' layout files and the first-run advice done, and
// a test of the generated day in it.
struct Workplace {
    fs::path folder = bench::ScratchFolder() / "classification-screen";
    std::string hol;
    Workplace()
    {
        fs::remove_all(folder);
        fs::create_directories(folder / "test");
        for (int mode = 0; mode <= 10; ++mode)
            if (!LayoutFileForScreen(mode).empty())
                bench::WriteLayout(mode, folder);
        Archive install = Archive::Storing();
        install.WriteFloat(6.5f);
        install.WriteInt(1);
        WriteFileAtomic((folder / "Install.dat").string(), install.TakeBytes());
        const std::string ecg = (folder / "day.ecg").string();
        synth::WriteEcg(ecg, synth::Generate(synth::DefaultDayScenario()));
        classify::Options options;
        options.sampleFile = ecg;
        options.folder = (folder / "test").string();
        hol = classify::Classify(options).baseName + ".hol";
    }
    ~Workplace() { fs::remove_all(folder); }
};

void BM_ClassificationScreenIdleStep(benchmark::State& state)
{
    Workplace work;
    const fs::path previous = fs::current_path();
    fs::current_path(work.folder);
    CBitmapButton::SetImageFolder(QString::fromStdString((work.folder / "bitmaps").string()));
    double longest = 0.0, total = 0.0;
    int steps = 0, templates = 0;
    std::size_t texts = 0;
    for (auto _ : state) {
        theApp.InitInstance({});
        COndrimaView* view = theApp.View();
        COndrimaView::FileChooser chooser;
        chooser.registryTest = [&work] { return std::optional<std::string>(work.hol); };
        view->SetFileChooser(chooser);
        view->OnReanalyseTest();
        view->ShowBeatSelection();
        // Every idle step timed as it runs: the slice with what it draws.
        theApp.SetClassificationStep([&] {
            const Clock::time_point start = Clock::now();
            const bool more = theApp.ClassificationDriver().RunSlice();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            longest = std::max(longest, ms);
            total += ms;
            ++steps;
            return more;
        });
        // What the screen writes while it classifies is counted, to show it is drawn.
        CanvasTextLog log;
        if (g_pBeatSelectionPanel)
            g_pBeatSelectionPanel->Button(CBeatSelectionPanel::kIdStartClassification)->click();
        while (!theApp.IsClassificationFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        templates = g_pTemplate ? g_pTemplate->GetTemplateCount() : 0;
        texts = log.records.size();
        theApp.SetClassificationStep({});
        theApp.ExitInstance();
    }
    fs::current_path(previous);
    state.counters["longest_step_ms"] = longest;
    state.counters["mean_step_ms"] = steps ? total / steps : 0.0;
    state.counters["steps"] = steps;
    state.counters["templates"] = templates;
    state.counters["texts_drawn"] = static_cast<double>(texts);
    std::printf(
        "longest idle step of the classification screen: %.2f ms (%d steps, mean %.3f ms, %d templates, "
        "%zu texts drawn)\n",
        longest, steps, steps ? total / steps : 0.0, templates, texts);
}
BENCHMARK(BM_ClassificationScreenIdleStep)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The screen of a workstation: 1280 x 1024 on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv(
            "QT_QPA_PLATFORM",
            ("offscreen:configfile=" + (kSource / "tests/app/offscreen-1280x1024.json").string()).c_str());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
