/*
 * Drives the strip control on a fake view, next to a panel that writes down what it is asked to
 * do. SetUp sizes and shows the view and makes the settings. Show then makes the display manager,
 * the panel and the strip, in that order, for one screen mode. The tests set a position, move the
 * bar or click the button, and compare the panel's log, the bar's value and the stored trend
 * window. What a strip should find at its start, the view's size or the trend window, has to be
 * set before Show.
 */
#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "data/CSettings.h"
#include "display/CDisplayManager.h"
#include "display/ScreenLayout.h"
#include "host/Globals.h"
#include "panels/CScrollBarControl.h"
#include "support/BuiltInScreenLayout.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"
#include "support/qt/FakeViewHost.h"

namespace {

// The panel of a screen, noting what the strip asks of it.
class RecordingPanel : public CControlPanel {
public:
    RecordingPanel() : CControlPanel(139) {}
    bool PagesWithArrowKeys() const override { return true; }
    void PreviousPage() override { calls.push_back("Previous"); }
    void NextPage() override { calls.push_back("Next"); }
    void ScrollToPage(int page) override { calls.push_back("ScrollTo " + std::to_string(page)); }
    void SetTrendWindow(int all24Hours, int startHour) override
    {
        calls.push_back("TrendWindow " + std::to_string(all24Hours) + " " + std::to_string(startHour));
    }
    // Calls in the order they came, each as text with its arguments, so a test can check both the
    // target and the order.
    std::vector<std::string> calls;
};

class StripTest : public ::testing::Test {
protected:
    // The strip returned belongs to view.objects, as does the panel kept in the fixture; another
    // Show puts new ones in their place, so take the pointers afresh after it.
    CScrollBarControl* Show(ScreenMode mode)
    {
        const int value = ScreenModeValue(mode);
        const std::string layout = scratch.file("screen.cfg");
        // The unnamed stream closes at the end of this statement, so the layout is on disk before
        // the display manager is given its path.
        std::ofstream(layout) << FormatScreenLayout(BuiltInScreenLayout(value));
        // The view's size is handed over here, so a test that wants another size resizes the view
        // before it calls Show.
        view.objects.displayManager.Reset(
            std::make_unique<CDisplayManager>(layout, value, &view, view.size()));
        panel = static_cast<RecordingPanel*>(view.objects.panel.Reset(std::make_unique<RecordingPanel>()));
        panel->Create();
        auto* strip = static_cast<CScrollBarControl*>(
            view.objects.strip.Reset(std::make_unique<CScrollBarControl>(mode)));
        strip->Create();
        return strip;
    }
    void SetUp() override
    {
        view.resize(1024, 768);
        // Qt counts a child widget as visible only while its ancestors are shown, and the tests
        // below ask isVisible.
        view.show();
        settings = view.objects.settings.Reset(std::make_unique<CSettings>());
    }

