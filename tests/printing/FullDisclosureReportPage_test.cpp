// A page of the Full Disclosure Report at 300 pixels per inch: rows, scale and
// footer of 10- and 60-minute pages, the row labels across midnight, events in
// the arrhythmia pen, the three outlines of operator-selected strips, and
// pages whose samples, events or marks are short or missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportPageFixture.h"
#include "Shots.h"
#include "data/CPage.h"
#include "printing/CFullDisclosureReportPage.h"
#include "printing/ReportType.h"

namespace {

using namespace printtest;

constexpr int kDpi = 300;
constexpr int kRow = 6000;

ReportPage FullDisclosurePage(int minutes, int position = 0, std::uint8_t level = 128)
{
    ReportPage page;
    page.reportType = kReportFullDisclosure;
    page.pageIndex = 0;
    page.pageCount = 1;
    page.position = position;
    page.channel = 1;
    page.minutes = minutes;
    page.samples[0].assign(static_cast<std::size_t>(minutes * kRow), level);
    return page;
}

struct Printed {
    explicit Printed(const CPrintSettings& settings = Options(0)) : sheet(kDpi, settings) {}
    void Paint(const ReportPage& page)
    {
        CFullDisclosureReportPage painter;
        painter.PaintPage(*sheet.pm, PrintSources{&sheet.doc}, page);
    }
    // The device x of sample j of a row.
    int TraceX(int j) const
    {
        return sheet.pm->CmToPixelsX(2.3f) + sheet.pm->XTable()[static_cast<std::size_t>(j)];
    }
    CFullDisclosureReportPage::Rows Rows(int minutes) const
    {
        return CFullDisclosureReportPage::RowsOf(*sheet.pm, minutes);
    }
    PrintPage sheet;
};

TEST(FullDisclosurePage, RowsScaleAndFooterFollowTheMinutesPerPage)
{
    struct Case {
        int minutes;
        int amplitudeOf151; // 23 counts: 1 cm at 10 mm/mV, a quarter of it at 2.5
        const char* footer;
    } const cases[] = {{10, 116, "1 mV = 1 cm "}, {60, 28, "1 mV = 0.25 cm "}};
    for (const Case& c : cases) {
        Printed p;
        CanvasTextLog log;
        // A flat trace 12 counts up, inside the rows of every scale.
        p.Paint(FullDisclosurePage(c.minutes, 0, 140));
        const auto rows = p.Rows(c.minutes);
        EXPECT_EQ(rows.height, PixelsFor(25.5, kDpi) / c.minutes) << c.minutes;
        EXPECT_EQ(rows.Baseline(0), PixelsFor(1.85, kDpi) + rows.height / 2);
        EXPECT_EQ(p.sheet.pm->AmplitudeTable()[151], c.amplitudeOf151) << c.minutes;
        EXPECT_EQ(p.sheet.pm->XTable().size(), 6000u);
        EXPECT_NE(Logged(log, "Full Disclosure Report (" + std::to_string(c.minutes) + " Minutes)"), nullptr);
        bool footer = false;
        for (const CanvasTextRecord& r : log.records)
            footer |= r.text.rfind(c.footer, 0) == 0;
        EXPECT_TRUE(footer) << c.minutes;
        EXPECT_NE(Logged(log, "CH - 2"), nullptr);
        // One label per row: a time, the first row also its date.
        EXPECT_EQ(TextsAtX(log, p.sheet.pm->CmToPixelsX(0.15f)).size(),
                  static_cast<std::size_t>(c.minutes) + 1);
        // Every row's flat trace lies its amplitude above the row's baseline, across 17 cm.
        const int y = rows.Baseline(c.minutes - 1) - p.sheet.pm->AmplitudeTable()[140];
        EXPECT_EQ(p.sheet.Pixel(p.TraceX(0), y), kInk) << c.minutes;
        EXPECT_EQ(p.sheet.Pixel(p.TraceX(5990), y), kInk) << c.minutes;
        EXPECT_EQ(p.sheet.Pixel(p.TraceX(3000), rows.Baseline(c.minutes - 1)), kPaper) << c.minutes;
        // The page state is cleared again.
        EXPECT_FALSE(p.sheet.pm->IsFullDisclosure());
    }
}

TEST(FullDisclosurePage, ANewDayShowsItsDateOnceInPlaceOfATime)
{
    Printed p;
    *p.sheet.doc.GetStartTime() = CDateTime(23, 50, 0, 31, 12, 2023, 0);
    CanvasTextLog log;
    p.Paint(FullDisclosurePage(10, 5 * 60 * 100 + 4200)); // 23:55:42: the seconds are dropped
    EXPECT_EQ(TextsAtX(log, p.sheet.pm->CmToPixelsX(0.15f)),
              (std::vector<std::string>{"31-12-2023 ", "23:55 hrs", "23:56 hrs", "23:57 hrs", "23:58 hrs",
                                        "23:59 hrs", "01-01-2024 ", "00:01 hrs", "00:02 hrs", "00:03 hrs",
                                        "00:04 hrs"}));
}

TEST(FullDisclosurePage, EventsTakeTheArrhythmiaPenFromTheFirstToTheLastSample)
{
    Printed p(Options(1, 1));
    ReportPage page = FullDisclosurePage(10, 60000);
    // One began before the page and runs into it, one runs past its end.
    page.eventStarts = {59000, 60000 + 9 * kRow + 5000};
    page.eventDurations = {1500, 4000};
    p.Paint(page);
    const auto rows = p.Rows(10);
    auto at = [&](int row, int j) { return p.sheet.Pixel(p.TraceX(j) + 1, rows.Baseline(row)); };
    EXPECT_EQ(at(0, 0), kRed);
    EXPECT_EQ(at(0, 450), kRed); // position 60,450 lies inside 59,000 + 1,500
    EXPECT_EQ(at(0, 600), kNavy);
    EXPECT_EQ(at(9, 4990), kNavy);
    EXPECT_EQ(at(9, 5010), kRed);
    EXPECT_EQ(at(9, 5990), kRed);
    EXPECT_EQ(at(5, 3000), kNavy);
}

TEST(FullDisclosurePage, OperatorStripsAreOutlinedInOneOrTwoShapes)
{
    Printed p(Options(1));
    CPage& marks = *p.sheet.doc.GetMarkedPages();
    const int page0 = 120000;
    marks.AddOperatorStrip(page0 + 3 * kRow + 5500, 10, "two pieces");   // rows 3 and 4
    marks.AddOperatorStrip(page0 + 6 * kRow + 3000, 70, "one shape");    // rows 6 and 7
    marks.AddOperatorStrip(page0 + 1 * kRow + 1000, 20, "in a row");     // row 1
    marks.AddOperatorStrip(page0 + 10 * kRow - 1000, 10, "to the end");  // row 9, ends with the page
    marks.AddOperatorStrip(page0 + 10 * kRow - 500, 10, "past the end"); // not wholly inside
    marks.AddOperatorStrip(page0 - 100, 5, "before the page");
    p.Paint(FullDisclosurePage(10, page0));
    p.sheet.image.save(QString::fromStdString(ShotPath("FullDisclosureStrips.png")));
    const auto rows = p.Rows(10);
    const PrintPage& s = p.sheet;
    auto redAcross = [&](int y, int fromJ, int toJ) {
        return CountColour(s, p.TraceX(fromJ), y - 1, p.TraceX(toJ), y + 2, kRed) > 0;
    };
    auto redDown = [&](int j, int row) {
        return s.Pixel(p.TraceX(j), rows.Baseline(row) + rows.half / 2) == kRed;
    };

    // Within one row: the rectangle's sides at its first and last sample.
    EXPECT_TRUE(redDown(1000, 1));
    EXPECT_TRUE(redDown(2999, 1));
    EXPECT_FALSE(redAcross(rows.Top(1), 3100, 5000));
    // Five seconds at the end of row 3 and five at the start of row 4: two
    // rectangles, nothing along the rows' edge between the pieces' ends.
    EXPECT_TRUE(redDown(5500, 3));
    EXPECT_TRUE(redDown(5999, 3));
    EXPECT_TRUE(redDown(0, 4));
    EXPECT_TRUE(redDown(499, 4));
    EXPECT_TRUE(redAcross(rows.Bottom(3), 5600, 5900));
    EXPECT_TRUE(redAcross(rows.Bottom(3), 100, 400));
    EXPECT_FALSE(redAcross(rows.Bottom(3), 700, 5300));
    // 70 s from the middle of row 6: one outline over rows 6 and 7, open
    // between the strip's first and last sample along their shared edge.
    EXPECT_TRUE(redDown(3000, 6));
    EXPECT_TRUE(redDown(5999, 6));
    EXPECT_TRUE(redDown(0, 7));
    EXPECT_TRUE(redDown(3999, 7));
    EXPECT_TRUE(redAcross(rows.Bottom(6), 200, 2800));
    EXPECT_TRUE(redAcross(rows.Top(7), 4200, 5800));
    EXPECT_FALSE(redAcross(rows.Bottom(6), 3200, 3800));
    // A strip ending with the page is outlined; one running past it, or
    // starting before the page, is not.
    EXPECT_TRUE(redDown(5000, 9));
    EXPECT_FALSE(redDown(5500, 9));
    EXPECT_FALSE(redDown(0, 0));
}

TEST(FullDisclosurePage, ShortOrMissingDataPrintsWhatThereIs)
{
    // Samples for three of ten rows, events with a duration missing, no document.
    Printed p(Options(1, 1));
    ReportPage page = FullDisclosurePage(10);
    page.samples[0].resize(2 * kRow + 100);
    page.eventStarts = {0, 100};
    page.eventDurations = {50};
    SetOddState(p.sheet.pm->DC());
    const CanvasState before(p.sheet.pm->DC());
    CFullDisclosureReportPage painter;
    painter.PaintPage(*p.sheet.pm, PrintSources{}, page);
    EXPECT_EQ(CanvasState(p.sheet.pm->DC()), before);
    const auto rows = p.Rows(10);
    EXPECT_EQ(p.sheet.Pixel(p.TraceX(3000) + 1, rows.Baseline(1)), kNavy);
    EXPECT_EQ(p.sheet.Pixel(p.TraceX(50) + 1, rows.Baseline(2)), kNavy);
    EXPECT_EQ(CountColour(p.sheet, p.TraceX(200), rows.Top(2), p.TraceX(5999), rows.Bottom(9), kNavy), 0);
    // No samples at all, or no minutes: the furniture only.
    for (int minutes : {10, 0}) {
        Printed empty;
        ReportPage none = FullDisclosurePage(minutes);
        none.samples[0].clear();
        empty.Paint(none);
        EXPECT_EQ(CountColour(empty.sheet, empty.sheet.pm->CmToPixelsX(2.4f),
                              empty.sheet.pm->CmToPixelsY(2.0f), empty.sheet.pm->CmToPixelsX(19.0f),
                              empty.sheet.pm->CmToPixelsY(27.0f), kInk),
                  0)
            << minutes;
    }
}

} // namespace
