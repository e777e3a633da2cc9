// The review panel on a stand-in view over a crafted test: trend and HRV
// pages, the event lists, the commands, and the ST median editor writing
// only the record it should.
#include <QComboBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

#include "ReviewPanelHost.h"
#include "data/COndrimaDoc.h"
#include "data/Globals.h"
#include "host/Globals.h"
#include "panels/CReviewControlPanel.h"
#include "panels/CZoomMedian.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/DeltaSpinButton.h"
#include "platform/qt/PaneHost.h"

namespace {

using testsupport::CraftedRecord;
using testsupport::CraftedReviewTest;
using testsupport::ModalDriver;
using testsupport::ReviewPanelHost;
using Panel = CReviewControlPanel;

// Two hours from 23:45: the heart rate highest in the first minute, channel 1
// raised most in minute 33, nothing below 0, no arrhythmia events.
void TwoHours(int r, CraftedRecord& rec)
{
    // Ten records make a minute, so r / 10 is the minute. Channel 1 is raised through minutes 30
    // to 39, with 8 in minute 33 against 6 around it, so the largest level has one clear place.
    // The lowest has none, as nothing goes below 0.
    rec.hr = r / 10 == 0 ? 150 : 72;
    if (r / 10 >= 30 && r / 10 < 40)
        rec.stCounts[0] = r / 10 == 33 ? 8 : 6;
}

class ReviewPanelTest : public ::testing::Test {
protected:
    // Declared before host, so it is destroyed after it: the panel and its view go while the test
    // data they use still exists.
    CraftedReviewTest test{1200, TwoHours, CDateTime(23, 45, 0, 14, 3, 2024, 0)};
    std::unique_ptr<ReviewPanelHost> host;
    Panel* panel = nullptr;

