// The Configure sheet with its eight pages, run modally as the program runs
// it: what each page writes (byte images), what it shows when the sheet opens
// again, Cancel, the download speed written when its page is left, and the
// analysis of an open test run again after the prematurity page's OK.
#include "platform/qt/PropertySheetTabs.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "SettingsPageTest.h"
#include "patients/CConfigurationPanel.h"
#include "platform/qt/CloseUpComboBox.h"
#include "printing/PrnSettingsImage.h"
#include "support/qt/FakeViewHost.h"

namespace {

using namespace settingstest;
using Tab = CConfigurationPanel;

// Holds one sheet for the whole test and runs it as often as the test asks, so what one run leaves
// in the pages is there at the start of the next. Scripts act on the sheet from inside its modal
// loop; files can be compared both there and between runs.
class ConfigurationSheetTest : public SettingsPageTest {
protected:
    // Runs the sheet modally; `script` acts on it while it is on show. A
    // sheet the script leaves open is cancelled.
    int Run(const std::function<void()>& script)
    {
        // Shows that the script was reached; otherwise a sheet that closed at once would pass with
        // none of its checks made.
        bool ran = false;
        QTimer::singleShot(0, &sheet, [&] {
            ran = true;
            script();
            // Without this, exec() would never return after a script that leaves the sheet open.
            // That includes a failed ASSERT, which only returns from the script's lambda.
            if (sheet.isVisible())
                sheet.reject();
        });
        const int result = sheet.exec();
        EXPECT_TRUE(ran);
        return result;
    }
    // The user picks a tab; false when the page on show keeps the sheet there.
    bool Choose(int tab)
    {
        // The page on show can refuse to be left, so both are asked: the page must have changed
        // and the tab strip must mark the same tab.
        sheet.TabBar()->setCurrentIndex(tab);
        return sheet.GetActiveIndex() == tab && sheet.TabBar()->currentIndex() == tab;
    }
    // Replaces the whole text at once instead of sending keys.
    static void Type(QWidget& page, const char* id, const QString& text)
    {
        Child<QLineEdit>(page, id)->setText(text);
    }
    // Fills in the name and address, without which the hospital page does not let the user go to
    // another tab. The line break is a plain \n here and is expected as \r\n in the file.
    void FillHospital()
    {
        Type(sheet.HospitalPage(), "1000", "City Hospital");
        Child<QPlainTextEdit>(sheet.HospitalPage(), "1007")->setPlainText("1 Main St\nTown");
    }
    // Serves the hospital and the referrer page alike, as both are the same class in different
    // modes.
    static void AddDoctor(CHospitalConfiguration& page, const QString& name, const QString& designation)
    {
        Type(page, "1001", name);
        Type(page, "1002", designation);
        Child<QPushButton>(page, "1014")->click();
    }
    // Joins columns 1 and 2 of each row, giving for example "Dr A|MD"; column 0 is left out of the
    // comparison.
    static std::vector<std::string> DoctorRows(CHospitalConfiguration& page)
    {
        std::vector<std::string> rows;
        QTreeWidget* list = Child<QTreeWidget>(page, "1017");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows.push_back(
                (list->topLevelItem(i)->text(1) + "|" + list->topLevelItem(i)->text(2)).toStdString());
        return rows;
    }
    static bool ListHolds(QComboBox* list, const QString& text) { return list->findText(text) >= 0; }
    // The files in the test's folder.
    std::set<std::string> Files() const
    {
        // A set, so that two listings compare equal whatever order the folder is read in.
        // Subfolders are listed too.
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.insert(e.path().filename().string());
        return names;
    }

