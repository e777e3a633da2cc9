// The Arrhythmia Summary, Arrhythmia Disclosure, Heart Rate Variability, One
// Minute Disclosure and Operator Selected Strip reports of two classified
// recordings (the generated day with every event kind, and the 30-minute
// reference recording when it is present), each printed to PDF through the
// print driver and read back with poppler's tools: page counts, titles, the
// figures against the data they come from, traces and grids by their pixels,
// the trends' scale labels (with the ST Analysis page's) against their lines;
// and the whole report set in one job.
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ClassifiedTest.h"
#include "PdfTools.h"
#include "Shots.h"
#include "data/CArrhythmia.h"
#include "data/CDateTime.h"
#include "data/CPage.h"
#include "data/CSettings.h"
#include "generator/Generator.h"
#include "platform/Numbers.h"
#include "printing/CPrintSettings.h"
#include "printing/ReportType.h"
#include "support/EventRows.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"
#include "support/SharedData.h"

namespace fs = std::filesystem;
using printtest::PdfPages;
using printtest::PdfPageTexts;

namespace {

const char* const kTypeNames[CArrhythmia::kTypes] = {"Pause",    "Bigeminy", "Trigeminy",   "Isolated VE",
                                                     "VE Pair",  "VTach",    "R on T",      "SVE",
                                                     "SVE Pair", "SVE Tach", "Bradycardia", "Tachycardia"};

constexpr int kDpi = 300;       // pages rendered for the pixel probes
constexpr double kLeftMm = 5.0; // the driver's margins: where the printable area begins
constexpr double kTopMm = 4.0;
constexpr int kDeviceDpi = 600; // the resolution of a job printed to PDF

// A device pixel of the printed page (600 dpi from the printable area's corner)
// as a pixel of a page rendered at kDpi.
int ImageX(int devicePixel)
{
    return static_cast<int>((kLeftMm / 25.4 + devicePixel / double(kDeviceDpi)) * kDpi + 0.5);
}
int ImageY(int devicePixel)
{
    return static_cast<int>((kTopMm / 25.4 + devicePixel / double(kDeviceDpi)) * kDpi + 0.5);
}
int Px(double cm)
{
    return static_cast<int>(kDeviceDpi * cm / 2.54);
}

// The darkest pixel within `reach` of (x, y), as its grey level.
int DarkestNear(const QImage& image, int x, int y, int reach = 2)
{
    int darkest = 255;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height())
                darkest = std::min(darkest, qGray(image.pixel(px, py)));
        }
    return darkest;
}

bool RedNear(const QImage& image, int x, int y, int reach = 2)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QColor c = image.pixelColor(x + dx, y + dy);
            if (c.red() > 180 && c.green() < 100 && c.blue() < 100)
                return true;
        }
    return false;
}

using Event = testsupport::EventRow;

// One recording, classified and opened as the review screen opens it.
struct Recording {
    std::string name;
    printtest::ClassifiedTest test;
    std::vector<Event> marked; // the events marked for the Arrhythmia Disclosure Report
    int minute = 0;            // the marked one-minute page
    int stripStart = 0;        // an operator strip inside it
    int stripSeconds = 0;

    PrintSources Sources() { return test.Sources(); }
    COndrimaDoc& Doc() { return test.doc; }
};

std::vector<Event> EventsOf(const CArrhythmia& table)
{
    return testsupport::EventRowsOf(table);
}

