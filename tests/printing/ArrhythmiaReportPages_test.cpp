// The Arrhythmia Summary and Arrhythmia Disclosure pages on small tests made
// in code: the hourly table's cells and clock labels, the trends clamped into
// their boxes and their scale labels on their lines, the strips' headings, pens
// and heart rates, and the empty cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportDataFixture.h"
#include "Shots.h"
#include "display/ValueLabelColumn.h"
#include "printing/CArrhythmiaDisclosureReport.h"
#include "printing/CArrhythmiaSummaryReport.h"
#include "printing/PrintedDayTrend.h"
#include "printing/ReportType.h"

namespace {

using printtest::CountLogged;
using printtest::Logged;
using printtest::ReportDataFixture;
using printtest::SettingsWith;
using printtest::TextAt;

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kNavy = Rgb(0, 0, 128);
constexpr Colour kRed = Rgb(255, 0, 0);
constexpr int kHour = 360000;

ReportPage Page(int reportType, int index, int count)
{
    ReportPage page;
    page.reportType = reportType;
    page.pageIndex = index;
    page.pageCount = count;
    return page;
}

// ---- Arrhythmia Summary ------------------------------------------------------

TEST(ArrhythmiaSummaryPage, ShortRecordingPrintsTwentyFourRowsAsTheTableHoldsThem)
{
    ReportDataFixture f;
    f.StartAt(22, 30, 0);
    f.Record(6 * kHour);
    std::vector<std::uint8_t> hr(6 * 600, 70);
    hr[10 * 75 + 9] = 95; // minute 75, in hour 1
    hr[10 * 80 + 9] = 52;
    f.Records(hr);
    f.Table().InsertEvent(CArrhythmia::kIsolatedVe, 1000, 50);
    f.Table().InsertEvent(CArrhythmia::kIsolatedVe, kHour - 1, 50); // still hour 0
    f.Table().InsertEvent(CArrhythmia::kVTach, 3 * kHour + 5, 500);
    f.Table().InsertEvent(CArrhythmia::kROnT, 5 * kHour + 5, 50);
    f.Table().ComputeHourlyCounts(&f.data);
    // The hourly summary editor changed a row past the recording.
    int pauses[24] = {};
    pauses[10] = 7;
    f.Table().SetHourlyTable(CArrhythmia::kPause, pauses, 1);
    // The analysis from 15 minutes in: the minutes before it are not analysed.
    f.page.doc.SetAnalysisRange(15 * 6000, 6 * kHour);

    CanvasTextLog log;
    CArrhythmiaSummaryReport().PaintPage(*f.page.pm, f.Sources(), Page(kReportArrhythmiaSummary, 0, 2));
    CPrintManager& pm = *f.page.pm;
    auto cell = [&](float x, int h) {
        return TextAt(log, pm.CmToPixelsX(x), pm.CmToPixelsY(2.8f + 0.42f * h));
    };
    struct Row {
        int hour;
        const char *time, *min, *avg, *max, *ve, *vtach, *pause, *ront, *analysed;
    };
    const Row rows[] = {
        // Labelled with the end of the hour, across midnight.
        {0, "23:30", "70", "70", "70", "2", "0", "0", "0", "45"},
        {1, "00:30", "52", "73", "95", "0", "0", "0", "0", "60"},
        {3, "02:30", "70", "70", "70", "0", "1", "0", "0", "60"},
        {5, "04:30", "70", "70", "70", "0", "0", "0", "1", "60"},
        // After the recording: zeros, unless the editor changed them.
        {10, "09:30", "0", "0", "0", "0", "0", "7", "0", "0"},
        {23, "22:30", "0", "0", "0", "0", "0", "0", "0", "0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hour);
        EXPECT_EQ(cell(0.25f, r.hour), r.time);
        EXPECT_EQ(cell(2.05f, r.hour), r.min);
        EXPECT_EQ(cell(3.25f, r.hour), r.avg);
        EXPECT_EQ(cell(4.35f, r.hour), r.max);
        EXPECT_EQ(cell(5.45f, r.hour), r.ve);
        EXPECT_EQ(cell(7.65f, r.hour), r.vtach);
        EXPECT_EQ(cell(8.75f, r.hour), r.pause);
        EXPECT_EQ(cell(17.55f, r.hour), r.ront);
        EXPECT_EQ(cell(18.65f, r.hour), r.analysed);
    }
    EXPECT_EQ(cell(0.25f, 24), "(none)");
    // Captions keep their leading blanks.
    EXPECT_EQ(TextAt(log, pm.CmToPixelsX(1.75f), pm.CmToPixelsY(1.75f)), "   Min");
    EXPECT_EQ(TextAt(log, pm.CmToPixelsX(18.35f), pm.CmToPixelsY(2.1f)), "Min");
    EXPECT_EQ(CountLogged(log, "Page 1 of 2"), 1);
}

TEST(ArrhythmiaSummaryPage, TheTimeAxisCrossesMidnightWithTheClock)
{
    ReportDataFixture f;
    f.StartAt(10, 0, 0);
    for (int page = 0; page < 2; ++page) {
        CanvasTextLog log;
        CArrhythmiaSummaryReport().PaintPage(*f.page.pm, f.Sources(),
                                             Page(kReportArrhythmiaSummary, page, 2));
        CPrintManager& pm = *f.page.pm;
        const float dateY = page == 0 ? 13.95f : 2.5f;
        const float timeY = page == 0 ? 14.3f : 2.85f;
        EXPECT_EQ(TextAt(log, pm.CmToPixelsX(1.5f), pm.CmToPixelsY(timeY)), "10:00 hrs");
        EXPECT_EQ(TextAt(log, pm.CmToPixelsX(1.5f + 3.0f * 3), pm.CmToPixelsY(timeY)), "22:00 hrs");
        // 20 hours after 10:00: the next day, 06:00.
        EXPECT_EQ(TextAt(log, pm.CmToPixelsX(1.5f + 3.0f * 5), pm.CmToPixelsY(dateY)), "04-07-2023 ");
        EXPECT_EQ(TextAt(log, pm.CmToPixelsX(1.5f + 3.0f * 5), pm.CmToPixelsY(timeY)), "06:00 hrs");
        EXPECT_EQ(CountLogged(log, "Page " + std::to_string(page + 1) + " of 2"), 1);
    }
}

TEST(ArrhythmiaSummaryPage, ATraceNeverLeavesItsBoxAndSkipsMinutesWithoutAHeartRate)
{
    ReportDataFixture f;
    f.Record(10 * 6000);
    std::vector<std::uint8_t> hr(100, 80);
    hr[10 * 2 + 9] = 255; // minute 2 without signal
    f.Records(hr);
    for (int i = 0; i < 70; ++i)
        f.Table().InsertEvent(CArrhythmia::kIsolatedVe, 3 * 6000 + 50 * i, 10);
    for (int i = 0; i < 40; ++i)
        f.Table().InsertEvent(CArrhythmia::kPause, 4 * 6000 + 100 * i, 90);
    CArrhythmiaSummaryReport painter;
    painter.PaintPage(*f.page.pm, f.Sources(), Page(kReportArrhythmiaSummary, 0, 2));
    CPrintManager& pm = *f.page.pm;
    FillMinuteXTable(pm);
    const auto& x = pm.MinuteXTable();
    struct Probe {
        int minute, n;
        float height, base;
        int clampedTo;
    };
    // 70 VE at 59.
    for (const Probe& p : {Probe{3, 60, 2.4f, 19.8f, 59}}) {
        const int y = pm.BuildYTable(p.n, p.height, p.base)[static_cast<std::size_t>(p.clampedTo)];
        EXPECT_GE(y, pm.CmToPixelsY(p.base - 2.5f)) << p.minute;
        EXPECT_TRUE(f.Near(x[static_cast<std::size_t>(p.minute)], y, kBlack)) << p.minute;
    }
    // A minute without a heart rate (255) has no point: the trace stops at
    // 80 bpm on either side and rises nowhere in the box.
    const std::vector<int>& hrY = pm.BuildYTable(250, 2.5f, 17.2f);
    EXPECT_TRUE(f.Near(x[0], hrY[80], kBlack));
    // (Above it only the box's dotted lines at 200 and 100 bpm.)
    EXPECT_EQ(f.CountIn(x[1] + 1, pm.CmToPixelsY(14.75f), x[3], pm.CmToPixelsY(15.15f), kBlack), 0);
    EXPECT_EQ(f.CountIn(x[1] + 1, pm.CmToPixelsY(15.25f), x[3], pm.CmToPixelsY(16.15f), kBlack), 0);
    EXPECT_EQ(f.CountIn(x[1] + 1, pm.CmToPixelsY(16.25f), x[3], hrY[80] + 2, kBlack), 0);
    EXPECT_TRUE(f.Near(x[4], hrY[80], kBlack));
    // 40 pauses inside their box on page 2, at their count on its grown scale.
    painter.PaintPage(*f.page.pm, f.Sources(), Page(kReportArrhythmiaSummary, 1, 2));
    const int y = pm.BuildYTable(60, 3.0f, 23.5f)[40];
    EXPECT_GE(y, pm.CmToPixelsY(20.0f));
    EXPECT_TRUE(f.Near(x[4], y, kBlack));
}

TEST(ArrhythmiaSummaryPage, APage2TrendBusierThanItsScaleIsDrawnAtItsCountOnAGrownScale)
{
    // 39 bigeminy events in minute 5 (as a busy bigeminy minute on the review
    // screen), 29 trigeminy in minute 6, 75 VE pairs in minute 7.
    ReportDataFixture f;
    f.Record(10 * 6000);
    f.Records(std::vector<std::uint8_t>(100, 80));
    const struct Case {
        int type, minute, count;
        float top;
        const char *upper, *middle;
        int tableSize;
    } cases[] = {
        {CArrhythmia::kBigeminy, 5, 39, 3.2f, "60", "30", 60},
        {CArrhythmia::kTrigeminy, 6, 29, 7.4f, "30", "15", 30},
        {CArrhythmia::kBradycardia, 0, 0, 11.6f, "30", "15", 30},
        {CArrhythmia::kVePair, 7, 75, 24.2f, "90", "45", 90},
    };
    for (const Case& c : cases)
        for (int i = 0; i < c.count; ++i)
            f.Table().InsertEvent(c.type, c.minute * 6000 + 80 * i, 50);
    CanvasTextLog log;
    CArrhythmiaSummaryReport().PaintPage(*f.page.pm, f.Sources(), Page(kReportArrhythmiaSummary, 1, 2));
    CPrintManager& pm = *f.page.pm;
    FillMinuteXTable(pm);
    const auto& x = pm.MinuteXTable();
    // The scale label centred on the line at lineCm.
    auto label = [&](float lineCm) {
        const int line = pm.CmToPixelsY(lineCm);
        for (const CanvasTextRecord& r : log.records)
            if (r.x == pm.CmToPixelsX(0.9f) && r.y <= line && r.y > line - pm.CmToPixelsY(0.4f))
                return r.text;
        return std::string("(none)");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        EXPECT_EQ(label(c.top + 0.5f), c.upper);
        EXPECT_EQ(label(c.top + 2.0f), c.middle);
        EXPECT_EQ(label(c.top + 3.5f), "0");
        // The busiest minute at its own count, inside the box.
        const std::vector<int>& y = pm.BuildYTable(c.tableSize, 3.0f, c.top + 3.5f);
        EXPECT_TRUE(
            f.Near(x[static_cast<std::size_t>(c.minute)], y[static_cast<std::size_t>(c.count)], kBlack));
        EXPECT_GT(y[static_cast<std::size_t>(c.count)], pm.CmToPixelsY(c.top));
    }
}

TEST(ArrhythmiaSummaryPage, TheTraceEndsAtTheLastWholeMinute)
{
    struct Case {
        int samples;
        int lastMinute; // -1: no trace
    };
    for (const Case& c : {Case{90 * 100, -1}, Case{330 * 100, 4}, Case{600 * 100, 9}}) {
        SCOPED_TRACE(c.samples);
        ReportDataFixture f;
        f.Record(c.samples);
        f.Records(c.samples / 600, 80);
        CArrhythmiaSummaryReport().PaintPage(*f.page.pm, f.Sources(), Page(kReportArrhythmiaSummary, 0, 2));
        CPrintManager& pm = *f.page.pm;
        FillMinuteXTable(pm);
        const auto& x = pm.MinuteXTable();
        const int y = pm.BuildYTable(250, 2.5f, 17.2f)[80];
        // Inside the box's left edge, up to the last minute drawn.
        const int last = c.lastMinute < 0 ? x[12] : x[static_cast<std::size_t>(c.lastMinute)];
        const int black = f.CountIn(x[0] + 1, y, last, y + 1, kBlack);
        if (c.lastMinute < 0) {
            EXPECT_EQ(black, 0);
            continue;
        }
        EXPECT_EQ(black, last - x[0] - 1);
        EXPECT_EQ(f.CountIn(x[static_cast<std::size_t>(c.lastMinute)] + 1, y, x[12], y + 1, kBlack), 0);
    }
}

TEST(ArrhythmiaSummaryPage, BothPagesPrintWithoutAnyData)
{
    ReportDataFixture f;
    CArrhythmiaSummaryReport painter;
    for (int page = 0; page < 2; ++page) {
        CanvasTextLog log;
        painter.PaintPage(*f.page.pm, PrintSources{}, Page(kReportArrhythmiaSummary, page, 2));
        EXPECT_EQ(CountLogged(log, "Arrhythmia Summary Report"), 1);
        EXPECT_EQ(CountLogged(log, "0"), page == 0 ? 24 * 16 + 5 : 6);
    }
}

TEST(PrintedTrendScale, ValueLabelsAreCentredOnTheirLinesAndOneThatWouldRunIntoTheLabelAboveIsLeftOut)
{
    ReportDataFixture f;
    CPrintManager& pm = *f.page.pm;
    pm.DC().SelectFont(pm.CreatePrintFont(6));
    const int height = pm.DC().TextExtent("30").cy;
    struct Case {
        float lineCm;
        const char* text;
        bool drawn;
    };
    // Lines 0.1 cm apart are closer than a label is high (0.34 cm); 0.3 cm
    // leaves the next label starting in the descent of the one above.
    const Case cases[] = {{5.0f, "30", true}, {5.1f, "29", false}, {5.3f, "25", true}, {6.5f, "15", true}};
    ValueLabelColumn column;
    CanvasTextLog log;
    for (const Case& c : cases)
        EXPECT_EQ(DrawValueLabel(pm, column, 0.9f, c.lineCm, c.text), c.drawn) << c.text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CanvasTextRecord* r = Logged(log, c.text);
        ASSERT_EQ(r != nullptr, c.drawn);
        if (r) {
            EXPECT_EQ(r->x, pm.CmToPixelsX(0.9f));
            EXPECT_EQ(r->y, pm.CmToPixelsY(c.lineCm) - height / 2);
        }
    }
}

// ---- Arrhythmia Disclosure -----------------------------------------------------

struct StripFixture : ReportDataFixture {
    // Colour printing with only the bradycardia/tachycardia pen in colour:
    // the normal and arrhythmia pens navy, the bradycardia/tachycardia pen red.
    StripFixture() : ReportDataFixture(SettingsWith(1, 0, 1))
    {
        Record(2 * 6000, 150);
        std::vector<std::uint8_t> hr(20, 75);
        hr[1] = 91;
        Records(hr);
    }
    // The colour of the trace of slot 0, channel 0, on the line to sample j of the window.
    Colour TraceColourAt(int j)
    {
        CPrintManager& pm = *page.pm;
        pm.SetSampleCount(800);
        const std::vector<int>& x = pm.BuildXTable(19.75f);
        const int band = pm.CmToPixelsY(7.5f) / 3;
        const int y = pm.CmToPixelsY(2.7f) + band / 2 - pm.BuildAmplitudeTable()[150];
        return Pixel((x[static_cast<std::size_t>(j - 1)] + x[static_cast<std::size_t>(j)]) / 2, y);
    }
    void Paint(std::vector<ArrhythmiaStrip> strips, int index = 0, int count = 1)
    {
        ReportPage p = Page(kReportArrhythmiaDisclosure, index, count);
        p.strips = std::move(strips);
        CArrhythmiaDisclosureReport().PaintPage(*page.pm, Sources(), p);
    }
};

ArrhythmiaStrip Strip(int stripStart, const std::string& label, int edited, int eventStart, int duration)
{
    return {stripStart, label, edited, eventStart, duration, eventStart};
}

TEST(ArrhythmiaDisclosurePage, TheEventIsDrawnInItsOwnPenFromItsStartToItsEnd)
{
    struct Case {
        std::string label;
        int edited;
        Colour event;
    };
    const Case cases[] = {
        {"Bradycardia", 0, kRed},
        {"Tachycardia", 0, kRed},
        // An edited label never reads exactly "Bradycardia".
        {"Bradycardia", 1, kNavy},
        {"Pause", 0, kNavy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label + std::to_string(c.edited));
        StripFixture f;
        f.Paint({Strip(1000, c.label, c.edited, 1300, 200)});
        EXPECT_EQ(f.TraceColourAt(299), kNavy);
        EXPECT_EQ(f.TraceColourAt(300), c.event);
        EXPECT_EQ(f.TraceColourAt(499), c.event);
        EXPECT_EQ(f.TraceColourAt(500), kNavy);
    }
}

TEST(ArrhythmiaDisclosurePage, AnEventBegunBeforeTheWindowIsDrawnFromTheWindowsStart)
{
    StripFixture f;
    f.Paint({Strip(1000, "Bradycardia", 0, 100, 1200)});
    EXPECT_EQ(f.TraceColourAt(1), kRed);
    EXPECT_EQ(f.TraceColourAt(299), kRed);
    EXPECT_EQ(f.TraceColourAt(300), kNavy);
}

TEST(ArrhythmiaDisclosurePage, AnRWaveTallerThanHalfItsBandKeepsItsApexAtFullGain)
{
    // A 1.6 mV R wave with a small S wave at sample 1300 of every channel, in
    // strips of slots 0 and 2: taller than the 1.25 cm above a band's middle,
    // well within its 2.5 cm.
    StripFixture f;
    std::vector<std::uint8_t> frames(3 * 2 * 6000, 128);
    const std::uint8_t wave[] = {134, 142, 151, 159, 165, 159, 151, 142, 131, 122, 118, 124};
    for (int k = 0; k < static_cast<int>(sizeof wave); ++k) {
        const auto at = static_cast<std::size_t>(3 * (1296 + k));
        frames[at] = frames[at + 1] = wave[k];
        frames[at + 2] = static_cast<std::uint8_t>(256 - wave[k]); // the third channel is stored turned over
    }
    ASSERT_TRUE(WriteFileAtomic(f.dir.file("r.ecg"), frames));
    ASSERT_TRUE(f.data.OpenSampleFile(f.dir.file("r.ecg")));
    CanvasTextLog log;
    f.Paint({Strip(1000, "Isolated VE", 0, 1300, 10), Strip(1000, "Isolated VE", 0, 1300, 10),
             Strip(1000, "Isolated VE", 0, 1300, 10)});
    f.page.image.save(QString::fromStdString(printtest::ShotPath("ArrhythmiaStripRWave.png")));
    CPrintManager& pm = *f.page.pm;
    const std::vector<int>& x = pm.BuildXTable(19.75f);
    const int band = pm.CmToPixelsY(7.5f) / 3;
    const int inset = pm.CmToPixelsY(0.1f);
    const int rise = pm.BuildAmplitudeTable()[165];
    // Drawn at 10 mm/mV: no channel states a gain.
    for (const CanvasTextRecord& r : log.records)
        EXPECT_EQ(r.text.rfind("Gain", 0), std::string::npos) << r.text;
    for (float boxTop : {2.7f, 19.7f}) {
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(std::to_string(boxTop) + " ch " + std::to_string(c + 1));
            const int bandTop = pm.CmToPixelsY(boxTop) + c * band;
            int baseline = -1, apex = -1;
            for (int y = bandTop; y < bandTop + band && baseline < 0; ++y)
                if (f.Pixel(x[200], y) == kNavy)
                    baseline = y;
            for (int y = bandTop; y < bandTop + band && apex < 0; ++y)
                if (f.CountIn(x[290], y, x[310], y + 1, kNavy) > 0)
                    apex = y;
            ASSERT_GT(baseline, 0);
            // The apex 1 mm or more inside the band, the whole 1.6 cm above
            // the baseline.
            EXPECT_GE(apex, bandTop + inset);
            EXPECT_NEAR(baseline - apex, rise, 3);
            // A peak, not a flat top: its first row is no wider than a line.
            EXPECT_LE(f.CountIn(x[290], apex, x[310], apex + 1, kNavy), 4);
            // The S wave below the baseline stays inside the band too.
            EXPECT_EQ(f.CountIn(x[290], bandTop + band - inset + 1, x[310], bandTop + band, kNavy), 0);
        }
    }
}