    CConfigurationPanel sheet;
};

// What each page is made to hold, and the file it then writes.
const Bytes kHospitalImage =
    Image().F(6.5f).S("City Hospital").I(1).S("Dr A").S("MD").S("1 Main St\r\nTown").b;
// Laid out like the doctors in the hospital file, a count and then two strings for each, but with
// no hospital name or address around them.
const Bytes kReferrerImage = Image().F(6.5f).I(1).S("Dr R").S("GP").b;
const Bytes kLabelsImage = Image().F(6.5f).I(1).S("Ectopic run").b;
const Bytes kCommentsImage = Image().F(6.5f).I(1).S("Sinus").S("Normal sinus rhythm.\r\nNo pauses.").b;
const Bytes kPauseImage = Image().F(6.5f).I(3).b;
// The bare percent as a four-byte integer, lowest byte first, without the leading float of the
// images above.
const Bytes kPrematurityImage = {35, 0, 0, 0};
// Choosing button 1062 gives 1 here; button 1061 gives 0.
const Bytes kDownloadImage = {1, 0, 0, 0};

// A PrnSettings.dat of the page's defaults with the gray band on.
Bytes PrintingImage()
{
    Bytes b = printtest::FirstSaveImage();
    // The gray band is the fourth int from the end.
    b[b.size() - 16] = 1;
    return b;
}

TEST_F(ConfigurationSheetTest, EightTabsInOrderOpeningOnHospitalDetails)
{
    ASSERT_EQ(sheet.GetPageCount(), Tab::kTabCount);
    Run([&] {
        EXPECT_EQ(sheet.windowTitle(), "");
        EXPECT_EQ(sheet.GetActiveIndex(), Tab::kHospitalTab);
        // Compared exactly, including the space at the end of "Prematurity of SVE " and "Pause
        // Time ".
        const char* texts[] = {"Hospital Details", "Printing details",      "Prematurity of SVE ",
                               "Labels List",      "Standard comment list", "Referring doctor details",
                               "Pause Time ",      "Download Speed"};
        ASSERT_EQ(sheet.TabBar()->count(), 8) << "no media drive tab";
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(sheet.TabText(i), texts[i]) << i;
        EXPECT_FALSE(sheet.HospitalPage().IsReferrerMode());
        EXPECT_TRUE(sheet.ReferrerPage().IsReferrerMode());
        // The media drive page exists as an object although the strip has no tab for it.
        EXPECT_EQ(sheet.MediaDrivePage().windowTitle(), "Media Drive");
        EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
        // Leaving the hospital tab needs its name and address.
        EXPECT_FALSE(Choose(Tab::kPrintingTab));
        // Taking the messages also empties the list, so a later count sees only what came after.
        EXPECT_EQ(TakeMessages().size(), 1u);
        FillHospital();
        EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
        EXPECT_TRUE(Choose(Tab::kPrintingTab));
        // Leaves the sheet on the printing tab, which gives the second run something to reset.
        sheet.reject();
    });
    EXPECT_TRUE(Files().empty());
    // Every run starts on the first tab again.
    Run([&] { EXPECT_EQ(sheet.GetActiveIndex(), Tab::kHospitalTab); });
}

// Ctrl+Tab and Ctrl+PageDown go to the next page, Ctrl+Shift+Tab and
// Ctrl+PageUp to the one before, round the strip, from wherever the focus is
// in the sheet; a page that keeps the tab keeps it from the keyboard too.
TEST_F(ConfigurationSheetTest, TheKeyboardChangesThePages)
{
    Run([&] {
        sheet.activateWindow();
        // Until the window is active there is no focus widget to send keys to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            // Sends the key to the widget that has the focus, so a field inside a page must let
            // the combination through to the sheet. The sheet itself gets it when nothing is
            // focused.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : static_cast<QWidget*>(&sheet), key, modifiers);
            return sheet.GetActiveIndex();
        };
        Child<QLineEdit>(sheet.HospitalPage(), "1000")->setFocus();
        EXPECT_EQ(press(Qt::Key_Tab, Qt::ControlModifier), Tab::kHospitalTab) << "the page wants its name";
        EXPECT_EQ(TakeMessages().size(), 1u);
        FillHospital();
        Child<QLineEdit>(sheet.HospitalPage(), "1000")->setFocus();
        // Each step starts from the tab of the one before. Qt reports Shift+Tab as Key_Backtab.
        // The last two steps go round the ends: back from tab 0 to the last tab, then forward to
        // tab 0 again.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int tab;
        } steps[] = {
            {Qt::Key_Tab, Qt::ControlModifier, Tab::kPrintingTab},
            {Qt::Key_PageDown, Qt::ControlModifier, 2},
            {Qt::Key_PageUp, Qt::ControlModifier, Tab::kPrintingTab},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, Tab::kHospitalTab},
            {Qt::Key_PageUp, Qt::ControlModifier, Tab::kTabCount - 1},
            {Qt::Key_Tab, Qt::ControlModifier, Tab::kHospitalTab},
        };
        for (const auto& s : steps) {
            EXPECT_EQ(press(s.key, s.modifiers), s.tab) << s.key;
            EXPECT_EQ(sheet.TabBar()->currentIndex(), s.tab);
        }
        EXPECT_TRUE(TakeMessages().empty());
        sheet.reject();
    });
}

