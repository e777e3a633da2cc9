// The Pause Time and Prematurity of SVE pages over PauseTime.dat and Prematurity.dat.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

#include "SettingsPageTest.h"
#include "patients/CPauseTime.h"
#include "patients/CPrematurityOfSVE.h"

namespace {

using namespace settingstest;

using ThresholdPagesTest = SettingsPageTest;

// Each case starts from a chosen file, reads the threshold from a page not yet shown, then shows
// the page and confirms it unchanged. The stored value is an index into the list of pauses, not
// the seconds themselves: 2 stands for 2.5 s and 5 for 5.0 s.
TEST_F(ThresholdPagesTest, PauseTimeShowsTheStoredThresholdAndWritesTheChosenOne)
{
    struct Case {
        const char* name;
        Bytes file; // empty: none
        QString shown;
        float seconds;
        std::size_t messages;
    } cases[] = {
        {"no file", {}, "2.0", 2.0f, 0},
        {"index 2 behind any version", Image().I(0x12345678).I(2).b, "2.5", 2.5f, 0},
        {"index 5", Image().F(6.5f).I(5).b, "5.0", 5.0f, 0},
        {"negative index", Image().F(6.5f).I(-3).b, "2.0", 2.0f, 1},
        {"index past the table", Image().F(6.5f).I(6).b, "", 2.0f, 1},
    };
    // The cases share one folder, so the file of the case before is deleted first; otherwise "no
    // file" would depend on its place in the table.
    for (const Case& c : cases) {
        DeleteFileAt("PauseTime.dat");
        if (!c.file.empty())
            PutFile("PauseTime.dat", c.file);
        // A page never shown carries the stored threshold.
        CPauseTime page;
        EXPECT_EQ(page.GetPauseSeconds(), c.seconds) << c.name;
        // Reading the threshold reports nothing even for a bad index; the message comes only once
        // the page is shown.
        EXPECT_TRUE(reporter.messages.empty()) << c.name;
        page.show();
        EXPECT_EQ(Child<QComboBox>(page, "1054")->currentText(), c.shown) << c.name;
        EXPECT_EQ(TakeMessages().size(), c.messages) << c.name;
        EXPECT_FALSE(page.IsModified()) << c.name;
        page.OnOK();
        // With a good or absent file, OK writes even an unchanged page: "no file" gains one with
        // the default index, and the odd leading number 0x12345678 is replaced by 6.5f.
        EXPECT_EQ(FileBytes("PauseTime.dat"), c.messages ? c.file : Image().F(6.5f).I(page.GetIndex()).b)
            << c.name << ": a damaged file stays until the page is changed";
    }

    // This part relies on the last case above having left index 6 in the file. Once the choice is
    // changed, OK asks first; after Yes the old bytes move to PauseTime.dat.damaged and the new
    // index 0 is written, which a fresh page reads as 1.0 s.
    CPauseTime page;
    page.show();
    Child<QComboBox>(page, "1054")->setCurrentIndex(0);
    EXPECT_TRUE(page.IsModified());
    reporter.answers = {kResultYes};
    page.OnOK();
    EXPECT_EQ(FileBytes("PauseTime.dat"), Image().F(6.5f).I(0).b);
    EXPECT_EQ(FileBytes("PauseTime.dat.damaged"), Image().F(6.5f).I(6).b);
    EXPECT_EQ(CPauseTime().GetPauseSeconds(), 1.0f);
}

TEST_F(ThresholdPagesTest, PauseTimeReadsItsFileAtEveryShowingAndADamagedOneStays)
{
    // The sheet keeps its page for the whole run of the program; the file may
    // change or be damaged in between.
    PutFile("PauseTime.dat", Image().F(6.5f).I(3).b);
    CPauseTime page;
    page.show();
    EXPECT_EQ(Child<QComboBox>(page, "1054")->currentText(), "3.0");
    page.hide();

    PutFile("PauseTime.dat", Image().F(6.5f).I(4).b);
    // The page object is the same as before, so 4.0 can only come from reading the file again.
    page.BeginRun();
    page.show();
    EXPECT_EQ(Child<QComboBox>(page, "1054")->currentText(), "4.0");
    EXPECT_TRUE(TakeMessages().empty());
    page.hide();

    // The image stops after the leading 6.5f, with no index behind it. The page must then fall
    // back to 2.0 and not keep the 4.0 of its last showing.
    const Bytes damaged = Image().F(6.5f).b;
    PutFile("PauseTime.dat", damaged);
    page.BeginRun();
    page.show();
    EXPECT_EQ(Child<QComboBox>(page, "1054")->currentText(), "2.0");
    const std::vector<std::string> told = TakeMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("PauseTime.dat"), std::string::npos);
    page.OnOK();
    EXPECT_EQ(FileBytes("PauseTime.dat"), damaged) << "an unchanged page keeps the damaged file";
    EXPECT_FALSE(FileExists("PauseTime.dat.damaged"));
}

