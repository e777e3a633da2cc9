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
#include <vector>

#include "SettingsPageTest.h"
#include "data/COndrimaDoc.h"
#include "data/HospitalFile.h"
#include "patients/CHospitalConfiguration.h"
#include "patients/CPatientDetails.h"
#include "patients/CStandardCommentList.h"
#include "patients/CSummaryDetailsForEvents.h"
#include "patients/PatientDetailsRules.h"
#include "support/qt/FakeViewHost.h"

namespace {

using namespace settingstest;
namespace R = PatientDetailsRules;

// One field of a dialog and the file it is stored in.
struct Field {
    const char* name;
    std::string file;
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
        {"hospital name", "Hospital.dat",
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
        {"standard comment", "StandardComments.dat",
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
        {"patient name", "PatientDetails.dat",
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
        {"doctor of the summary", hol,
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
        std::string named; // in the message (UTF-8)
    } cases[] = {
        {"an accented letter", QStringLiteral("Ville é"), "Ville \xE9", ""},
        {"CJK", QStringLiteral("Ville 中文"), "", "中 (U+4E2D) and 文 (U+6587)"},
        {"a control character", QStringLiteral("Ville\x07"), "", "U+0007"},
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
            EXPECT_NE(reporter.messages[0].text.find(c.named), std::string::npos)
                << reporter.messages[0].text;
            reporter.messages.clear();
        }
    }
}

} // namespace
