// The patient details dialog: the fields' limits and the framework's messages
// for them, the name and title rules, and the three modes through the dialog's
// own controls, with what OK writes to the document, the .hol and the registry.
#include "patients/CPatientDetails.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/COndrimaDoc.h"
#include "data/Globals.h"
#include "data/HospitalFile.h"
#include "patients/CHospitalConfiguration.h"
#include "patients/COpenFileDialog.h"
#include "patients/PatientDetailsRules.h"
#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"
#include "support/qt/FakeViewHost.h"

namespace {

namespace R = PatientDetailsRules;
namespace fs = std::filesystem;

// ---- The rules without a window ------------------------------------------------------

TEST(PatientDetailsRules, EachFieldsLimitsGiveTheFrameworksMessages)
{
    struct Case {
        int id;
        std::string text;
        std::string message; // empty: passes
    };
    // One character over the 35 that the name, designation and technician fields take, so the same
    // text must fail in all three.
    const std::string n36(36, 'n');
    // The number fields are tried at and just past their edges. Text that is no whole number fails
    // before its range is looked at, so "12cm" asks for an integer and names no limits. Month,
    // hour and minute values must first fit a byte: month 13 is told 1 to 12, but 256 is told 0 to
    // 255, and so is minute -1. Spaces around a number pass (" 72.5 "), a space inside it does not
    // ("4 5").
    const std::vector<Case> cases = {
        {R::kHeight, "0", ""},
        {R::kHeight, "9999", ""},
        {R::kHeight, "10000", "Please enter an integer between 0 and 9999."},
        {R::kHeight, "-1", "Please enter an integer between 0 and 9999."},
        {R::kHeight, "", "Please enter an integer."},
        {R::kHeight, "12cm", "Please enter an integer."},
        {R::kWeight, " 72.5 ", ""},
        {R::kWeight, "999", ""},
        {R::kWeight, "999.5", "Please enter a number between 0 and 999."},
        {R::kWeight, "-0.5", "Please enter a number between 0 and 999."},
        {R::kWeight, "heavy", "Please enter a number."},
        {R::kAge, "45", ""},
        {R::kAge, "", "Please enter an integer."},
        {R::kAge, "4 5", "Please enter an integer."},
        {R::kYear, "2000", ""},
        {R::kYear, "1999", "Please enter an integer between 2000 and 9999."},
        {R::kYear, "10000", "Please enter an integer between 2000 and 9999."},
        {R::kMonth, "12", ""},
        {R::kMonth, "0", "Please enter an integer between 1 and 12."},
        {R::kMonth, "13", "Please enter an integer between 1 and 12."},
        {R::kMonth, "256", "Please enter an integer between 0 and 255."},
        {R::kDay, "31", ""},
        {R::kDay, "32", "Please enter an integer between 1 and 31."},
        {R::kHour, "23", ""},
        {R::kHour, "24", "Please enter an integer between 0 and 23."},
        {R::kMinute, "59", ""},
        {R::kMinute, "60", "Please enter an integer between 0 and 59."},
        {R::kMinute, "-1", "Please enter an integer between 0 and 255."},
        {R::kPatientName, std::string(35, 'n'), ""},
        {R::kPatientName, n36, "Enter no more than 35 characters."},
        {R::kPatientId, std::string(10, '1'), ""},
        {R::kPatientId, std::string(11, '1'), "Enter no more than 10 characters."},
        {R::kAddress, std::string(71, 'a'), "Enter no more than 70 characters."},
        {R::kPhone, std::string(16, '9'), "Enter no more than 15 characters."},
        {R::kHospitalName, std::string(51, 'h'), "Enter no more than 50 characters."},
        {R::kDesignation, n36, "Enter no more than 35 characters."},
        {R::kTechnician, n36, "Enter no more than 35 characters."},
        {R::kMedication, std::string(71, 'm'), "Enter no more than 70 characters."},
        {R::kDiagnosis, std::string(80, 'd'), ""},
        {R::kDiagnosis, std::string(81, 'd'), "Enter no more than 80 characters."},
        {R::kHospitalAddress, std::string(200, 'a'), ""},
        {R::kHospitalAddress, std::string(201, 'a'), "Enter no more than 200 characters."},
    };
    for (const Case& c : cases) {
        // A missing id has to stop the test here, because the next check dereferences the pointer.
        const R::Field* f = R::FindField(c.id);
        ASSERT_NE(f, nullptr) << c.id;
        EXPECT_EQ(R::CheckField(*f, c.text), c.message) << c.id << " '" << c.text << "'";
    }
}

TEST(PatientDetailsRules, NamesThatCouldNotNameAFileAreRefused)
{
    // Dots, spaces, apostrophes, brackets and a Windows-1252 letter (the byte E9) are all allowed.
    // ". ." and "..x" pass because dots alone do no harm to a name; it is the slash that gets
    // "../x" refused below.
    for (const char* good : {"Mr.John Smith", "O'Brien", "Jos\xE9", "Ann-Marie (2)", ". .", "..x"})
        EXPECT_TRUE(R::IsValidPatientName(good)) << good;
    // Each of these holds a path separator, a colon, a wildcard, an angle bracket, a pipe, a
    // double quote or a control character, none of which a Windows file name can contain. One such
    // character anywhere in the text is enough.
    for (const char* bad :
         {"../x", "a/b", "a\\b", "C:x", "a*", "who?", "<b>", "a|b", "\"q\"", "tab\there", "line\nbreak"})
        EXPECT_FALSE(R::IsValidPatientName(bad)) << bad;
}

TEST(PatientDetailsRules, TitleSplitFollowsTheListsSearch)
{
    // The entry is the title's index in the dialog's list, or -1 when the text has no title from
    // that list; the name must then come back whole, with its point still in it.
    struct Case {
        const char* stored;
        int entry;
        const char* name;
    };
    // The text up to the first point is compared with whole list entries, ignoring case: "ms.jane"
    // gives entry 2 and "jane". A mere beginning is no match, so "M.X" stays as it is although
    // several titles start with M, and so does ".x", with nothing before its point.
    for (const Case& c :
         {Case{"Ms.Jane", 2, "Jane"}, Case{"ms.jane", 2, "jane"}, Case{"Mr.X", 0, "X"}, Case{"MRS.B", 1, "B"},
          Case{"Miss.Ann", 3, "Ann"}, Case{"Master.Tom", 4, "Tom"}, Case{"Dr.X", -1, "Dr.X"},
          Case{"NoPoint", -1, "NoPoint"}, Case{"M.X", -1, "M.X"}, Case{".x", -1, ".x"}}) {
        const R::TitleSplit s = R::SplitTitle(c.stored);
        EXPECT_EQ(s.entry, c.entry) << c.stored;
        EXPECT_EQ(s.name, c.name) << c.stored;
    }
    // 0 is male and 1 female. An entry of -1 gives -1 back, so an unknown title says nothing about
    // the gender.
    EXPECT_EQ(R::GenderForTitle(0), 0);
    EXPECT_EQ(R::GenderForTitle(1), 1);
    EXPECT_EQ(R::GenderForTitle(3), 1);
    EXPECT_EQ(R::GenderForTitle(4), 0);
    EXPECT_EQ(R::GenderForTitle(-1), -1);
    // 2024 is a leap year and 2023 is not, so 29 February separates them. The other two dates have
    // a day that is in range for the day field but not in their month.
    EXPECT_TRUE(R::IsCalendarDate(2024, 2, 29));
    EXPECT_FALSE(R::IsCalendarDate(2023, 2, 29));
    EXPECT_FALSE(R::IsCalendarDate(2024, 2, 31));
    EXPECT_FALSE(R::IsCalendarDate(2024, 4, 31));
}

// ---- The dialog -------------------------------------------------------------------------

class PatientDetailsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The members are built before SetUp runs, so the current folder is already the scratch
        // one when these files are saved. The flag passed to HospitalFile keeps the two lists
        // apart: false for the hospital's doctors, true for the referrers.
        HospitalFile hospital(false);
        hospital.SetHospitalName("City Hospital");
        // The address is kept with CR LF between its lines, while the dialog's text box gives a
        // plain line feed. The tests check the change in both directions.
        hospital.SetHospitalAddress("1 Main Road\r\nTown");
        hospital.Doctors() = {{"Dr. Rao", "Cardiologist"}, {"Dr. Lee", "Physician"}};
        ASSERT_TRUE(hospital.Save());
        HospitalFile referrers(true);
        referrers.Doctors() = {{"Dr. Out", "GP"}};
        ASSERT_TRUE(referrers.Save());
        view.screen = ScreenMode::Download;
        // The import flag is a global and outlives the fixture, so it is cleared before each test
        // and again in TearDown; left set, it would put the next test's dialog in import mode.
        g_bPenDriveImport = false;
    }
    void TearDown() override { g_bPenDriveImport = false; }

    // Gives null when the control with this id is of another class, as Combo does below.
    QLineEdit* Edit(CPatientDetails& d, int id) { return qobject_cast<QLineEdit*>(d.Control(id)); }
    QComboBox* Combo(CPatientDetails& d, int id) { return qobject_cast<QComboBox*>(d.Control(id)); }
    // Replaces a field's text by key presses, so that the field's own input limits and the signals
    // of a user's edit take part, which setText would pass by. The old text is selected and
    // deleted first; otherwise the keys would be added to it.
    void Type(CPatientDetails& d, int id, const QString& text)
    {
        QLineEdit* e = Edit(d, id);
        ASSERT_NE(e, nullptr) << id;
        e->selectAll();
        e->del();
        QTest::keyClicks(e, text);
    }
    // Goes through the real button, so the dialog's checks run as they do for a user; whether it
    // closed is then read from result().
    void PressOk(CPatientDetails& d)
    {
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    // Takes the messages out of the reporter, so the next call returns only what was reported
    // since.
    std::vector<std::string> Texts() { return reporter.TakeTexts(); }
    // Reads the registry with a new object, so the tests see what was saved to the file and not
    // what a dialog still holds in memory. The records are copied because the registry they belong
    // to ends with this function.
    std::vector<PatientRecord> Records()
    {
        COpenFileDialog registry;
        registry.LoadOrSaveRegistry(true);
        return {registry.Registry().Records().begin(), registry.Registry().Records().end()};
    }

    // The order matters: members are destroyed in reverse, so the guard lets go of the current
    // folder before the scratch folder itself goes.
    testsupport::ScratchDir dir;
    testsupport::CurrentDirGuard cd{dir.path()};
    testsupport::FakeReporter reporter;
    testsupport::FakeViewHost view;
    COndrimaDoc document;
};

