// The "Printing details" page: what it shows without a file, what it writes,
// the font choice, and a damaged file kept until the user changes the page.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrnSettingsImage.h"
#include "Shots.h"
#include "platform/FileUtil.h"
#include "printing/CPrintSettings.h"
#include "printing/CPrintingDetailsEditor.h"
#include "printing/CSelectFont.h"
#include "printing/ReportType.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

class DetailsPage : public ::testing::Test {
protected:
    DetailsPage() { page.SetFileName(path); }
    // The sheet opens and shows the page.
    static void Open(CPrintingDetailsEditor& p)
    {
        p.BeginRun();
        p.OnSetActive();
    }
    testsupport::ScratchDir dir;
    const std::string path = dir.file("PrnSettings.dat");
    testsupport::FakeReporter reporter;
    CPrintingDetailsEditor page;
};

TEST_F(DetailsPage, FirstSaveWithoutAFileWritesTheDefaults)
{
    Open(page);
    EXPECT_EQ(page.TitleEdit(0)->text(), "Summary Report");
    EXPECT_EQ(page.TitleEdit(7)->text(), "Heart Rate Variability Report");
    EXPECT_EQ(page.PositionGroup()->checkedId(), kTitleLeft);
    EXPECT_EQ(page.FontTargetGroup()->checkedId(), kFontReportTitle);
    EXPECT_EQ(page.GridGroup()->checkedId(), kGridDotted);
    EXPECT_FALSE(page.IsModified());
    // A print job before the first save prints what the page shows.
    const CPrintSettings printed = CPrintSettings::LoadForPrinting(path);
    page.OnOK();
    EXPECT_EQ(FileBytes(path), printtest::FirstSaveImage());
    EXPECT_TRUE(reporter.messages.empty());
    CPrintSettings saved;
    ASSERT_EQ(saved.Load(path), CPrintSettings::LoadResult::kRead);
    // Title 8 has no edit on the page (and no report): the job keeps its name.
    saved.SetReportTitle(8, printed.GetReportTitle(8));
    EXPECT_EQ(printed, saved);
}

TEST_F(DetailsPage, ChangesAreWrittenAndReadBackTitleEightKept)
{
    CPrintSettings stored;
    stored.ApplyPageDefaults();
    stored.SetReportTitle(8, "Twenty");
    ASSERT_TRUE(stored.Save(path));
    int modified = 0;
    QObject::connect(&page, &PropertyPage::modifiedChanged, [&](bool on) { modified += on; });
    Open(page);
    page.TitleEdit(kReportFullDisclosure)->setFocus();
    page.TitleEdit(kReportFullDisclosure)->selectAll();
    page.TitleEdit(kReportFullDisclosure)->insert(QString::fromUtf8("Disclosure compl\u00e8te"));
    page.GridGroup()->button(kGridNone)->click();
    page.PositionGroup()->button(kTitleCenter)->click();
    page.GrayBackgroundBox()->click();
    page.BradyTachyColourBox()->click();
    EXPECT_EQ(modified, 1);
    EXPECT_TRUE(page.IsModified());
    page.OnOK();

    CPrintSettings read;
    ASSERT_EQ(read.Load(path), CPrintSettings::LoadResult::kRead);
    EXPECT_EQ(read.GetReportTitle(kReportFullDisclosure), "Disclosure compl\xE8te");
    EXPECT_EQ(read.GetReportTitle(8), "Twenty");
    EXPECT_EQ(read.GetGridStyle(), kGridNone);
    EXPECT_EQ(read.GetTitlePosition(), kTitleCenter);
    EXPECT_EQ(read.IsGrayBackground(), 1);
    EXPECT_EQ(read.IsBradyTachyInColour(), 1);

    // The page shows the file when it opens again.
    CPrintingDetailsEditor again;
    again.SetFileName(path);
    Open(again);
    EXPECT_EQ(again.TitleEdit(kReportFullDisclosure)->text(), QString::fromUtf8("Disclosure compl\u00e8te"));
    EXPECT_TRUE(again.GrayBackgroundBox()->isChecked());
}

// A title the files cannot hold keeps the page on show, and the refusal
// names the report whose title it is.
TEST_F(DetailsPage, ATitleTheFilesCannotHoldIsRefusedByItsName)
{
    Open(page);
    page.TitleEdit(2)->setText(QStringLiteral("ST 分析"));
    EXPECT_FALSE(page.OnKillActive());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text,
              "The ST analysis report title contains characters the program cannot "
              "store: 分 (U+5206), 析 (U+6790). Please use Western European letters.");
}

TEST_F(DetailsPage, APageNeverOpenedWritesNothing)
{
    page.OnOK();
    EXPECT_FALSE(FileExists(path));
}

