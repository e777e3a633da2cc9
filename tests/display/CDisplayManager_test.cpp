#include "display/CDisplayManager.h"
#include "display/ScreenLayout.h"
#include "support/BuiltInScreenLayout.h"

#include <QWidget>
#include <gtest/gtest.h>

#include "platform/FileUtil.h"
#include "platform/qt/PaneHost.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

// The shipped arrangement of a screen's layout, written where the manager reads it.
std::string ShippedLayout(const testsupport::ScratchDir& scratch, int mode)
{
    const std::string path = scratch.file("screen.cfg");
    const std::string text = FormatScreenLayout(BuiltInScreenLayout(mode));
    EXPECT_TRUE(WriteFileAtomic(path, std::vector<std::uint8_t>(text.begin(), text.end())));
    return path;
}

// A manager on the shipped arrangement of its screen, without a message box.
struct Screen {
    testsupport::FakeReporter reporter;
    testsupport::ScratchDir scratch;
    int samples = 24 * 60 * 6000;
    int page = 0;
    std::unique_ptr<CDisplayManager> dm;

    Screen(int mode, int w, int h, QWidget* parent = nullptr)
    {
        DisplayContext context;
        context.sampleCount = [this] { return samples; };
        context.pagePosition = [this] { return page; };
        context.currentHeartRate = [] { return 255; };
        dm = std::make_unique<CDisplayManager>(ShippedLayout(scratch, mode), mode, parent, QSize(w, h),
                                               context);
    }
    CDisplayManager* operator->() { return dm.get(); }
};

} // namespace

TEST(CDisplayManager, InitialStateAfterConstruction)
{
    Screen s(7, 1024, 768);
    EXPECT_FLOAT_EQ(s->Gain(), 1.0f);
    EXPECT_EQ(s->RowsPerPage(), 1);
    EXPECT_EQ(s->CursorX(), 0);
    EXPECT_EQ(s->LiveHeartRate(), CDisplayManager::kNoLivePoint); // 255: no heart rate yet
    EXPECT_EQ(s->SamplesPerRow(), 250);
    EXPECT_EQ(s->SampleX().size(), 250u);
    EXPECT_EQ(s->RowWidth(), 228); // 6.25 cm of 1024 / 28
}

TEST(CDisplayManager, ScaleTablesAtTwoWindowSizes)
{
    struct Case {
        int w, h;
        int rowWidth27, x3000, x5999; // screen 2: 6000 samples over 27 cm
        int a255, a0;                 // amplitude at gain 1.0
        int a255Rows60, a0Rows60;     // and at 60 rows (factor 0.1)
        int lastBaseline60;           // 59 single-precision steps of the row height
        int trendX1, trendX1439, trendX719Of12;
        int h2, hr300, hr60, count50, st0, st59;
    };
    const Case cases[] = {
        {1024, 768, 987, 493, 986, 245, -247, 21, -21, 678, 51, 927, 926, 159, 2, 128, 5, 158, 3},
        {1920, 1080, 1851, 925, 1850, 343, -346, 32, -32, 953, 97, 1739, 1738, 222, 1, 178, 5, 222, 4},
    };
    for (const Case& c : cases) {
        Screen disclosure(2, c.w, c.h);
        CDisplayManager& d = *disclosure.dm;
        EXPECT_EQ(d.RowWidth(), c.rowWidth27) << c.w;
        EXPECT_EQ(d.SampleX()[0], 0);
        EXPECT_EQ(d.SampleX()[3000], c.x3000) << c.w;
        EXPECT_EQ(d.SampleX()[5999], c.x5999) << c.w;
        // Before the panel sets its rows the amplitude carries the gain...
        EXPECT_EQ(d.Amplitude()[128], 0);
        EXPECT_EQ(d.Amplitude()[255], c.a255) << c.w;
        EXPECT_EQ(d.Amplitude()[0], c.a0) << c.w;
        // ...and its 60 rows give the last baseline 59 float steps down.
        EXPECT_EQ(d.RowBaseY()[59], c.lastBaseline60) << c.w;
        d.SetRowsPerPage(60);
        EXPECT_EQ(d.Amplitude()[255], c.a255Rows60) << c.w;
        EXPECT_EQ(d.Amplitude()[0], c.a0Rows60) << c.w;
        EXPECT_EQ(d.RowBaseY()[59], c.lastBaseline60) << c.w;

        Screen review(9, c.w, c.h);
        CDisplayManager& r = *review.dm;
        r.BuildTrendXTable(true);
        EXPECT_EQ(r.TrendMinuteX()[1], c.trendX1) << c.w;
        EXPECT_EQ(r.TrendMinuteX()[1439], c.trendX1439) << c.w;
        r.BuildTrendXTable(false);
        EXPECT_EQ(r.TrendMinuteX()[719], c.trendX719Of12) << c.w;
        r.BuildHeartRateYTable();
        r.BuildCountYTable();
        r.BuildStLevelYTable();
        EXPECT_EQ(r.GetPaneRect(2).Height(), c.h2);
        EXPECT_EQ(r.HeartRateY()[0], c.h2);
        EXPECT_EQ(r.HeartRateY()[300], c.hr300) << c.w;
        EXPECT_EQ(r.HeartRateY()[60], c.hr60) << c.w;
        EXPECT_EQ(r.EventCountY()[0], c.h2);
        EXPECT_EQ(r.EventCountY()[50], c.count50) << c.w;
        EXPECT_EQ(r.StLevelY()[30], c.h2 / 2);
        EXPECT_EQ(r.StLevelY()[0], c.st0) << c.w;
        EXPECT_EQ(r.StLevelY()[59], c.st59) << c.w;
    }
}

