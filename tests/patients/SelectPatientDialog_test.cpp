// The Select Patient dialog through its own buttons: the list of the registry,
// sorting by a column header, OK and Delete with their messages.
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "patients/COpenFileDialog.h"
#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Drives the Select Patient dialog against a registry of three patients kept in a scratch folder.
// SetUp adds the patients through a second dialog object, so the dialog under test gets them only
// by reading the registry in OnInitDialog. The tests then select rows, press the dialog's own
// buttons and check the list, the recorded messages and the files. Several tests load the registry
// again with a new object, to prove that a change was saved and not merely shown.
class SelectPatient : public ::testing::Test {
protected:
    void SetUp() override
    {
        COpenFileDialog adder;
        // The serials must come out as 1, 2 and 3, because Base() has them built into its names. A
        // failed ASSERT here ends SetUp, and the test body is then not run.
        ASSERT_EQ(adder.AddPatient("P1", "Mr.Brown", 61, "M", CDateTime(9, 5, 0, 5, 3, 2024, 0)), 1);
        ASSERT_EQ(adder.AddPatient("P2", "Mrs.Adams", 35, "F", CDateTime(14, 30, 0, 6, 3, 2024, 0)), 2);
        ASSERT_EQ(adder.AddPatient("P3", "Ms.clark", 47, "F", CDateTime(0, 10, 0, 7, 3, 2024, 0)), 3);
        // Only serial 2 gets files, so the delete test must use that patient. Their content is of
        // no account; only their presence is checked.
        for (const char* ext : {"hol", "ecg", "bit", "tpt", "trd"})
            std::ofstream(Base(2) + "." + ext) << "x";
        dialog.OnInitDialog();
        dialog.show();
    }

    // The file name without its extension: name, age, sex, serial, then the start on a 24-hour
    // clock. A start of CDateTime(14, 30, 0, 6, 3, 2024, 0) gives "06-03-2024 14-30 hrs".
    static std::string Base(int serial)
    {
        switch (serial) {
        case 1:
            return "Mr.Brown 61Y M 1 05-03-2024 09-05 hrs";
        case 2:
            return "Mrs.Adams 35Y F 2 06-03-2024 14-30 hrs";
        default:
            return "Ms.clark 47Y F 3 07-03-2024 00-10 hrs";
        }
    }
    QTreeWidget* List() { return dialog.List(); }
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            texts.push_back(List()->topLevelItem(i)->text(column).toStdString());
        return texts;
    }
    // The click goes to the header's viewport, which receives the mouse events, and lands 5 pixels
    // inside the section, as a press on its edge could start a resize instead.
    void ClickHeader(int column)
    {
        QHeaderView* header = List()->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }
    // Rows are positions in the order now shown, not serials, and must exist. An empty list leaves
    // nothing selected.
    void Select(std::initializer_list<int> rows)
    {
        List()->clearSelection();
        for (int r : rows)
            List()->topLevelItem(r)->setSelected(true);
    }
    QPushButton* Button(QDialogButtonBox::StandardButton which)
    {
        return dialog.findChild<QDialogButtonBox*>()->button(which);
    }
    QPushButton* DeleteButton() { return dialog.findChild<QPushButton*>(QStringLiteral("1003")); }
    std::vector<std::string> Texts() { return reporter.TakeTexts(); }

    testsupport::ScratchDir dir;
    // Members are built in this order and destroyed in reverse: the folder must exist before it
    // becomes the current one, and the dialog comes last so that it lives wholly inside that
    // setting.
    testsupport::CurrentDirGuard cd{dir.path()};
    testsupport::FakeReporter reporter;
    COpenFileDialog dialog;
};

TEST_F(SelectPatient, ListsTheRegistryNewestFirstAndSortsByTheHeaderClicked)
{
    EXPECT_EQ(dialog.windowTitle(), "Select Patient");
    ASSERT_EQ(List()->columnCount(), 5);
    EXPECT_EQ(List()->headerItem()->text(4), "Test Date and Time");
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Ms.clark", "Mrs.Adams", "Mr.Brown"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"47", "35", "61"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"P3", "P2", "P1"}));
    // The list uses a 12-hour clock, unlike the file names: 00:10 reads 12-10 am and 14:30 reads
    // 02-30 pm.
    EXPECT_EQ(Column(4), (std::vector<std::string>{"07-03-2024  12-10 am", "06-03-2024  02-30 pm",
                                                   "05-03-2024  09-05 am"}));

    // One direction flag for every column: ascending, descending, ascending.
    const int before = COpenFileDialog::SortDirection();
    // Mr.Brown, aged 61, stays at row 2 after the first click, moves to row 0 on the second, and
    // is still at row 0 once sorted by name.
    Select({2}); // Mr.Brown
    ClickHeader(1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"35", "47", "61"}));
    ClickHeader(1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"61", "47", "35"}));
    ClickHeader(0);
    // The title is part of the name compared: "Mr." comes before "Mrs" because the full stop sorts
    // before the "s", so Adams is not first.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Mr.Brown", "Mrs.Adams", "Ms.clark"}));
    // Three clicks turn the flag an odd number of times, so it ends opposite to its starting
    // value.
    EXPECT_NE(COpenFileDialog::SortDirection(), before);
    // The selection stays on its row, and OK opens that row's test.
    EXPECT_EQ(dialog.SelectedRows(), std::vector<int>{0});
    Button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetFileName(), Base(1) + ".hol");
}