TEST(ArrhythmiaDisclosurePage, ABeatTallerThanItsBandIsDrawnWholeInItAtAStatedGain)
{
    // A beat 5.2 cm high on every channel at sample 1300 of strips in slots 0
    // and 1, and one under the channel names at the strips' start.
    StripFixture f;
    std::vector<std::uint8_t> frames(3 * 2 * 6000, 128);
    for (int s : {1010, 1300})
        for (int k = s; k < s + 10; ++k) {
            frames[static_cast<std::size_t>(3 * k)] = frames[static_cast<std::size_t>(3 * k + 1)] = 250;
            frames[static_cast<std::size_t>(3 * k + 2)] = 6; // the third channel is stored turned over
        }
    ASSERT_TRUE(WriteFileAtomic(f.dir.file("beat.ecg"), frames));
    ASSERT_TRUE(f.data.OpenSampleFile(f.dir.file("beat.ecg")));
    CanvasTextLog log;
    f.Paint({Strip(1000, "Isolated VE", 0, 1300, 10), Strip(1000, "Isolated VE", 0, 1300, 10)}, 0, 1);
    f.page.image.save(QString::fromStdString(printtest::ShotPath("ArrhythmiaStripTallBeat.png")));
    CPrintManager& pm = *f.page.pm;
    pm.SetSampleCount(800);
    const std::vector<int>& x = pm.BuildXTable(19.75f);
    const int from = x[295], to = x[315];
    const int band = pm.CmToPixelsY(7.5f) / 3;
    const int width = f.page.image.width();
    // 5.2 cm do not fit a band of 2.5 cm: the beat is drawn at 0.4 of
    // 10 mm/mV, the first tenth at which it does, and each channel says so.
    const int tall = static_cast<int>(static_cast<float>(pm.BuildAmplitudeTable()[250]) * 0.4f);
    EXPECT_EQ(CountLogged(log, "Gain : 0.4"), 6);
    // Slot 0: nothing above its box, where the title and the header are.
    EXPECT_EQ(f.CountIn(0, 0, width, pm.CmToPixelsY(2.7f), kNavy), 0);
    // Nothing between the two boxes, where slot 1's heading is.
    EXPECT_EQ(f.CountIn(0, pm.CmToPixelsY(10.2f) + 2, width, pm.CmToPixelsY(11.2f), kNavy), 0);
    // The bands fill each box from its top, 2.5 cm each.
    for (float boxTop : {2.7f, 11.2f}) {
        SCOPED_TRACE(boxTop);
        for (int c = 0; c < 3; ++c) {
            const int bandTop = pm.CmToPixelsY(boxTop) + c * band;
            const int inset = pm.CmToPixelsY(0.1f);
            // The beat's top up to 1 mm inside its band's top and nothing
            // above that (the band's edge, where the band above ends) ...
            EXPECT_GT(f.CountIn(from, bandTop + inset, to, bandTop + inset + 4, kNavy), 0) << c;
            EXPECT_EQ(f.CountIn(from, bandTop - inset + 1, to, bandTop + inset - 1, kNavy), 0) << c;
            // ... and its whole height above the trace's baseline, which has
            // moved down to make room: the trace before the beat, 1 mm or
            // more above the band's foot.
            int baseline = -1;
            for (int y = bandTop; y < bandTop + band && baseline < 0; ++y)
                if (f.Pixel(x[200], y) == kNavy)
                    baseline = y;
            ASSERT_GT(baseline, bandTop + band / 2) << c;
            EXPECT_LT(baseline, bandTop + band - inset) << c;
            EXPECT_NEAR(baseline - (bandTop + inset), tall, 3) << c;
            // The channel's name in the corner of its band, over the beat
            // there, its gain beside it.
            const int nameX = pm.CmToPixelsX(0.25f);
            const int nameY = bandTop + pm.CmToPixelsY(0.1f);
            pm.DC().SelectFont(pm.CreatePrintFont(7));
            const std::string name = "Ch " + std::to_string(c + 1);
            const CanvasSize extent = pm.DC().TextExtent(name);
            EXPECT_EQ(f.CountIn(nameX, nameY, nameX + extent.cx, nameY + extent.cy, kNavy), 0) << c;
            EXPECT_GT(f.CountIn(nameX, nameY, nameX + extent.cx, nameY + extent.cy, kBlack), 0) << c;
            const CanvasTextRecord* gain = nullptr;
            for (const CanvasTextRecord& r : log.records)
                if (r.text == "Gain : 0.4" && r.y == nameY)
                    gain = &r;
            ASSERT_NE(gain, nullptr) << c;
            EXPECT_GE(gain->x, nameX + extent.cx + pm.DC().TextExtent(" ").cx) << c;
        }
    }
}