TEST_F(DetailsPage, ADamagedFileIsRefusedAndReplacedOnlyOnTheUsersWord)
{
    // A title cut short: nothing of the file is taken.
    const std::vector<std::uint8_t> damaged = {0x00, 0x00, 0xD0, 0x40, 0x0E, 'S', 'u', 'm'};
    ASSERT_TRUE(WriteFileAtomic(path, damaged));
    Open(page);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].text.find("PrnSettings.dat cannot be read"), std::string::npos);
    EXPECT_EQ(reporter.messages[0].icon, kIconStop);
    EXPECT_EQ(page.TitleEdit(0)->text(), "Summary Report");
    // Unchanged, the file stays as it is, unasked.
    page.OnOK();
    EXPECT_EQ(FileBytes(path), damaged);
    EXPECT_EQ(reporter.messages.size(), 1u);
    // Changed, the user is asked: No keeps it, Yes replaces it and keeps a copy.
    Open(page);
    page.ColourPrintingBox()->click();
    reporter.answers = {kResultCancelOrNo};
    page.OnOK();
    EXPECT_EQ(FileBytes(path), damaged);
    EXPECT_EQ(reporter.messages.back().buttonSet, kButtonsYesNo);
    reporter.answers = {kResultYes};
    page.OnOK();
    CPrintSettings read;
    ASSERT_EQ(read.Load(path), CPrintSettings::LoadResult::kRead);
    EXPECT_EQ(read.IsColourPrinting(), 1);
    EXPECT_EQ(FileBytes(path + ".damaged"), damaged);
}

TEST_F(DetailsPage, AFileThatCannotBeWrittenIsReported)
{
    page.SetFileName(dir.file("no such folder/PrnSettings.dat"));
    Open(page);
    page.OnOK();
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, "Error in Writing File.");
    EXPECT_EQ(reporter.messages[0].title, "Error !");
    EXPECT_EQ(reporter.messages[0].icon, kIconStop);
}

TEST_F(DetailsPage, FontButton)
{
    int asked = 0;
    bool answer = true;
    page.SetFontChooser([&](ReportFontChoice& font) {
        ++asked;
        font = ReportFontChoice{1, 3, 2, 2, 1};
        return answer;
    });
    Open(page);
    // No target chosen: nothing asked, the page still modified.
    page.FontTargetGroup()->setExclusive(false);
    page.FontTargetGroup()->checkedButton()->setChecked(false);
    page.FontTargetGroup()->setExclusive(true);
    page.FontButton()->click();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(page.IsModified());
    // Cancel keeps the record; OK stores it.
    page.FontTargetGroup()->button(kFontPatientDetails)->click();
    answer = false;
    page.FontButton()->click();
    EXPECT_EQ(page.Settings().GetFont(kFontPatientDetails), ReportFontChoice{});
    answer = true;
    page.FontButton()->click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(page.Settings().GetFont(kFontPatientDetails), (ReportFontChoice{1, 3, 2, 2, 1}));
}

TEST_F(DetailsPage, SelectFontDialogGivesTheCodesOfItsRadios)
{
    Open(page);
    page.FontTargetGroup()->button(kFontHospitalName)->click();
    // Times New Roman, Bold Italic, "16", Red, underlined, chosen in the dialog itself.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CSelectFont*>(w); dialog && dialog->isVisible()) {
                EXPECT_EQ(dialog->GetFace(), 0); // preset from the record
                dialog->FaceGroup()->button(1)->click();
                dialog->StyleGroup()->button(3)->click();
                dialog->SizeGroup()->button(2)->click();
                dialog->ColourGroup()->button(2)->click();
                dialog->UnderlineBox()->click();
                EXPECT_TRUE(printtest::SaveShot(*dialog, "SelectFont.png"));
                dialog->OkButton()->click();
            }
    });
    page.FontButton()->click();
    EXPECT_EQ(page.Settings().GetFont(kFontHospitalName), (ReportFontChoice{1, 3, 2, 2, 1}));
    page.OnOK();
    CPrintSettings read;
    ASSERT_EQ(read.Load(path), CPrintSettings::LoadResult::kRead);
    EXPECT_EQ(read.GetFont(kFontHospitalName), (ReportFontChoice{1, 3, 2, 2, 1}));

    CSelectFont fresh;
    EXPECT_EQ(fresh.GetFace(), -1);
    EXPECT_EQ(fresh.GetColour(), -1);
    EXPECT_EQ(fresh.GetUnderline(), 0);
}

TEST_F(DetailsPage, FitsASheetOnTheSmallestScreen)
{
    Open(page);
    // Room for the sheet's tabs and buttons on 800 x 480.
    EXPECT_LE(page.sizeHint().width(), 780);
    EXPECT_LE(page.sizeHint().height(), 400);
    EXPECT_TRUE(printtest::SaveShot(page, "PrintingDetails.png"));
}

} // namespace