TEST_F(PatientDetailsDialog, NewDemoDownloadSavesTheFirstHolAndRegistersTheTest)
{
    // With the demo flag set, the dialog opens with a name and an age filled in, and the test
    // needs to type only the date and time.
    view.demo = true;
    CPatientDetails d;
    d.SetDocument(&document);
    ASSERT_TRUE(d.OnInitDialog());
    EXPECT_EQ(d.GetMode(), CPatientDetails::Mode::NewDownload);
    EXPECT_EQ(Edit(d, R::kPatientName)->text(), "Demo Patient");
    EXPECT_EQ(Edit(d, R::kAge)->text(), "1");
    EXPECT_EQ(Edit(d, R::kSerialNo)->text(), "1");
    EXPECT_EQ(Combo(d, R::kTitle)->currentText(), "Mr.");
    EXPECT_EQ(Combo(d, R::kDoctor)->currentText(), "Dr. Rao");
    EXPECT_EQ(Edit(d, R::kDesignation)->text(), "Cardiologist");
    // The referrer list begins with an entry of its own that is not in the file, so the first name
    // read from the file, "Dr. Out", is at index 1.
    EXPECT_EQ(Combo(d, R::kReferrer)->currentText(), "Not Applicable");
    EXPECT_EQ(Edit(d, R::kHospitalName)->text(), "City Hospital");
    EXPECT_EQ(d.findChild<QPlainTextEdit*>()->toPlainText(), "1 Main Road\nTown");
    // Day 05, month 3, hour 9 and minute 5 are typed with and without a leading zero. The file
    // name expected below has two digits for each: 05-03-2024 09-05.
    Type(d, R::kDay, "05");
    Type(d, R::kMonth, "3");
    Type(d, R::kYear, "2024");
    Type(d, R::kHour, "9");
    Type(d, R::kMinute, "5");
    PressOk(d);

    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(document.m_patientName, "Mr.Demo Patient");
    EXPECT_EQ(document.m_doctor, "Dr. Rao");
    EXPECT_EQ(document.m_referredBy, "Not Applicable");
    EXPECT_EQ(document.m_hospitalAddress, "1 Main Road\r\nTown");
    // The parts are the name with its title, the age with Y, the sex, the serial number, the start
    // date and the start time. A hyphen stands between hour and minute, as a colon cannot be in a
    // file name.
    const std::string base = "Mr.Demo Patient 1Y M 1 05-03-2024 09-05 hrs";
    EXPECT_TRUE(FileExists(base + ".hol"));
    const std::vector<PatientRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].serialNo, 1);
    // The file name built from the registry entry must be the one the dialog saved under, or the
    // test could not be found again from its entry.
    EXPECT_EQ(PatientRegistry::BuildFileName(records[0], "hol"), base + ".hol");
}