TEST(ArrhythmiaDisclosurePage, HeadingsCarryTheClockTheLabelAndTheHeartRate)
{
    StripFixture f;
    f.StartAt(23, 59, 58);
    f.page.doc.MarkNoisyPeriod(1, 2);
    // Two seconds in: the window starts before the recording, the heart rate
    // is that of record 1; the third strip's record lies in the noisy minute.
    ArrhythmiaStrip clamped = Strip(-150, "Isolated VE", 0, 200, 100);
    ArrhythmiaStrip edited = Strip(1000, "Checked", 1, 1300, 50);
    ArrhythmiaStrip noisy = Strip(7000, "Pause", 0, 7400, 50);
    CanvasTextLog log;
    f.Paint({clamped, edited, noisy}, 0, 2);
    CPrintManager& pm = *f.page.pm;
    auto at = [&](float x, float y) { return TextAt(log, pm.CmToPixelsX(x), pm.CmToPixelsY(y)); };
    // Each heading stands clear above its box.
    EXPECT_EQ(at(1.0f, 2.15f), "04-07-2023 ");
    EXPECT_EQ(at(3.0f, 2.15f), "00:00:00 hrs");
    EXPECT_EQ(at(14.5f, 2.15f), "Isolated VE");
    EXPECT_EQ(at(17.5f, 1.9f), "HR ( 91 )");
    EXPECT_EQ(at(3.0f, 10.65f), "00:00:11 hrs");
    EXPECT_EQ(at(14.5f, 10.65f), "* Checked");
    for (float boxTop : {2.7f, 11.2f, 19.7f})
        for (const CanvasTextRecord& r : log.records)
            if (r.y < pm.CmToPixelsY(boxTop) && r.y >= pm.CmToPixelsY(boxTop - 0.8f)) {
                pm.DC().SelectFont(r.font);
                EXPECT_LT(r.y + pm.DC().TextExtent(r.text).cy, pm.CmToPixelsY(boxTop) - pm.CmToPixelsY(0.1f))
                    << r.text;
            }
    EXPECT_EQ(at(17.5f, 10.4f), "HR ( 75 )");
    // "HR (Noise)" is wider than the room right of 17.5 cm: it moves left to
    // end inside the frame.
    const CanvasTextRecord* noise = nullptr;
    for (const CanvasTextRecord& r : log.records)
        if (r.text == "HR (Noise)" && r.y == pm.CmToPixelsY(18.9f))
            noise = &r;
    ASSERT_NE(noise, nullptr);
    EXPECT_LE(noise->x, pm.CmToPixelsX(17.5f));
    pm.DC().SelectFont(noise->font);
    EXPECT_LE(noise->x + pm.DC().TextExtent(noise->text).cx, pm.CmToPixelsX(19.7f));
    EXPECT_EQ(CountLogged(log, "* DMR"), 1);
    EXPECT_EQ(CountLogged(log, "Page 1 of 2"), 1);
    EXPECT_EQ(CountLogged(log, "25 mm / sec"), 1);
    for (const char* name : {"Ch 1", "Ch 2", "Ch 3"})
        EXPECT_EQ(CountLogged(log, name), 3) << name;
}