class ReportPages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new testsupport::ScratchDir;
        testsupport::FakeReporter quiet;
        // The generated day: every event kind, three presses of the event button.
        const synth::Recording day = synth::Generate(synth::DefaultDayScenario());
        const std::string dayEcg = s_dir->file("day.ecg");
        ASSERT_TRUE(synth::WriteEcg(dayEcg, day));
        std::vector<int> presses;
        for (const synth::TruthEvent& e : day.truth.events)
            if (e.kind == synth::EventKind::EventButton)
                presses.push_back(e.startSample);
        Open("day", dayEcg, presses);
        if (testsupport::HasSharedData({"mitdb-100.ecg"}, "the reports of the reference recording"))
            Open("mitdb-100", (testsupport::SharedDataDir() / "mitdb-100.ecg").string(), {});
    }
    static void TearDownTestSuite()
    {
        s_recordings.clear();
        delete s_dir;
        s_dir = nullptr;
    }

    static void Open(const std::string& name, const std::string& ecg, const std::vector<int>& presses)
    {
        auto r = std::make_unique<Recording>();
        r->name = name;
        std::string error;
        ASSERT_TRUE(r->test.Open(ecg, s_dir->file(name), error)) << name << ": " << error;
        COndrimaDoc& doc = r->Doc();
        doc.m_patientName = "Jane Example";
        doc.m_patientId = "P-0042";
        doc.m_hospitalName = "City Heart Clinic";
        for (int p : presses)
            doc.AddEventMark(p);
        MarkPages(*r);
        s_recordings.push_back(std::move(r));
    }

    // The first event of each type found, up to seven (three pages), the
    // second with an edited label; a one-minute page holding an event, with
    // an operator strip inside it and one outside; a full-disclosure page.
    static void MarkPages(Recording& r)
    {
        CPage& marks = *r.Doc().GetMarkedPages();
        const std::vector<Event> events = EventsOf(*r.Doc().GetArrhythmia());
        // The first of each type, then further events for at least two pages.
        std::vector<Event> chosen;
        for (const Event& e : events)
            if (chosen.size() < 7 && (chosen.empty() || chosen.back().type != e.type))
                chosen.push_back(e);
        for (const Event& e : events)
            if (chosen.size() < 4 && std::none_of(chosen.begin(), chosen.end(), [&](const Event& c) {
                    return c.type == e.type && c.start == e.start;
                }))
                chosen.push_back(e);
        for (const Event& e : chosen) {
            marks.AddArrhythmiaPage(kTypeNames[e.type], e.start);
            r.marked.push_back(e);
        }
        int indexes[CPage::kMaxPages];
        ASSERT_GE(marks.GetIndexesOfKind(CPage::kArrhythmiaEvent, indexes), 2);
        marks.SetPrintLabel(indexes[1], "Checked by hand");

        // The minute before the first marked event's, so that it lies inside.
        const Event& first = r.marked.front();
        r.minute = std::max(0, first.start / 6000 * 6000);
        marks.AddOneMinutePage(r.minute, 0);
        int one[CPage::kMaxPages];
        marks.GetIndexesOfKind(CPage::kOneMinutePage, one);
        marks.SetComment(one[0], "Irregular beats seen");
        r.stripStart = r.minute + 1500;
        r.stripSeconds = 10;
        marks.AddOperatorStrip(r.stripStart, r.stripSeconds, "Sinus with ectopy");
        marks.AddOperatorStrip(first.start > 3000 ? first.start - 300 : first.start, 5, "Around the event");
        marks.AddFullDisclosurePage(0, 0, 10);
    }

    std::string Pdf(const std::string& name) const { return s_dir->file(name + ".pdf"); }
    std::string Settings(bool colour)
    {
        const std::string path = s_dir->file(colour ? "colour.dat" : "plain.dat");
        CPrintSettings settings = CPrintSettings::LoadForPrinting("/nonexistent");
        settings.SetColourPrinting(colour ? 1 : 0);
        settings.SetArrhythmiaInColour(colour ? 1 : 0);
        settings.SetGridStyle(1);
        EXPECT_TRUE(settings.Save(path));
        return path;
    }
    static PrintPlan::Selection Only(int reportType)
    {
        PrintPlan::Selection s{};
        s[static_cast<std::size_t>(reportType)] = 1;
        return s;
    }
    // Prints `reportType` of `r` and keeps a look at its pages.
    std::vector<std::string> PrintReport(Recording& r, int reportType, const std::string& stem,
                                         bool colour = false)
    {
        const std::string pdf = Pdf(r.name + "-" + stem);
        // Printed once for every test that reads it.
        if (fs::exists(pdf))
            return PdfPageTexts(pdf);
        printtest::PrintToPdf(r.Sources(), Only(reportType), pdf, Settings(colour), &plan);
        fs::copy_file(pdf, printtest::ShotPath(r.name + "-" + stem + ".pdf"),
                      fs::copy_options::overwrite_existing);
        RunTool("pdftoppm -r 100 -png '" + pdf + "' '" + printtest::ShotPath(r.name + "-" + stem) + "'");
        return PdfPageTexts(pdf);
    }
    static std::string RunTool(const std::string& command) { return printtest::RunTool(command); }

    static inline testsupport::ScratchDir* s_dir = nullptr;
    static inline std::vector<std::unique_ptr<Recording>> s_recordings;
    PrintPlan plan;
};

// ---- Arrhythmia Summary ------------------------------------------------------

// The 24 rows of the hourly table as printed: time and 16 numbers.
std::vector<std::vector<std::string>> HourlyRows(const std::string& page)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(page);
    std::string line;
    const std::regex row("^\\s*(\\d\\d:\\d\\d)((\\s+\\d+){16})\\s*$");
    while (std::getline(lines, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, row))
            continue;
        std::vector<std::string> cells{m[1]};
        std::istringstream numbers(m[2].str());
        for (std::string n; numbers >> n;)
            cells.push_back(n);
        rows.push_back(cells);
    }
    return rows;
}