TEST_F(PatientDetailsDialog, AFailedCheckKeepsTheDialogOpenAndSavesNothing)
{
    struct Case {
        const char* what;
        int field;
        QString text;
        std::string message;
        int focus;
    };
    // Each text replaces one field of an otherwise valid form, so the message can come from that
    // field alone. For 31 February the month is what changes: the form holds 31 January 2024,
    // typing 2 makes 31 February, and the focus is expected in the day, not in the month that was
    // typed.
    const std::vector<Case> cases = {
        {"no name", R::kPatientName, "   ", "Please enter Patient Name", R::kPatientName},
        {"no age", R::kAge, "0", "Please enter Patient Age", R::kAge},
        {"hour 24", R::kHour, "24", "Please enter an integer between 0 and 23.", R::kHour},
        {"weight", R::kWeight, "1000", "Please enter a number between 0 and 999.", R::kWeight},
        {"31 February", R::kMonth, "2", R::InvalidDateMessage(2024, 2, 31), R::kDay},
        {"question mark", R::kPatientName, "Who?", R::kInvalidNameText, R::kPatientName},
        {"up a folder", R::kPatientName, "../x", R::kInvalidNameText, R::kPatientName},
        {"into a folder", R::kPatientName, "a/b", R::kInvalidNameText, R::kPatientName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPatientDetails d;
        d.SetDocument(&document);
        d.OnInitDialog();
        d.show();
        // A complete valid form, typed before the one bad value. Its day of 31 is what makes the
        // later change of month to 2 an impossible date.
        Type(d, R::kPatientName, "Jane Roe");
        Type(d, R::kAge, "40");
        Type(d, R::kDay, "31");
        Type(d, R::kMonth, "1");
        Type(d, R::kYear, "2024");
        Type(d, c.field, c.text);
        PressOk(d);
        EXPECT_NE(d.result(), QDialog::Accepted);
        // Exactly one message: the first failed check ends the OK, and no later check adds its
        // own.
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
        // This is the dialog's own focus widget, which does not depend on the window being the
        // active one, unlike QApplication::focusWidget().
        EXPECT_EQ(d.focusWidget(), d.Control(c.focus));
        // The name field shows what was typed, without the title in front.
        if (c.field == R::kPatientName) {
            EXPECT_EQ(Edit(d, R::kPatientName)->text(), c.text);
        }
        d.hide();
    }
    // Looked at once after all the cases, as any one of them that had saved would have left its
    // entry or its .hol here.
    EXPECT_TRUE(Records().empty());
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".hol") << entry.path();
}