TEST_F(ThresholdPagesTest, PrematurityTakesWholeNumbersFromOneToNinetyNine)
{
    // A page that was never shown answers 0, while a shown one without a file starts at 20.
    CPrematurityOfSVE windowless;
    EXPECT_EQ(windowless.GetPrematurity(), 0);
    CPrematurityOfSVE page;
    page.show();
    QLineEdit* edit = Child<QLineEdit>(page, "1015");
    EXPECT_EQ(edit->text(), "20");
    struct Case {
        const char* typed;
        bool accepted;
    } cases[] = {{"0", false},  {"100", false}, {"-5", false}, {"", false},
                 {"2O", false}, {"1", true},    {"99", true},  {" 45 ", true}};
    // The order matters: " 45 " comes last and stays in the field, and the checks below expect 45
    // from it, the blanks ignored. "2O" ends in the letter O, not a zero.
    for (const Case& c : cases) {
        edit->setText(c.typed);
        EXPECT_EQ(page.OnKillActive(), c.accepted) << c.typed;
        ASSERT_EQ(reporter.messages.size(), c.accepted ? 0u : 1u) << c.typed;
        if (!c.accepted) {
            EXPECT_TRUE(reporter.messages[0].plain);
        }
        reporter.messages.clear();
    }
    EXPECT_EQ(page.GetPrematurity(), 45);

    // The spy has to be connected before OK, or the first signal would go uncounted.
    QSignalSpy applied(&page, &CPrematurityOfSVE::prematurityApplied);
    page.OnOK();
    // The file is the bare number in four bytes, lowest byte first, with no leading 6.5f as in
    // PauseTime.dat.
    EXPECT_EQ(FileBytes("Prematurity.dat"), (Bytes{45, 0, 0, 0}));
    ASSERT_EQ(applied.count(), 1);
    EXPECT_EQ(applied[0][0].toInt(), 45);
    // Every OK the page takes part in has the test analysed again, also without a change.
    page.SetModified(false);
    page.OnOK();
    EXPECT_EQ(applied.count(), 2);

    // A refused value stops OK before both steps: the count stays at 2 and the file keeps 45.
    edit->setText("100");
    page.OnOK();
    EXPECT_EQ(applied.count(), 2);
    EXPECT_EQ(FileBytes("Prematurity.dat"), (Bytes{45, 0, 0, 0}));
}

TEST_F(ThresholdPagesTest, PrematurityFromAFileReadsAtEveryShowingAndADamagedOneStays)
{
    PutFile("Prematurity.dat", {33, 0, 0, 0});
    CPrematurityOfSVE page;
    page.show();
    EXPECT_EQ(Child<QLineEdit>(page, "1015")->text(), "33");
    page.hide();

    // Two of the four bytes are missing, so the page shows 20 and not the 33 of its last showing.
    PutFile("Prematurity.dat", {33, 0});
    page.BeginRun();
    page.show();
    EXPECT_EQ(Child<QLineEdit>(page, "1015")->text(), "20");
    EXPECT_EQ(TakeMessages().size(), 1u);
    QSignalSpy applied(&page, &CPrematurityOfSVE::prematurityApplied);
    // An unchanged page otherwise signals on OK; here the damaged file is left alone, so no signal
    // may follow.
    page.OnOK();
    EXPECT_EQ(FileBytes("Prematurity.dat"), (Bytes{33, 0}));
    EXPECT_EQ(applied.count(), 0) << "nothing new reached the file";
}

TEST_F(ThresholdPagesTest, PagesFitEveryScreen)
{
    CPauseTime pause;
    ShootPage(pause, "pause-time");
    CPrematurityOfSVE prematurity;
    ShootPage(prematurity, "prematurity");
}

} // namespace