TEST_F(ReportPages, ArrhythmiaSummaryPrintsTheHourlyTableAsTheEventTableGivesIt)
{
    for (auto& r : s_recordings) {
        SCOPED_TRACE(r->name);
        const std::vector<std::string> pages =
            PrintReport(*r, kReportArrhythmiaSummary, "arrhythmia-summary");
        ASSERT_EQ(PdfPages(Pdf(r->name + "-arrhythmia-summary")), 2);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_NE(pages[0].find("Arrhythmia Summary Report"), std::string::npos);
        EXPECT_NE(pages[0].find("Page 1 of 2"), std::string::npos);
        EXPECT_NE(pages[1].find("Page 2 of 2"), std::string::npos);
        for (const char* caption : {"HR (bpm)", "VE / MIN", "VTACH", "SVE /MIN", "SVRUN"})
            EXPECT_NE(pages[0].find(caption), std::string::npos) << caption;
        for (const char* caption :
             {"BIGEMINY", "TRIGEMINY", "BRADYCARDIA", "TACHYCARDIA", "PAUSES", "VE PAIR"})
            EXPECT_NE(pages[1].find(caption), std::string::npos) << caption;

        const CArrhythmia& table = *r->Doc().GetArrhythmia();
        int maxHr[24], minHr[24], analysed[24] = {};
        table.GetHourlyTable(0, maxHr, 0);
        table.GetHourlyTable(1, minHr, 0);
        int analysisStart = 0, analysisEnd = 0;
        r->Doc().GetAnalysisRange(analysisStart, analysisEnd);
        CSettings::AnalysedMinutesPerHour(r->test.data.GetSampleCount(), analysisStart, analysed);
        const int columnTypes[] = {3, 4, 5, 0, 7, 9, 1, 2, 10, 11, 8, 6};
        int counts[CArrhythmia::kTypes][24];
        for (int t = 0; t < CArrhythmia::kTypes; ++t)
            table.GetHourlyTable(t, counts[t], 1);

        const auto rows = HourlyRows(pages[0]);
        ASSERT_EQ(rows.size(), 24u);
        int events = 0;
        int analysedSum = 0;
        for (int h = 0; h < 24; ++h) {
            const auto& row = rows[static_cast<std::size_t>(h)];
            // Rows are labelled with the end of their hour: 09:00 start, 10:00 first.
            EXPECT_EQ(row[0], StrFormat("%02d:00", (10 + h) % 24)) << h;
            EXPECT_EQ(row[1], std::to_string(minHr[h])) << h;
            EXPECT_EQ(row[2], std::to_string((minHr[h] + maxHr[h]) / 2)) << h;
            EXPECT_EQ(row[3], std::to_string(maxHr[h])) << h;
            for (int c = 0; c < 12; ++c) {
                EXPECT_EQ(row[static_cast<std::size_t>(4 + c)], std::to_string(counts[columnTypes[c]][h]))
                    << "hour " << h << " column " << 4 + c;
                events += counts[columnTypes[c]][h];
            }
            EXPECT_EQ(row[16], std::to_string(analysed[h])) << h;
            analysedSum += std::stoi(row[16]);
        }
        // The hours' analysed minutes add up to the Summary's total.
        EXPECT_EQ(analysedSum, r->Doc().GetAnalysedMinutes());
        EXPECT_GT(events, 0);
        EXPECT_GT(maxHr[0], 40);
    }
}

TEST_F(ReportPages, ArrhythmiaSummaryTracesTheHeartRateOfEachMinute)
{
    for (auto& r : s_recordings) {
        SCOPED_TRACE(r->name);
        PrintReport(*r, kReportArrhythmiaSummary, "arrhythmia-summary");
        const std::string pdf = Pdf(r->name + "-arrhythmia-summary");
        const QImage page = printtest::RenderPdfPage(pdf, 1, kDpi, s_dir->file("probe"));
        ASSERT_FALSE(page.isNull());
        std::vector<std::uint8_t> hr(1440);
        r->test.data.TrendQueries().GetMinuteHrSeries(hr.data());
        const int minutes = r->test.data.GetSampleCount() / 6000;
        const int width = static_cast<int>(Px(20.0) * 18.0f / (20.0f)); // printable width 20.0 cm
        int probed = 0;
        for (int m = 1; m + 1 < minutes; m += std::max(1, minutes / 40)) {
            const int v = hr[static_cast<std::size_t>(m)];
            // A real heart rate, away from the box's scale lines.
            if (v < 30 || v > 240 || std::abs(v - 100) < 4 || std::abs(v - 200) < 4)
                continue;
            const int x = Px(1.5) + m * width / 1440;
            const int y = Px(17.2) - static_cast<int>(v * Px(2.5) / 250.0);
            // The tip of a one-minute dip of a few beats a minute is drawn a
            // pixel or two inside the vertex.
            EXPECT_LT(DarkestNear(page, ImageX(x), ImageY(y), 3), 128) << "minute " << m << " hr " << v;
            ++probed;
        }
        EXPECT_GT(probed, 10);
        // The dotted four-hour lines of the box: dark dots along x 4.5 cm, white
        // away from every line inside the box.
        int dots = 0;
        for (int y = ImageY(Px(14.8)); y < ImageY(Px(17.1)); ++y)
            dots += DarkestNear(page, ImageX(Px(4.5)), y, 1) < 200;
        EXPECT_GT(dots, 10);
        EXPECT_GT(qGray(page.pixel(ImageX(Px(6.0)), ImageY(Px(14.9)))), 230);
    }
}

// ---- Scales of the printed trends --------------------------------------------

// The pixel row of the rendered page's horizontal line nearest `y`: the row
// within `reach` with the most dark pixels from x0 to x1.
int LineRowNear(const QImage& image, int x0, int x1, int y, int reach)
{
    int best = y;
    int most = -1;
    for (int row = y - reach; row <= y + reach; ++row) {
        int dark = 0;
        for (int x = x0; x < x1; ++x)
            dark += qGray(image.pixel(x, row)) < 160;
        if (dark > most) {
            most = dark;
            best = row;
        }
    }
    return best;
}

