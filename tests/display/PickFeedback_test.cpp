// The pick feedback over the panes: the XOR cursor line, the strip outline
// and the trend read-out.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "data/CDateTime.h"
#include "display/CDisplayManager.h"
#include "display/ScreenLayout.h"
#include "display/StripOutline.h"
#include "platform/FileUtil.h"
#include "platform/qt/PaneHost.h"
#include "support/BuiltInScreenLayout.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"
#include "support/qt/ImageColumns.h"

namespace {

// A screen's manager on its shipped layout, with the test and settings it reads.
struct PickScreen {
    testsupport::FakeReporter reporter;
    testsupport::ScratchDir scratch;
    // A day's recording at 6000 samples a minute, which is 100 a second.
    int samples = 24 * 60 * 6000;
    // The sample at which the page on show begins. The callbacks read this field and its
    // neighbours when they are called, so a test can change them after construction and the same
    // manager works with the new values.
    int page = 0;
    bool all24Hours = true;
    int startHour = 0;
    // Declared last so that it is destroyed first, while the fields its callbacks read still
    // exist. The callbacks hold the address of this object, so a PickScreen must stay where it was
    // built.
    std::unique_ptr<CDisplayManager> dm;

    explicit PickScreen(int mode, int w = 1024, int h = 768)
    {
        const std::string file = scratch.file("screen.cfg");
        const std::string text = FormatScreenLayout(BuiltInScreenLayout(mode));
        EXPECT_TRUE(WriteFileAtomic(file, std::vector<std::uint8_t>(text.begin(), text.end())));
        DisplayContext context;
        context.sampleCount = [this] { return samples; };
        context.pagePosition = [this] { return page; };
        // The start hour goes out through the reference, and the return value tells whether the
        // window is the full 24 hours.
        context.trendWindow = [this](int& hour) {
            hour = startHour;
            return all24Hours;
        };
        // One minute before the new year, so the end of minute 0 falls on another day, month and
        // year.
        context.recordingStart = [](CDateTime& start) {
            start = CDateTime(23, 59, 0, 31, 12, 2025, 0);
            return true;
        };
        dm = std::make_unique<CDisplayManager>(file, mode, nullptr, QSize(w, h), context);
    }
    // With this, s->X() reaches the manager while s.X reaches the fixture's own fields and
    // helpers.
    CDisplayManager* operator->() { return dm.get(); }
    // This is the live image, which later drawing changes; a test that wants the earlier state has
    // to take a copy() first.
    QImage& Pane(int index) { return dm->GetPane(index)->Image(); }

    // A page that is not one colour, so that an XOR left on it shows.
    void Scribble(int pane)
    {
        QImage& image = Pane(pane);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, Rgb((x * 7) & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF));
    }
};

} // namespace

// The last argument of DrawCursor selects the action: 0 moves the line, 1 pins it and 2 erases it.
// Drawing is by XOR, so a second pass over the same column restores it, and one pass too many or
// too few leaves a differing column for the comparison to find.
TEST(CursorLine, MovesPinsAndErasesLeavingThePageAsItWas)
{
    PickScreen s(3);
    s.Scribble(1);
    const QImage page = s.Pane(1).copy();
    s->DrawCursor(InteractionMode::RrCaliper, 300, 0);
    s->DrawCursor(InteractionMode::RrCaliper, 340, 0);
    // One line: the first was taken away by the move.
    EXPECT_EQ(testsupport::ColumnsDiffering(page, s.Pane(1)), 1);
    // The count above would also be 1 if the old line at 300 had stayed and the new one were
    // missing, so the column itself is checked.
    EXPECT_NE(s.Pane(1).pixel(340, 5), page.pixel(340, 5));
    s->DrawCursor(InteractionMode::RrCaliper, 340, 1); // pinned
    s->DrawCursor(InteractionMode::RrCaliper, 400, 0); // a new moving line, the pinned one stays
    EXPECT_EQ(testsupport::ColumnsDiffering(page, s.Pane(1)), 2);
    // Both lines are pinned by now, at 340 and 400, and each is erased by naming its own x.
    s->DrawCursor(InteractionMode::RrCaliper, 400, 1);
    s->DrawCursor(InteractionMode::RrCaliper, 400, 2);
    s->DrawCursor(InteractionMode::RrCaliper, 340, 2);
    EXPECT_EQ(s.Pane(1), page);
    // An erased cursor reads 0, which is also a real column. A move that took it for an old line
    // would XOR column 0.
    EXPECT_EQ(s->CursorX(), 0);
    // The next move after an erase leaves the pane's left column alone.
    s->DrawCursor(InteractionMode::RrCaliper, 320, 0);
    s->DrawCursor(InteractionMode::RrCaliper, 320, 2);
    EXPECT_EQ(s.Pane(1), page);
}