TEST_F(PatientDetailsDialog, TitlesSetTheGenderAndCancelChangesNothing)
{
    CPatientDetails d;
    d.SetDocument(&document);
    d.OnInitDialog();
    QComboBox* title = Combo(d, R::kTitle);
    // The radio buttons are found by object name, which is their id written as a number.
    auto* female = d.findChild<QRadioButton*>(QString::number(R::kFemale));
    title->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand to run the dialog's handler. Index 1 is "Mrs." and index 4 "Master.".
    emit title->activated(1);
    EXPECT_TRUE(female->isChecked());
    title->setCurrentIndex(4);
    emit title->activated(4);
    EXPECT_FALSE(female->isChecked());
    Type(d, R::kPatientName, "Jane");
    Type(d, R::kAge, "3");
    // A name and an age have been typed by now, so an empty name in the document shows that the
    // fields reach it only through OK.
    d.reject();
    EXPECT_EQ(document.m_patientName, "");
    EXPECT_TRUE(Records().empty());
}

TEST_F(PatientDetailsDialog, ImportShowsTheTransferFilesParticularsAndAsksForTheDoctor)
{
    // Has to be set before OnInitDialog, after which the mode is read as Import although the
    // screen is still Download.
    g_bPenDriveImport = true;
    document.m_patientName = "Ms.Jane Roe";
    document.m_age = 51;
    document.m_sex = "F";
    document.m_referredBy = "Dr. Out";
    // This doctor is not in the hospital's list from SetUp. The dialog opens with no doctor
    // chosen, and OK is refused until one is.
    document.m_doctor = "Dr. Elsewhere";
    document.GetStartTime()->SetDate(2024, 6, 2);
    document.GetStartTime()->SetTime(10, 30, 0, 0);
    CPatientDetails d;
    d.SetDocument(&document);
    d.OnInitDialog();
    EXPECT_EQ(d.GetMode(), CPatientDetails::Mode::Import);
    EXPECT_EQ(Combo(d, R::kTitle)->currentText(), "Ms.");
    EXPECT_EQ(Edit(d, R::kPatientName)->text(), "Jane Roe");
    // What describes the patient and the recording came with the transfer file and is locked; the
    // doctor's list stays open for the choice made below.
    for (int id : {R::kPatientName, R::kAge, R::kTitle, R::kHour, R::kYear, R::kAddress})
        EXPECT_FALSE(d.Control(id)->isEnabled()) << id;
    EXPECT_EQ(Combo(d, R::kDoctor)->currentIndex(), -1);
    EXPECT_EQ(Combo(d, R::kReferrer)->currentText(), "Dr. Out");
    // A transfer file has no hospital: Hospital.dat's stays.
    EXPECT_EQ(Edit(d, R::kHospitalName)->text(), "City Hospital");

    PressOk(d);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Please select doctor from available list"});
    EXPECT_NE(d.result(), QDialog::Accepted);
    // Index 1 is "Dr. Lee". The document must then hold this name in place of the transferred one,
    // with the designation stored beside it in the hospital file.
    Combo(d, R::kDoctor)->setCurrentIndex(1);
    emit Combo(d, R::kDoctor)->activated(1);
    PressOk(d);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(document.m_patientName, "Ms.Jane Roe");
    EXPECT_EQ(document.m_doctor, "Dr. Lee");
    EXPECT_EQ(document.m_doctorDesignation, "Physician");
    // The document had only the referrer's name. "GP" is the designation the referrers' file holds
    // for it.
    EXPECT_EQ(document.m_referrerDesignation, "GP");
    EXPECT_TRUE(FileExists("Ms.Jane Roe 51Y F 1 02-06-2024 10-30 hrs.hol"));
    ASSERT_EQ(Records().size(), 1u);
}