    // Not done in SetUp, because some tests must add to the document before the panel is built.
    void Open()
    {
        host = std::make_unique<ReviewPanelHost>(test, ScreenMode::Review);
        panel = host->MakePanel<Panel>();
    }
    testsupport::FakeViewHost& View() { return host->view; }
    CBitmapButton* Button(int id) { return panel->Button(id); }
    std::vector<QString>& Messages() { return View().messages; }
};

TEST_F(ReviewPanelTest, TrendPagesStopAtTheirEndsAndKeepTheirPageInTheSettings)
{
    Open();
    EXPECT_EQ(g_pReviewPanel, panel);
    EXPECT_EQ(panel->Pages().TrendPage(), 1);
    EXPECT_FALSE(Button(Panel::kIdPrevious)->isEnabled());
    // Trend pages count from 1, and a step past either end is ignored.
    panel->PreviousTrendPage();
    EXPECT_EQ(panel->Pages().TrendPage(), 1);
    QTest::mouseClick(Button(Panel::kIdNext), Qt::LeftButton);
    // The button and the key each turn one page, 1 to 2 to 3, and 3 is the last.
    QTest::keyClick(panel, Qt::Key_Right);
    EXPECT_EQ(panel->Pages().TrendPage(), 3);
    EXPECT_EQ(g_pSettings->GetTrendPage(), 3);
    EXPECT_FALSE(Button(Panel::kIdNext)->isEnabled());
    EXPECT_TRUE(Button(Panel::kIdPrevious)->isEnabled());
    panel->NextTrendPage();
    EXPECT_EQ(panel->Pages().TrendPage(), 3);
    // The strip's window: 12 hours from hour 7.
    panel->SetTrendWindow(0, 7);
    // The first argument of SetTrendWindow is the 24-hour choice, the second the start hour.
    EXPECT_EQ(panel->IsAll24Hours(), 0);
    EXPECT_EQ(panel->TrendStartHour(), 7);
}

TEST_F(ReviewPanelTest, HrvPagesTakeTheScreenAndBackReturnsToTheTrendPageOfTheSettings)
{
    Open();
    // A plain page scroll strip over pane 6, as the screen switch makes it.
    auto* strip = new CControlPanel(141, 6);
    View().objects.strip.Reset(std::unique_ptr<CControlPanel>(strip));
    strip->Create();
    // The settings say page 2 while the panel still stands on page 1. After Back the page must be
    // 2, which shows that it comes from the settings and not from what the panel had before.
    g_pSettings->SetTrendPage(2);
    View().hrvReport = true;
    panel->ShowHrvReport(true);

    EXPECT_TRUE(panel->Pages().IsHrvMode());
    EXPECT_EQ(panel->Pages().HrvPage(), 1);
    // These commands act on the trend or the recording behind the report, so they are off while
    // the report is up.
    for (int id :
         {Panel::kIdViewEcg, Panel::kIdViewMedians, Panel::kIdReAnalyzeTest, Panel::kIdViewArrhythmia,
          Panel::kIdEditTemplates, Panel::kIdMarkNoise, Panel::kIdEditMaxMedian, Panel::kIdEditMinMedian})
        EXPECT_FALSE(Button(id)->isEnabled()) << id;
    EXPECT_FALSE(panel->PatientEvents()->isEnabled());
    EXPECT_FALSE(panel->StandardEventList()->isEnabled());
    // Back takes the place of Exit while the report shows; the two swap again at the end.
    EXPECT_TRUE(Button(Panel::kIdBack)->isVisible());
    EXPECT_FALSE(Button(Panel::kIdExit)->isVisible());
    EXPECT_FALSE(strip->isVisible());
    EXPECT_FALSE(Button(Panel::kIdPrevious)->isEnabled());
    // The page lies over the whole client area, under the panel.
    ASSERT_NE(panel->HrvSurface(), nullptr);
    EXPECT_TRUE(panel->HrvSurface()->isVisible());
    EXPECT_EQ(panel->HrvSurface()->geometry(), View().rect());
    const QImage& page = panel->HrvSurface()->Image();
    // Counts the pixels that differ from the background, so that a blank page fails without tying
    // the test to an exact picture.
    int drawn = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            drawn += Colour(page.pixel(x, y)) != PaneBackgroundColour;
    EXPECT_GT(drawn, 1000);

    // The arrows step the HRV pages, never the trend page.
    QTest::keyClick(panel, Qt::Key_Right);
    QTest::keyClick(panel, Qt::Key_Right);
    QTest::keyClick(panel, Qt::Key_Right);
    QTest::keyClick(panel, Qt::Key_Right);
    EXPECT_EQ(panel->Pages().HrvPage(), 4);
    EXPECT_FALSE(Button(Panel::kIdNext)->isEnabled());
    EXPECT_EQ(panel->Pages().TrendPage(), 1);
    EXPECT_EQ(g_pSettings->GetTrendPage(), 2);

    // Back has to undo each change of the report mode: the view's flag, the strip, the surface,
    // the commands and the buttons.
    QTest::mouseClick(Button(Panel::kIdBack), Qt::LeftButton);
    EXPECT_FALSE(panel->Pages().IsHrvMode());
    EXPECT_EQ(panel->Pages().TrendPage(), 2);
    EXPECT_FALSE(View().hrvReport);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_FALSE(panel->HrvSurface()->isVisible());
    EXPECT_TRUE(Button(Panel::kIdViewEcg)->isEnabled());
    EXPECT_TRUE(Button(Panel::kIdExit)->isVisible());
    EXPECT_FALSE(Button(Panel::kIdBack)->isVisible());
}

TEST_F(ReviewPanelTest, PatientEventsGoToTheirMinuteWhenTheRecordingHoldsIt)
{
    // 1 h 30 m 20 s after 23:45; past the end of the two hours; and the first minute.
    for (int mark : {542'000, 800'000, 100})
        test.doc.AddEventMark(mark);
    // The list is filled from the marks already in the document, so they are added before the
    // panel opens.
    Open();
    QComboBox* list = panel->PatientEvents();
    // The heading and the three marks, in the order they were added.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->itemText(0), "Select Event");
    // 542000 samples are 90 minutes and 20 seconds, and 23:45 plus that passes midnight to 01:15.
    EXPECT_EQ(list->itemText(1), "01:15");
    EXPECT_EQ(list->itemText(3), "23:45");

    // A key on the list pages the screen and leaves the list as it was.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(View().switches.empty());

    // The mark at 800000 is more than 133 minutes in, but the recording holds 120, so there is a
    // message and no switch.
    list->setCurrentIndex(2);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "ECG of the selected event not present");
    EXPECT_TRUE(View().switches.empty());
    // The heading is not an event; choosing it only asks for one.
    list->setCurrentIndex(0);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], "Select an event ");
    list->setCurrentIndex(1);
    ASSERT_EQ(View().switches.size(), 1u);
    EXPECT_EQ(View().switches[0], "ShowOneMinuteFromReview");
    // The position is the start of the minute, 540000, and not the mark's own 542000.
    EXPECT_EQ(g_pSettings->GetCurrentPosition(), 90 * 6000);
}