TEST_F(ConfigurationSheetTest, EveryPageChangedAndAppliedWritesItsFileAndShowsItAgain)
{
    // Each page is changed while it is on show, and every Choose must succeed, so no page may
    // refuse the values entered here.
    Run([&] {
        FillHospital();
        AddDoctor(sheet.HospitalPage(), "Dr A", "MD");
        ASSERT_TRUE(Choose(Tab::kPrintingTab));
        sheet.PrintingPage().GrayBackgroundBox()->click();
        ASSERT_TRUE(Choose(Tab::kPrematurityTab));
        Type(sheet.PrematurityPage(), "1015", "35");
        ASSERT_TRUE(Choose(Tab::kLabelsTab));
        Type(sheet.LabelsPage(), "1001", "Ectopic run");
        Child<QPushButton>(sheet.LabelsPage(), "1002")->click();
        ASSERT_TRUE(Choose(Tab::kCommentsTab));
        Type(sheet.CommentsPage(), "1011", "Sinus");
        Child<QPlainTextEdit>(sheet.CommentsPage(), "1018")->setPlainText("Normal sinus rhythm.\nNo pauses.");
        Child<QPushButton>(sheet.CommentsPage(), "1007")->click();
        ASSERT_TRUE(Choose(Tab::kReferrerTab));
        AddDoctor(sheet.ReferrerPage(), "Dr R", "GP");
        ASSERT_TRUE(Choose(Tab::kPauseTimeTab));
        Child<QComboBox>(sheet.PauseTimePage(), "1054")->setCurrentIndex(3);
        ASSERT_TRUE(Choose(Tab::kDownloadSpeedTab));
        // This page is still on show when Apply is clicked, so its file has to come from Apply and
        // not from leaving the page.
        Child<QRadioButton>(sheet.DownloadSpeedPage(), "1062")->click();
        EXPECT_TRUE(TakeMessages().empty());

        ASSERT_TRUE(sheet.ApplyButton()->isEnabled());
        sheet.ApplyButton()->click();
        EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
        EXPECT_TRUE(sheet.isVisible()) << "Apply keeps the sheet open";
        EXPECT_EQ(FileBytes("Hospital.dat"), kHospitalImage);
        EXPECT_EQ(FileBytes("PrnSettings.dat"), PrintingImage());
        EXPECT_EQ(FileBytes("Prematurity.dat"), kPrematurityImage);
        EXPECT_EQ(FileBytes("LabelsEditor.dat"), kLabelsImage);
        EXPECT_EQ(FileBytes("StandardComments.dat"), kCommentsImage);
        EXPECT_EQ(FileBytes("Referrer.dat"), kReferrerImage);
        EXPECT_EQ(FileBytes("PauseTime.dat"), kPauseImage);
        EXPECT_EQ(FileBytes("DownloadSpeed.dat"), kDownloadImage);
        // Cancelling after Apply must not take the applied files back: the folder is listed, and
        // the sheet run again, only after this.
        sheet.reject();
    });
    const std::set<std::string> written = Files();
    // One file for each of the eight tabs and nothing else beside them.
    EXPECT_EQ(written.size(), 8u);

    // The sheet opens again: every page shows what its file holds; OK leaves the bytes as they are.
    Run([&] {
        EXPECT_EQ(Child<QLineEdit>(sheet.HospitalPage(), "1000")->text(), "City Hospital");
        EXPECT_EQ(Child<QPlainTextEdit>(sheet.HospitalPage(), "1007")->toPlainText(), "1 Main St\nTown");
        EXPECT_EQ(DoctorRows(sheet.HospitalPage()), std::vector<std::string>{"Dr A|MD"});
        ASSERT_TRUE(Choose(Tab::kPrintingTab));
        EXPECT_TRUE(sheet.PrintingPage().GrayBackgroundBox()->isChecked());
        ASSERT_TRUE(Choose(Tab::kPrematurityTab));
        EXPECT_EQ(Child<QLineEdit>(sheet.PrematurityPage(), "1015")->text(), "35");
        ASSERT_TRUE(Choose(Tab::kLabelsTab));
        EXPECT_TRUE(ListHolds(Child<CloseUpComboBox>(sheet.LabelsPage(), "1006"), "Ectopic run"));
        ASSERT_TRUE(Choose(Tab::kCommentsTab));
        EXPECT_TRUE(ListHolds(Child<CloseUpComboBox>(sheet.CommentsPage(), "1010"), "Sinus"));
        ASSERT_TRUE(Choose(Tab::kReferrerTab));
        EXPECT_EQ(DoctorRows(sheet.ReferrerPage()), std::vector<std::string>{"Dr R|GP"});
        ASSERT_TRUE(Choose(Tab::kPauseTimeTab));
        EXPECT_EQ(Child<QComboBox>(sheet.PauseTimePage(), "1054")->currentText(), "3.0");
        ASSERT_TRUE(Choose(Tab::kDownloadSpeedTab));
        EXPECT_TRUE(Child<QRadioButton>(sheet.DownloadSpeedPage(), "1062")->isChecked());
        // Loading a file sets the controls from code, and that must not count as a change by the
        // user. All pages have been on show by now, so every one is tested.
        for (int tab = 0; tab < Tab::kTabCount; ++tab)
            EXPECT_FALSE(sheet.GetPage(tab)->IsModified()) << tab << ": showing a page changes nothing";
        EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
        sheet.OkButton()->click();
    });
    // The same names as before: OK on an unchanged sheet adds no file and removes none.
    EXPECT_EQ(Files(), written);
    EXPECT_EQ(FileBytes("Hospital.dat"), kHospitalImage);
    EXPECT_EQ(FileBytes("PauseTime.dat"), kPauseImage);
    EXPECT_EQ(FileBytes("DownloadSpeed.dat"), kDownloadImage);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ConfigurationSheetTest, CancelWritesNothingAfterEveryTabWasChanged)
{
    Run([&] {
        FillHospital();
        // Starts at the second tab, since the hospital tab is on show already. Every page must be
        // visited because one that was never shown has nothing to write.
        for (int tab = Tab::kPrintingTab; tab < Tab::kTabCount; ++tab)
            ASSERT_TRUE(Choose(tab)) << tab;
        sheet.PrintingPage().GrayBackgroundBox()->click();
        Child<QComboBox>(sheet.PauseTimePage(), "1054")->setCurrentIndex(0);
        // The loop ended on this tab and the page is not left after the click, so no write on
        // leaving comes before Cancel.
        Child<QRadioButton>(sheet.DownloadSpeedPage(), "1062")->click();
        EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
        sheet.CancelButton()->click();
    });
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ConfigurationSheetTest, LeavingTheDownloadSpeedPageWritesItsFileAndCancelPutsItBack)
{
    // Each case runs twice, once ended by Cancel and once by OK, from the same file on disk.
    struct Case {
        const char* name;
        Bytes before; // empty: no file
        const char* chosen;
        Bytes written;
        std::deque<int> answers; // to the damage told and the question whether to replace it
    } cases[] = {
        {"no file", {}, "1062", kDownloadImage, {}},
        {"low speed, high chosen", kDownloadImage, "1061", {0, 0, 0, 0}, {}},
        {"damaged, replaced", {1, 0}, "1062", kDownloadImage, {kResultOk, kResultYes}},
    };
    for (const Case& c : cases) {
        DeleteFileAt("DownloadSpeed.dat");
        // Gives the hospital page its name and address, so the script can leave the first tab
        // without typing them.
        PutFile("Hospital.dat", kHospitalImage);
        if (!c.before.empty())
            PutFile("DownloadSpeed.dat", c.before);
        // Cancel comes first because it puts the file back, so the OK run starts from the same
        // state. The other way round, Cancel would start from the file OK had kept.
        for (const bool cancel : {true, false}) {
            // Set again for each run, since the damaged file is back in place when the second run
            // opens the page.
            reporter.answers = c.answers;
            Run([&] {
                ASSERT_TRUE(Choose(Tab::kDownloadSpeedTab));
                Child<QRadioButton>(sheet.DownloadSpeedPage(), c.chosen)->click();
                // With no file there are no bytes, so an empty expectation stands for "still not
                // there".
                EXPECT_EQ(FileBytes("DownloadSpeed.dat"), c.before)
                    << c.name << ": a click writes nothing yet";
                ASSERT_TRUE(Choose(Tab::kPauseTimeTab));
                EXPECT_EQ(FileBytes("DownloadSpeed.dat"), c.written) << c.name;
                if (cancel)
                    sheet.CancelButton()->click();
                else
                    sheet.OkButton()->click();
            });
            // Cancel leaves the file as the sheet found it; OK keeps what the page wrote.
            EXPECT_EQ(FileBytes("DownloadSpeed.dat"), cancel ? c.before : c.written) << c.name;
            // The byte comparison cannot tell a missing file from an empty one. Only Cancel in the
            // "no file" case must leave none behind: !true || !true is false.
            EXPECT_EQ(FileExists("DownloadSpeed.dat"), !cancel || !c.before.empty()) << c.name;
            // Drops what was told about the damaged file before the next run.
            TakeMessages();
        }
    }
}

