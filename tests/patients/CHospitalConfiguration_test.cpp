/*
 * Drives the hospital configuration page through its real child widgets and then checks what the
 * user would see and what reaches the disk. Text goes into fields found by object name, buttons
 * are clicked, and each refusal is read back from a fake reporter that records messages and hands
 * out queued answers. The record has to be emptied between steps, because most checks expect an
 * exact number of messages. Saved files are compared byte for byte with images built field by
 * field, for both the hospital and the referrer form of the page.
 */
#include "patients/CHospitalConfiguration.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "SettingsPageTest.h"

namespace {

using namespace settingstest;
using Msg = testsupport::FakeReporter::Message;

// The page is passed to each helper rather than held here, since a test may build several pages,
// some in referrer mode, and must set the mode before the page is shown.
class HospitalPageTest : public SettingsPageTest {
protected:
    // Replaces the whole text of the field instead of appending to it. Set from code like this, a
    // QLineEdit emits textChanged but not textEdited.
    void Type(CHospitalConfiguration& page, const char* id, const QString& text)
    {
        Child<QLineEdit>(page, id)->setText(text);
    }
    // Goes through the Add button, so the page's own checks run. Nothing is returned: a caller
    // learns of a refusal from the reporter or from Doctors().
    void AddDoctor(CHospitalConfiguration& page, const QString& name, const QString& designation)
    {
        Type(page, "1001", name);
        Type(page, "1002", designation);
        Child<QPushButton>(page, "1014")->click();
    }
    QTreeWidget* List(CHospitalConfiguration& page) { return Child<QTreeWidget>(page, "1017"); }
    // Reads the visible list and not Doctors(), so the serial number column with its padding is
    // checked too. The first doctor comes out as "  1|Dr A|MD".
    std::vector<std::string> Rows(CHospitalConfiguration& page)
    {
        std::vector<std::string> rows;
        QTreeWidget* list = List(page);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = list->topLevelItem(i);
            rows.push_back((r->text(0) + "|" + r->text(1) + "|" + r->text(2)).toStdString());
        }
        return rows;
    }
    void Select(CHospitalConfiguration& page, std::initializer_list<int> rows)
    {
        // Without this, rows chosen by an earlier call could stay selected and be acted on as
        // well.
        List(page)->clearSelection();
        for (int r : rows)
            List(page)->topLevelItem(r)->setSelected(true);
    }
    // Sends a plain click before the double-click, as a real mouse would. visualItemRect gives
    // viewport coordinates, so the events go to the viewport and not to the tree widget itself.
    // The page must already be on screen for the rectangle to be usable.
    void DoubleClick(CHospitalConfiguration& page, int row)
    {
        QTreeWidget* list = List(page);
        const QRect at = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at.center());
    }
};

TEST_F(HospitalPageTest, AddRefusesWhatIsMissingAndTheFiftyFirstDoctor)
{
    CHospitalConfiguration page;
    page.show();
    struct Case {
        const char* name;
        const char* designation;
        const char* message;
        int icon;
        const char* focus;
    } cases[] = {
        {"", "MD", "Please enter doctor name!!", kIconInformation, "1001"},
        {"Dr A", "", "Please enter doctor designation !!", kIconInformation, "1002"},
        {"", "", "Please enter doctor name!!", kIconInformation, "1001"},
    };
    // With both fields empty only the name is complained about, so the name is checked before the
    // designation. The focus moves to the field that caused the refusal.
    for (const Case& c : cases) {
        AddDoctor(page, c.name, c.designation);
        ASSERT_EQ(reporter.messages.size(), 1u) << c.message;
        const Msg m = reporter.messages[0];
        EXPECT_EQ(m.text, c.message);
        EXPECT_EQ(m.title, "Attention Please !");
        EXPECT_EQ(m.icon, c.icon);
        EXPECT_EQ(page.focusWidget()->objectName(), c.focus) << c.message;
        reporter.messages.clear();
    }
    EXPECT_TRUE(page.Doctors().empty());

    // The leading blank shows that names are not trimmed. The serial number is padded to three
    // characters, so the last row reads " 50", then " Dr 50", then "MD".
    for (int i = 1; i <= 50; ++i)
        AddDoctor(page, QStringLiteral(" Dr %1").arg(i), QStringLiteral("MD"));
    EXPECT_TRUE(reporter.messages.empty());
    ASSERT_EQ(page.Doctors().size(), 50u);
    EXPECT_EQ(page.Doctors()[0].name, " Dr 1") << "kept as typed";
    EXPECT_EQ(Rows(page)[49], " 50| Dr 50|MD");
    // A successful add empties the name field, ready for the next doctor.
    EXPECT_TRUE(Child<QLineEdit>(page, "1001")->text().isEmpty());

    // The limit is tested from both sides: the fiftieth add gave no message, while this one is
    // refused and leaves the count at 50.
    AddDoctor(page, "Dr 51", "MD");
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, "Maximum 50 doctor's names can be entered !!");
    EXPECT_EQ(reporter.messages[0].icon, kIconStop);
    EXPECT_EQ(page.Doctors().size(), 50u);
}