TEST(CDisplayManager, AmplitudeFactorFollowsTheRowsOnTheDisclosureScreens)
{
    Screen s(2, 1024, 768); // unit 45 px
    const std::pair<int, int> rowsAndA255[] = {
        {10, 22 * 127 / 23}, {20, 11 * 127 / 23}, {30, 11 * 127 / 23}, {60, 21}};
    for (const auto& [rows, expected] : rowsAndA255) {
        s->SetRowsPerPage(rows);
        EXPECT_NEAR(s->Amplitude()[255], expected, 1) << rows;
    }
    // Elsewhere the gain scales it, whatever the rows.
    Screen beats(6, 1024, 768);
    beats->SetGain(2.0f);
    EXPECT_EQ(beats->Amplitude()[255], static_cast<int>(127 * 90 / 23.272728));
}

TEST(CDisplayManager, PaperSpeedSetsSamplesPerRowOverTwentyCentimetres)
{
    Screen s(10, 1024, 768);
    EXPECT_EQ(s->SampleX().size(), 800u);
    s->SetPaperSpeed(2.5f);
    EXPECT_EQ(s->SamplesPerRow(), 800);
    EXPECT_EQ(s->SampleX().size(), 800u);
    EXPECT_EQ(s->SampleX()[799], 730);
    s->SetPaperSpeed(5.0f);
    EXPECT_EQ(s->SamplesPerRow(), 400);
    EXPECT_EQ(s->SampleX().size(), 400u);
    EXPECT_EQ(s->SampleX()[399], 729);
    s->SetPaperSpeed(0.0f); // refused: no division by zero
    EXPECT_EQ(s->SamplesPerRow(), 400);
    EXPECT_FLOAT_EQ(s->PaperSpeed(), 5.0f);
}

TEST(CDisplayManager, RowsPerPageResizesTheSampleTableOnAnyScreen)
{
    // The one-minute screen starts with 1000 entries; 10 rows need 6000.
    Screen s(3, 1024, 768);
    EXPECT_EQ(s->SampleX().size(), 1000u);
    s->SetRowsPerPage(10);
    EXPECT_EQ(s->SamplesPerRow(), 6000);
    ASSERT_EQ(s->SampleX().size(), 6000u);
    EXPECT_EQ(s->SampleX()[5999], 986);
    s->SetRowsPerPage(1);
    EXPECT_EQ(s->SampleX().size(), 1000u);
    EXPECT_EQ(s->SixRowBaseY()[0], 137);
    EXPECT_EQ(s->SixRowBaseY()[5], 634);
}