TEST_F(ReportPages, TrendScaleLabelsSitCentredOnTheirLines)
{
    // Where each scale label's value lies: the Arrhythmia Summary's dotted lines
    // and box feet (its 0), the ST Analysis page's five level lines.
    struct Label {
        int page; // of the report, from 1
        std::string text;
        double xCm, lineCm;
    };
    std::vector<Label> page1Labels, st;
    const char* const page1[5][3] = {
        {"200", "100", "0"}, {"50", "25", "0"}, {"5", "", "0"}, {"20", "10", "0"}, {"5", "", "0"}};
    for (int k = 0; k < 5; ++k) {
        const double top = 14.7 + 2.6 * k;
        for (int i = 0; i < 3; ++i)
            if (*page1[k][i])
                page1Labels.push_back({1, page1[k][i], 0.9, top + (i == 0 ? 0.5 : i == 1 ? 1.5 : 2.5)});
    }
    const char* const levels[5] = {"4", "2", "0", "-2", "-4"};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 5; ++k)
            st.push_back({1, levels[k], 1.15, 15.8 + 4.0 * c + 0.3 + 0.8 * k});

    const auto pt = [](double cm) { return (kTopMm / 10.0 + cm) / 2.54 * 72.0; };
    const auto ptX = [](double cm) { return (kLeftMm / 10.0 + cm) / 2.54 * 72.0; };
    for (auto& r : s_recordings) {
        SCOPED_TRACE(r->name);
        PrintReport(*r, kReportArrhythmiaSummary, "arrhythmia-summary");
        PrintReport(*r, kReportStAnalysis, "st-analysis");
        // Page 2's boxes count 30 and 15 at their lines, or a whole multiple
        // of that when a minute holds 30 events or more.
        std::vector<Label> summary = page1Labels;
        const int page2Types[6] = {CArrhythmia::kBigeminy,    CArrhythmia::kTrigeminy,
                                   CArrhythmia::kBradycardia, CArrhythmia::kTachycardia,
                                   CArrhythmia::kPause,       CArrhythmia::kVePair};
        for (int k = 0; k < 6; ++k) {
            std::array<std::uint8_t, CArrhythmia::kMinutes> counts{};
            r->Doc().GetArrhythmia()->GetMinuteCounts(page2Types[k], counts.data(), r->Sources().dataManager);
            const int scale = *std::max_element(counts.begin(), counts.end()) / 30 + 1;
            const double top = 3.2 + 4.2 * k;
            summary.push_back({2, std::to_string(30 * scale), 0.9, top + 0.5});
            summary.push_back({2, std::to_string(15 * scale), 0.9, top + 2.0});
            summary.push_back({2, "0", 0.9, top + 3.5});
        }
        struct Report {
            const char* stem;
            const std::vector<Label>& labels;
            int pages;
            double boxTops[2]; // of each page's first box
        };
        for (const Report& report : {Report{"arrhythmia-summary", summary, 2, {14.7, 3.2}},
                                     Report{"st-analysis", st, 1, {15.8, 0.0}}}) {
            const std::string pdf = Pdf(r->name + "-" + report.stem);
            for (int p = 1; p <= report.pages; ++p) {
                const std::vector<printtest::PdfWord> words = printtest::PdfPageWords(pdf, p);
                const QImage page = printtest::RenderPdfPage(pdf, p, kDpi, s_dir->file("probe"));
                ASSERT_FALSE(page.isNull());
                for (const Label& l : report.labels) {
                    if (l.page != p)
                        continue;
                    SCOPED_TRACE(testing::Message() << report.stem << " page " << p << " \"" << l.text
                                                    << "\" line " << l.lineCm << " cm");
                    // The label's word: its text at its x, the nearest to its line.
                    const printtest::PdfWord* word = nullptr;
                    for (const printtest::PdfWord& w : words)
                        if (w.text == l.text && std::abs(w.xMin - ptX(l.xCm)) < 1.0 &&
                            (!word || std::abs(w.yMin - pt(l.lineCm)) < std::abs(word->yMin - pt(l.lineCm))))
                            word = &w;
                    ASSERT_NE(word, nullptr);
                    // The line as printed, between the box's left edge and its first hour line.
                    const int row =
                        LineRowNear(page, ImageX(Px(1.6)), ImageX(Px(4.4)), ImageY(Px(l.lineCm)), kDpi / 50);
                    const double centre = (word->yMin + word->yMax) / 2.0 / 72.0 * kDpi;
                    // Centred to a fifth of a millimetre (the text stood 0.6 to 0.9 mm off).
                    EXPECT_NEAR(centre, row + 0.5, 0.02 / 2.54 * kDpi);
                }
                // The hour labels above the first box stand clear of its top line
                // (where the hour lines start) and of each other.
                const double boxTop = report.boxTops[p - 1];
                const int topRow = LineRowNear(page, ImageX(Px(2.0)), ImageX(Px(4.0)), ImageY(Px(boxTop)), 2);
                std::vector<const printtest::PdfWord*> axis;
                for (const printtest::PdfWord& w : words)
                    if (w.xMin >= ptX(1.4) && w.yMax > pt(boxTop - 0.9) && w.yMin < pt(boxTop))
                        axis.push_back(&w);
                ASSERT_GE(axis.size(), 18u); // six dates, six times and their "hrs"
                for (const printtest::PdfWord* w : axis) {
                    EXPECT_LT(w->yMax / 72.0 * kDpi, topRow) << w->text;
                    for (const printtest::PdfWord* v : axis)
                        EXPECT_TRUE(v == w || v->xMax <= w->xMin || w->xMax <= v->xMin ||
                                    v->yMax <= w->yMin || w->yMax <= v->yMin)
                            << w->text << " runs into " << v->text;
                }
            }
        }
    }
}

