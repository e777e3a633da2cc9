// The arrow keys on the main view page the screen through its panel.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "panels/CControlPanel.h"

namespace {

// Stands in for a real panel and only counts its page calls, so a key press forwarded by the view
// shows up as a change in the counters.
class PagingPanel : public CControlPanel {
public:
    PagingPanel() : CControlPanel(168) {}
    bool PagesWithArrowKeys() const override { return true; }
    void PreviousPage() override { ++previous; }
    void NextPage() override { ++next; }

    int previous = 0;
    int next = 0;
};

TEST(COndrimaViewKeys, ArrowKeysOnTheViewReachThePanelOnPagingScreens)
{
    auto view = std::make_unique<COndrimaView>();
    view->resize(1000, 700);
    view->show();
    QApplication::setActiveWindow(view.get());
    auto* panel = new PagingPanel;
    panel->Create();
    view->setFocus();
    // The pages field is the number of page calls one key press should cause on that screen.
    struct Case {
        ScreenMode screen;
        int pages;
    } cases[] = {{ScreenMode::Idle, 0},           {ScreenMode::Download, 0},
                 {ScreenMode::FullDisclosure, 1}, {ScreenMode::OneMinuteFromReview, 1},
                 {ScreenMode::Review, 1},         {ScreenMode::Medians, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ScreenModeValue(c.screen));
        theApp.SetScreenMode(c.screen);
        // The counters run on through the cases, so each case measures from here: Right and Left
        // together add 2 on Review and 0 on Idle, although the panel itself always agrees to page.
        const int before = panel->next + panel->previous;
        QTest::keyClick(view.get(), Qt::Key_Right);
        QTest::keyClick(view.get(), Qt::Key_Left);
        EXPECT_EQ(panel->next + panel->previous - before, 2 * c.pages);
    }
    theApp.SetScreenMode(ScreenMode::Idle);
}

} // namespace