TEST(CDisplayManager, PointToSampleOnTheSixRowPage)
{
    Screen s(3, 1024, 768);
    s.page = 120000;
    // Pane 1 starts at y 49; baselines 137, 236, ... 634 in it, half pitch 49.
    const int top = s->GetPaneWindowRect(1).top;
    ASSERT_EQ(top, 49);
    const int left = static_cast<int>(1024 * 0.5 / 28); // 18
    struct Case {
        int x, y;
        int expected;
    };
    const Case cases[] = {
        {left, top + 137, 120000},                        // first sample of row 0
        {left - 50, top + 236, 121000},                   // left of the page: column 0 of row 1
        {left + s->SampleX()[10], top + 137, 120010},     // on a sample's pixel
        {left + s->SampleX()[10] + 1, top + 137, 120011}, // between two: the next one
        {left + 2000, top + 137, 121000},                 // right of the row: next row's first
        {left, top + 186, -1},                            // on the border of rows 0 and 1
        {left, top + 5, 120000},                          // above the first band: row 0
        {left, top + 700, 125000},                        // below the last row: the last row
        {left, top + 1000, 125000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s->PointToSample(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(CDisplayManager, PointToSampleAndRowsOnASixtyRowPage)
{
    Screen s(2, 1024, 768);
    s->SetRowsPerPage(60);
    const int top = s->GetPaneWindowRect(1).top;
    const int left = static_cast<int>(1024 * 0.3 / 28);
    const auto& base = s->RowBaseY();
    for (int row : {0, 1, 30, 59}) {
        EXPECT_EQ(s->PointToSample(left, top + base[row]), row * 6000) << row;
    }
    // A row's band reaches half a row below its baseline (view coordinates).
    const int half = (base[1] - base[0]) / 2;
    EXPECT_EQ(s->YToRowIndex(top + base[0] + half), 0);
    EXPECT_EQ(s->YToRowIndex(top + base[0] + half + 1), 1);
    EXPECT_EQ(s->YToRowIndex(0), 0);
    EXPECT_EQ(s->YToRowIndex(100000), 59);
}

TEST(CDisplayManager, RowIndexKeepsTheRowOfEveryPointOnItsTrace)
{
    // A click anywhere within a row's band, above or below its baseline,
    // opens that row's minute, as the band test of the page does.
    for (int rows : {10, 20, 30, 60}) {
        Screen s(2, 1024, 768);
        s->SetRowsPerPage(rows);
        const int top = s->GetPaneWindowRect(1).top;
        const int left = static_cast<int>(1024 * 0.3 / 28);
        const auto& base = s->RowBaseY();
        const int half = (base[1] - base[0]) / 2;
        // The first row stands low, to leave a tall beat room: from the pane's
        // top down to its band, a click is still on it.
        for (int y : {top, top + base[0] - half})
            EXPECT_EQ(s->PointToSample(left, y), 0) << rows << " rows, y " << y;
        for (int row = 0; row < rows; ++row) {
            const int onBaseline = s->PointToSample(left, top + base[static_cast<std::size_t>(row)]);
            for (int dy : {-half + 1, -1, 0, 1, half - 1}) {
                const int y = top + base[static_cast<std::size_t>(row)] + dy;
                ASSERT_EQ(s->PointToSample(left, y), onBaseline)
                    << rows << " rows, row " << row << " dy " << dy;
                EXPECT_EQ(s->YToRowIndex(y), row) << rows << " rows, row " << row << " dy " << dy;
            }
        }
    }
}

// A tall beat of the first row (3 mV) stays inside the pane, a pixel clear of
// its outline, on every disclosure page and on the one-minute page (one
// minute as six rows) at every size, and the last row's band ends at its foot.
TEST(CDisplayManager, TheFirstRowsTallBeatsStayInsideThePane)
{
    for (const auto& [w, h] : {std::pair{800, 480}, {1024, 768}, {1280, 1024}})
        for (int minutes : {1, 10, 20, 30, 60}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << ", " << minutes << "-minute page");
            Screen s(minutes == 1 ? 3 : 2, w, h);
            s->SetRowsPerPage(minutes);
            const bool sixRows = minutes == 1;
            const int* base = sixRows ? s->SixRowBaseY().data() : s->RowBaseY().data();
            const int rows = sixRows ? 6 : minutes;
            EXPECT_GE(base[0] - s->Amplitude()[128 + 70], s->PaneInside(1).top + 1);
            const int pitch = base[1] - base[0];
            EXPECT_NEAR(base[rows - 1] + pitch / 2, s->GetPaneRect(1).Height(), 2);
        }
}

TEST(CDisplayManager, SamplesBetweenCountsTableSteps)
{
    Screen s(6, 1024, 768); // 800 samples over 731 px
    const auto& x = s->SampleX();
    EXPECT_EQ(s->SamplesBetween(x[100], x[300]), 200);
    EXPECT_EQ(s->SamplesBetween(x[300], x[100]), 200);
    EXPECT_EQ(s->SamplesBetween(5000, 6000), 0); // both right of the table
    // Clamped to the table's start, which counts as step 0; x[10] is step 9.
    EXPECT_EQ(s->SamplesBetween(-50, x[10]), 9);
}

TEST(CDisplayManager, XToSampleOnPageMapsEveryPixelOfTheStripAtHighResolution)
{
    // At 1920 px 800 samples spread over 1371 px: most pixels hold no sample.
    Screen s(6, 1920, 1080);
    const int left = static_cast<int>(2.5 * 1920 / 28);
    const auto& x = s->SampleX();
    int previous = 0;
    for (int px = left - 20; px < left + 1400; ++px) {
        const int sample = s->XToSampleOnPage(px, 0, 2) - 1600;
        ASSERT_GE(sample, 0) << px;
        ASSERT_LE(sample, 799) << px;
        ASSERT_GE(sample, previous) << px;
        if (px >= left && px <= left + x[799]) {
            ASSERT_LE(x[static_cast<std::size_t>(sample)] + left, px) << px;
        }
        previous = sample;
    }
    EXPECT_EQ(s->XToSampleOnPage(left + x[400], 0, 0), 400);
    EXPECT_EQ(s->XToSampleOnPage(left + x[400] + 1, 0, 0), 400);
}

TEST(CDisplayManager, TrendClickMapsEveryPixelIntoItsWindow)
{
    for (int w : {1024, 1280, 1920}) {
        Screen s(9, w, w * 3 / 4 > 1080 ? 1080 : w * 3 / 4);
        s.samples = 20 * 60 * 6000 + 1234; // 20 hours and a bit
        const int lastMinute = 20 * 60 - 1;
        struct Window {
            bool is24;
            int hour;
        };
        for (const Window win : {Window{true, 0}, Window{false, 0}, Window{false, 6}, Window{false, 12}}) {
            s->BuildTrendXTable(win.is24);
            const auto table = s->TrendMinuteX();
            const int n = win.is24 ? 1440 : 720;
            const int first = win.is24 ? 0 : 60 * win.hour;
            const int end = std::min(first + n - 1, lastMinute);
            int previous = first;
            for (int x = table[0] - 30; x <= table[static_cast<std::size_t>(n - 1)] + 30; ++x) {
                const int m = s->TrendXToMinute(x, 0, win.is24, win.hour);
                ASSERT_GE(m, first) << w << " x " << x;
                ASSERT_LE(m, end) << w << " x " << x;
                ASSERT_GE(m, previous) << w << " x " << x;
                // The minute drawn at or left of the click, never one further right.
                const int k = m - first;
                if (x >= table[0] && m < end) {
                    ASSERT_LE(table[static_cast<std::size_t>(k)], x) << w << " x " << x;
                }
                previous = m;
            }
            // A pixel shared by several minutes gives the first of them.
            for (int k = 1; k < n; ++k)
                if (table[static_cast<std::size_t>(k)] == table[static_cast<std::size_t>(k - 1)]) {
                    EXPECT_EQ(s->TrendXToMinute(table[static_cast<std::size_t>(k)], 0, win.is24, win.hour),
                              std::min(first + k - 1, lastMinute));
                    break;
                }
        }
    }
    Screen empty(9, 1024, 768);
    empty.samples = 0;
    EXPECT_EQ(empty->TrendXToMinute(500, 0, true, 0), -1);
    EXPECT_EQ(empty->TrendXToMinute(500, 0, false, 12), -1);
}

TEST(CDisplayManager, TemplatePaneFromPointByScreen)
{
    Screen classification(7, 1024, 768);
    const CanvasRect t5 = classification->GetPaneWindowRect(5);
    EXPECT_EQ(classification->TemplatePaneFromPoint(t5.left + 3, t5.top + 3), 5);
    EXPECT_EQ(classification->TemplatePaneFromPoint(5, 5), 0); // pane 0 is searched too

    Screen similar(8, 1024, 768);
    const CanvasRect b29 = similar->GetPaneWindowRect(29);
    EXPECT_EQ(similar->TemplatePaneFromPoint(b29.right - 1, b29.bottom - 1), 29);
    EXPECT_EQ(similar->TemplatePaneFromPoint(b29.left, b29.bottom), 30); // the scroll strip below
    EXPECT_EQ(similar->TemplatePaneFromPoint(-5, -5), 0);

    Screen medians(10, 1024, 768);
    const CanvasRect m8 = medians->GetPaneWindowRect(8);
    EXPECT_EQ(medians->TemplatePaneFromPoint(m8.left + 400, m8.top), 8);

    Screen review(9, 1024, 768);
    EXPECT_EQ(review->TemplatePaneFromPoint(10, 200), 0);
}

// The review's scroll strip pane on a short screen takes the height its bar
// needs from the trend pane above it, which then ends where the strip
// starts; on a taller screen the fractions stand as they are.
TEST(CDisplayManager, ALowPaneTakesTheHeightItLacksFromThePaneAbove)
{
    const ScreenLayout layout = BuiltInScreenLayout(9);
    for (const auto& [w, h] : {std::pair{800, 458}, {1280, 1002}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Screen review(9, w, h);
        const CanvasRect strip = review->GetPaneWindowRect(6);
        const CanvasRect trend = review->GetPaneWindowRect(5);
        const int fractionTop = static_cast<int>(static_cast<float>(h) * layout.panes[6][1]);
        EXPECT_GE(strip.Height(), kLeastPaneHeight);
        EXPECT_EQ(strip.bottom, h);
        EXPECT_EQ(trend.bottom, strip.top);
        EXPECT_EQ(strip.top, std::min(fractionTop, h - kLeastPaneHeight));
        EXPECT_EQ(review->GetPaneRect(5).Height(), trend.Height());
    }
}

TEST(CDisplayManager, PanesAreChildWidgetsShownAndHiddenOnRequest)
{
    QWidget view;
    view.resize(1024, 768);
    view.show();
    {
        Screen s(8, 1024, 768, &view);
        ASSERT_EQ(s->PaneCount(), 31);
        EXPECT_EQ(s->GetPane(1)->parentWidget(), &view);
        const CanvasRect r = s->GetPaneWindowRect(30);
        EXPECT_EQ(s->GetPane(30)->geometry(), QRect(r.left, r.top, r.Width(), r.Height()));
        EXPECT_EQ(s->GetPane(30)->Image().size(), QSize(r.Width(), r.Height()));
        s->ShowThumbnailPanes();
        EXPECT_FALSE(s->GetPane(1)->isVisible());
        EXPECT_TRUE(s->GetPane(2)->isVisible());
        EXPECT_TRUE(s->GetPane(29)->isVisible());
        s->ShowSinglePane();
        EXPECT_TRUE(s->GetPane(1)->isVisible());
        EXPECT_FALSE(s->GetPane(29)->isVisible());
        EXPECT_TRUE(s->GetPane(30)->isVisible());
        s->ShowPanes(false);
        EXPECT_FALSE(s->GetPane(0)->isVisible());
        EXPECT_FALSE(s->GetPane(30)->isVisible());
    }
    // The manager takes its panes with it.
    EXPECT_TRUE(view.findChildren<PaneHost*>().isEmpty());
}

TEST(CDisplayManager, UnknownPanesAreSafeEverywhere)
{
    Screen s(6, 1024, 768);
    EXPECT_EQ(s->GetPane(3), nullptr);
    EXPECT_EQ(s->GetPane(-1), nullptr);
    EXPECT_EQ(s->GetPaneRect(99), CanvasRect{});
    EXPECT_EQ(s->GetPaneWindowRect(99), CanvasRect{});
    EXPECT_EQ(s->OpenPaneCanvas(3), nullptr);
    s->ClearPane(3, PaneBackgroundColour);
    s->DrawTextInPane(40, 0.5f, 0.5f, "x", 0, "Verdana", 3, "x", 0);
    s->ShowThumbnailPanes(); // needs 30 panes: does nothing here
    EXPECT_TRUE(s->GetPane(1)->isHidden());
}
