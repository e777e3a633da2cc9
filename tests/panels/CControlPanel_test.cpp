/*
 * Checks the panel base class through two small subclasses, one that counts its page turns and one
 * that paints on itself. A fixture puts the counting panel on a fake view before each test. The
 * tests then send keys to the panel's children and read the counters, the combo's index and the
 * focus. The base class also gives out the current paging panel, which is the fixture's after
 * Create and null after Destroy.
 */
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "panels/CControlPanel.h"
#include "panels/ScreenPanels.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/Canvas.h"
#include "support/qt/FakeViewHost.h"

namespace {

// Counts the calls instead of paging, so that a test can tell one page turn from two for a single
// key press.
class PagingPanel : public CControlPanel {
public:
    PagingPanel() : CControlPanel(168) {}
    bool PagesWithArrowKeys() const override { return true; }
    void PreviousPage() override { ++previous; }
    void NextPage() override { ++next; }

    int previous = 0;
    int next = 0;
    int exits = 0;
    QComboBox* combo = nullptr;

protected:
    void OnInitDialog() override
    {
        CControlPanel::OnInitDialog();
        // The combo starts at index 1, with entries on both sides, so a key that moved it either
        // way would show. The button gets id 2 because that is the id Escape runs.
        combo = new QComboBox(this);
        combo->addItems({"10", "20", "30", "60"});
        combo->setCurrentIndex(1);
        CBitmapButton* exit = AddBitmapButton(2, "Exit", "Exit");
        exit->move(200, 0);
        connect(exit, &CBitmapButton::clicked, this, [this] { ++exits; });
    }
};

// A panel that draws on its own window, as the idle picture and the page
// counters do.
class DrawingPanel : public CControlPanel {
public:
    DrawingPanel() : CControlPanel(167) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        CControlPanel::paintEvent(event);
        WidgetCanvas canvas(this);
        canvas.FillRect({0, 0, 10, 10}, Rgb(0, 0, 128));
    }
};

class ControlPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_view = std::make_unique<testsupport::FakeViewHost>();
        m_view->resize(1000, 700);
        m_view->show();
        // Qt gives the keyboard focus only within the active window, and the focus checks below
        // depend on it.
        QApplication::setActiveWindow(m_view.get());
        m_panel = new PagingPanel;
        m_panel->Create();
    }
    // The panel is a Qt child of the view and is deleted with it, so m_panel must not be deleted
    // separately.
    void TearDown() override { m_view.reset(); }

    std::unique_ptr<testsupport::FakeViewHost> m_view;
    PagingPanel* m_panel = nullptr;
};

TEST_F(ControlPanelTest, LiesOverPaneZeroAsAChildOfTheView)
{
    EXPECT_EQ(m_panel->parentWidget(), m_view.get());
    EXPECT_EQ(m_panel->geometry(), CControlPanel::Pane0Rect());
    EXPECT_TRUE(m_panel->isVisible());
    EXPECT_EQ(CControlPanel::PagingPanel(), m_panel);
}

TEST_F(ControlPanelTest, ArrowKeysPageTheScreenAndLeaveTheComboAlone)
{
    m_panel->combo->setFocus();
    ASSERT_TRUE(m_panel->combo->hasFocus());
    QTest::keyClick(m_panel->combo, Qt::Key_Right);
    QTest::keyClick(m_panel->combo, Qt::Key_Right);
    QTest::keyClick(m_panel->combo, Qt::Key_Left);
    EXPECT_EQ(m_panel->next, 2);
    EXPECT_EQ(m_panel->previous, 1);
    // Two steps right and one left would be a net move, so an unchanged index shows the arrows did
    // not work the combo.
    EXPECT_EQ(m_panel->combo->currentIndex(), 1);
    // Other keys still reach the combo.
    QTest::keyClick(m_panel->combo, Qt::Key_Down);
    EXPECT_EQ(m_panel->combo->currentIndex(), 2);
}

TEST_F(ControlPanelTest, ArrowKeysPageOnceAndThenMoveTheFocusAsInAnyDialog)
{
    CBitmapButton* exit = m_panel->Button(2);
    exit->setFocusPolicy(Qt::StrongFocus);
    m_panel->combo->setFocus();
    QTest::keyClick(exit, Qt::Key_Left);
    // Paged once, although the press went on from the button to the panel.
    EXPECT_EQ(m_panel->previous, 1);
    EXPECT_EQ(m_panel->next, 0);
    exit->setFocus();
    QTest::keyClick(exit, Qt::Key_Left);
    EXPECT_EQ(m_panel->previous, 2);
    // The button passed the focus on.
    EXPECT_FALSE(exit->hasFocus());
    // The panel's font is the dialogs' 9-point "Arial".
    EXPECT_EQ(m_panel->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(m_panel->font().pointSize(), 9);
}

TEST_F(ControlPanelTest, EscapeRunsTheCancelIdButton)
{
    m_panel->combo->setFocus();
    QTest::keyClick(m_panel->combo, Qt::Key_Escape);
    EXPECT_EQ(m_panel->exits, 1);
    // A disabled button is not run by Escape: the count stays at 1.
    m_panel->Button(2)->setEnabled(false);
    QTest::keyClick(m_panel->combo, Qt::Key_Escape);
    EXPECT_EQ(m_panel->exits, 1);
}

TEST_F(ControlPanelTest, DrawingOnItsOwnWindowKeepsTheDialogColourAround)
{
    auto* panel = new DrawingPanel;
    panel->Create();
    const QImage shot = panel->grab().toImage();
    // (5, 5) lies inside the 10 by 10 rectangle; the other point is near the opposite corner,
    // which only the base class paints.
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(0, 0, 128));
    EXPECT_EQ(shot.pixelColor(shot.width() - 3, shot.height() - 3), QColor(212, 208, 200));
    panel->Destroy();
}

TEST_F(ControlPanelTest, DestroyedPanelHidesAtOnceAndGoesLater)
{
    QPointer<PagingPanel> panel = m_panel;
    m_panel->Destroy();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(CControlPanel::PagingPanel(), nullptr);
    // A deferred deletion waits for the event loop, which a test does not run, so it is delivered
    // by hand. The QPointer then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());
}

} // namespace