TEST(CursorLine, APageDrawnOverTheLineLeavesNoneForTheNextMove)
{
    PickScreen s(3);
    // One minute of constant value, enough to fill the six rows of 1000 samples.
    const std::vector<unsigned char> samples(6000, 128);
    s->DrawCursor(InteractionMode::RrCaliper, 300, 0);
    // The new page paints over the line at 300. If the next move still tried to erase it there,
    // the XOR would draw a line instead, and two columns would differ rather than one.
    s->DrawOneMinutePage(samples.data(), 0, 0, nullptr, nullptr, 0, false, 0, 6000, nullptr, 0);
    const QImage page = s.Pane(1).copy();
    s->DrawCursor(InteractionMode::RrCaliper, 340, 0);
    EXPECT_EQ(testsupport::ColumnsDiffering(page, s.Pane(1)), 1);
    s->DrawCursor(InteractionMode::RrCaliper, 340, 2);
    EXPECT_EQ(s.Pane(1), page);
}

TEST(CursorLine, IsHeldToTheKindsLimits)
{
    PickScreen beat(6);
    // 1024 * 2.5 / 28 is 91.4, cut to 91, so a cursor asked for at x = 3 is held at 91.
    const int left = static_cast<int>(1024 * 2.5 / 28);
    beat->DrawCursor(InteractionMode::PickReferenceBeat, 3, 0);
    EXPECT_EQ(beat->CursorX(), left);
    beat->DrawCursor(InteractionMode::PickReferenceBeat, 5000, 0);
    // SampleX counts from the left margin and the cursor from the pane's edge, hence the added
    // margin.
    EXPECT_EQ(beat->CursorX(), beat->SampleX()[799] + left);

    // A 12-hour window from hour 12 of a 20-hour recording stops at minute 480 of the window.
    PickScreen trend(9);
    // 20 hours less the start hour 12 leaves 8 hours, and 8 * 60 gives the limit of minute 480.
    trend.samples = 20 * 60 * 6000;
    trend.all24Hours = false;
    trend.startHour = 12;
    trend->DrawCursor(InteractionMode::MarkNoisyPeriod, 5000, 0);
    EXPECT_EQ(trend->CursorX(), trend->TrendMinuteX()[480]);
    trend->DrawCursor(InteractionMode::PickTrendMinute, 0, 0);
    EXPECT_EQ(trend->CursorX(), trend->TrendMinuteX()[0]);
    // A window wholly past the end stops at its first minute.
    trend.startHour = 21;
    // Hour 21 of a 20-hour recording leaves minus 60 minutes, which must not become an index into
    // the minute table.
    trend->DrawCursor(InteractionMode::PickTrendMinute, 5000, 0);
    EXPECT_EQ(trend->CursorX(), trend->TrendMinuteX()[0]);
    // Other kinds draw nothing and keep the line where it was.
    const int x = trend->CursorX();
    trend->DrawCursor(InteractionMode::PickMedianToZoom, 100, 0);
    EXPECT_EQ(trend->CursorX(), x);
}

TEST(CursorLine, TrendCursorCrossesTheFourTrendPanes)
{
    PickScreen s(9);
    // Six places so that the index equals the pane number; element 0 stays empty.
    std::array<QImage, 6> before;
    for (int p = 1; p <= 5; ++p)
        before[static_cast<std::size_t>(p)] = s.Pane(p).copy();
    // The table has to be built before x is read from it, as no page or cursor has been drawn yet.
    s->BuildTrendXTable(true);
    const int x = s->TrendMinuteX()[600];
    s->DrawCursor(InteractionMode::PickTrendMinute, x, 0);
    EXPECT_EQ(s.Pane(1), before[1]);
    for (int p = 2; p <= 5; ++p) {
        EXPECT_EQ(testsupport::ColumnsDiffering(before[static_cast<std::size_t>(p)], s.Pane(p)), 1) << p;
        EXPECT_NE(s.Pane(p).pixel(x, s.Pane(p).height() - 1),
                  before[static_cast<std::size_t>(p)].pixel(x, 0));
    }
}