TEST_F(PatientDetailsDialog, AnImportedNameThatCannotNameAFileCanBeMended)
{
    g_bPenDriveImport = true;
    // The text before the first point is empty and so matches no title: the whole text counts as
    // the name and is refused for its slashes.
    document.m_patientName = "../../etc/x";
    document.m_age = 30;
    document.m_referredBy = "Not Applicable";
    CPatientDetails d;
    d.SetDocument(&document);
    d.OnInitDialog();
    Combo(d, R::kDoctor)->setCurrentIndex(0);
    emit Combo(d, R::kDoctor)->activated(0);
    PressOk(d);
    EXPECT_EQ(Texts(), std::vector<std::string>{R::kInvalidNameText});
    // The name is locked on import, so the failed check has to open the field; otherwise the user
    // could neither correct the name nor finish the import.
    EXPECT_TRUE(d.Control(R::kPatientName)->isEnabled());
    Type(d, R::kPatientName, "etc x");
    PressOk(d);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // No title is put in front, since the imported name had none.
    EXPECT_EQ(document.m_patientName, "etc x");
}

TEST_F(PatientDetailsDialog, AnOpenTestKeepsItsReferrerAndUpdatesItsEntry)
{
    {
        // The first entry of an empty registry gets serial number 1, the number given to the
        // document below. This object ends with its block, before the details dialog works on the
        // same registry.
        COpenFileDialog registry;
        ASSERT_EQ(registry.AddPatient("ID7", "Mr.Old", 60, "M", CDateTime(8, 0, 0, 1, 6, 2020, 0)), 1);
    }
    view.screen = ScreenMode::Review;
    document.m_serialNo = 1;
    document.m_patientName = "Mr.Old";
    document.m_age = 60;
    // A referrer who is not in the referrers' file. The test must keep both the name and its
    // designation, although the file has nothing to look them up in.
    document.m_referredBy = "Dr. Gone";
    document.m_referrerDesignation = "Surgeon";
    document.m_doctor = "Dr. Rao";
    *document.GetStartTime() = CDateTime(8, 0, 0, 1, 6, 2020, 0);
    CPatientDetails d;
    d.SetDocument(&document);
    d.OnInitDialog();
    EXPECT_EQ(d.GetMode(), CPatientDetails::Mode::Edit);
    // The dialog has not been shown, so isVisible() would be false for every control. isVisibleTo
    // asks whether the control would appear once the dialog does.
    EXPECT_FALSE(d.Control(R::kTitle)->isVisibleTo(&d));
    EXPECT_FALSE(d.Control(R::kPatientName)->isEnabled());
    EXPECT_EQ(Combo(d, R::kReferrer)->currentText(), "Dr. Gone");
    // The start time as a clock shows it: 08 : 00, not 8 : 0.
    EXPECT_EQ(Edit(d, R::kHour)->text(), "08");
    EXPECT_EQ(Edit(d, R::kMinute)->text(), "00");
    Type(d, R::kPatientId, "ID8");
    PressOk(d);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(document.m_referredBy, "Dr. Gone");
    EXPECT_EQ(document.m_referrerDesignation, "Surgeon");
    // Still one record: OK changed the entry with the document's serial number and did not add a
    // second.
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].patientId, "ID8");

    // A saved test opened from anywhere: its registry entry is not touched,
    // and a change of its date marks its details edited.
    view.savedTestReview = true;
    CPatientDetails saved;
    saved.SetDocument(&document);
    saved.OnInitDialog();
    Type(saved, R::kPatientId, "ID9");
    // The key goes in without clearing the field, and the flag is checked before OK is pressed:
    // the edit itself sets it. The day is then put back to 1, so that OK finds a valid date.
    QTest::keyClicks(Edit(saved, R::kDay), "2");
    EXPECT_TRUE(view.patientEdited);
    Type(saved, R::kDay, "1");
    PressOk(saved);
    EXPECT_EQ(saved.result(), QDialog::Accepted);
    EXPECT_EQ(Records()[0].patientId, "ID8");
}