TEST_F(ReviewPanelTest, StandardEventsNotDetectedAreToldAndTheListGoesBack)
{
    Open();
    QComboBox* list = panel->StandardEventList();
    // The heading and twelve events.
    ASSERT_EQ(list->count(), 13);
    EXPECT_EQ(list->itemText(0), "Standard Events");
    EXPECT_EQ(list->itemText(12), "Max -ve delta ST Ch3");
    list->setCurrentIndex(4); // "Longest Pause": none
    // Exactly one message: setting the list back to its heading must not raise another.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "This event is not detected");
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(View().switches.empty());
    list->setCurrentIndex(7); // "Max +ve delta ST Ch1": minute 33
    ASSERT_EQ(View().switches.size(), 1u);
    EXPECT_EQ(g_pSettings->GetStandardEvent(), 7);
    // The event goes to the start of its minute, 198000, though its record is the last of that
    // minute.
    EXPECT_EQ(g_pSettings->GetCurrentPosition(), 33 * 6000);
}

TEST_F(ReviewPanelTest, SummaryBoxesShowClockTimes)
{
    Open();
    // Collects the text drawn while it exists, so it has to be in place before the drawing call.
    CanvasTextLog log;
    panel->DrawStandardEventSummary();
    // The highest rate ends the first minute: 23:46.
    bool found = false;
    for (const CanvasTextRecord& r : log.records)
        found = found || r.text == "23 : 46";
    EXPECT_TRUE(found);
}

TEST_F(ReviewPanelTest, CommandsOfTheRow)
{
    Open();
    QTest::mouseClick(Button(Panel::kIdViewEcg), Qt::LeftButton);
    EXPECT_EQ(View().interactionMode, InteractionMode::PickTrendMinute);
    QTest::mouseClick(Button(Panel::kIdMarkNoise), Qt::LeftButton);
    EXPECT_EQ(View().interactionMode, InteractionMode::MarkNoisyPeriod);
    // The button stays off while the view is marking a period, until EnableMarkNoise is called.
    EXPECT_FALSE(Button(Panel::kIdMarkNoise)->isEnabled());
    panel->EnableMarkNoise();
    EXPECT_TRUE(Button(Panel::kIdMarkNoise)->isEnabled());

    // No events of any type: no viewer.
    QTest::mouseClick(Button(Panel::kIdViewArrhythmia), Qt::LeftButton);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "No Arrhythmias detected");

    for (const auto& [id, name] :
         std::vector<std::pair<int, QString>>{{Panel::kIdViewMedians, "ShowViewMedians"},
                                              {Panel::kIdEditTemplates, "ShowTemplateClassification(9)"},
                                              {Panel::kIdReAnalyzeTest, "ShowFullDisclosure(true)"}}) {
        // The same panel serves the three clicks, so the switch noted for the one before is
        // cleared first.
        View().switches.clear();
        QTest::mouseClick(Button(id), Qt::LeftButton);
        ASSERT_EQ(View().switches.size(), 1u);
        EXPECT_EQ(View().switches[0], name);
    }
}