// A file that cannot be written keeps the sheet open with what was typed: the
// user puts the folder right and presses OK again (or Cancel).
TEST_F(ConfigurationSheetTest, AFailedWriteKeepsTheSheetOpenWithWhatWasTyped)
{
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        bool rootToo; // permissions do not stop root
        std::function<void()> fail, mend;
    } cases[] = {
        {"a folder in the files' place", true,
         [] {
             // A folder of the same name stops the file from being written whatever the user's
             // rights, so this case runs for root too.
             fs::create_directory("Hospital.dat");
             fs::create_directory("PauseTime.dat");
         },
         [] {
             fs::remove("Hospital.dat");
             fs::remove("PauseTime.dat");
         }},
        {"a read-only working folder", false, [] { ::chmod(".", 0555); }, [] { ::chmod(".", 0755); }},
    };
    for (const auto& c : cases) {
        if (!c.rootToo && ::geteuid() == 0)
            continue;
        // Clears away what the case before saved, so that old files cannot satisfy the checks
        // below.
        for (const std::string& name : Files())
            fs::remove(name);
        c.fail();
        EXPECT_EQ(Run([&] {
                      FillHospital();
                      ASSERT_TRUE(Choose(Tab::kPauseTimeTab));
                      Child<QComboBox>(sheet.PauseTimePage(), "1054")->setCurrentIndex(3);
                      // The first failure must not stop the second page from being tried: two
                      // messages are expected, Hospital.dat first.
                      sheet.OkButton()->click();
                      const std::vector<std::string> told = TakeMessages();
                      ASSERT_EQ(told.size(), 2u) << c.what;
                      EXPECT_NE(told[0].find("Hospital.dat could not be saved"), std::string::npos)
                          << told[0];
                      EXPECT_NE(told[1].find("PauseTime.dat could not be saved"), std::string::npos)
                          << told[1];
                      // Asserted, since everything after it works on a sheet that is still open.
                      ASSERT_TRUE(sheet.isVisible()) << c.what;
                      EXPECT_EQ(sheet.GetActiveIndex(), Tab::kPauseTimeTab);
                      EXPECT_EQ(Child<QComboBox>(sheet.PauseTimePage(), "1054")->currentText(), "3.0");
                      EXPECT_EQ(Child<QLineEdit>(sheet.HospitalPage(), "1000")->text(), "City Hospital");
                      c.mend();
                      // Nothing is typed again: the second OK has to save what the pages kept
                      // through the failure.
                      sheet.OkButton()->click();
                  }),
                  QDialog::Accepted)
            << c.what;
        // A failed ASSERT in the script skips its mend(), and a folder left read-only would spoil
        // the following steps and the clean-up.
        if (HasFailure())
            c.mend();
        // The count is 0 because no doctor was added in this test.
        EXPECT_EQ(FileBytes("Hospital.dat"), Image().F(6.5f).S("City Hospital").I(0).S("1 Main St\r\nTown").b)
            << c.what;
        EXPECT_EQ(FileBytes("PauseTime.dat"), kPauseImage) << c.what;
        EXPECT_TRUE(TakeMessages().empty()) << c.what;
    }
}

