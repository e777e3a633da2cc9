// The enable rules of the menus, as a table of (screen, state, item) ->
// enabled, checked against the menu the view puts on the frame.
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WorkingFolder.h"
#include "app/CMainFrame.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "app/CommandRules.h"
#include "app/MainMenu.h"
#include "host/Globals.h"
#include "platform/qt/CBitmapButton.h"
#include "support/ScratchDir.h"

namespace {

// One row per command: the screens (0 to 10) on which it is enabled, as the
// menu table gives them; print is off on the download screen as well.
struct Row {
    int id;
    const char* name;
    const char* enabledOn; // eleven characters, 'E' enabled, '.' disabled
};

// The position in the string is the screen's number: Print, "..E...E..EE", is enabled on screens
// 2, 6, 9 and 10. A new screen needs one more character in every row, because the test indexes the
// strings up to kScreenModeCount.
const Row kRows[] = {
    {kIdFileNew, "Download Test", "E.........."},
    {kIdReviewTest, "Review Test", "E.........."},
    {kIdReanalyseTest, "ReAnalyse Test", "E........E."},
    {kIdFilePrint, "Print", "..E...E..EE"},
    {kIdFilePrintPreview, "Print Preview", "..E...E..EE"},
    {kIdSaveTestForBackup, "Save Test For Backup", ".........E."},
    {kIdReviewSavedTest, "Review saved test", "E.........."},
    {kIdDownloadFromPenDrive, "Download Test From PenDrive", "E.........."},
    {kIdAppExit, "Exit", "E.........."},
    {kIdPatientDetails, "Patient Details", ".EEEEEEEEEE"},
    {kIdSummaryReport, "Summary Report", "....EE...EE"},
    {kIdMarkedPagesList, "Marked Pages List", ".EEEEEEEEEE"},
    {kIdMarkedNoisyData, "Marked Noisy Data", ".........E."},
    {kIdDemo, "Demo", "E.........."},
    {kIdHrvReport, "HRV report", ".........E."},
    {kIdConfigure, "Configure", "E........E."},
    {kIdAppAbout, "About", "EEEEEEEEEEE"},
};

class CommandRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PrepareWorkingFolder(m_dir.path(), true));
        // Set before InitInstance, so that the image folder is known by the time the program's
        // windows are made.
        CBitmapButton::SetImageFolder(QString::fromStdString((m_dir.path() / "bitmaps").string()));
        ASSERT_TRUE(theApp.InitInstance({}));
    }
    void TearDown() override
    {
        // theApp is shared by all tests in the program, so the screen a test ended on must not
        // carry over into the next.
        theApp.SetScreenMode(ScreenMode::Idle);
        theApp.ExitInstance();
    }

    // The guard below takes its path from this folder, so the order of the two declarations
    // matters.
    testsupport::ScratchDir m_dir;
    testsupport::CurrentDirGuard m_cd{m_dir.path()};
};

TEST_F(CommandRulesTest, EveryItemOnEveryScreenAsTheMenuShowsIt)
{
    COndrimaView* view = theApp.View();
    for (int screen = 0; screen < kScreenModeCount; ++screen) {
        theApp.SetScreenMode(static_cast<ScreenMode>(screen));
        // Screen 0 gets the main menu put back; on the others the menu is only updated for the new
        // screen.
        if (screen == 0)
            view->RestoreMainMenu();
        else
            view->UpdateMenu();
        for (const Row& row : kRows) {
            SCOPED_TRACE(std::string(row.name) + " on screen " + std::to_string(screen));
            const bool expected = row.enabledOn[screen] == 'E';
            // Looked up on the frame's own menu bar after every change of screen, so a correct
            // menu that never reached the frame would not pass.
            QAction* shown = FindCommand(theApp.MainFrame()->menuBar(), row.id);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->isEnabled(), expected);
        }
    }
}

TEST_F(CommandRulesTest, DemoAndHrvReportCarryTheirChecks)
{
    COndrimaView* view = theApp.View();
    QAction* demo = FindCommand(g_pMainMenu, kIdDemo);
    ASSERT_NE(demo, nullptr);
    EXPECT_FALSE(demo->isChecked());
    // The command toggles: the first run switches the demo on and the second switches it off
    // again. The action is looked up anew each time instead of relying on the earlier pointer.
    view->OnCommand(kIdDemo);
    EXPECT_TRUE(view->IsDemo());
    EXPECT_TRUE(FindCommand(g_pMainMenu, kIdDemo)->isChecked());
    view->OnCommand(kIdDemo);
    EXPECT_FALSE(FindCommand(g_pMainMenu, kIdDemo)->isChecked());

    // HRV report: checked and disabled while its pages show.
    theApp.SetScreenMode(ScreenMode::Review);
    // Setting the screen mode is followed by an explicit update, which applies the rules for the
    // Review screen to the menu.
    view->UpdateMenu();
    QAction* hrv = FindCommand(g_pMainMenu, kIdHrvReport);
    EXPECT_TRUE(hrv->isEnabled());
    EXPECT_FALSE(hrv->isChecked());
    view->OnCommand(kIdHrvReport);
    EXPECT_TRUE(view->IsHrvReport());
    EXPECT_FALSE(hrv->isEnabled());
    EXPECT_TRUE(hrv->isChecked());
    // No update is asked for here, so the setter itself has to bring the item back to enabled and
    // unchecked.
    view->SetHrvReport(false);
    EXPECT_TRUE(hrv->isEnabled());
    EXPECT_FALSE(hrv->isChecked());
    // A command whose rule says no on the screen is not run.
    theApp.SetScreenMode(ScreenMode::Review);
    // The demo was left switched off above, so a command that ran despite its rule would toggle it
    // on and be noticed.
    view->OnCommand(kIdDemo);
    EXPECT_FALSE(view->IsDemo());
}

TEST_F(CommandRulesTest, TheClassificationMenuOffersNothing)
{
    CommandState state;
    state.screen = ScreenMode::TemplateClassification;
    // The rule is first asked directly with a bare state, then the menu actually shown is checked:
    // a single entry, and that one disabled.
    EXPECT_FALSE(IsCommandEnabled(kIdClassificationExit, state));
    theApp.View()->ShowTemplateClassification(0);
    ASSERT_EQ(g_pMainMenu->actions().size(), 1);
    EXPECT_FALSE(g_pMainMenu->actions().front()->isEnabled());
}

} // namespace