// ---- Arrhythmia Disclosure ---------------------------------------------------

TEST_F(ReportPages, ArrhythmiaDisclosurePrintsEachMarkedEventWithItsLabelTimeAndTrace)
{
    for (auto& r : s_recordings) {
        SCOPED_TRACE(r->name);
        const std::vector<std::string> pages =
            PrintReport(*r, kReportArrhythmiaDisclosure, "arrhythmia-disclosure", true);
        const int n = static_cast<int>(r->marked.size());
        ASSERT_EQ(PdfPages(Pdf(r->name + "-arrhythmia-disclosure")), (n + 2) / 3);
        std::string all;
        for (const std::string& p : pages)
            all += p;
        EXPECT_EQ(printtest::Count(all, "Arrhythmia Disclosure Report"), (n + 2) / 3);
        EXPECT_NE(pages[0].find("Page 1 of " + std::to_string((n + 2) / 3)), std::string::npos);
        for (int i = 0; i < n; ++i) {
            const Event& e = r->marked[static_cast<std::size_t>(i)];
            const std::string label = i == 1 ? "* Checked by hand" : kTypeNames[e.type];
            const std::string& page = pages[static_cast<std::size_t>(i / 3)];
            EXPECT_NE(page.find(label), std::string::npos) << label;
            int h = 0, m = 0, s = 0;
            CSettings::SamplesToHms(e.start, h, m, s);
            CDateTime clock(*r->Doc().GetStartTime());
            clock.AddHours(h);
            clock.AddMinutes(m);
            clock.AddSeconds(s);
            std::string time = clock.FormatHms(false);
            std::replace(time.begin(), time.end(), '-', ':');
            EXPECT_NE(page.find(time), std::string::npos) << label << " " << time;
            EXPECT_NE(page.find(clock.FormatDate(false).substr(0, 10)), std::string::npos);
        }
        // The edited label is marked and explained once, on its page.
        EXPECT_EQ(printtest::Count(pages[0], "* DMR"), 1);
        EXPECT_NE(pages[0].find("HR ("), std::string::npos);

        // Slot 0's trace in the arrhythmia pen (red with colour printing) over
        // its event, on the channel of the first band.
        const QImage page =
            printtest::RenderPdfPage(Pdf(r->name + "-arrhythmia-disclosure"), 1, kDpi, s_dir->file("probe"));
        ASSERT_FALSE(page.isNull());
        const Event& e = r->marked.front();
        const int windowStart = std::max(0, e.start - 400 + e.duration / 2);
        const int band = Px(7.5) / 3;
        int red = 0;
        for (int j = std::max(0, e.start - windowStart);
             j < std::min(800, e.start + e.duration - windowStart); ++j)
            for (int c = 0; c < 3; ++c)
                for (int y = Px(2.7) + c * band; y < Px(2.7) + (c + 1) * band; y += 8)
                    red += RedNear(page, ImageX(j * Px(19.75) / 800), ImageY(y), 0);
        EXPECT_GT(red, 0);
    }
}

// ---- Heart Rate Variability --------------------------------------------------

