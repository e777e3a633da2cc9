// The two steps of an analysis that hold the user interface, on a generated
// day (8,640,000 frames):
// - BM_CommitDay: View Trends' commit of the classified day: the beat and
//   template files, the arrhythmia rules over every beat, the test document
//   saved (target: under 300 ms);
// - BM_LongestIdleStep: the idle-time classification of the day slice by
//   slice as the classification screen runs it, the live heart-rate trend
//   drawn into the screen's pane; the longest single step is printed
//   (target: under 50 ms, so that the program answers while it classifies).

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "QtBenchMain.h"
#include "analysis/AnalysisCommit.h"
#include "analysis/CClassificationDriver.h"
#include "analysis/CMedianCalculator.h"
#include "analysis/ClassificationView.h"
#include "classify/HeadlessClassification.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/CTemplate.h"
#include "display/CDisplayManager.h"
#include "generator/Generator.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The generated day, classified once for both benchmarks.
struct Day {
    fs::path folder = bench::ScratchFolder() / "view-analysis";
    std::string ecg;
    classify::Result classified;
    Day()
    {
        fs::create_directories(folder);
        ecg = (folder / "day.ecg").string();
        synth::WriteEcg(ecg, synth::Generate(synth::DefaultDayScenario()));
        classify::Options options;
        options.sampleFile = ecg;
        options.folder = (folder / "test").string();
        classified = classify::Classify(options);
    }
    ~Day() { fs::remove_all(folder); }
};

Day& TheDay()
{
    static Day day;
    return day;
}

void BM_CommitDay(benchmark::State& state)
{
    const Day& day = TheDay();
    const std::string base = day.classified.baseName;
    for (auto _ : state) {
        state.PauseTiming();
        COndrimaDoc doc;
        doc.OnOpenDocument(base + ".hol");
        CDataManager data;
        data.SetDocument(&doc);
        data.OpenSampleFile(base + ".ecg");
        CBeatList beats;
        beats.ReadBeatFile(base + ".bit");
        CTemplate templates;
        templates.ReadTemplateFile(base + ".tpt");
        state.ResumeTiming();
        const bool committed = CommitAnalysis(doc, &beats, &templates, data, nullptr);
        benchmark::DoNotOptimize(committed);
    }
    state.counters["beats"] = day.classified.beats;
}
BENCHMARK(BM_CommitDay)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the classification screen draws at each step: the live trend's points.
class ScreenDrawing : public ClassificationView {
public:
    explicit ScreenDrawing(CDisplayManager& display) : m_display(display) {}
    void AppendLiveHeartRate(std::uint8_t heartRate) override { m_display.AppendLiveHeartRate(heartRate); }

private:
    CDisplayManager& m_display;
};

void BM_LongestIdleStep(benchmark::State& state)
{
    const Day& day = TheDay();
    const std::string layout = bench::WriteLayout(7);
    double longest = 0.0, total = 0.0;
    int steps = 0;
    for (auto _ : state) {
        COndrimaDoc doc;
        doc.OnOpenDocument(day.classified.baseName + ".hol");
        CSettings settings;
        CDataManager data;
        data.SetDocument(&doc);
        data.OpenSampleFile(day.classified.baseName + ".ecg");
        data.CreateTrendFile((day.folder / "idle.trd").string());
        CBeatList beats;
        CTemplate templates;
        CMedianCalculator pipeline(data, &beats, &templates);
        pipeline.Initialize(3, 100, 256);
        pipeline.SetGain(settings.GetGainCode(), settings.GetAnalysisChannel());
        DisplayContext context;
        context.sampleCount = [&data] { return data.GetSampleCount(); };
        CDisplayManager display(layout, 7, nullptr, QSize(1280, 984), context);
        display.DrawLiveHeartRateAxes();
        ScreenDrawing view(display);
        CClassificationDriver driver;
        CClassificationDriver::Test test;
        test.document = &doc;
        test.data = &data;
        test.pipeline = &pipeline;
        test.beats = &beats;
        test.templates = &templates;
        test.settings = &settings;
        test.view = &view;
        driver.StartClassification(6, test);
        while (!driver.IsClassificationFinished()) {
            const Clock::time_point start = Clock::now();
            const bool more = driver.RunSlice();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            longest = std::max(longest, ms);
            total += ms;
            ++steps;
            if (!more)
                break;
        }
        data.CloseTrendFile();
    }
    state.counters["longest_step_ms"] = longest;
    state.counters["mean_step_ms"] = steps ? total / steps : 0.0;
    state.counters["steps"] = steps;
    std::printf("longest idle step of a day's classification: %.2f ms (%d steps, mean %.3f ms)\n", longest,
                steps, steps ? total / steps : 0.0);
}
BENCHMARK(BM_LongestIdleStep)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The live trend draws into a pane's image: a QApplication without a screen.
    return bench::RunQtBenchmarks(argc, argv);
}