TEST_F(ReviewPanelTest, ExitSavesTheTestDocument)
{
    Open();
    test.doc.MarkNoisyPeriod(3, 5);
    QTest::mouseClick(Button(Panel::kIdExit), Qt::LeftButton);
    ASSERT_EQ(View().switches.size(), 1u);
    EXPECT_EQ(View().switches[0], "ShowIdleScreen");
    // A second document reads the file back, which shows that the period reached the disk and not
    // only the open document.
    COndrimaDoc stored;
    ASSERT_TRUE(stored.OnOpenDocument(test.File("hol")));
    int starts[1440], ends[1440];
    ASSERT_EQ(stored.GetNoisyPeriods(starts, ends, nullptr), 1);
    EXPECT_EQ(starts[0], 3);
    EXPECT_EQ(ends[0], 5);
}

// The largest positive ST level ends minute 33: the editor's points go into
// record 339 and nowhere else, however the editor ends.
TEST_F(ReviewPanelTest, EditMaxMedianChangesOnlyTheRecordOfItsMinute)
{
    Open();
    const std::vector<std::uint8_t> before = test.TrendBytes();
    {
        // Set up before the click, because the editor is modal and the click returns only once it
        // has closed.
        ModalDriver<CZoomMedian> driver([](CZoomMedian& editor) {
            EXPECT_EQ(editor.Channel(), 0);
            // The points are E, J and post J, in the order of their bytes in the record.
            EXPECT_EQ(editor.Points(), (FiducialPoints{10, 20, 28}));
            editor.Spin(CZoomMedian::kIdJSpin)->RightArrow()->click();
            editor.Spin(CZoomMedian::kIdJSpin)->RightArrow()->click();
            // The moves are kept even when the editor is cancelled; the checks below expect them
            // in the file.
            editor.reject();
        });
        QTest::mouseClick(Button(Panel::kIdEditMaxMedian), Qt::LeftButton);
        ASSERT_EQ(driver.Runs(), 1);
    }
    const std::vector<std::uint8_t> after = test.TrendBytes();
    ASSERT_EQ(after.size(), before.size());
    // Minute 33 ends with record 33 * 10 + 9 = 339.
    const std::size_t at = test.RecordOffset(339);
    EXPECT_EQ(after[at + 1], 10);
    EXPECT_EQ(after[at + 2], 22);
    // Two steps moved J from 20 to 22, and post J went along from 28 to 30, so the distance of 8
    // between them is kept.
    EXPECT_EQ(after[at + 3], 30);
    // The expected file is the old one with these two bytes changed, so a stray write anywhere
    // else fails the comparison.
    std::vector<std::uint8_t> expected = before;
    expected[at + 2] = 22;
    expected[at + 3] = 30;
    EXPECT_TRUE(after == expected);
    EXPECT_EQ(g_pDataManager->TrendQueries().GetJPoint(339), 22);
    // The neighbouring record of the same minute keeps its old J point.
    EXPECT_EQ(g_pDataManager->TrendQueries().GetJPoint(338), 20);

    // Closed without a move: the file is not written at all.
    const ino_t inode = test.TrendInode();
    {
        ModalDriver<CZoomMedian> driver([](CZoomMedian& editor) { editor.accept(); });
        QTest::mouseClick(Button(Panel::kIdEditMaxMedian), Qt::LeftButton);
        ASSERT_EQ(driver.Runs(), 1);
    }
    // A save that replaces the file gives it a new inode, which a comparison of bytes alone would
    // miss.
    EXPECT_EQ(test.TrendInode(), inode);
    EXPECT_TRUE(test.TrendBytes() == after);
}

TEST_F(ReviewPanelTest, EditMinMedianWithoutANegativeLevelOpensNothing)
{
    Open();
    const ino_t inode = test.TrendInode();
    // No editor is expected here, but if one did open, the driver would close and count it instead
    // of leaving the test waiting.
    ModalDriver<CZoomMedian> driver([](CZoomMedian& editor) { editor.accept(); });
    QTest::mouseClick(Button(Panel::kIdEditMinMedian), Qt::LeftButton);
    // Gives an editor that was opened late the chance to appear before the runs are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.Runs(), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "This event is not detected");
    EXPECT_EQ(test.TrendInode(), inode);
}

} // namespace