TEST_F(HospitalPageTest, ModifyNeedsADoubleClickedRow)
{
    CHospitalConfiguration page;
    page.show();
    // The mouse events sent later need a window that is really laid out and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (const char* name : {"Dr A", "Dr B", "Dr C"})
        AddDoctor(page, name, "MD");
    QPushButton* modify = Child<QPushButton>(page, "1015");
    EXPECT_FALSE(modify->isEnabled());

    // A selected row is not enough.
    Select(page, {1});
    // Called directly because the Modify button is still disabled, and click() does nothing on a
    // disabled button.
    page.OnModifyDoctor();
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{"Double-click on the doctor's Sr.No. you wish to modify."});

    // The double-click does what the selection did not: it enables Modify, copies the row into the
    // fields and puts the focus on the name.
    DoubleClick(page, 1);
    EXPECT_TRUE(modify->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(page, "1001")->text(), "Dr B");
    EXPECT_EQ(page.focusWidget()->objectName(), "1001");

    // Both refusals stand at 0.35 of the main window.
    Type(page, "1002", "");
    modify->click();
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, "Please enter doctor designation  !!");
    EXPECT_EQ(reporter.messages[0].xFraction, 0.35f);
    reporter.messages.clear();

    Type(page, "1002", "Cardiologist");
    modify->click();
    EXPECT_TRUE(reporter.messages.empty());
    // The changed doctor keeps row 2 and its neighbours are untouched, so a modify replaces in
    // place rather than removing and adding.
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"  1|Dr A|MD", "  2|Dr B|Cardiologist", "  3|Dr C|MD"}));
    EXPECT_FALSE(modify->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(page, "1001")->text().isEmpty());

    // The double-click was used up.
    Select(page, {1});
    // Both fields are filled so that the missing double-click is the only reason left to refuse.
    Type(page, "1001", "Dr X");
    Type(page, "1002", "X");
    page.OnModifyDoctor();
    EXPECT_EQ(TakeMessages().size(), 1u);
    EXPECT_EQ(page.Doctors()[1].name, "Dr B");
}

TEST_F(HospitalPageTest, DeleteRemovesEverySelectedRowAfterAYes)
{
    CHospitalConfiguration page;
    page.show();
    QPushButton* remove = Child<QPushButton>(page, "1016");
    // click() is ignored by a disabled button, so the test enables it by hand before each click,
    // whatever state the page left it in.
    remove->setEnabled(true);
    remove->click();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Doctor's name list is empty !!"});

    for (const char* name : {"Dr A", "Dr B", "Dr C", "Dr D", "Dr E"})
        AddDoctor(page, name, "MD");
    remove->setEnabled(true);
    remove->click();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Select the doctor you wish to delete."});

    // Rows 0, 2 and 4 are not adjacent, which catches a delete that forgets that rows move up.
    // Removing row 0 first and then using the old index 2 would take Dr D instead of Dr C.
    Select(page, {0, 2, 4});
    reporter.answers = {kResultCancelOrNo};
    remove->setEnabled(true);
    remove->click();
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text,
              "Are you sure, you want to delete the selected Doctor/s from the list?");
    EXPECT_EQ(reporter.messages[0].buttonSet, kButtonsYesNo);
    EXPECT_EQ(reporter.messages[0].icon, kIconQuestion);
    EXPECT_EQ(page.Doctors().size(), 5u);
    reporter.messages.clear();

    // The rows are not selected again, so this also relies on the No having left the selection
    // alone. Dr B and Dr D remain and are renumbered 1 and 2.
    reporter.answers = {kResultYes};
    remove->setEnabled(true);
    remove->click();
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"  1|Dr B|MD", "  2|Dr D|MD"}));
    EXPECT_FALSE(remove->isEnabled());
}

