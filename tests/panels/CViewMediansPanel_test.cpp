// The medians panel on a stand-in view over a crafted test: the zoom with its
// messages, the channel, and fiducial edits reaching exactly the records of
// the edited median's interval.
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

#include "ReviewPanelHost.h"
#include "data/COndrimaDoc.h"
#include "data/Globals.h"
#include "host/Globals.h"
#include "panels/CViewMediansPanel.h"
#include "panels/CZoomMedian.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/CloseUpComboBox.h"
#include "platform/qt/DeltaSpinButton.h"

namespace {

using testsupport::CraftedRecord;
using testsupport::CraftedReviewTest;
using testsupport::ModalDriver;
using testsupport::ReviewPanelHost;
using Panel = CViewMediansPanel;

// Two hours; channel 2 stands 12 counts above E at Post J, the others level.
void TwoHours(int, CraftedRecord& rec)
{
    rec.stCounts[1] = 12;
}

class MediansPanelTest : public ::testing::Test {
protected:
    CraftedReviewTest test{1200, TwoHours};
    std::unique_ptr<ReviewPanelHost> host;
    Panel* panel = nullptr;

    void Open()
    {
        host = std::make_unique<ReviewPanelHost>(test, ScreenMode::Medians);
        panel = host->MakePanel<Panel>();
    }
    testsupport::FakeViewHost& View() { return host->view; }
    void Click(int id) { QTest::mouseClick(panel->Button(id), Qt::LeftButton); }
    // Opens slot k's median in the editor, which `act` ends.
    void Edit(int slot, std::function<void(CZoomMedian&)> act)
    {
        ModalDriver<CZoomMedian> driver(std::move(act));
        Click(Panel::kIdEditFiducialPoints);
        EXPECT_EQ(View().interactionMode, InteractionMode::PickMedianToEdit);
        panel->EditFiducialPoints(slot);
        EXPECT_EQ(driver.Runs(), 1);
    }
    // Records whose E, J and Post J differ from the crafted 10, 20, 28.
    std::vector<int> EditedRecords() const
    {
        std::vector<int> edited;
        const std::vector<std::uint8_t> bytes = test.TrendBytes();
        for (int r = 0; r < 1200; ++r) {
            const std::size_t at = test.RecordOffset(r);
            if (bytes[at + 1] != 10 || bytes[at + 2] != 20 || bytes[at + 3] != 28)
                edited.push_back(r);
        }
        return edited;
    }
};

std::vector<int> Range(int first, int last)
{
    std::vector<int> r;
    for (int i = first; i <= last; ++i)
        r.push_back(i);
    return r;
}

TEST_F(MediansPanelTest, ZoomInPicksAnIntervalAndStopsAtTheDeepestLevel)
{
    Open();
    EXPECT_EQ(g_pViewMediansPanel, panel);
    ASSERT_EQ(panel->Zoom().Levels(), 3);
    EXPECT_EQ(panel->SlotPosition(0), 119'862);
    EXPECT_EQ(panel->ChannelShown(), 0);

    Click(Panel::kIdZoomIn);
    EXPECT_EQ(View().interactionMode, InteractionMode::PickMedianToZoom);
    // Zoom Out before the pick gives the pick up; nothing changes.
    Click(Panel::kIdZoomOut);
    EXPECT_EQ(View().interactionMode, InteractionMode::None);
    ASSERT_EQ(View().messages.size(), 1u);
    EXPECT_EQ(View().messages[0], "Zoom Out Complete.");
    EXPECT_EQ(panel->Zoom().Level(), 0);

    Click(Panel::kIdZoomIn);
    panel->ZoomInto(3);
    EXPECT_EQ(panel->Zoom().Level(), 1);
    for (int k = 0; k < 6; ++k) {
        EXPECT_GT(panel->SlotPosition(k), 3 * 119'866);
        EXPECT_LE(panel->SlotPosition(k), 4 * 119'866);
    }
    Click(Panel::kIdZoomIn);
    panel->ZoomInto(0);
    EXPECT_EQ(panel->Zoom().Level(), 2);
    View().messages.clear();
    Click(Panel::kIdZoomIn);
    ASSERT_EQ(View().messages.size(), 1u);
    EXPECT_EQ(View().messages[0], "ZoomIn Complete.");
    EXPECT_EQ(panel->Zoom().Level(), 2);
    EXPECT_NE(View().interactionMode, InteractionMode::PickMedianToZoom);
    Click(Panel::kIdZoomOut);
    Click(Panel::kIdZoomOut);
    EXPECT_EQ(panel->Zoom().Level(), 0);
    EXPECT_EQ(panel->SlotPosition(0), 119'862);
}

TEST_F(MediansPanelTest, AnotherChannelReloadsTheSixMedians)
{
    Open();
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(panel->StValue(k), 0.0f);
        EXPECT_EQ(panel->MedianLength(k), 60);
        EXPECT_EQ(panel->Fiducials(k), (FiducialPoints{10, 20, 28}));
    }
    panel->ChannelList()->setCurrentIndex(1);
    panel->ChannelList()->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->ChannelShown(), 1);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(panel->StValue(k), 5.156f, 0.001f);
}

TEST_F(MediansPanelTest, AnEditReachesTheRecordsOfItsIntervalOnly)
{
    Open();
    // Slot 3 at level 0: from the record after slot 2's to slot 3's own.
    Edit(3, [](CZoomMedian& editor) {
        EXPECT_FALSE(editor.ChannelList()->isVisible());
        editor.Spin(CZoomMedian::kIdJSpin)->RightArrow()->click();
        editor.Spin(CZoomMedian::kIdJSpin)->RightArrow()->click();
        editor.accept();
    });
    const std::vector<int> slot3 = Range(359'598 / 600, 479'460 / 600 - 1);
    EXPECT_EQ(EditedRecords(), slot3);
    EXPECT_EQ(panel->Fiducials(3), (FiducialPoints{10, 22, 30}));
    EXPECT_EQ(g_pDataManager->TrendQueries().GetPostJPoint(slot3.back()), 30);

    // Cancelled after a move, or ended without one: the file is not written.
    const ino_t inode = test.TrendInode();
    Edit(1, [](CZoomMedian& editor) {
        editor.Spin(CZoomMedian::kIdESpin)->RightArrow()->click();
        editor.reject();
    });
    Edit(1, [](CZoomMedian& editor) { editor.accept(); });
    EXPECT_EQ(test.TrendInode(), inode);
    EXPECT_EQ(panel->Fiducials(1), (FiducialPoints{10, 20, 28}));

    // One level down, slot 0's interval starts at the zoomed interval, not at the recording's start.
    Click(Panel::kIdZoomIn);
    panel->ZoomInto(5);
    const int offset = 5 * 119'866;
    Edit(0, [](CZoomMedian& editor) {
        editor.Spin(CZoomMedian::kIdESpin)->LeftArrow()->click();
        editor.accept();
    });
    std::vector<int> expected = slot3;
    for (int r : Range((offset - offset % 6) / 600, panel->SlotPosition(0) / 600 - 1))
        expected.push_back(r);
    EXPECT_EQ(EditedRecords(), expected);
}

TEST_F(MediansPanelTest, BackSavesOnlyTestsOfOldFormats)
{
    Open();
    const auto holInode = [this] {
        struct stat st {};
        ::stat(test.File("hol").c_str(), &st);
        return st.st_ino;
    };
    const ino_t before = holInode();
    Click(Panel::kIdBack);
    EXPECT_EQ(holInode(), before);
    ASSERT_EQ(View().switches.size(), 1u);
    EXPECT_EQ(View().switches[0], "ShowReview");
    test.doc.m_fileVersion = 3.5f;
    panel->GoBack();
    EXPECT_NE(holInode(), before);
}

} // namespace
