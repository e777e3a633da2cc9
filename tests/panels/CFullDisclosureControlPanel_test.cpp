/*
 * Checks the screen that shows a recording in pages of 10 or 20 minutes. The PagingScreen helper
 * holds the document, the settings and a fake view, and its Show builds the panel for a mode. The
 * tests page by key, scroll strip or combo and compare the panel with the settings, the strip's
 * model and the display manager, which must agree. Positions are in samples, 6000 to the minute,
 * and GetPageCount gives the index of the last page rather than the number of pages.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "PagingScreen.h"
#include "host/Globals.h"
#include "panels/CFullDisclosureControlPanel.h"
#include "panels/CScrollBarControl.h"
#include "platform/qt/BitmapCheckBox.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/CloseUpComboBox.h"

namespace {

class FullDisclosure : public ::testing::Test {
protected:
    // The cast is unchecked and holds because this mode makes a panel of this type.
    CFullDisclosureControlPanel* Show()
    {
        return static_cast<CFullDisclosureControlPanel*>(screen.Show(ScreenMode::FullDisclosure));
    }
    // 90 minutes: ten-minute pages 0..8.
    PagingScreen screen{90};
};

TEST_F(FullDisclosure, PagesWithKeysAndTheStripAndKeepsThePageInTheSettings)
{
    CFullDisclosureControlPanel* panel = Show();
    ASSERT_EQ(g_pFullDisclosurePanel, panel);
    ASSERT_NE(g_pScrollBarControl, nullptr);
    EXPECT_EQ(panel->GetPage(), 0);
    EXPECT_EQ(panel->GetPageCount(), 8);
    EXPECT_EQ(g_pScrollBarControl->Model().Count(), 8);

    QTest::keyClick(panel->ChannelCombo(), Qt::Key_Right);
    EXPECT_EQ(panel->GetPage(), 1);
    // The key was sent to the combo, yet it paged the screen and left the channel alone.
    EXPECT_EQ(panel->ChannelCombo()->currentIndex(), 0);
    g_pScrollBarControl->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(panel->GetPage(), 2);
    EXPECT_EQ(g_pScrollBarControl->Model().Position(), 2);
    // A page step in the trough does nothing, and the thumb stays.
    const int thumb = g_pScrollBarControl->ScrollBar()->value();
    g_pScrollBarControl->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(panel->GetPage(), 2);
    EXPECT_EQ(g_pScrollBarControl->ScrollBar()->value(), thumb);
    // The thumb dragged to the right end: the last page.
    g_pScrollBarControl->ScrollBar()->setSliderPosition(DoubleScrollRange::kSteps);
    EXPECT_EQ(panel->GetPage(), 8);
    int minutes = 0, start = 0, channel = 0;
    screen.settings->GetFullDisclosurePage(minutes, start, channel);
    // A ten-minute page is 60000 samples, so page 8 starts at 480000.
    EXPECT_EQ(start, 8 * 60000);
    EXPECT_EQ(screen.settings->GetCurrentPosition(), 8 * 60000);
    // Already on the last page, so the call must leave it at 8.
    panel->NextPage();
    EXPECT_EQ(panel->GetPage(), 8);
    g_pScrollBarControl->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(panel->GetPage(), 7);
    // The strip gives the focus back to the view, so that the arrows keep paging.
    EXPECT_TRUE(screen.view.hasFocus() || !screen.view.isActiveWindow());
}

TEST_F(FullDisclosure, ThePageLengthChangesWhenTheListClosesAndKeepsTheStart)
{
    // Set before Show, because the panel takes its first page from the settings: 180000 / 60000 is
    // page 3.
    screen.settings->SetFullDisclosurePage(10, 3 * 60000, 1);
    CFullDisclosureControlPanel* panel = Show();
    EXPECT_EQ(panel->GetPage(), 3);
    EXPECT_EQ(panel->ChannelCombo()->currentIndex(), 1);
    panel->MinutesCombo()->setCurrentIndex(1);
    EXPECT_EQ(panel->GetPage(), 3) << "a selection alone does not page";
    panel->MinutesCombo()->hidePopup();
    QApplication::processEvents();
    // The start of 180000 falls in the second 20-minute page, 120000 to 239999, so the page is 1.
    // The 90 minutes now make pages 0 to 4. The stored start stays at 180000 and is not pulled
    // back to the start of page 1.
    EXPECT_EQ(panel->GetPage(), 1);
    EXPECT_EQ(panel->GetPageCount(), 4);
    EXPECT_EQ(g_pDisplayManager->RowsPerPage(), 20);
    int minutes = 0, start = 0, channel = 0;
    screen.settings->GetFullDisclosurePage(minutes, start, channel);
    EXPECT_EQ(minutes, 20);
    EXPECT_EQ(start, 3 * 60000);
    EXPECT_EQ(g_pScrollBarControl->Model().Position(), 1);
}

TEST_F(FullDisclosure, MarkingIsKeptPerPageLengthAndTheHundredAndFirstIsRefused)
{
    CFullDisclosureControlPanel* panel = Show();
    panel->MarkPageCheck()->click();
    CPage* pages = screen.doc.GetMarkedPages();
    ASSERT_EQ(pages->GetCount(), 1);
    EXPECT_GE(pages->FindPage(CPage::kFullDisclosurePage, 0, 0, "", 10), 0);
    EXPECT_FALSE(screen.FileBytes("hol").empty()) << "the test is saved at once";
    // At 20 minutes a page the same start is not marked.
    screen.settings->SetFullDisclosurePage(20, 0, 0);
    // The settings were changed behind the panel's back; DrawPage brings the check box in line
    // with them.
    panel->DrawPage();
    EXPECT_FALSE(panel->MarkPageCheck()->isChecked());
    screen.settings->SetFullDisclosurePage(10, 0, 0);
    panel->DrawPage();
    EXPECT_TRUE(panel->MarkPageCheck()->isChecked());
    panel->MarkPageCheck()->click();
    EXPECT_EQ(pages->GetCount(), 0);

    for (int i = 0; i < CPage::kMaxPages; ++i)
        pages->AddOneMinutePage(i * 6000, 0);
    // The list is full of one-minute pages, and the ten-minute page on show is not among them. The
    // click therefore tries to add a page and does not unmark one.
    panel->MarkPageCheck()->click();
    EXPECT_FALSE(panel->MarkPageCheck()->isChecked());
    EXPECT_EQ(pages->GetCount(), 100);
    ASSERT_EQ(screen.view.messages.size(), 1u);
    EXPECT_EQ(
        screen.view.messages[0],
        "Maximum 100 pages can be marked for printing.\nPlease delete few pages and then mark new page");
}

TEST_F(FullDisclosure, HeaderAndRowReadOut)
{
    CFullDisclosureControlPanel* panel = Show();
    auto texts = TextsDrawn([&] { panel->NextPage(); });
    // Page 1 starts ten minutes after 09:00. The header counts from one, so page 1 with last index
    // 8 reads "2 / 9".
    EXPECT_TRUE(Contains(texts, "Time : 09:10"));
    EXPECT_TRUE(Contains(texts, "2 / 9"));
    EXPECT_TRUE(Contains(TextsDrawn([&] { panel->ShowRowNumber(0); }), "Row No:  1 "));
    // Rows are passed from 0 and shown from 1; -1 stands for no row.
    EXPECT_TRUE(Contains(TextsDrawn([&] { panel->ShowRowNumber(-1); }), "Row No: -"));
    // Page 1 starts at minute 10 and each row is one minute, so row 3 is minute 13.
    EXPECT_EQ(panel->MinuteOfRow(3), 13);
}

TEST_F(FullDisclosure, ButtonsLeaveForBeatSelectionAndTheIdleScreen)
{
    CFullDisclosureControlPanel* panel = Show();
    panel->Button(CFullDisclosureControlPanel::kIdClassifyBeat)->click();
    panel->Button(CFullDisclosureControlPanel::kIdExit)->click();
    // The fake view only notes the switches, so the same panel can take both clicks.
    ASSERT_EQ(screen.view.switches.size(), 2u);
    EXPECT_EQ(screen.view.switches[0], "ShowBeatSelection");
    EXPECT_EQ(screen.view.switches[1], "ShowIdleScreen");
}

TEST_F(FullDisclosure, AnEmptyRecordingShowsOnePageWithoutSamples)
{
    PagingScreen empty(0);
    auto* panel = static_cast<CFullDisclosureControlPanel*>(empty.Show(ScreenMode::FullDisclosure));
    // Zero is also the last index of a single page, so next, previous and a jump to page 3 all
    // have to stay at 0.
    EXPECT_EQ(panel->GetPageCount(), 0);
    panel->NextPage();
    panel->PreviousPage();
    panel->ScrollToPage(3);
    EXPECT_EQ(panel->GetPage(), 0);
}

} // namespace

namespace {

TEST(FullDisclosurePanelGone, ItsCombosClosingOnTheWayOutLeaveTheNextScreenAlone)
{
    // A switch hides the panel, and a hidden combo reports its list closed
    // once control is back in the event loop: by then the next screen's
    // display manager is in place.
    PagingScreen screen(90);
    CControlPanel* panel = screen.Show(ScreenMode::FullDisclosure);
    ASSERT_EQ(g_pDisplayManager->RowsPerPage(), 10);
    panel->Destroy();
    screen.settings->SetFullDisclosurePage(20, 0, 0);
    // These values play the next screen and differ from the old panel's 10 rows and 10 minutes. A
    // late close report that was still acted on would show as a changed row count or page length.
    g_pDisplayManager->SetRowsPerPage(1);
    QApplication::processEvents();
    EXPECT_EQ(g_pDisplayManager->RowsPerPage(), 1);
    int minutes = 0, start = 0, channel = 0;
    screen.settings->GetFullDisclosurePage(minutes, start, channel);
    EXPECT_EQ(minutes, 20);
}

} // namespace