// The doctor and referrer lists are edited in the hospital sheet over the
// dialog: after its OK the list holds the sheet's names and keeps the name
// chosen before; after Cancel it is as it was.
TEST_F(PatientDetailsDialog, AnEditedDoctorListKeepsTheNameChosen)
{
    // The names are those expected after the sheet closes. Only an OK adds "Dr. New", so the count
    // expected before it opens is one less in those cases: 3 - 1 = 2 for the doctors.
    const struct {
        const char* what;
        int list, edit;
        bool ok;
        QStringList names;
        QString designation; // of the doctor kept; "" for the referrers
    } cases[] = {
        // Cancel first: an OK saves the sheet's list for the cases after it.
        {"doctors, Cancel", R::kDoctor, R::kEditDoctors, false, {"Dr. Rao", "Dr. Lee"}, "Physician"},
        {"doctors, OK", R::kDoctor, R::kEditDoctors, true, {"Dr. Rao", "Dr. Lee", "Dr. New"}, "Physician"},
        {"referrers, Cancel", R::kReferrer, R::kEditReferrers, false, {"Not Applicable", "Dr. Out"}, ""},
        {"referrers, OK",
         R::kReferrer,
         R::kEditReferrers,
         true,
         {"Not Applicable", "Dr. Out", "Dr. New"},
         ""},
    };
    for (const auto& c : cases) {
        CPatientDetails d;
        d.SetDocument(&document);
        d.OnInitDialog();
        QComboBox* list = Combo(d, c.list);
        ASSERT_EQ(list->count(), c.names.size() - (c.ok ? 1 : 0)) << c.what;
        // The second entry is chosen, "Dr. Lee" or "Dr. Out". A list that fell back to its first
        // entry after being refilled would therefore be noticed.
        list->setCurrentIndex(1);
        emit list->activated(1);
        const QString chosen = list->currentText();
        bool shown = false;
        // The sheet is modal, and the click below returns only after it has closed. The timer is
        // set first, so that its function runs inside the sheet's own event loop, fills the page
        // in and closes it.
        QTimer::singleShot(0, &d, [&] {
            auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* page = sheet ? sheet->findChild<CHospitalConfiguration*>() : nullptr;
            if (!page)
                return;
            shown = true;
            page->findChild<QLineEdit*>(QStringLiteral("1001"))->setText(QStringLiteral("Dr. New"));
            page->findChild<QLineEdit*>(QStringLiteral("1002"))->setText(QStringLiteral("Surgeon"));
            page->OnAddDoctor();
            if (c.ok)
                sheet->accept();
            else
                sheet->reject();
        });
        qobject_cast<QToolButton*>(d.Control(c.edit))->click();
        // Without this check, a sheet that was never reached would look just like a Cancel, with
        // the list unchanged.
        ASSERT_TRUE(shown) << c.what;
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names.push_back(list->itemText(i));
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(list->currentText(), chosen) << c.what;
        // Only the doctor has a designation field to compare; the referrers' cases leave theirs
        // empty.
        if (c.list == R::kDoctor) {
            EXPECT_EQ(Edit(d, R::kDesignation)->text(), c.designation) << c.what;
        }
        d.reject();
    }
}