TEST_F(HospitalPageTest, LeavingAndOkNeedTheHospitalNameAndAddress)
{
    // Written before the address was kept: version 1.9.
    PutFile("Hospital.dat", Image().F(1.9f).S("City Hospital").I(1).S("Dr A").S("MD").b);
    CHospitalConfiguration page;
    page.show();
    EXPECT_EQ(Child<QLineEdit>(page, "1000")->text(), "City Hospital");
    EXPECT_EQ(Rows(page), std::vector<std::string>{"  1|Dr A|MD"});
    EXPECT_FALSE(page.IsModified());

    struct Case {
        const char* name;
        const char* address;
        const char* message;
        const char* focus;
    } cases[] = {
        {"City Hospital", "", "Please enter hospital address.", "1007"},
        {"City Hospital", " \n ", "Please enter hospital address.", "1007"},
        {"  ", "1 Main St", "Please enter hospital name.", "1000"},
    };
    // Each case tries both ways out, OnKillActive and OnOK, and each reports once, hence two
    // messages. Text made only of blanks or line breaks counts as empty.
    for (const Case& c : cases) {
        Type(page, "1000", c.name);
        Child<QPlainTextEdit>(page, "1007")->setPlainText(c.address);
        EXPECT_FALSE(page.OnKillActive()) << c.message;
        page.OnOK();
        ASSERT_EQ(reporter.messages.size(), 2u) << c.message;
        EXPECT_EQ(reporter.messages[0].text, c.message);
        EXPECT_EQ(reporter.messages[0].title, "Error!");
        EXPECT_EQ(page.focusWidget()->objectName(), c.focus);
        reporter.messages.clear();
    }
    // The bytes are still those of version 1.9, so none of the refused OKs wrote anything.
    EXPECT_EQ(FileBytes("Hospital.dat"), Image().F(1.9f).S("City Hospital").I(1).S("Dr A").S("MD").b);

    // An address of 201 characters is refused even though both required fields are filled.
    Child<QPlainTextEdit>(page, "1007")->setPlainText(QString(201, 'x'));
    Type(page, "1000", "City Hospital");
    EXPECT_FALSE(page.OnKillActive());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_TRUE(reporter.messages[0].plain);
    reporter.messages.clear();

    // The line break is a bare \n in the edit box but is stored as \r\n. Saving also raises the
    // file from version 1.9 to 6.5.
    Child<QPlainTextEdit>(page, "1007")->setPlainText("1 Main St\nTown");
    EXPECT_TRUE(page.OnKillActive());
    page.OnOK();
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(FileBytes("Hospital.dat"),
              Image().F(6.5f).S("City Hospital").I(1).S("Dr A").S("MD").S("1 Main St\r\nTown").b);

    // After Cancel the page may be left as it is.
    Type(page, "1000", "");
    page.OnCancel();
    EXPECT_TRUE(page.OnKillActive());

    // The next showing reads the file again.
    CHospitalConfiguration again;
    again.show();
    EXPECT_EQ(Child<QPlainTextEdit>(again, "1007")->toPlainText(), "1 Main St\nTown");
    // The getter gives the stored form with \r\n, unlike the text in the edit box.
    EXPECT_EQ(again.GetHospitalAddress(), "1 Main St\r\nTown");
}