TEST_F(ReportPages, HeartRateVariabilityPrintsTheFiguresAsTheStatisticsGiveThem)
{
    for (auto& r : s_recordings) {
        SCOPED_TRACE(r->name);
        const std::vector<std::string> pages = PrintReport(*r, kReportHeartRateVariability, "hrv");
        ASSERT_EQ(PdfPages(Pdf(r->name + "-hrv")), 3);
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_NE(pages[0].find("RR Interval Distribution Table"), std::string::npos);
        EXPECT_NE(pages[0].find("RR Interval Distribution Histogram"), std::string::npos);
        EXPECT_NE(pages[1].find("HEART RATE VARIABILITY INDICES"), std::string::npos);
        EXPECT_NE(pages[2].find("PoinCare Graph"), std::string::npos);
        EXPECT_NE(pages[2].find("RR Distribution Histograms"), std::string::npos);
        for (int p = 0; p < 3; ++p)
            EXPECT_NE(pages[static_cast<std::size_t>(p)].find("Page " + std::to_string(p + 1) + " of 3"),
                      std::string::npos);

        // Page 1: every bin's count beside its lower bound.
        std::array<int, 200> bins{};
        r->test.beats.GetRRHistogram(bins.data());
        for (int b : {30, 35, 40, 45, 50, 124}) {
            const std::regex cell("(^|\\s)" + std::to_string(20 * b) + "\\s+" + std::to_string(bins[b]) +
                                  "(\\s|$)");
            EXPECT_TRUE(std::regex_search(pages[0], cell)) << "bin " << b << " count " << bins[b];
        }
        // Page 2: the hourly rows and the whole-recording row.
        const CDataManager& data = r->test.data;
        int nn[24], mean[24], sdnn[24], ratio[24], rmssd[24], nn50[24], day[8];
        r->test.beats.GetHourlyCounts(nn);
        data.GetHourlyMeanRr(mean);
        data.GetHourlySdnn(sdnn);
        data.GetHourlyRatio(ratio);
        data.GetHourlyRmssd(rmssd);
        data.GetHourlyNn50(nn50);
        data.GetHrvDayRow(day);
        std::istringstream lines(pages[1]);
        std::vector<std::string> rows;
        for (std::string line; std::getline(lines, line);)
            if (std::regex_search(line, std::regex("^\\s*(\\d\\d:\\d\\d hrs|24Hours)\\s")))
                rows.push_back(line);
        ASSERT_EQ(rows.size(), 25u);
        for (int h = 0; h < 24; ++h) {
            // Rows are labelled with the end of their hour, as the Arrhythmia Summary's.
            const std::string expected = StrFormat("%02d:00 hrs", (10 + h) % 24);
            std::istringstream cells(rows[static_cast<std::size_t>(h)]);
            std::string time, hrs;
            int values[6] = {-1, -1, -1, -1, -1, -1};
            cells >> time >> hrs >> values[0] >> values[1] >> values[2] >> values[3] >> values[4] >>
                values[5];
            EXPECT_EQ(time + " " + hrs, expected);
            const int want[6] = {nn[h], mean[h], sdnn[h], ratio[h], rmssd[h], nn50[h]};
            for (int c = 0; c < 6; ++c)
                EXPECT_EQ(values[c], want[c]) << "hour " << h << " column " << c;
        }
        std::istringstream whole(rows[24]);
        std::string caption;
        int values[8] = {};
        whole >> caption;
        for (int& v : values)
            whole >> v;
        EXPECT_EQ(caption, "24Hours");
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(values[c], day[c]) << "column " << c;
        EXPECT_EQ(values[6], data.sdnnIndex);
        EXPECT_EQ(values[7], data.sdann);
        // The day's figures, not the hours' averages: its counts are the sums
        // of the hour rows, and its SDNN, over intervals whose rate moves from
        // hour to hour, lies above every hour's.
        int nnSum = 0, nn50Sum = 0, hours = 0, largestSdnn = 0;
        for (int h = 0; h < 24; ++h) {
            nnSum += nn[h];
            nn50Sum += nn50[h];
            hours += nn[h] > 0 ? 1 : 0;
            largestSdnn = std::max(largestSdnn, sdnn[h]);
        }
        EXPECT_GT(values[0], 0);
        EXPECT_EQ(values[0], nnSum);
        EXPECT_EQ(values[5], nn50Sum);
        if (hours > 1) {
            EXPECT_GT(values[2], largestSdnn);
        } else {
            EXPECT_EQ(values[2], largestSdnn);
        }

        // Page 3: a dot of the Poincare graph where an NN pair puts it.
        const QImage page = printtest::RenderPdfPage(Pdf(r->name + "-hrv"), 3, kDpi, s_dir->file("probe"));
        ASSERT_FALSE(page.isNull());
        std::vector<int> first(static_cast<std::size_t>(r->test.beats.GetCount()));
        std::vector<int> second(first.size());
        const int pairs = r->test.beats.GetAllNNPairs(first.data(), second.data());
        ASSERT_GT(pairs, 0);
        for (int i : {0, pairs / 2, pairs - 1}) {
            const int x = Px(1.4f + first[static_cast<std::size_t>(i)] / 200.0f);
            const int y = Px(12.5f - second[static_cast<std::size_t>(i)] / 200.0f);
            EXPECT_LT(DarkestNear(page, ImageX(x), ImageY(y), 3), 128) << "pair " << i;
        }
    }
}

// ---- One Minute Disclosure and Operator Selected Strips ----------------------