    // Members are destroyed in reverse order: the view goes first, while the scratch folder and
    // the reporter still exist.
    testsupport::FakeReporter reporter;
    testsupport::ScratchDir scratch;
    testsupport::FakeViewHost view;
    CSettings* settings = nullptr;
    RecordingPanel* panel = nullptr;
};

TEST_F(StripTest, LiesOverTheStripPaneOfItsScreen)
{
    struct Case {
        ScreenMode mode;
        int pane;
    } cases[] = {{ScreenMode::FullDisclosure, 2},
                 {ScreenMode::OneMinuteFromReview, 2},
                 {ScreenMode::BeatSelection, 2},
                 {ScreenMode::SimilarBeats, 30},
                 {ScreenMode::Review, 6}};
    // On a short screen the review's strip pane is lower than the bar: the
    // strip keeps the bar whole and rises over the pane above.
    for (const QSize size : {QSize(1024, 768), QSize(800, 480)}) {
        view.resize(size);
        for (const Case& c : cases) {
            CScrollBarControl* strip = Show(c.mode);
            const CanvasRect r = g_pDisplayManager->GetPaneWindowRect(c.pane);
            // The pane's bottom edge stays fixed: a pane lower than the least bar height gives a
            // top of bottom minus that height, above the pane's own top.
            const int high = std::max(r.Height(), CScrollBarControl::kLeastBarHeight);
            const std::string where =
                std::to_string(size.height()) + " " + std::to_string(ScreenModeValue(c.mode));
            EXPECT_EQ(strip->geometry(), QRect(r.left, r.bottom - high, r.Width(), high)) << where;
            // Five pixels of the strip stay free of the bar until that would push it under its
            // least height; a strip of just the least height is filled by the bar.
            EXPECT_EQ(strip->ScrollBar()->height(), std::max(high - 5, CScrollBarControl::kLeastBarHeight))
                << where;
            EXPECT_GE(strip->ScrollBar()->height(), CScrollBarControl::kLeastBarHeight) << where;
            EXPECT_EQ(strip->HoursButton()->isVisible(), c.mode == ScreenMode::Review);
            // QRect::right() is left + width - 1, so the last column inside the strip is width() -
            // 1.
            EXPECT_LE(strip->HoursButton()->geometry().right(), strip->width() - 1) << where;
            EXPECT_EQ(g_pScrollBarControl, strip);
        }
    }
}

TEST_F(StripTest, SimilarBeatsThumbAtTheEndShowsTheLastPageAndTellsTheCount)
{
    CScrollBarControl* strip = Show(ScreenMode::SimilarBeats);
    strip->SetPosition(0, 5);
    strip->ScrollBar()->setSliderPosition(DoubleScrollRange::kSteps);
    // One call in all: setting the position told the panel nothing, moving the slider told it
    // once.
    ASSERT_EQ(panel->calls.size(), 1u);
    // Pages count from 0 in the call, so the end of a range of five is page 4, while the tooltip
    // shows 5.
    EXPECT_EQ(panel->calls[0], "ScrollTo 4");
    EXPECT_EQ(strip->ScrollBar()->toolTip(), "5");
    // Line steps go to the panel; the bar does not move by itself.
    const int thumb = strip->ScrollBar()->value();
    strip->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(panel->calls.back(), "Previous");
    EXPECT_EQ(strip->ScrollBar()->value(), thumb);
}

TEST_F(StripTest, AnEmptyRangeLeavesABarWithoutAThumb)
{
    CScrollBarControl* strip = Show(ScreenMode::FullDisclosure);
    strip->SetPosition(0, 0);
    EXPECT_EQ(strip->ScrollBar()->maximum(), 0);
    strip->SetPosition(3, 10);
    EXPECT_EQ(strip->ScrollBar()->maximum(), DoubleScrollRange::kSteps);
    // Multiplying first matters in integers: 3 / 10 alone would be 0.
    EXPECT_EQ(strip->ScrollBar()->value(), 3 * DoubleScrollRange::kSteps / 10);
}

TEST_F(StripTest, ReviewStepsAndTogglesTheTrendWindowKeptInTheSettings)
{
    settings->SetTrendWindow(0, 5);
    CScrollBarControl* strip = Show(ScreenMode::Review);
    EXPECT_EQ(strip->HoursButton()->text(), "24Hrs");
    EXPECT_TRUE(strip->ScrollBar()->isEnabled());
    // A 12-hour window within 24 hours can start at hours 0 to 12, so start hour 5 lies at 5/12 of
    // the bar.
    EXPECT_EQ(strip->ScrollBar()->value(), 5 * DoubleScrollRange::kSteps / 12);
    // One line step is one hour: the panel, the settings and the thumb all go from 5 to 6.
    strip->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(panel->calls.back(), "TrendWindow 0 6");
    int startHour = 0;
    EXPECT_EQ(settings->GetTrendWindow(startHour), 0);
    EXPECT_EQ(startHour, 6);
    EXPECT_EQ(strip->ScrollBar()->value(), 6 * DoubleScrollRange::kSteps / 12);

    // Showing all 24 hours sets the start hour to 0, and the second click comes back to hour 0,
    // not to the 6 from before.
    strip->HoursButton()->click();
    EXPECT_EQ(strip->HoursButton()->text(), "12 Hrs");
    EXPECT_FALSE(strip->ScrollBar()->isEnabled());
    EXPECT_EQ(panel->calls.back(), "TrendWindow 1 0");
    EXPECT_EQ(settings->GetTrendWindow(startHour), 1);
    strip->HoursButton()->click();
    EXPECT_EQ(strip->HoursButton()->text(), "24Hrs");
    EXPECT_TRUE(strip->ScrollBar()->isEnabled());
    EXPECT_EQ(panel->calls.back(), "TrendWindow 0 0");

    strip->HideForHrv(1);
    EXPECT_FALSE(strip->ScrollBar()->isVisible());
    EXPECT_FALSE(strip->HoursButton()->isVisible());
    strip->HideForHrv(0);
    EXPECT_TRUE(strip->ScrollBar()->isVisible());
}

TEST_F(StripTest, AStripMadeWhileAllTwentyFourHoursShowStartsDisabled)
{
    // Set before Show, so the strip has to take up this state while it is being made, without a
    // click.
    settings->SetTrendWindow(1, 0);
    CScrollBarControl* strip = Show(ScreenMode::Review);
    EXPECT_EQ(strip->HoursButton()->text(), "12Hrs");
    EXPECT_FALSE(strip->ScrollBar()->isEnabled());
}

} // namespace