// The download speed is written when its page is left: a speed that cannot be
// written keeps the page on show until it can.
TEST_F(ConfigurationSheetTest, ADownloadSpeedThatCannotBeWrittenKeepsItsPage)
{
    PutFile("Hospital.dat", kHospitalImage);
    // The folder takes the file's name, so the write on leaving the page fails.
    std::filesystem::create_directory("DownloadSpeed.dat");
    Run([&] {
        ASSERT_TRUE(Choose(Tab::kDownloadSpeedTab));
        Child<QRadioButton>(sheet.DownloadSpeedPage(), "1062")->click();
        // Refused, with the page and the strip's mark both back on the speed tab.
        EXPECT_FALSE(Choose(Tab::kPauseTimeTab));
        const std::vector<std::string> told = TakeMessages();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("DownloadSpeed.dat could not be saved"), std::string::npos) << told[0];
        std::filesystem::remove("DownloadSpeed.dat");
        // The button is not clicked again: the choice must still be waiting to be written after
        // the failed try.
        EXPECT_TRUE(Choose(Tab::kPauseTimeTab));
        EXPECT_EQ(FileBytes("DownloadSpeed.dat"), kDownloadImage);
    });
}

TEST_F(ConfigurationSheetTest, OkAfterTheFirstTabOnlyWritesOnlyHospitalDat)
{
    PutFile("DownloadSpeed.dat", kDownloadImage);
    EXPECT_EQ(Run([&] {
                  FillHospital();
                  sheet.OkButton()->click();
              }),
              QDialog::Accepted);
    // The pages that were not shown write no defaults either, so only the file put there
    // beforehand and the hospital's are found.
    EXPECT_EQ(Files(), (std::set<std::string>{"DownloadSpeed.dat", "Hospital.dat"}));
    EXPECT_EQ(FileBytes("Hospital.dat"), Image().F(6.5f).S("City Hospital").I(0).S("1 Main St\r\nTown").b);
    EXPECT_EQ(FileBytes("DownloadSpeed.dat"), kDownloadImage) << "never shown: not touched";
}