TEST_F(ReportPages, OneMinutePageShowsItsMinuteWithTimesHeartRateCommentAndTrace)
{
    for (auto& r : s_recordings) {
        SCOPED_TRACE(r->name);
        const std::vector<std::string> pages =
            PrintReport(*r, kReportOneMinuteDisclosure, "one-minute", true);
        ASSERT_EQ(PdfPages(Pdf(r->name + "-one-minute")), 1);
        const std::string& text = pages[0];
        EXPECT_NE(text.find("One Minute Disclosure Report"), std::string::npos);
        EXPECT_NE(text.find("CH - 1"), std::string::npos);
        EXPECT_NE(text.find("25 mm / sec"), std::string::npos);
        EXPECT_NE(text.find("Start Time"), std::string::npos);
        EXPECT_NE(text.find("End Time"), std::string::npos);
        EXPECT_NE(text.find("Irregular beats seen"), std::string::npos);
        const int hr = r->test.data.TrendQueries().GetRecordHr((r->minute + 6000) / 600 - 1);
        EXPECT_NE(text.find(hr ? StrFormat("HR ( %d )", hr) : std::string("HR (Noise)")), std::string::npos);
        const CDateTime start = *r->Doc().GetStartTime();
        CDateTime clock(start);
        clock.AddMinutes(r->minute / 6000);
        EXPECT_NE(text.find(clock.FormatTime().substr(0, 5)), std::string::npos);
        clock.AddMinutes(1);
        EXPECT_NE(text.find(clock.FormatTime().substr(0, 5)), std::string::npos);

        // Each row's trace lies on its baseline's band, the event in red; the
        // strip inside the minute is outlined (red with colour printing).
        const QImage page =
            printtest::RenderPdfPage(Pdf(r->name + "-one-minute"), 1, kDpi, s_dir->file("probe"));
        ASSERT_FALSE(page.isNull());
        const int h = Px(24.0) / 10;
        std::vector<std::uint8_t> samples(6000);
        r->test.data.ReadChannel(r->minute, 60.0f, 0, samples.data());
        const int amp = Px(1.0); // pixels per 23.27 counts
        for (int row = 0; row < 10; ++row) {
            const int k = 300;
            const int v = samples[static_cast<std::size_t>(row * 600 + k)];
            const int x = Px(1.6) + static_cast<int>(k * Px(15.0) / 600.0);
            const int y = Px(1.9) + h / 2 + row * h - static_cast<int>((v - 128) * amp / 23.272728);
            EXPECT_LT(DarkestNear(page, ImageX(x), ImageY(y), 3), 160) << "row " << row;
        }
        const int first = r->stripStart - r->minute;
        const int xs = Px(1.6) + static_cast<int>(first % 600 * Px(15.0) / 600.0);
        const int top = Px(1.9) + h / 2 + first / 600 * h - h / 2;
        EXPECT_TRUE(RedNear(page, ImageX(xs), ImageY(top + h / 4), 2));
    }
}

TEST_F(ReportPages, WithoutPrintSettingsAPagePrintsWhatTheSettingsPageShows)
{
    // A new working folder: no PrnSettings.dat. The Configure sheet then
    // shows the hospital name on the left and the dotted grid.
    Recording& r = *s_recordings.front();
    const std::string pdf = Pdf("no-settings-one-minute");
    printtest::PrintToPdf(r.Sources(), Only(kReportOneMinuteDisclosure), pdf,
                          s_dir->file("none/PrnSettings.dat"));
    ASSERT_EQ(PdfPages(pdf), 1);
    // The hospital name 0.5 cm in from the printable area's left edge.
    const std::string words = RunTool("pdftotext -bbox '" + pdf + "' -");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(words, m, std::regex("xMin=\"([0-9.]+)\"[^>]*>City<")));
    EXPECT_NEAR(std::stod(m[1]), (kLeftMm + 5.0) / 25.4 * 72.0, 1.0);
    // The dotted 5 mm grid under the rows, every 0.5 cm from the frame's edge,
    // white between its lines.
    const QImage page = printtest::RenderPdfPage(pdf, 1, kDpi, s_dir->file("probe"));
    ASSERT_FALSE(page.isNull());
    const int y0 = ImageY(Px(26.0)), y1 = ImageY(Px(26.4));
    for (double x : {2.0, 5.0, 10.0, 15.5}) {
        int dots = 0;
        for (int y = y0; y < y1; ++y)
            dots += DarkestNear(page, ImageX(Px(x)), y, 1) < 200;
        EXPECT_GT(dots, 5) << x;
        EXPECT_GT(qGray(page.pixel(ImageX(Px(x + 0.25)), (y0 + y1) / 2)), 240) << x;
    }
}

