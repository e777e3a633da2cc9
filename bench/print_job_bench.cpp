// Printing the report set of a classified 24-hour test to PDF through the
// print driver, as Print does it: the selector's choice (every report), the
// page plan, the HRV figures recomputed, then every planned page gathered and
// painted at 600 dpi. Reported: seconds per page. A report whose page is not
// registered yet prints its furniture only.
#include <filesystem>
#include <string>
#include <vector>

#include <QPrinter>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "QtBenchMain.h"
#include "classify/HeadlessClassification.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/CTemplate.h"
#include "generator/Generator.h"
#include "printing/CPrintDriver.h"

namespace {

namespace fs = std::filesystem;

// Classifies a generated day once, opens the files this produces and times printing them to PDF.
// The opened day lives in a function-local static, so its setup is done outside the timed loop and
// shared by later calls. Success is carried in `ok`, set last, and the benchmark skips itself with
// an error when it is false. Each timed pass builds a fresh print driver over the same document,
// beats and templates, with callbacks answering in place of the two dialogs.
struct Day {
    COndrimaDoc doc;
    CDataManager data;
    CBeatList beats;
    CTemplate templates;
    bool ok = false;
};

// A generated day, classified, opened as review opens it, with pages marked:
// 10 one-minute pages, 5 full-disclosure pages of 60 minutes, 30 events and 10 strips of a minute.
Day& ClassifiedDay(const fs::path& dir)
{
    static Day day;
    static bool made = false;
    if (made)
        return day;
    // Set before the work, so a failed attempt is not repeated: later calls get the same day with
    // `ok` still false.
    made = true;
    fs::create_directories(dir);
    const std::string ecg = (dir / "day.ecg").string();
    synth::WriteEcg(ecg, synth::Generate(synth::DefaultDayScenario()));
    classify::Options options;
    options.sampleFile = ecg;
    options.folder = (dir / "test").string();
    const classify::Result result = classify::Classify(options);
    if (!result.ok || !day.doc.OnOpenDocument(result.baseName + ".hol"))
        return day;
    day.data.SetDocument(&day.doc);
    if (!day.data.OpenSampleFile(result.baseName + ".ecg") ||
        !day.data.ReadTrendFile(result.baseName + ".trd") ||
        !day.beats.ReadBeatFile(result.baseName + ".bit") ||
        !day.templates.ReadTemplateFile(result.baseName + ".tpt"))
        return day;
    CPage& marks = *day.doc.GetMarkedPages();
    // 360,000 samples are an hour, so the starts step by 0.8 h, from 0 to 9 * 8 * 360000 / 10 =
    // 2,592,000 (7.2 h).
    for (int i = 0; i < 10; ++i)
        marks.AddOneMinutePage(i * 8 * 360000 / 10, i % 3);
    for (int i = 0; i < 5; ++i)
        marks.AddFullDisclosurePage(i * 4 * 360000, i % 3, 60);
    const CArrhythmia& table = *day.doc.GetArrhythmia();
    // At most three events of each type, so that one frequent type cannot use up the 30. Both
    // loops stop on the shared `added`, and a day with few events gives fewer pages.
    for (int type = 0, added = 0; type < CArrhythmia::kTypes && added < 30; ++type) {
        std::vector<int> starts(static_cast<std::size_t>(table.GetCount(type)));
        table.CopyStarts(type, starts.data());
        for (std::size_t k = 0; k < starts.size() && k < 3 && added < 30; ++k, ++added)
            marks.AddArrhythmiaPage("Event", starts[k]);
    }
    for (int i = 0; i < 10; ++i)
        marks.AddOperatorStrip(i * 2 * 360000 + 1000, 60, "Strip");
    day.ok = true;
    return day;
}

void BM_PrintReportSetOfADay(benchmark::State& state)
{
    const fs::path dir = bench::ScratchFolder() / "print";
    Day& day = ClassifiedDay(dir);
    if (!day.ok) {
        state.SkipWithError("the day could not be classified");
        return;
    }
    const std::string pdf = (dir / "reports.pdf").string();
    CPrintDriver::Host host;
    host.runSelector = [](COndrimaDoc*, PrintPlan::Selection& selection) {
        selection.fill(1);
        return true;
    };
    // `pdf` is captured by reference and so has to outlive `host`; each pass prints to the same
    // path.
    host.runPrintDialog = [&pdf](QPrinter& printer, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    QPrinter printer(QPrinter::HighResolution);
    int pages = 0;
    for (auto _ : state) {
        CPrintDriver driver(printer,
                            {&day.doc, &day.data, &day.beats, &day.templates, day.doc.GetArrhythmia()}, host);
        driver.SetSettingsPath((dir / "PrnSettings.dat").string());
        driver.Print();
        pages = driver.Plan().Total();
    }
    state.counters["pages"] = pages;
    state.counters["recording_h"] = day.data.GetSampleCount() / 360000.0;
    state.counters["templates"] = day.templates.GetTemplateCount();
    state.counters["marked"] = day.doc.GetMarkedPages()->GetCount();
    // kInvert turns pages per second into seconds per page: 3 passes of 50 pages in 30 s are 150 /
    // 30 = 5 pages a second, shown as 0.2.
    state.counters["s_per_page"] =
        benchmark::Counter(static_cast<double>(pages),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["pdf_MB"] = static_cast<double>(fs::file_size(pdf)) / 1e6;
}
// Real time makes the per-page figure count waiting on files as well as CPU time.
BENCHMARK(BM_PrintReportSetOfADay)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    bench::SilentReporter silent;
    return bench::RunQtBenchmarks(argc, argv, &silent);
}