// A view whose analysis run notes the pause time file as it stands then.
class AnalysingView : public testsupport::FakeViewHost {
public:
    // Reads the file during the call, because after the sheet has closed it already holds the new
    // pause time.
    void CommitEditsAndReanalyse() override
    {
        FakeViewHost::CommitEditsAndReanalyse();
        Bytes b;
        ReadWholeFile("PauseTime.dat", b);
        pauseFileAtAnalysis.push_back(b);
    }
    std::vector<Bytes> pauseFileAtAnalysis;
};

TEST_F(ConfigurationSheetTest, PrematurityOkReanalysesAnOpenTestBeforeThePauseTimeIsWritten)
{
    PutFile("Hospital.dat", kHospitalImage);
    AnalysingView view;
    // The cases share one sheet and one folder, so each starts from the files the case before it
    // saved.
    struct Case {
        const char* name;
        ScreenMode screen;
        bool visitPrematurity;
        const char* typed; // null: as shown
        bool visitPause;
        std::size_t analyses;
    } cases[] = {
        {"review, prematurity visited, unchanged", ScreenMode::Review, true, nullptr, false, 1},
        {"review, prematurity not visited", ScreenMode::Review, false, nullptr, true, 0},
        {"idle screen", ScreenMode::Idle, true, "30", false, 0},
        {"review, both changed", ScreenMode::Review, true, "40", true, 1},
    };
    for (const Case& c : cases) {
        view.screen = c.screen;
        view.switches.clear();
        // Emptied for each case, so that entry 0 below belongs to this case's analysis.
        view.pauseFileAtAnalysis.clear();
        // Read before the sheet runs. For the last case this is the file the second case wrote.
        const Bytes pauseBefore = FileBytes("PauseTime.dat");
        Run([&] {
            if (c.visitPrematurity) {
                ASSERT_TRUE(Choose(Tab::kPrematurityTab));
                if (c.typed)
                    Type(sheet.PrematurityPage(), "1015", c.typed);
            }
            if (c.visitPause) {
                ASSERT_TRUE(Choose(Tab::kPauseTimeTab));
                QComboBox* pause = Child<QComboBox>(sheet.PauseTimePage(), "1054");
                // Picks entry 4, or 5 when 4 is already shown, so the choice is always a real
                // change and the file's bytes must differ afterwards.
                pause->setCurrentIndex(pause->currentIndex() == 4 ? 5 : 4);
            }
            sheet.OkButton()->click();
        });
        // Visiting the prematurity page is enough for an analysis on the review screen, even with
        // the percent unchanged. On the idle screen a new percent is saved without one.
        EXPECT_EQ(view.switches.size(), c.analyses) << c.name;
        if (c.analyses && c.visitPause) {
            ASSERT_EQ(view.pauseFileAtAnalysis.size(), 1u);
            EXPECT_EQ(view.pauseFileAtAnalysis[0], pauseBefore)
                << c.name << ": the old pause time is analysed";
            EXPECT_NE(FileBytes("PauseTime.dat"), pauseBefore) << c.name;
        }
    }
    // The 30 typed on the idle screen has been replaced by the last case's 40.
    EXPECT_EQ(FileBytes("Prematurity.dat"), (Bytes{40, 0, 0, 0}));

    // A percent the page refuses keeps the sheet open and analyses nothing.
    view.screen = ScreenMode::Review;
    view.switches.clear();
    Run([&] {
        ASSERT_TRUE(Choose(Tab::kPrematurityTab));
        Type(sheet.PrematurityPage(), "1015", "100");
        sheet.OkButton()->click();
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_FALSE(Choose(Tab::kLabelsTab));
        // One refusal from OK and one from the attempt to change the tab.
        EXPECT_EQ(TakeMessages().size(), 2u);
        sheet.CancelButton()->click();
    });
    EXPECT_TRUE(view.switches.empty());
    // Still the last accepted percent; neither the refused 100 nor Cancel touched the file.
    EXPECT_EQ(FileBytes("Prematurity.dat"), (Bytes{40, 0, 0, 0}));
}