TEST_F(HospitalPageTest, ReferrerPageKeepsOnlyTheDoctors)
{
    CHospitalConfiguration page;
    // The mode decides the title, the visible fields and the file used, so it is set before the
    // page is shown.
    page.SetReferrerMode(true);
    page.show();
    EXPECT_EQ(page.windowTitle(), "Configure Referrer Doctor Info");
    EXPECT_FALSE(Child<QLineEdit>(page, "1000")->isVisible());
    EXPECT_FALSE(Child<QPlainTextEdit>(page, "1007")->isVisible());
    std::vector<std::string> labels;
    for (QLabel* l : page.findChildren<QLabel*>())
        if (l->isVisible())
            labels.push_back(l->text().toStdString());
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Reference Doctor's Name", "Reference Doctor's Designation"}));
    // The hospital name and address are hidden and empty here, and they must not block leaving.
    EXPECT_TRUE(page.OnKillActive());

    AddDoctor(page, "Dr R", "GP");
    page.OnOK();
    EXPECT_TRUE(reporter.messages.empty());
    // The referrer file has no hospital name and no address: the count follows the version
    // directly.
    EXPECT_EQ(FileBytes("Referrer.dat"), Image().F(6.5f).I(1).S("Dr R").S("GP").b);
    EXPECT_FALSE(FileExists("Hospital.dat"));

    // What the patient details dialog does: a page never shown.
    CHospitalConfiguration lists;
    lists.SetReferrerMode(true);
    // LoadFile fills the doctors without any window. The mode must be set first, or the hospital
    // file would be read.
    EXPECT_EQ(lists.LoadFile(), SettingsFile::State::kLoaded);
    std::vector<std::string> names, designations;
    // The result counts the leading "Not Applicable" entry, so one stored doctor gives 2.
    EXPECT_EQ(lists.GetDoctorLists(names, designations), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"Not Applicable", "Dr R"}));
    EXPECT_EQ(designations, (std::vector<std::string>{"Not Applicable", "GP"}));
}

TEST_F(HospitalPageTest, ADamagedFileIsShownAsFarAsItReadsAndKeptUnlessReplaced)
{
    // The count promises two doctors, but the data ends after the second one's name. Only the
    // complete first doctor is listed.
    const Bytes damaged = Image().F(6.5f).S("City Hospital").I(2).S("Dr A").S("MD").S("Dr B").b;
    PutFile("Hospital.dat", damaged);
    CHospitalConfiguration page;
    page.show();
    ASSERT_EQ(reporter.messages.size(), 1u);
    // rfind with position 0 can only match at the start, so this checks how the message begins and
    // leaves its ending open.
    EXPECT_EQ(reporter.messages[0].text.rfind("The settings file Hospital.dat cannot be read", 0), 0u);
    EXPECT_EQ(Rows(page), std::vector<std::string>{"  1|Dr A|MD"});
    reporter.messages.clear();

    // The file broke off before the address, and OnOK refuses an empty one, so it has to be filled
    // in before the replace question can come up.
    Child<QPlainTextEdit>(page, "1007")->setPlainText("1 Main St");
    reporter.answers = {kResultYes};
    page.OnOK();
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].buttonSet, kButtonsYesNo);
    // Agreeing puts the old bytes aside under a new name before the good file takes their place.
    // The new count is 1, matching the doctor that could be read.
    EXPECT_EQ(FileBytes("Hospital.dat.damaged"), damaged);
    EXPECT_EQ(FileBytes("Hospital.dat"),
              Image().F(6.5f).S("City Hospital").I(1).S("Dr A").S("MD").S("1 Main St").b);
}

TEST_F(HospitalPageTest, PagesFitEveryScreen)
{
    // Long names and a three-line address give the layout wide and tall text to cope with.
    PutFile("Hospital.dat", Image()
                                .F(6.5f)
                                .S("St. Catherine's General and Teaching Hospital")
                                .I(3)
                                .S("Dr. Alexandra Montgomery-Smythe")
                                .S("Consultant Cardiologist")
                                .S("Dr. B. Rao")
                                .S("Physician")
                                .S("Dr. C. Lee")
                                .S("Registrar")
                                .S("12 Long Road\r\nNorth Quarter\r\nSpringfield 40012")
                                .b);
    PutFile("Referrer.dat", Image().F(6.5f).I(1).S("Dr. R. Patel").S("General Practitioner").b);
    CHospitalConfiguration hospital;
    ShootPage(hospital, "hospital");
    CHospitalConfiguration referrer;
    // Set before the shot, so that this page takes its data from Referrer.dat and not from the
    // hospital file above.
    referrer.SetReferrerMode(true);
    ShootPage(referrer, "referrer");
}

} // namespace