TEST(StripOutline, PolygonsOfTheDragRules)
{
    // Rows lie 100 apart with bands 25 either side, so row 2 spans 225 to 275 and row 4 spans 425
    // to 475. A drag from y 240 to y 460 belongs to rows 2 and 4: the outline keeps 240 and 460 at
    // its ends and turns at 275, below the first row, and at 425, above the last.
    StripOutlineFrame frame;
    frame.baselines = {50, 150, 250, 350, 450, 550};
    frame.halfBand = 25;
    frame.left = 10;
    frame.right = 900;
    using Paths = std::vector<std::vector<CanvasPoint>>;
    // An expected value is a list of paths because a drag to the same x on the next row gives two
    // separate boxes, one right of x and one left of it.
    struct Case {
        const char* what;
        CanvasPoint start, end;
        bool copy;
        Paths expected;
    } cases[] = {
        {"row 2 from 300 to row 4 at 100",
         {300, 240},
         {100, 460},
         false,
         {{{300, 240},
           {900, 240},
           {900, 425},
           {100, 425},
           {100, 460},
           {10, 460},
           {10, 275},
           {300, 275},
           {300, 240}}}},
        {"within one row",
         {300, 240},
         {500, 260},
         false,
         {{{300, 240}, {300, 260}, {500, 260}, {500, 240}, {300, 240}}}},
        {"one x of a row, marked",
         {300, 240},
         {300, 260},
         true,
         {{{300, 240}, {300, 260}, {900, 260}, {900, 240}, {300, 240}}}},
        {"to the next row",
         {300, 240},
         {600, 340},
         false,
         {{{300, 240},
           {900, 240},
           {900, 275},
           {600, 275},
           {600, 340},
           {10, 340},
           {10, 275},
           {300, 275},
           {300, 240}}}},
        {"one x, next row",
         {300, 240},
         {300, 340},
         false,
         {{{300, 240}, {900, 240}, {900, 275}, {300, 275}, {300, 240}},
          {{300, 275}, {300, 340}, {10, 340}, {10, 275}, {300, 275}}}},
        {"one x, two rows on",
         {300, 240},
         {300, 460},
         false,
         {{{300, 240}, {900, 240}, {900, 425}, {300, 425}, {300, 460}, {10, 460}, {10, 275}, {300, 275}}}},
        {"halfway between rows 2 and 3 is row 2",
         {300, 240},
         {500, 300},
         false,
         {{{300, 240}, {300, 300}, {500, 300}, {500, 240}, {300, 240}}}},
    };
    // The comparison is exact, so the starting corner and the direction round the outline count
    // too.
    for (const Case& c : cases)
        EXPECT_EQ(StripOutline(frame, c.start, c.end, c.copy), c.expected) << c.what;
}

TEST(StripOutline, RubberBandStepsAndEraseRestoreThePage)
{
    PickScreen s(3);
    s.Scribble(1);
    const QImage page = s.Pane(1).copy();
    const int top = s->GetPaneWindowRect(1).top;
    const auto& base = s->SixRowBaseY();
    const int x0 = 200;
    // The drag is given in window coordinates, while the row baselines count from the pane's top.
    const int y0 = base[1] + top;
    int xPrev = x0;
    int yPrev = y0;
    // The drag starts at its own point: the first step erases an outline of nothing.
    for (const auto& [x, row] : std::vector<std::pair<int, int>>{{260, 1}, {500, 2}, {150, 4}, {700, 3}}) {
        const int y = base[static_cast<std::size_t>(row)] + top;
        // The previous end point is passed along so that the outline drawn for it can be taken
        // away before the new one appears.
        s->DrawStripSelection(x0, y0, x, y, xPrev, yPrev, 0, 0);
        // Without this check the final comparison would also pass if nothing had ever been drawn.
        EXPECT_NE(s.Pane(1), page);
        xPrev = x;
        yPrev = y;
    }
    s->DrawStripSelection(x0, y0, xPrev, yPrev, xPrev, yPrev, 0, 2);
    EXPECT_EQ(s.Pane(1), page);
}

