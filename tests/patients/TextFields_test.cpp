// Text typed into the dialogs reaches the files as Windows-1252 or not at all:
// a character the files can hold is kept byte for byte, one they cannot hold
// (a CJK character, a control character) is refused at its field with a
// message that names it, and the file stays as it was.
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SettingsPageTest.h"
#include "data/COndrimaDoc.h"
#include "data/HospitalFile.h"
#include "patients/CHospitalConfiguration.h"
#include "patients/CLabelsEditor.h"
#include "patients/CPatientDetails.h"
#include "patients/CStandardCommentList.h"
#include "patients/CSummaryDetailsForEvents.h"
#include "patients/CSummaryDetailsForPatient.h"
#include "patients/PatientDetailsRules.h"
#include "platform/qt/FieldName.h"
#include "support/qt/FakeViewHost.h"

namespace {

using namespace settingstest;
namespace R = PatientDetailsRules;

// One field of a dialog and the file it is stored in.
struct Field {
    const char* name;
    std::string file;
    // How the refusal begins: the field named, its verb.
    const char* refusal;
    // Types `text` into the field through its dialog and confirms it; true
    // when the dialog took it.
    std::function<bool(const QString& text)> enter;
    // The bytes the file holds for the field's text in Windows-1252.
    std::function<Bytes(const std::string& cp1252)> stored;
    // The file is only these bytes (else they lie somewhere in it).
    bool whole;
};

class TextFieldsTest : public SettingsPageTest {
protected:
    void SetUp() override
    {
        HospitalFile hospital(false);
        hospital.SetHospitalName("City Hospital");
        hospital.SetHospitalAddress("1 Main Road");
        hospital.Doctors() = {{"Dr. Rao", "Cardiologist"}};
        ASSERT_TRUE(hospital.Save());
        view.screen = ScreenMode::Download;
    }
    // A saved test, its .hol made afresh; the path of the .hol.
    static std::string SavedTest()
    {
        COndrimaDoc test;
        test.m_patientName = "Mr.Test";
        test.m_age = 40;
        test.m_sex = "M";
        test.m_doctor = "Dr. Rao";
        test.GetStartTime()->SetDate(2024, 3, 14);
        test.GetStartTime()->SetTime(9, 30, 0, 0);
        test.BuildSummaryText(nullptr);
        EXPECT_TRUE(test.SaveHolFile());
        return test.BuildTestFileName("hol");
    }