// The dialog opens in the patient's name (an open test, whose name is not
// changed here, in its ID), and Tab goes through the fields as the form shows
// them, row by row and left to right, round to where it started.
TEST_F(PatientDetailsDialog, OpensInTheNameAndTabFollowsTheForm)
{
    // The fields both modes have in common, in the order Tab must reach them. The title, name, age
    // and ID are left out because their place depends on the mode.
    const std::vector<int> form = {
        R::kHeight,       R::kWeight,          R::kDay,        R::kMonth,      R::kYear,     R::kHour,
        R::kMinute,       R::kAddress,         R::kPhone,      R::kTechnician, R::kReferrer, R::kDoctor,
        R::kHospitalName, R::kHospitalAddress, R::kMedication, R::kDiagnosis};
    auto join = [](std::vector<int> a, const std::vector<int>& b, std::vector<int> c) {
        a.insert(a.end(), b.begin(), b.end());
        a.insert(a.end(), c.begin(), c.end());
        return a;
    };
    // In a new download the focus starts in the name, so the title in front of it is met last,
    // when Tab wraps round. In an open test the ID comes first and title, name and age are not met
    // at all.
    const struct {
        const char* what;
        ScreenMode screen;
        int first;
        std::vector<int> fields; // met after the first, buttons and choices aside
    } cases[] = {
        {"a new download", ScreenMode::Download, R::kPatientName,
         join({R::kPatientId, R::kAge}, form, {R::kTitle})},
        {"an open test", ScreenMode::Review, R::kPatientId, join({}, form, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view.screen = c.screen;
        CPatientDetails d;
        d.SetDocument(&document);
        ASSERT_TRUE(d.OnInitDialog());
        d.show();
        d.activateWindow();
        // QApplication::focusWidget() is null unless one of the program's windows is active, so
        // the keys have to wait for that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(QApplication::focusWidget(), d.Control(c.first));
        std::vector<int> fields;
        // The bound ends the loop even if Tab never returns to the first field; the list collected
        // would then differ from the one expected.
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            // The focus can be in the line edit inside a combo box. The combo is what carries the
            // field's id, so it takes the place of its child.
            if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget()))
                w = combo;
            if (w == d.Control(c.first))
                break;
            // Buttons, check boxes and radio buttons are passed over. The others have their id as
            // object name, which toInt turns back into the number listed above.
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                qobject_cast<QPlainTextEdit*>(w))
                fields.push_back(w->objectName().toInt());
        }
        EXPECT_EQ(fields, c.fields);
    }
}