// Every tab of the sheet on each screen the program serves: the sheet fits,
// and no text of the page on show is cut or leaves it. The pictures go to
// output/settings/Configure-<tab>-<w>x<h>.png in the build folder.
TEST_F(ConfigurationSheetTest, EveryTabFitsEveryScreen)
{
    namespace fs = std::filesystem;
    const char* build = std::getenv("HOLTER_BUILD_DIR");
    const fs::path output = fs::path(build ? build : ".") / "output" / "settings";
    fs::create_directories(output);
    // Saved files fill the pages, so real text is measured, and the hospital page can be left
    // without typing.
    PutFile("Hospital.dat", kHospitalImage);
    PutFile("Referrer.dat", kReferrerImage);
    PutFile("StandardComments.dat", kCommentsImage);
    Run([&] {
        sheet.SetTitle("Configure");
        for (const QSize screen : {QSize(800, 480), QSize(1024, 768), QSize(1280, 1024)}) {
            // The sheet gets a little less than the screen: 800 x 480 leaves 792 x 448.
            const QSize room = screen - QSize(8, 32);
            // A layout does not shrink below its minimum hint, so this must fit the room before
            // the size set below can hold.
            const QSize least = sheet.minimumSizeHint();
            EXPECT_TRUE(least.width() <= room.width() && least.height() <= room.height())
                << "the sheet needs " << least.width() << " x " << least.height();
            // The preferred size where it fits, cut down to the room where it does not.
            sheet.resize(sheet.sizeHint().boundedTo(room));
            // Lets the pending layout work run, so that the positions read below are the final
            // ones.
            QCoreApplication::processEvents();
            // Every tab whole and inside the sheet: the tabs wrap onto more rows where one is too wide.
            for (int tab = 0; tab < Tab::kTabCount; ++tab) {
                QWidget* t = sheet.TabBar()->TabButton(tab);
                // The button sits deeper in the widget tree, so its corner is mapped into the
                // sheet's coordinates before the two are compared.
                const QRect at(t->mapTo(&sheet, QPoint(0, 0)), t->size());
                EXPECT_TRUE(sheet.rect().contains(at)) << "tab " << tab << " at " << screen.width();
                EXPECT_GE(t->width(), t->sizeHint().width()) << "tab " << tab << " is cut";
                QWidget* page = sheet.GetPage(sheet.GetActiveIndex());
                // Tabs wrapped onto another row must push the page down and not cover it.
                EXPECT_FALSE(at.intersects(QRect(page->mapTo(&sheet, QPoint(0, 0)), page->size())))
                    << "tab " << tab << " lies over the page";
            }
            for (int tab = 0; tab < Tab::kTabCount; ++tab) {
                ASSERT_TRUE(Choose(tab));
                QCoreApplication::processEvents();
                PropertyPage* page = sheet.GetPage(tab);
                const QRect inside = page->rect();
                for (QWidget* w : page->findChildren<QWidget*>()) {
                    // Only visible labels, buttons and line edits are measured; containers and
                    // hidden controls say nothing about cut text.
                    if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                                             qobject_cast<QLineEdit*>(w)))
                        continue;
                    // Children can be nested in group boxes or other containers, so the position
                    // is taken relative to the page and not to the direct parent.
                    const QRect at(w->mapTo(page, QPoint(0, 0)), w->size());
                    EXPECT_TRUE(inside.contains(at)) << tab << ": " << NameOf(w) << " leaves the page";
                    EXPECT_GE(w->width(), w->minimumSizeHint().width())
                        << tab << ": " << NameOf(w) << " is cut";
                }
                const std::string name = "Configure-" + std::to_string(tab) + "-" +
                                         std::to_string(screen.width()) + "x" +
                                         std::to_string(screen.height()) + ".png";
                // The screen's size goes into the name, not the sheet's own size, so each tab
                // gives one picture for each screen.
                EXPECT_TRUE(sheet.grab().save(QString::fromStdString((output / name).string()), "PNG"));
            }
            // Back to the first tab, so that every screen size is measured from the same starting
            // page.
            ASSERT_TRUE(Choose(Tab::kHospitalTab));
        }
        sheet.reject();
    });
}

} // namespace
