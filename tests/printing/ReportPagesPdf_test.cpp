// The Summary, ST Analysis, Template Summary and Full Disclosure reports of
// classified tests, printed to PDF through the print driver and read back
// with poppler's tools: the generated 24-hour day, the reference recording
// and a sinus recording without events. Pixel probes of pages painted at 300
// pixels per inch look at the traces and grids with colour printing on and
// off.
#include <QImage>
#include <QPrinter>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "ClassifiedTest.h"
#include "PdfTools.h"
#include "ReportPageFixture.h"
#include "Shots.h"
#include "data/CArrhythmia.h"
#include "data/CPage.h"
#include "generator/Generator.h"
#include "platform/Numbers.h"
#include "printing/CPrintDriver.h"
#include "printing/CTemplateSummaryReportPage.h"
#include "printing/ReportPageGatherer.h"
#include "printing/ReportPainters.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"
#include "support/SharedData.h"

namespace fs = std::filesystem;

namespace {

using namespace printtest;

// A label and its value on one line of the PDF's text. The text's blanks are
// as the layout places the words: any run of them, or none, stands for one.
bool HasLine(const std::string& text, const std::string& label, const std::string& value)
{
    auto pattern = [](const std::string& s) {
        const std::string quoted = std::regex_replace(s, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
        return std::regex_replace(quoted, std::regex(" +"), "\\s*");
    };
    // A number ends where the value does: ": 2" is not ": 25".
    return std::regex_search(text, std::regex(pattern(label) + "\\s*" + pattern(value) + "(?![0-9.])"));
}

PrintPlan::Selection Reports(std::initializer_list<int> types)
{
    PrintPlan::Selection s{};
    for (int t : types)
        s[static_cast<std::size_t>(t)] = 1;
    return s;
}

// A classified test with the summary figures its .hol holds.
struct PrintedTest {
    testsupport::ScratchDir dir;
    ClassifiedTest t;
    bool ok = false;

    bool Open(const std::string& ecg)
    {
        testsupport::FakeReporter quiet;
        std::string error;
        ok = t.Open(ecg, dir.file("test"), error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    bool OpenGenerated(const synth::Scenario& scenario)
    {
        const std::string ecg = dir.file("generated.ecg");
        return synth::WriteEcg(ecg, synth::Generate(scenario)) && Open(ecg);
    }
    // Prints `selection` to a PDF with the options given; returns its path.
    std::string Print(const PrintPlan::Selection& selection, const std::string& name,
                      const CPrintSettings& settings = Options(0), PrintPlan* plan = nullptr)
    {
        const std::string pdf = dir.file(name + ".pdf");
        const std::string settingsPath = dir.file(name + ".dat");
        EXPECT_TRUE(settings.Save(settingsPath));
        CPrintDriver::Host host;
        host.runSelector = [selection](COndrimaDoc*, PrintPlan::Selection& out) {
            out = selection;
            return true;
        };
        host.runPrintDialog = [pdf](QPrinter& p, int) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(QString::fromStdString(pdf));
            return true;
        };
        QPrinter printer(QPrinter::HighResolution);
        CPrintDriver driver(printer, t.Sources(), host);
        driver.SetSettingsPath(settingsPath);
        driver.Print();
        if (plan)
            *plan = driver.Plan();
        return pdf;
    }
    // Job page `jobPage` of `selection` painted on a 300-dpi printable area.
    void PaintAt300(const PrintPlan::Selection& selection, int jobPage, PrintPage& sheet)
    {
        const PrintPlan plan =
            PrintPlan::Build(selection, t.templates.GetTemplateCount(), t.doc.GetMarkedPages());
        sheet.pm->SetDocument(&t.doc);
        const ReportPageGatherer gatherer(t.Sources(), plan);
        ReportPage page;
        ASSERT_TRUE(gatherer.Gather(jobPage, page));
        ReportPainters painters = ReportPainters::Default();
        ASSERT_NE(painters.Find(page.reportType), nullptr);
        painters.Find(page.reportType)->PaintPage(*sheet.pm, t.Sources(), page);
    }
};

// The figures of the summary page as the test's summary gives them.
void ExpectSummaryFigures(const std::string& text, COndrimaDoc& doc)
{
    std::uint8_t hr = 0;
    int hour = 0, minute = 0;
    EXPECT_TRUE(HasLine(text, "Avg Heart Rate", StrFormat(": %d bpm", doc.GetAverageHr())));
    doc.GetMinHr(hr, hour, minute);
    EXPECT_TRUE(HasLine(text, "Min Heart Rate", StrFormat(": %d bpm at %02d:%02d hrs", hr, hour, minute)));
    doc.GetMaxHr(hr, hour, minute);
    EXPECT_TRUE(HasLine(text, "Max Heart Rate", StrFormat(": %d bpm at %02d:%02d hrs", hr, hour, minute)));
    EXPECT_TRUE(HasLine(text, "Total Beats", StrFormat(": %d", doc.GetTotalBeats())));
    int total = 0, pairs = 0;
    doc.GetVeCounts(total, pairs);
    const float share = static_cast<float>(total) * 100.0f / static_cast<float>(doc.GetTotalBeats());
    EXPECT_TRUE(HasLine(text, "VE Total", StrFormat(": %d (%2.2f%%)", total, static_cast<double>(share))));
    EXPECT_TRUE(HasLine(text, "VE Pair Total", StrFormat(": %d", pairs)));
    doc.GetSveCounts(total, pairs);
    EXPECT_TRUE(HasLine(text, "SVE Pair Total", StrFormat(": %d", pairs)));
    int st[3] = {};
    doc.GetStMinutes(st);
    EXPECT_TRUE(std::regex_search(
        text, std::regex(StrFormat("Total ST Minutes\\s+:\\s+%d\\s+%d\\s+%d\\b", st[0], st[1], st[2]))));
    EXPECT_TRUE(HasLine(text, "Total Analysed Minutes :", StrFormat("%d", doc.GetAnalysedMinutes())));
    int rejected = 0;
    float percent = 0;
    doc.GetRejectedMinutes(rejected, percent);
    EXPECT_TRUE(HasLine(text, "Rejected Minutes", StrFormat(": %d", rejected)));
    EXPECT_TRUE(HasLine(text, "% of Rejected Minutes :", StrFormat("%2.2f", static_cast<double>(percent))));
    float vt = 0, svt = 0;
    doc.GetLongestTachRuns(vt, svt);
    EXPECT_TRUE(HasLine(text, "Longest V-Tach",
                        vt > 0 ? StrFormat(": %2.2f Secs", static_cast<double>(vt)) : ": Nil"));
    EXPECT_TRUE(HasLine(text, "Longest SV-Tach",
                        svt > 0 ? StrFormat(": %2.2f Secs", static_cast<double>(svt)) : ": Nil"));
    const int pauses = doc.GetPauseCount();
    EXPECT_TRUE(HasLine(text, "Pause > 2.5 sec", pauses > 0 ? StrFormat(": %d", pauses) : ": Nil"));
    int stMinutes = 0;
    doc.GetLongestStEpisode(stMinutes, hour, minute);
    EXPECT_TRUE(
        HasLine(text, "Longest ST Episode :",
                stMinutes > 0 ? StrFormat("%d minutes at %02d:%02d hrs", stMinutes, hour, minute) : "Nil"));
}

// Classified tests shared by the suite: the generated day and a sinus
// recording of half an hour without events.
class ReportPagesPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_day = new PrintedTest;
        if (!s_day->OpenGenerated(synth::DefaultDayScenario()))
            s_day->ok = false;
        s_sinus = new PrintedTest;
        if (!s_sinus->OpenGenerated(synth::SinusScenario(30 * 6000)))
            s_sinus->ok = false;
    }
    static void TearDownTestSuite()
    {
        delete s_day;
        delete s_sinus;
    }
    static inline PrintedTest* s_day = nullptr;
    static inline PrintedTest* s_sinus = nullptr;
};

// Three minute groups of full disclosure: 10 minutes of channel 1 from the
// start, 20 of channel 2 from `second`, 60 of channel 1 from `third`; each
// prints as one page of its own.
void ExpectReports(PrintedTest& test, const std::string& name, int second, int third)
{
    COndrimaDoc& doc = test.t.doc;
    CPage& marks = *doc.GetMarkedPages();
    marks.AddFullDisclosurePage(0, 0, 10);
    marks.AddFullDisclosurePage(second, 1, 20);
    marks.AddFullDisclosurePage(third, 0, 60);
    const int templates = test.t.templates.GetTemplateCount();
    const int templatePages = (templates + 24) / 25;
    ASSERT_GE(templatePages, 1);

    PrintPlan plan;
    const std::string pdf = test.Print(
        Reports({kReportSummary, kReportStAnalysis, kReportTemplateSummary, kReportFullDisclosure}), name,
        Options(1, 1), &plan);
    EXPECT_EQ(plan.Total(), 1 + 1 + templatePages + 3);
    EXPECT_EQ(PdfPages(pdf), plan.Total());
    std::printf("%s: %d pages, %d templates, %.1f MB of PDF\n", name.c_str(), plan.Total(), templates,
                static_cast<double>(fs::file_size(pdf)) / 1e6);
    const std::string text = RunTool("pdftotext -layout '" + pdf + "' -");
    for (const char* title : {"Summary Report", "ST Analysis Report", "Template Summary Report",
                              "Full Disclosure Report (10 Minutes)", "Full Disclosure Report (20 Minutes)",
                              "Full Disclosure Report (60 Minutes)"})
        EXPECT_NE(text.find(title), std::string::npos) << name << ": " << title;
    EXPECT_EQ(Count(text, "Template Summary Report"), templatePages);
    EXPECT_EQ(Count(text, "Full Disclosure Report ("), 3);
    EXPECT_EQ(Count(text, StrFormat("Page %d of %d", templatePages, templatePages)),
              templatePages == 1 ? 3 : 1);
    EXPECT_EQ(Count(text, "Page 3 of 3"), 1); // the last full-disclosure page
    EXPECT_EQ(Count(text, "1 mV = 1 cm"), 1);
    EXPECT_EQ(Count(text, "1 mV = 0.25 cm"), 2);
    EXPECT_NE(text.find("ST Reference Beat"), std::string::npos);
    EXPECT_NE(text.find("Total Ischemic"), std::string::npos);
    // The last template's number and the first one's class.
    EXPECT_TRUE(std::regex_search(text, std::regex("\\b" + std::to_string(templates) + "\\b")));
    EXPECT_NE(text.find(CTemplateSummaryReportPage::ClassName(test.t.templates.GetClass(0))),
              std::string::npos);
    ExpectSummaryFigures(text, doc);

    // The pages and their text to look at as a clinician would.
    RunTool("pdftoppm -r 60 -png '" + pdf + "' '" + ShotPath(name) + "'");
    RunTool("pdftotext -layout '" + pdf + "' '" + ShotPath(name) + ".txt'");
}

TEST_F(ReportPagesPdf, GeneratedDay)
{
    ASSERT_TRUE(s_day->ok);
    ExpectReports(*s_day, "GeneratedDay", 12 * 360000, 23 * 360000);
}

TEST_F(ReportPagesPdf, ReferenceRecording)
{
    NEED_SHARED_DATA("mitdb-100.ecg");
    const fs::path shared = testsupport::SharedDataDir();
    PrintedTest mit;
    ASSERT_TRUE(mit.Open((shared / "mitdb-100.ecg").string()));
    ExpectReports(mit, "ReferenceRecording", 10 * 6000, 0);
}

TEST_F(ReportPagesPdf, NilRulesAndEmptyReportsOfATestWithoutEvents)
{
    ASSERT_TRUE(s_sinus->ok);
    const CArrhythmia& table = *s_sinus->t.doc.GetArrhythmia();
    for (int type : {CArrhythmia::kPause, CArrhythmia::kVTach, CArrhythmia::kSveTach})
        ASSERT_EQ(table.GetCount(type), 0) << type;
    const std::string pdf = s_sinus->Print(Reports({kReportSummary, kReportStAnalysis}), "Sinus");
    EXPECT_EQ(PdfPages(pdf), 2);
    const std::string text = RunTool("pdftotext -layout '" + pdf + "' -");
    EXPECT_TRUE(HasLine(text, "Pause > 2.5 sec", ": Nil"));
    EXPECT_TRUE(HasLine(text, "Longest Pause", ": Nil"));
    EXPECT_TRUE(HasLine(text, "Longest V-Tach", ": Nil"));
    EXPECT_TRUE(HasLine(text, "Longest SV-Tach", ": Nil"));
    EXPECT_TRUE(HasLine(text, "Longest ST Episode :", "Nil"));
    EXPECT_FALSE(std::regex_search(text, std::regex("Secs\\s+at \\d\\d:\\d\\d hrs")))
        << "no clock time of a run";
    ExpectSummaryFigures(text, s_sinus->t.doc);
    // No ST episodes: every count of the table is 0; no reference beat chosen.
    for (const char* channel : {"Ch 1", "Ch 2", "Ch 3"})
        EXPECT_TRUE(std::regex_search(text, std::regex(std::string(channel) + "(\\s+0){20}\\s*\\n")))
            << channel;
    EXPECT_EQ(Count(text, "Basal ST Level : -- mm"), 3);

    // No marked pages and no templates: those reports plan no page and the
    // job ends without printing.
    const std::string none = s_sinus->Print(Reports({kReportFullDisclosure}), "NoMarks");
    EXPECT_FALSE(fs::exists(none));
    const PrintPlan plan =
        PrintPlan::Build(Reports({kReportTemplateSummary}), 0, s_sinus->t.doc.GetMarkedPages());
    EXPECT_EQ(plan.Total(), 0);
}

// The first Normal beat after `from` as the beat selection screen takes it:
// its position and its window.
void ChooseReferenceBeat(PrintedTest& test, int from)
{
    BeatNode beat;
    for (int i = 0; i < test.t.beats.GetCount(); ++i)
        if (test.t.beats.GetBeat(i, beat) && beat.beatClass == 10 && beat.position >= from) {
            test.t.doc.SetAnalysisRange(beat.position, beat.position + beat.rr);
            return;
        }
}

TEST_F(ReportPagesPdf, TracesAndGridsAt300DpiWithColourOnAndOff)
{
    ASSERT_TRUE(s_day->ok);
    PrintedTest& day = *s_day;
    // A full-disclosure page of the minute of the day's first VTach.
    const CArrhythmia& table = *day.t.doc.GetArrhythmia();
    ASSERT_GT(table.GetCount(CArrhythmia::kVTach), 0);
    std::vector<int> starts(static_cast<std::size_t>(table.GetCount(CArrhythmia::kVTach)));
    table.CopyStarts(CArrhythmia::kVTach, starts.data());
    day.t.doc.GetMarkedPages()->AddFullDisclosurePage(starts[0] / 6000 * 6000, 0, 10);
    ChooseReferenceBeat(day, 60 * 6000);
    const PrintPlan::Selection selection =
        Reports({kReportStAnalysis, kReportTemplateSummary, kReportFullDisclosure});
    const PrintPlan plan =
        PrintPlan::Build(selection, day.t.templates.GetTemplateCount(), day.t.doc.GetMarkedPages());
    const int stPage = 1, templatePage = 2, fullDisclosurePage = plan.Total();

    for (int colour : {1, 0}) {
        PrintPage st(300, Options(colour, 1)), templatesPage(300, Options(colour, 1)),
            fd(300, Options(colour, 1));
        day.PaintAt300(selection, stPage, st);
        day.PaintAt300(selection, templatePage, templatesPage);
        day.PaintAt300(selection, fullDisclosurePage, fd);
        const std::string suffix = colour ? "Colour.png" : "Black.png";
        st.image.save(QString::fromStdString(ShotPath("DaySt" + suffix)));
        fd.image.save(QString::fromStdString(ShotPath("DayFullDisclosure" + suffix)));
        auto cm = [](double v) { return PixelsFor(v, 300); };
        const Colour trace = colour ? kNavy : kInk;
        const Colour other = colour ? kInk : kNavy;

        // ST page: the dotted grid and the reference beats in the trace pen; the trends in black.
        EXPECT_GT(CountColour(st, cm(0.1), cm(2.3), cm(19.6), cm(9.6), Rgb(128, 128, 128)), 1000);
        EXPECT_GT(CountColour(st, cm(2.0), cm(3.5), cm(4.2), cm(7.5), trace), 100) << colour;
        if (!colour) {
            EXPECT_EQ(CountColour(st, cm(2.0), cm(3.5), cm(4.2), cm(7.5), kNavy), 0);
        }
        EXPECT_GT(CountColour(st, cm(1.6), cm(15.9), cm(19.6), cm(19.5), kInk), 2000);
        // Template page: the first cell's trace.
        EXPECT_GT(CountColour(templatesPage, cm(1.2), cm(2.9), cm(4.1), cm(6.8), trace), 50) << colour;
        EXPECT_EQ(CountColour(templatesPage, cm(1.2), cm(2.9), cm(4.1), cm(6.8), other), 0) << colour;
        // Full disclosure: the trace, the VTach in red only with colour printing.
        const int rows[4] = {cm(2.3), cm(1.85), cm(19.6), cm(27.3)};
        EXPECT_GT(CountColour(fd, rows[0], rows[1], rows[2], rows[3], trace), 10000) << colour;
        EXPECT_EQ(CountColour(fd, rows[0], rows[1], rows[2], rows[3], kRed) > 100, colour == 1);
    }
}

} // namespace