TEST(ArrhythmiaDisclosurePage, ALongLabelEndsBeforeTheHeartRate)
{
    StripFixture f;
    CanvasTextLog log;
    f.Paint({Strip(1000, "Checked by hand: couplet after a pause", 1, 1300, 50)});
    CPrintManager& pm = *f.page.pm;
    const CanvasTextRecord* label = Logged(log, "* Checked by hand: couplet after a pause");
    const CanvasTextRecord* hr = Logged(log, "HR ( 75 )");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(hr, nullptr);
    EXPECT_LT(label->x, pm.CmToPixelsX(14.5f));
    pm.DC().SelectFont(label->font);
    EXPECT_LT(label->x + pm.DC().TextExtent(label->text).cx, hr->x);
}

TEST(ArrhythmiaDisclosurePage, ALastPageWithOneStripLeavesTheOtherSlotsEmpty)
{
    StripFixture f;
    CanvasTextLog log;
    f.Paint({Strip(1000, "Pause", 0, 1300, 100)}, 1, 2);
    CPrintManager& pm = *f.page.pm;
    EXPECT_TRUE(f.Near(pm.CmToPixelsX(5.0f), pm.CmToPixelsY(10.2f), kBlack, 2)); // slot 0's box
    EXPECT_EQ(f.CountIn(pm.CmToPixelsX(0.5f), pm.CmToPixelsY(10.5f), pm.CmToPixelsX(19.5f),
                        pm.CmToPixelsY(27.5f), kNavy),
              0);
    EXPECT_FALSE(f.Near(pm.CmToPixelsX(5.0f), pm.CmToPixelsY(11.2f), kBlack, 2));
    EXPECT_EQ(CountLogged(log, "Page 2 of 2"), 1);
    EXPECT_EQ(CountLogged(log, "* DMR"), 0);
    EXPECT_EQ(CountLogged(log, "HR ( 75 )"), 1);
}

TEST(ArrhythmiaDisclosurePage, PrintsWithoutStripsOrData)
{
    ReportDataFixture f;
    CanvasTextLog log;
    ReportPage p = Page(kReportArrhythmiaDisclosure, 0, 1);
    CArrhythmiaDisclosureReport().PaintPage(*f.page.pm, PrintSources{}, p);
    p.strips = {Strip(100, "Pause", 1, 0, 0)};
    CArrhythmiaDisclosureReport().PaintPage(*f.page.pm, PrintSources{}, p);
    EXPECT_EQ(CountLogged(log, "Arrhythmia Disclosure Report"), 2);
    EXPECT_EQ(CountLogged(log, "* Pause"), 1);
    EXPECT_EQ(CountLogged(log, "HR (Noise)"), 0); // no trend records: no heart rate
}

} // namespace