TEST_F(ReportPages, OperatorStripPagesShowTheirLabelsTimesSpeedsAndChannels)
{
    for (auto& r : s_recordings) {
        SCOPED_TRACE(r->name);
        const std::vector<std::string> pages = PrintReport(*r, kReportOperatorStrip, "strips");
        ASSERT_EQ(PdfPages(Pdf(r->name + "-strips")), 2);
        EXPECT_NE(pages[0].find("Operator Selected Strip Report"), std::string::npos);
        EXPECT_NE(pages[0].find("Sinus with ectopy"), std::string::npos);
        EXPECT_NE(pages[0].find("17.00 mm / sec"), std::string::npos);
        EXPECT_NE(pages[1].find("Around the event"), std::string::npos);
        EXPECT_NE(pages[1].find("34.00 mm / sec"), std::string::npos);
        EXPECT_NE(pages[0].find("Page 1 of 2"), std::string::npos);
        CDateTime clock(*r->Doc().GetStartTime());
        int hh = 0, mm = 0, ss = 0;
        CSettings::SamplesToHms(r->stripStart, hh, mm, ss);
        clock.AddHours(hh);
        clock.AddMinutes(mm);
        clock.AddSeconds(ss);
        std::string time = clock.FormatHms(false);
        std::replace(time.begin(), time.end(), '-', ':');
        EXPECT_NE(pages[0].find(time), std::string::npos) << time;
        EXPECT_NE(pages[0].find("HR ("), std::string::npos);
        // The three lead names, and each channel's trace at its baseline.
        const QImage page = printtest::RenderPdfPage(Pdf(r->name + "-strips"), 1, kDpi, s_dir->file("probe"));
        ASSERT_FALSE(page.isNull());
        const int h = Px(24.0) / 3;
        for (int c = 0; c < 3; ++c) {
            std::vector<std::uint8_t> samples(1000);
            r->test.data.ReadChannel(r->stripStart, 10.0f, c, samples.data());
            for (int k : {100, 500, 900}) {
                const int v = samples[static_cast<std::size_t>(k)];
                const int x = Px(0.7) + static_cast<int>(k * Px(17.0) / 1000.0);
                const int y = Px(2.7) + h / 2 + c * h - static_cast<int>((v - 128) * Px(1.0) / 23.272728);
                EXPECT_LT(DarkestNear(page, ImageX(x), ImageY(y), 3), 160) << "channel " << c << " k " << k;
            }
        }
        // Graph paper behind the traces, below the last channel: a thin line
        // every millimetre from 1 mm inside the frame, every fifth thick from
        // 6 mm in, white between them.
        const double step = 0.1f / (Px(20.0) * 2.54f / kDeviceDpi) * Px(20.0);
        auto at = [&](int from, int line) { return from + static_cast<int>(std::lround(line * step)); };
        const int y = ImageY(at(Px(1.8), 255) + static_cast<int>(step / 2)); // between two horizontal lines
        for (int line = 5; line < 40; line += 5) {
            const int x = at(Px(0.1), line);
            EXPECT_LT(DarkestNear(page, ImageX(x), y, 1), 200) << "line " << line;
            EXPECT_GT(qGray(page.pixel(ImageX(x + static_cast<int>(step / 2)), y)), 240) << "line " << line;
        }
    }
}

// ---- The whole report set ----------------------------------------------------

TEST_F(ReportPages, EveryReportInOneJobNamesThePatientOnEveryPage)
{
    for (auto& r : s_recordings) {
        SCOPED_TRACE(r->name);
        PrintPlan::Selection every{};
        every.fill(1);
        every[kReportTwentySecondDisclosure] = 0;
        const std::string pdf = Pdf(r->name + "-everything");
        printtest::PrintToPdf(r->Sources(), every, pdf, Settings(false), &plan);
        const int templatePages = (r->test.templates.GetTemplateCount() + 24) / 25;
        const int arrhythmiaPages = (static_cast<int>(r->marked.size()) + 2) / 3;
        // Summary, Arrhythmia Summary 2, ST, templates, one minute, full
        // disclosure, arrhythmia disclosure, HRV 3, strips 2.
        EXPECT_EQ(plan.Total(), 1 + 2 + 1 + templatePages + 1 + 1 + arrhythmiaPages + 3 + 2);
        ASSERT_EQ(PdfPages(pdf), plan.Total());
        const std::vector<std::string> pages = PdfPageTexts(pdf);
        ASSERT_EQ(static_cast<int>(pages.size()), plan.Total());
        // No clock time with one-digit minutes ("15 : 3 hrs" reads as 15:30).
        const std::regex oneDigitMinutes("\\d\\s?:\\s?\\d(?!\\d)");
        const std::regex clockTime("\\d\\s?:\\s?\\d\\d");
        int clockTimes = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_NE(pages[p].find("Jane Example"), std::string::npos) << "page " << p + 1;
            EXPECT_NE(pages[p].find("City Heart Clinic"), std::string::npos) << "page " << p + 1;
            std::smatch m;
            EXPECT_FALSE(std::regex_search(pages[p], m, oneDigitMinutes))
                << "page " << p + 1 << ": " << m.str();
            clockTimes += static_cast<int>(std::distance(
                std::sregex_iterator(pages[p].begin(), pages[p].end(), clockTime), std::sregex_iterator()));
        }
        EXPECT_GT(clockTimes, 50); // the check does find them
        // One face for the whole set (its bold for the headings): the face
        // the print settings give, on the HRV pages too.
        std::istringstream fonts(RunTool("pdffonts '" + pdf + "'"));
        int faces = 0;
        for (std::string line; std::getline(fonts, line);) {
            if (line.empty() || line.rfind("name", 0) == 0 || line.rfind("---", 0) == 0)
                continue;
            ++faces;
            EXPECT_EQ(line.rfind("LiberationSans", 0), 0u) << line;
        }
        EXPECT_GT(faces, 0);
        fs::copy_file(pdf, printtest::ShotPath(r->name + "-everything.pdf"),
                      fs::copy_options::overwrite_existing);
        RunTool("pdftoppm -r 60 -png '" + pdf + "' '" + printtest::ShotPath(r->name + "-everything") + "'");
    }
}

} // namespace