TEST(StripOutline, MarkedStripOutlinesItsRowsSolid)
{
    PickScreen s(3);
    s.page = 6000;
    const QImage page = s.Pane(1).copy();
    // From 2 s into row 1 to 5 s into row 3.
    s->SelectStripRange(6000 + 1000 + 200, 6000 + 3000 + 500);
    const Colour marked = Rgb(155, 255, 255);
    const auto& base = s->SixRowBaseY();
    // A quarter of the row spacing, the same proportion as the half band of 25 to 100 in the
    // polygon cases.
    const int reach = static_cast<int>((base[1] - base[0]) * 0.5) / 2;
    const int left = static_cast<int>(1024 * 0.5 / 28);
    const int x1 = s->SampleX()[200] + left;
    EXPECT_EQ(Colour(s.Pane(1).pixel(x1, base[1])), marked);               // the first row from its start
    EXPECT_EQ(Colour(s.Pane(1).pixel(x1 + 20, base[1] - reach)), marked);  // along the first row's top
    EXPECT_EQ(Colour(s.Pane(1).pixel(left + 5, base[3] + reach)), marked); // along the last row's bottom
    // Row 0 lies before the strip and keeps its pixel.
    EXPECT_EQ(Colour(s.Pane(1).pixel(left + 5, base[0])), page.pixel(left + 5, base[0]));
    // A strip ending on the first sample after the page ends at the last row's end.
    PickScreen end(3);
    // The page holds samples 0 to 5999, so 6000 would fall in a seventh row; the end is held to
    // sample 999 of row 5 instead.
    end->SelectStripRange(5 * 1000 + 100, 6000);
    const int right = end->SampleX()[999] + left;
    // The scan keeps the last marked column within 3 pixels of the expected edge, so a line that
    // overshoots fails as well as a missing one, which leaves -1.
    int found = -1;
    for (int x = right - 3; x <= right + 3; ++x)
        if (Colour(end.Pane(1).pixel(x, base[5])) == marked)
            found = x;
    EXPECT_EQ(found, right) << end.Pane(1).width();
}

TEST(TrendReadOut, ValuesOfThePageOnShowWithTheEndOfTheMinute)
{
    PickScreen s(9);
    std::array<std::uint8_t, 1440> hr{};
    std::array<std::uint8_t, 1440> ve{};
    hr.fill(72);
    // 255 stands for a minute without a heart rate and reads as N.A; the null arrays passed below
    // read as 0.
    hr[0] = 255;
    ve[0] = 4;
    s->DrawHeartRateTrendPage(0, true, hr.data(), ve.data(), nullptr, nullptr, nullptr, nullptr, 0,
                              CDateTime(23, 59, 0, 31, 12, 2025, 0));
    // Created after the page is drawn, so the records hold the read-out's text and not the page's.
    CanvasTextLog log;
    s->ShowTrendValuesAt(s->TrendMinuteX()[0], 0, true, 0);
    std::vector<std::string> texts;
    for (const CanvasTextRecord& r : log.records)
        texts.push_back(r.text);
    // Minute 0 of a recording from 23:59 on the last day of 2025 ends at midnight.
    EXPECT_EQ(texts,
              (std::vector<std::string>{"HR N.A", "01-01-2026 ", "00-00 hrs", "VE 4", "VTach 0", "SVE 0"}));

    std::array<std::uint8_t, 1440> counts{};
    counts[30] = 7;
    // The new page replaces the values the read-out takes, so the first array now shows as
    // Bigeminy.
    s->DrawArrhythmiaTrendPage(0, true, counts.data(), nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                               CDateTime(23, 59, 0, 31, 12, 2025, 0));
    // The log was active while this page was drawn, so its text is dropped first.
    log.records.clear();
    s->ShowTrendValuesAt(s->TrendMinuteX()[30], 0, true, 0);
    // Stops the test here if there are no records, as the next line reads the first one.
    ASSERT_FALSE(log.records.empty());
    EXPECT_EQ(log.records[0].text, "Bigeminy 7");
    // A recording without samples draws no read-out.
    s.samples = 0;
    log.records.clear();
    s->ShowTrendValuesAt(s->TrendMinuteX()[30], 0, true, 0);
    EXPECT_TRUE(log.records.empty());
}