TEST_F(SelectPatient, StartsThatDifferOnlyInMillisecondsAreOrdered)
{
    PatientRecord a, b;
    a.recordingStart = CDateTime(9, 5, 0, 5, 3, 2024, 100);
    b.recordingStart = CDateTime(9, 5, 0, 5, 3, 2024, 200);
    const int ab = COpenFileDialog::CompareItems(a, b, 4);
    const int ba = COpenFileDialog::CompareItems(b, a, 4);
    EXPECT_NE(ab, 0);
    // No particular sign is expected, only that swapping the two records reverses it, which a
    // consistent sort needs.
    EXPECT_EQ(ab, -ba);
    EXPECT_EQ(COpenFileDialog::CompareItems(a, a, 4), 0);
}

TEST_F(SelectPatient, OkWantsExactlyOneRow)
{
    Select({});
    Button(QDialogButtonBox::Ok)->click();
    Select({0, 1});
    Button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Please select the patient from the list.",
                                        "Please select only one patient from the list for reviewing."}));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetFileName(), "");
    // A double click opens the row.
    QTreeWidgetItem* row = List()->topLevelItem(1);
    Select({1});
    // The signal is emitted directly, and that alone selects nothing, hence the Select before it.
    emit List()->itemDoubleClicked(row, 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetFileName(), Base(2) + ".hol");
}

TEST_F(SelectPatient, DeleteAsksFirstAndTakesTheTestsFilesAndEntry)
{
    Select({});
    DeleteButton()->click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Please select the patient from the list."});

    Select({1}); // Mrs.Adams, with all her files
    reporter.answers = {kResultCancelOrNo};
    DeleteButton()->click();
    // Read from the reporter itself, since Texts() gives neither title nor buttons and empties the
    // record.
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, "Confirm File Delete");
    EXPECT_EQ(reporter.messages[0].buttonSet, kButtonsYesNo);
    Texts();
    EXPECT_TRUE(FileExists(Base(2) + ".hol"));
    EXPECT_EQ(List()->topLevelItemCount(), 3);

    reporter.answers = {kResultYes};
    DeleteButton()->click();
    Texts();
    for (const char* ext : {"hol", "ecg", "bit", "tpt", "trd"})
        EXPECT_FALSE(FileExists(Base(2) + "." + ext)) << ext;
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Ms.clark", "Mr.Brown"}));
    EXPECT_TRUE(dialog.isVisible());
    COpenFileDialog reloaded;
    reloaded.LoadOrSaveRegistry(true);
    EXPECT_EQ(reloaded.Registry().Count(), 2);
    EXPECT_FALSE(reloaded.Registry().Contains(2));
}

// The list on show was read when the dialog opened; a test added since (by
// another program, or the download) survives a Delete, and its serial is not
// issued again.
TEST_F(SelectPatient, DeleteKeepsWhatWasAddedSinceTheDialogOpened)
{
    COpenFileDialog other;
    ASSERT_EQ(other.AddPatient("P4", "Mr.Late", 50, "M", CDateTime(8, 0, 0, 8, 3, 2024, 0)), 4);
    // The dialog still shows its three original rows, so row 1 is Mrs.Adams although the registry
    // now holds four patients.
    Select({1}); // Mrs.Adams
    reporter.answers = {kResultYes};
    DeleteButton()->click();
    EXPECT_EQ(Texts().size(), 1u); // the question only

    COpenFileDialog reloaded;
    ASSERT_TRUE(reloaded.LoadOrSaveRegistry(true));
    std::vector<int> serials;
    for (const PatientRecord& r : reloaded.Registry().Records())
        serials.push_back(r.serialNo);
    // Saving the list as read at opening would have lost serial 4 here.
    EXPECT_EQ(serials, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(reloaded.Registry().LastSerial(), 4);
    EXPECT_EQ(other.AddPatient("", "Mr.Next", 20, "M", CDateTime(8, 0, 0, 9, 3, 2024, 0)), 5);
}

TEST_F(SelectPatient, TheOpenTestAndAnEmptyRegistryAreRefused)
{
    dialog.SetOpenTest(Base(1) + ".hol");
    Select({0, 2});
    reporter.answers = {kResultYes};
    DeleteButton()->click();
    const std::vector<std::string> texts = Texts();
    // The question and the refusal. Of the two rows selected, Ms.clark is deleted and only the
    // open test is kept.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "The test that is open in the program cannot be deleted:\nMr.Brown");
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Mrs.Adams", "Mr.Brown"}));

    COpenFileDialog registry;
    registry.LoadOrSaveRegistry(true);
    registry.DeletePatient(1);
    registry.DeletePatient(2);
    COpenFileDialog empty;
    empty.OnInitDialog();
    empty.findChild<QPushButton*>(QStringLiteral("1003"))->click();
    // Exactly one message, because Texts() above has already emptied the record; with no patients,
    // Delete stops before asking anything.
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, "     No files to delete.");
    EXPECT_EQ(reporter.messages[0].icon, kIconStop);
}

TEST_F(SelectPatient, FitsEveryScreen)
{
    // Without the variable the pictures go below the current folder, which here is the scratch
    // folder.
    const char* build = std::getenv("HOLTER_BUILD_DIR");
    const fs::path output = fs::path(build ? build : ".") / "output" / "patients";
    fs::create_directories(output);
    for (const QSize screen : {QSize(800, 480), QSize(1024, 768), QSize(1280, 1024)}) {
        // Leaves space for a window frame and title bar: a screen of 800 x 480 gives 792 x 448.
        const QSize room = screen - QSize(8, 32);
        const QSize least = dialog.minimumSizeHint();
        EXPECT_TRUE(least.width() <= room.width() && least.height() <= room.height())
            << least.width() << " x " << least.height();
        dialog.resize(dialog.sizeHint().boundedTo(room));
        const std::string name = "SelectPatient-" + std::to_string(screen.width()) + "x" +
                                 std::to_string(screen.height()) + ".png";
        EXPECT_TRUE(dialog.grab().save(QString::fromStdString((output / name).string()), "PNG"));
    }
}

} // namespace