TEST_F(PatientDetailsDialog, FitsEveryScreenWithNothingCut)
{
    // Without the variable the pictures go below the current folder, which in this fixture is the
    // scratch one.
    const char* build = std::getenv("HOLTER_BUILD_DIR");
    const fs::path output = fs::path(build ? build : ".") / "output" / "patients";
    fs::create_directories(output);
    for (const bool edit : {false, true}) {
        view.screen = edit ? ScreenMode::Review : ScreenMode::Download;
        CPatientDetails d;
        d.SetDocument(&document);
        d.OnInitDialog();
        for (const QSize screen : {QSize(800, 480), QSize(1024, 768), QSize(1280, 1024)}) {
            // The room is the screen less 8 by 32, so 800 x 480 leaves 792 x 448. The smallest
            // size the layout allows must fit in that.
            const QSize room = screen - QSize(8, 32);
            const QSize least = d.minimumSizeHint();
            EXPECT_TRUE(least.width() <= room.width() && least.height() <= room.height())
                << "needs " << least.width() << " x " << least.height() << " on " << screen.width() << " x "
                << screen.height();
            // The dialog takes the size it prefers and shrinks only where the room is smaller, so
            // the checks below run on its tightest layout for that screen.
            d.resize(d.sizeHint().boundedTo(room));
            d.show();
            for (QWidget* w : d.findChildren<QWidget*>()) {
                if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                                         qobject_cast<QLineEdit*>(w)))
                    continue;
                // The widgets may lie inside others, so their position is converted to the
                // dialog's coordinates before it is compared with the dialog's rectangle.
                const QRect at(w->mapTo(&d, QPoint(0, 0)), w->size());
                EXPECT_TRUE(d.rect().contains(at)) << w->objectName().toStdString();
                // Being inside the dialog is not enough: a label or button narrower than its
                // minimum hint would have its text cut.
                EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
            }
            const std::string name = std::string(edit ? "PatientDetails-Edit-" : "PatientDetails-New-") +
                                     std::to_string(screen.width()) + "x" + std::to_string(screen.height()) +
                                     ".png";
            EXPECT_TRUE(d.grab().save(QString::fromStdString((output / name).string()), "PNG"));
            d.hide();
        }
    }
}

} // namespace
