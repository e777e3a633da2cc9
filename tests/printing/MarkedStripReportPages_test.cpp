// The One Minute Disclosure and Operator Selected Strip pages on a small test
// made in code: clock times, heart rates and colours of their texts, the
// outline of an operator strip over one or two rows, event marks, the pen at
// an event's last sample, paper speeds, and pages with nothing to show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportDataFixture.h"
#include "Shots.h"
#include "data/CPage.h"
#include "printing/COneMinuteDisclosureReport.h"
#include "printing/COperatorStripReport.h"
#include "printing/PrintPlan.h"
#include "printing/ReportPageGatherer.h"
#include "printing/ReportType.h"

namespace {

using printtest::Logged;
using printtest::ReportDataFixture;
using printtest::SettingsWith;

constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kNavy = Rgb(0, 0, 128);
constexpr Colour kRed = Rgb(255, 0, 0);

// Colour printing with the arrhythmia pen in colour: traces navy, events and
// the pages' own pens red.
struct StripPages : ReportDataFixture {
    StripPages() : ReportDataFixture(SettingsWith(1, 1)) { Record(3 * 6000, 150); }

    ReportPage OneMinute(int position)
    {
        ReportPage p;
        p.reportType = kReportOneMinuteDisclosure;
        p.pageCount = 1;
        p.position = position;
        p.samples[0].assign(6000, 150);
        return p;
    }
    ReportPage Strip(int position, int seconds)
    {
        ReportPage p;
        p.reportType = kReportOperatorStrip;
        p.pageCount = 1;
        p.position = position;
        p.lengthSeconds = seconds;
        p.label = "Run of beats";
        for (auto& channel : p.samples)
            channel.assign(static_cast<std::size_t>(seconds) * 100, 150);
        return p;
    }
    void Paint(const ReportPage& p)
    {
        if (p.reportType == kReportOneMinuteDisclosure)
            COneMinuteDisclosureReport().PaintPage(*page.pm, Sources(), p);
        else
            COperatorStripReport().PaintPage(*page.pm, Sources(), p);
    }