    testsupport::FakeViewHost view;
};

bool Holds(const Bytes& file, const Bytes& part)
{
    return std::search(file.begin(), file.end(), part.begin(), part.end()) != file.end();
}

TEST_F(TextFieldsTest, KeptByteForByteOrRefusedAtTheFieldWithTheCharactersNamed)
{
    const std::string hol = SavedTest();
    const std::vector<Field> fields = {
        {"hospital name", "Hospital.dat", "The hospital name contains",
         [](const QString& text) {
             CHospitalConfiguration page;
             page.show();
             Child<QLineEdit>(page, "1000")->setText(text);
             if (!page.OnKillActive())
                 return false;
             page.OnOK();
             return true;
         },
         [](const std::string& cp1252) {
             return Image().F(6.5f).S(cp1252).I(1).S("Dr. Rao").S("Cardiologist").S("1 Main Road").b;
         },
         true},
        {"standard comment", "StandardComments.dat", "The comments contain",
         [](const QString& text) {
             CStandardCommentList page;
             page.show();
             Child<QLineEdit>(page, "1011")->setText(QStringLiteral("Town"));
             Child<QPlainTextEdit>(page, "1018")->setPlainText(text + QStringLiteral("\nEnd."));
             Child<QPushButton>(page, "1007")->click();
             if (page.GetCount() == 0)
                 return false;
             page.OnOK();
             return true;
         },
         [](const std::string& cp1252) { return Image().F(6.5f).I(1).S("Town").S(cp1252 + "\r\nEnd.").b; },
         true},
        {"patient name", "PatientDetails.dat", "The patient name contains",
         [](const QString& text) {
             COndrimaDoc document;
             CPatientDetails d;
             d.SetDocument(&document);
             d.OnInitDialog();
             d.show();
             qobject_cast<QLineEdit*>(d.Control(R::kPatientName))->setText(text);
             qobject_cast<QLineEdit*>(d.Control(R::kAge))->setText(QStringLiteral("40"));
             d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
             return d.result() == QDialog::Accepted;
         },
         [](const std::string& cp1252) { return Image().S("Mr." + cp1252).b; }, false},
        {"doctor of the summary", hol, "The doctor contains",
         [hol](const QString& text) {
             COndrimaDoc document;
             if (!document.OnOpenDocument(hol))
                 return false;
             CSummaryDetailsForEvents page;
             page.SetDocument(&document);
             page.OnInitDialog();
             page.show();
             Child<QLineEdit>(page, std::to_string(CSummaryDetailsForEvents::kDoctor).c_str())->setText(text);
             return page.OnOK();
         },
         [](const std::string& cp1252) { return Image().S(cp1252).b; }, false},
    };
    struct Case {
        const char* name;
        QString typed;
        std::string kept;  // Windows-1252; empty: refused
        std::string named; // what the message says after the field's name (UTF-8)
    } cases[] = {
        {"an accented letter", QStringLiteral("Ville é"), "Ville \xE9", ""},
        {"CJK", QStringLiteral("Ville 中文"), "",
         " characters the program cannot store: 中 (U+4E2D), 文 (U+6587). Please use Western European "
         "letters."},
        {"a control character", QStringLiteral("Ville\x07"), "",
         " a character the program cannot store: an invisible character. Please use Western European "
         "letters."},
    };
    for (const Field& f : fields) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ", " + c.name);
            // The comments start without their file, the hospital page on its
            // file, the summary on a saved test; the registry grows.
            if (f.file == hol)
                SavedTest();
            else if (f.file == "Hospital.dat")
                SetUp();
            else if (f.file == "StandardComments.dat")
                DeleteFileAt(f.file);
            const Bytes before = FileBytes(f.file);
            const bool taken = f.enter(c.typed);
            const Bytes after = FileBytes(f.file);
            if (!c.kept.empty()) {
                EXPECT_TRUE(taken);
                EXPECT_TRUE(TakeMessages().empty());
                const Bytes stored = f.stored(c.kept);
                EXPECT_TRUE(f.whole ? after == stored : Holds(after, stored));
                continue;
            }
            EXPECT_FALSE(taken);
            EXPECT_EQ(after, before) << "the file stays as it was";
            ASSERT_EQ(reporter.messages.size(), 1u);
            EXPECT_TRUE(reporter.messages[0].utf8);
            EXPECT_EQ(reporter.messages[0].icon, kIconStop);
            EXPECT_EQ(reporter.messages[0].text, f.refusal + c.named);
            reporter.messages.clear();
        }
    }
}

// Every text field of the dialogs is named in a refusal as its label calls
// it (or, where its label does not say it, as its accessible name does).
TEST_F(TextFieldsTest, EveryTextFieldIsNamedAsItsLabelCallsIt)
{
    using Names = std::vector<std::pair<const char*, const char*>>; // control id, name
    const auto check = [](const QWidget& dialog, const Names& names) {
        for (const auto& [id, name] : names) {
            const auto* field = dialog.findChild<QWidget*>(QString::fromLatin1(id));
            ASSERT_NE(field, nullptr) << id;
            EXPECT_EQ(FieldName(field).toStdString(), name) << id;
        }
    };
    CPatientDetails details;
    check(details, {{"1054", "title"},
                    {"1003", "patient name"},
                    {"1002", "patient ID"},
                    {"1024", "address"},
                    {"1025", "phone no"},
                    {"1033", "technician's name"},
                    {"1050", "referring doctor"},
                    {"1041", "designation"},
                    {"1044", "hospital name"},
                    {"1046", "hospital address"},
                    {"1035", "medication"},
                    {"1040", "diagnosis"}});
    CHospitalConfiguration hospital;
    check(hospital, {{"1000", "hospital name"},
                     {"1007", "hospital address"},
                     {"1001", "doctor's name"},
                     {"1002", "doctor's designation"}});
    CHospitalConfiguration referrer;
    referrer.SetReferrerMode(true);
    check(referrer, {{"1001", "reference doctor's name"}, {"1002", "reference doctor's designation"}});
    CStandardCommentList comments;
    check(comments, {{"1011", "comment title"}, {"1018", "comments"}});
    CLabelsEditor labels;
    check(labels, {{"1001", "label"}});
    CSummaryDetailsForPatient patient;
    check(patient, {{"1039", "name"}, {"1050", "address"}, {"1064", "indication"}});
    CSummaryDetailsForEvents events;
    check(events, {{"1018", "comments"}, {"1020", "date"}, {"1019", "doctor"}});
}

} // namespace