    // One-minute page geometry: row r's baseline, the x of sample k of a row.
    int RowHeight() { return page.pm->CmToPixelsY(24.0f) / 10; }
    int Baseline(int row) { return page.pm->CmToPixelsY(1.9f) + RowHeight() / 2 + row * RowHeight(); }
    int RowX(int k)
    {
        page.pm->SetSampleCount(600);
        return page.pm->CmToPixelsX(1.6f) + page.pm->BuildXTable(15.0f)[static_cast<std::size_t>(k)];
    }
    // Strip page geometry, for a strip of n samples: channel 0's trace row, the x of sample k.
    int StripX(int n, int k)
    {
        page.pm->SetSampleCount(n);
        return page.pm->CmToPixelsX(0.7f) + page.pm->BuildXTable(17.0f)[static_cast<std::size_t>(k)];
    }
    int StripTraceY()
    {
        return page.pm->CmToPixelsY(2.7f) + page.pm->CmToPixelsY(24.0f) / 3 / 2 - Amplitude();
    }
    int Amplitude() { return page.pm->BuildAmplitudeTable()[150]; }
};

TEST(OneMinutePage, TimesHeartRateCommentAndTheirColours)
{
    struct Case {
        int records;
        bool noisy;
        int rate;              // of every record
        const char* heartRate; // null: none printed
    };
    for (const Case& c : {Case{0, false, 72, nullptr}, Case{30, false, 72, "HR ( 72 )"},
                          Case{30, true, 72, "HR (Noise)"}, Case{30, false, 255, "HR ( -- )"}}) {
        SCOPED_TRACE(c.records + c.noisy + c.rate);
        StripPages f;
        f.StartAt(23, 59, 30);
        if (c.records)
            f.Records(c.records, static_cast<std::uint8_t>(c.rate));
        if (c.noisy)
            f.page.doc.MarkNoisyPeriod(0, 1);
        ReportPage p = f.OneMinute(0);
        p.comment = "Palpitations";
        p.edited = 1;
        p.channel = 2;
        CanvasTextLog log;
        f.Paint(p);
        const CanvasTextRecord* hr = c.heartRate ? Logged(log, c.heartRate) : nullptr;
        EXPECT_EQ(Logged(log, "HR ( 72 )") != nullptr || Logged(log, "HR (Noise)") != nullptr ||
                      Logged(log, "HR ( -- )") != nullptr,
                  hr != nullptr);
        for (const CanvasTextRecord& r : log.records)
            EXPECT_EQ(r.text.find("255"), std::string::npos) << r.text;
        if (c.heartRate) {
            ASSERT_NE(hr, nullptr);
            EXPECT_EQ(hr->colour, kRed);
        }
        // A minute from 23:59:30 ends on the next date.
        CPrintManager& pm = *f.page.pm;
        auto at = [&](float y) {
            for (const CanvasTextRecord& r : log.records)
                if (r.x == pm.CmToPixelsX(16.9f) && r.y == pm.CmToPixelsY(y))
                    return r;
            return CanvasTextRecord{};
        };
        EXPECT_EQ(at(2.2f).text, "Start Time");
        EXPECT_EQ(at(2.7f).text, "03-07-2023 ");
        EXPECT_EQ(at(3.2f).text, "23:59");
        EXPECT_EQ(at(3.2f).colour, kBlack);
        EXPECT_EQ(at(4.2f).text, "End Time");
        EXPECT_EQ(at(4.7f).text, "04-07-2023 ");
        EXPECT_EQ(at(5.2f).text, "00:00");
        ASSERT_NE(Logged(log, "Palpitations"), nullptr);
        EXPECT_EQ(Logged(log, "Palpitations")->colour, kBlack);
        EXPECT_NE(Logged(log, "* DMR"), nullptr);
        EXPECT_NE(Logged(log, "CH - 3"), nullptr);
        EXPECT_NE(Logged(log, "25 mm / sec"), nullptr);
    }
}

TEST(OneMinutePage, OperatorStripsInsideTheMinuteAreOutlined)
{
    StripPages f;
    CPage& marks = *f.page.doc.GetMarkedPages();
    marks.AddOperatorStrip(6000 + 700, 8, "over two rows"); // 5 s before row 1 ends, 3 s into row 2
    marks.AddOperatorStrip(6000 + 4600, 3, "two pieces");   // 2 s before row 7 ends, 1 s into row 8
    marks.AddOperatorStrip(6000 + 3100, 2, "in one row");   // row 5
    marks.AddOperatorStrip(6000 - 100, 5, "begins before"); // not wholly inside the minute
    marks.AddOperatorStrip(6000 + 5900, 5, "ends after");
    f.Paint(f.OneMinute(6000));
    f.page.image.save(QString::fromStdString(printtest::ShotPath("OneMinuteStripOutlines.png")));
    const int t = f.RowHeight() / 2;
    const int left = f.RowX(0);
    const int right = f.RowX(599);
    auto red = [&](int x, int y) { return f.Near(x, y, kRed, 2); };
    // Over two rows, the end right of the start: one outline.
    EXPECT_TRUE(red(f.RowX(100), f.Baseline(1)));    // up the start
    EXPECT_TRUE(red(right, f.Baseline(1)));          // down the right end
    EXPECT_TRUE(red(f.RowX(299), f.Baseline(2)));    // down the end
    EXPECT_TRUE(red(left, f.Baseline(2)));           // up the left end
    EXPECT_TRUE(red(f.RowX(50), f.Baseline(1) + t)); // along the first row's foot, left of the start
    EXPECT_FALSE(red(f.RowX(100), f.Baseline(2)));   // no line inside the outline
    EXPECT_FALSE(red(right, f.Baseline(2)));
    // End left of the start: a rectangle at the end of row 7 and one at the start of row 8.
    EXPECT_TRUE(red(f.RowX(400), f.Baseline(7)));
    EXPECT_TRUE(red(right, f.Baseline(7)));
    EXPECT_TRUE(red(left, f.Baseline(8)));
    EXPECT_TRUE(red(f.RowX(99), f.Baseline(8)));
    EXPECT_FALSE(red(f.RowX(200), f.Baseline(7) + t)); // between the two pieces
    EXPECT_FALSE(red(left, f.Baseline(7)));
    // Within one row: four sides.
    EXPECT_TRUE(red(f.RowX(100), f.Baseline(5)));
    EXPECT_TRUE(red(f.RowX(299), f.Baseline(5)));
    EXPECT_TRUE(red(f.RowX(200), f.Baseline(5) - t));
    // The strips that leave the minute: nothing in rows 0 and 9.
    // (the 10-pixel pen of the outlines next to them reaches 5 pixels into their bands)
    EXPECT_EQ(f.CountIn(left - 10, f.Baseline(0) - t - 10, right + 10, f.Baseline(0) + t - 6, kRed), 0);
    EXPECT_EQ(f.CountIn(left - 10, f.Baseline(9) - t + 6, right + 10, f.Baseline(9) + t + 10, kRed), 0);
}

TEST(OneMinuteAndStripPages, EventMarksAreShortHeavyBars)
{
    struct Case {
        int reportType;
        int width;
    };
    for (const Case& c : {Case{kReportOneMinuteDisclosure, 20}, Case{kReportOperatorStrip, 10}}) {
        SCOPED_TRACE(c.reportType);
        StripPages f;
        f.page.doc.AddEventMark(1300);
        f.page.doc.AddEventMark(50000); // elsewhere
        int x = 0;
        int y = 0;
        if (c.reportType == kReportOneMinuteDisclosure) {
            f.Paint(f.OneMinute(0));
            x = f.RowX(100);
            y = f.Baseline(2) - f.Amplitude();
        } else {
            f.Paint(f.Strip(1000, 10));
            x = f.StripX(1000, 300);
            y = f.StripTraceY();
        }
        EXPECT_EQ(f.CountIn(x - 30, y + 50, x + 30, y + 51, kRed), c.width);
        const int tall = f.CountIn(x, y - 160, x + 1, y + 160, kRed);
        EXPECT_GE(tall, 278);
        EXPECT_LE(tall, 280);
    }
}

TEST(OneMinuteAndStripPages, TheEventsLastSampleBelongsToItOnTheStripPageOnly)
{
    StripPages one;
    ReportPage minute = one.OneMinute(0);
    minute.eventStarts = {1300};
    minute.eventDurations = {200};
    one.Paint(minute);
    const int y = one.Baseline(2) - one.Amplitude();
    auto lineTo = [&](StripPages& f, auto xOf, int k, int yy) {
        return f.Pixel((xOf(k - 1) + xOf(k)) / 2, yy);
    };
    auto rowX = [&](int k) { return one.RowX(k); };
    EXPECT_EQ(lineTo(one, rowX, 100, y), kRed);  // sample 1300
    EXPECT_EQ(lineTo(one, rowX, 299, y), kRed);  // 1499
    EXPECT_EQ(lineTo(one, rowX, 300, y), kNavy); // 1500 = start + duration
    EXPECT_EQ(lineTo(one, rowX, 99, y), kNavy);

    StripPages strip;
    ReportPage p = strip.Strip(1000, 10);
    p.eventStarts = {1300};
    p.eventDurations = {200};
    strip.Paint(p);
    auto stripX = [&](int k) { return strip.StripX(1000, k); };
    const int sy = strip.StripTraceY();
    EXPECT_EQ(lineTo(strip, stripX, 300, sy), kRed);
    EXPECT_EQ(lineTo(strip, stripX, 500, sy), kRed); // 1500 = start + duration
    EXPECT_EQ(lineTo(strip, stripX, 501, sy), kNavy);
    EXPECT_EQ(lineTo(strip, stripX, 299, sy), kNavy);
}

TEST(OperatorStripPage, SpeedLabelTextsAndTheirColours)
{
    struct Case {
        int seconds;
        const char* speed;
    };
    for (const Case& c : {Case{5, "34.00 mm / sec"}, Case{10, "17.00 mm / sec"}, Case{20, "8.50 mm / sec"}}) {
        SCOPED_TRACE(c.seconds);
        StripPages f;
        f.StartAt(8, 0, 0);
        f.Records(30, 66);
        ReportPage p = f.Strip(6000 + 250, c.seconds);
        p.label = "Edited label";
        p.edited = 1;
        CanvasTextLog log;
        f.Paint(p);
        EXPECT_NE(Logged(log, c.speed), nullptr);
        EXPECT_NE(Logged(log, "Operator Selected Strip Report"), nullptr);
        EXPECT_EQ(Logged(log, "* DMR"), nullptr);
        // With colour printing every text of the strip is red, the lead names included.
        for (const char* text :
             {"HR ( 66 )", "Edited label", "03-07-2023 ", "08:01:02 hrs", "I", "II", "III"}) {
            const CanvasTextRecord* r = Logged(log, text);
            ASSERT_NE(r, nullptr) << text;
            EXPECT_EQ(r->colour, kRed) << text;
        }
        CPrintManager& pm = *f.page.pm;
        EXPECT_EQ(Logged(log, "III")->y,
                  pm.CmToPixelsY(2.7f) + pm.CmToPixelsY(24.0f) / 3 / 2 + 2 * (pm.CmToPixelsY(24.0f) / 3));
    }
}

// Three minutes at the baseline but for a stretch without data (samples
// 1500 to 2099: rows 2 and 3 of the one-minute page) and a beat 5.2 cm high
// on every channel at 3300 (row 5), as the pages of the marked entries
// gather them: the one-minute page at 0 and a strip of 20 s from 1400.
struct GappedRecording : StripPages {
    GappedRecording()
    {
        std::vector<std::uint8_t> frames(3 * 3 * 6000, 128);
        for (int s = 1500; s < 2100; ++s)
            for (int c = 0; c < 3; ++c)
                frames[static_cast<std::size_t>(3 * s + c)] = 255;
        for (int s = 3300; s < 3310; ++s) {
            frames[static_cast<std::size_t>(3 * s)] = frames[static_cast<std::size_t>(3 * s + 1)] = 250;
            frames[static_cast<std::size_t>(3 * s + 2)] = 6; // the third channel is stored turned over
        }
        EXPECT_TRUE(WriteFileAtomic(dir.file("gapped.ecg"), frames));
        EXPECT_TRUE(data.OpenSampleFile(dir.file("gapped.ecg")));
        CPage& marks = *page.doc.GetMarkedPages();
        marks.AddOneMinutePage(0, 0);
        marks.AddOperatorStrip(1400, 20, "Gap and beat");
    }
    // Painted as the print driver gathers it: job page 1 the minute, 2 the strip.
    void PaintGathered(int jobPage)
    {
        PrintPlan::Selection selection{};
        selection[kReportOneMinuteDisclosure] = selection[kReportOperatorStrip] = 1;
        const PrintPlan plan = PrintPlan::Build(selection, 0, page.doc.GetMarkedPages());
        ReportPage p;
        ASSERT_TRUE(ReportPageGatherer(Sources(), plan).Gather(jobPage, p));
        Paint(p);
    }
    int Width() const { return page.image.width(); }
};

TEST(OneMinuteAndStripPages, NoDataIsLeftUndrawnAndEveryTraceKeepsToItsRow)
{
    {
        GappedRecording f;
        f.PaintGathered(1);
        f.page.image.save(QString::fromStdString(printtest::ShotPath("OneMinuteGapAndTallBeat.png")));
        const int t = f.RowHeight() / 2;
        // Nothing of a trace above the first row or below the last: not the
        // title, the header or the footer.
        EXPECT_EQ(f.CountIn(0, 0, f.Width(), f.Baseline(0) - t, kNavy), 0);
        EXPECT_EQ(f.CountIn(0, f.Baseline(9) + t + 1, f.Width(), f.page.image.height(), kNavy), 0);
        // No line at all where the frames hold no data, in either row.
        EXPECT_TRUE(f.Near(f.RowX(250), f.Baseline(2), kNavy));
        EXPECT_EQ(f.CountIn(f.RowX(301), f.Baseline(2) - t, f.RowX(599), f.Baseline(2) + t, kNavy), 0);
        EXPECT_EQ(f.CountIn(f.RowX(0) + 1, f.Baseline(3) - t, f.RowX(299), f.Baseline(3) + t, kNavy), 0);
        EXPECT_TRUE(f.Near(f.RowX(350), f.Baseline(3), kNavy));
        // The tall beat of row 5 is cut at its row's top: nothing of it in row 4.
        const int from = f.RowX(298), to = f.RowX(312);
        EXPECT_GT(f.CountIn(from, f.Baseline(5) - t, to, f.Baseline(5) - 3, kNavy), 0);
        EXPECT_EQ(f.CountIn(from, f.Baseline(4) - t, to, f.Baseline(4) - 2, kNavy), 0);
        EXPECT_EQ(f.CountIn(from, f.Baseline(4) + 3, to, f.Baseline(4) + t, kNavy), 0);
    }
    {
        GappedRecording f;
        f.PaintGathered(2);
        f.page.image.save(QString::fromStdString(printtest::ShotPath("StripGapAndTallBeat.png")));
        CPrintManager& pm = *f.page.pm;
        const int h = pm.CmToPixelsY(24.0f) / 3;
        auto baseline = [&](int c) { return pm.CmToPixelsY(2.7f) + h / 2 + c * h; };
        auto x = [&](int k) { return f.StripX(2000, k); };
        EXPECT_EQ(f.CountIn(0, 0, f.Width(), baseline(0) - h / 2, kNavy), 0);
        EXPECT_EQ(f.CountIn(0, baseline(2) + h / 2 + 1, f.Width(), f.page.image.height(), kNavy), 0);
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(c);
            // Samples 100 to 699 of the strip hold no data.
            EXPECT_TRUE(f.Near(x(50), baseline(c), kNavy));
            EXPECT_EQ(f.CountIn(x(101), baseline(c) - h / 2, x(699), baseline(c) + h / 2, kNavy), 0);
            EXPECT_TRUE(f.Near(x(750), baseline(c), kNavy));
        }
        // The beat of channel 3 does not reach up into channel 2's row.
        EXPECT_EQ(f.CountIn(x(1895), baseline(1) + 3, x(1915), baseline(1) + h / 2, kNavy), 0);
    }
}

TEST(OneMinuteAndStripPages, PagesWithNothingToShowStillPrint)
{
    ReportDataFixture f;
    CanvasTextLog log;
    ReportPage minute;
    minute.reportType = kReportOneMinuteDisclosure;
    minute.pageCount = 1;
    COneMinuteDisclosureReport().PaintPage(*f.page.pm, PrintSources{}, minute);
    ReportPage strip;
    strip.reportType = kReportOperatorStrip;
    strip.pageCount = 1;
    strip.lengthSeconds = 12; // and no samples
    COperatorStripReport().PaintPage(*f.page.pm, PrintSources{}, strip);
    strip.lengthSeconds = 0;
    COperatorStripReport().PaintPage(*f.page.pm, PrintSources{}, strip);
    int titles = 0;
    int speeds = 0;
    for (const CanvasTextRecord& r : log.records) {
        titles += r.text == "One Minute Disclosure Report" || r.text == "Operator Selected Strip Report";
        speeds += r.text.find("mm / sec") != std::string::npos;
    }
    EXPECT_EQ(titles, 3);
    EXPECT_EQ(speeds, 2); // the strip of no length has none
    EXPECT_EQ(Logged(log, "HR (Noise)"), nullptr);
}

} // namespace
