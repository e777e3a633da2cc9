/*
 * Exercises a page that edits a list of labels, where 14 fixed entries come first and the user's
 * own follow. Tests type into the edit field, press Add, Modify or Delete, and compare the combo
 * box, the recorded messages and the saved file. Only the user's labels are written to
 * LabelsEditor.dat, so list index 14 is the first label in the file. The page reads that file when
 * it is shown, which is why a test puts the file in place before calling show().
 */
#include "patients/CLabelsEditor.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "SettingsPageTest.h"
#include "platform/qt/CloseUpComboBox.h"

namespace {

using namespace settingstest;

class LabelsPageTest : public SettingsPageTest {
protected:
    QLineEdit* Edit() { return Child<QLineEdit>(page, "1001"); }
    CloseUpComboBox* List() { return Child<CloseUpComboBox>(page, "1006"); }
    // Overwrites whatever Pick copied into the field, so after a Pick only the chosen index
    // carries over to the button.
    void Press(const char* id, const QString& typed)
    {
        Edit()->setText(typed);
        Child<QPushButton>(page, id)->click();
    }
    // Goes through closing the list, which copies the label into the edit field. The delete test
    // sets the index directly because it does not need that text.
    void Pick(int index) { PickFromList(List(), index); }
    std::vector<std::string> Items()
    {
        std::vector<std::string> items;
        for (int i = 0; i < List()->count(); ++i)
            items.push_back(List()->itemText(i).toStdString());
        return items;
    }
    // Skips the 14 fixed labels. The list must already hold at least that many, so call it only
    // after the page is shown.
    std::vector<std::string> UserItems()
    {
        const std::vector<std::string> all = Items();
        return {all.begin() + 14, all.end()};
    }
    CLabelsEditor page;
};

TEST_F(LabelsPageTest, NewInstallationListsTheFixedLabels)
{
    page.show();
    ASSERT_EQ(List()->count(), 14);
    EXPECT_EQ(List()->currentIndex(), 0);
    EXPECT_EQ(Items().front(), "Pause");
    EXPECT_EQ(Items().back(), "Noise");
    CLabelsEditor viewer;
    // Starts with an old entry to show that GetUserLabels empties the vector even when there is no
    // file.
    std::vector<std::string> user{"stale"};
    EXPECT_EQ(viewer.LoadFile(), SettingsFile::State::kMissing);
    EXPECT_EQ(viewer.GetUserLabels(user), 0);
    EXPECT_TRUE(user.empty());
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(LabelsPageTest, AddKeepsTheBlanksAndRefusesDuplicatesInAnyCase)
{
    page.show();
    // The cases build on each other: the first adds " Artefact ", and the next two collide with
    // it. Comparison ignores case and outer blanks, though the label is stored as typed. A
    // duplicate leaves the page unmodified, while an empty entry still marks it modified.
    struct Case {
        const char* typed;
        const char* message; // "" when added
        bool modified;
    } cases[] = {
        {" Artefact ", "", true},
        {"artefact", "Label already Exists", false},
        {"ARTEFACT ", "Label already Exists", false},
        {"Pause", "Label already Exists", false},
        {"pause", "Label already Exists", false},
        {"", "Please Enter Label", true},
        {"   ", "Please Enter Label", true},
        {"Patient event", "", true},
    };
    for (const Case& c : cases) {
        // Cleared before each press, so the flag checked afterwards comes from that press alone.
        page.SetModified(false);
        Press("1002", c.typed);
        const std::vector<std::string> seen = TakeMessages();
        EXPECT_EQ(seen, *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.typed;
        EXPECT_EQ(page.IsModified(), c.modified) << c.typed;
        EXPECT_TRUE(Edit()->text().isEmpty()) << c.typed;
        EXPECT_EQ(List()->currentIndex(), -1) << c.typed;
    }
    EXPECT_EQ(UserItems(), (std::vector<std::string>{" Artefact ", "Patient event"}));
    page.OnOK();
    EXPECT_EQ(FileBytes("LabelsEditor.dat"), Image().F(6.5f).I(2).S(" Artefact ").S("Patient event").b);
}

TEST_F(LabelsPageTest, ModifyKeepsThePlaceAndLeavesTheFixedLabels)
{
    PutFile("LabelsEditor.dat", Image().F(6.5f).I(2).S("Artefact").S("Event").b);
    page.show();
    ASSERT_EQ(List()->count(), 16);

    Pick(5); // "VTach"
    EXPECT_EQ(Edit()->text(), "VTach") << "closing the list copies the label";
    Press("1003", "Fast run");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Can not Modify Constant Labels"});
    EXPECT_EQ(Items()[5], "VTach");

    Pick(14);
    // The picked label is not exempt from the duplicate check, so "artefact" collides with the
    // very "Artefact" it would replace.
    Press("1003", "artefact");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Label already Exists"}) << "a change of case alone";
    Pick(14);
    Press("1003", " ");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"First select a label to Modify"});
    EXPECT_EQ(List()->currentIndex(), 14);

    // No new Pick is needed, because the refusal of the blank text left index 14 selected.
    Press("1003", "Motion artefact");
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(UserItems(), (std::vector<std::string>{"Motion artefact", "Event"}));
    EXPECT_EQ(List()->currentIndex(), 14);
    EXPECT_TRUE(Edit()->text().isEmpty());
}

TEST_F(LabelsPageTest, DeleteMovesTheLaterLabelsUp)
{
    PutFile("LabelsEditor.dat", Image().F(6.5f).I(3).S("One").S("Two").S("Three").b);
    page.show();
    List()->setCurrentIndex(0);
    Child<QPushButton>(page, "1004")->click();
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, "Can not Delete Constant Labels");
    EXPECT_EQ(reporter.messages[0].title, "Constants");
    reporter.messages.clear();

    // Index 15 is the second user label, "Two", since the user's labels start at 14.
    List()->setCurrentIndex(15);
    reporter.answers = {kResultCancelOrNo};
    Child<QPushButton>(page, "1004")->click();
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, "Do you really want to delete this label ?");
    EXPECT_EQ(reporter.messages[0].buttonSet, kButtonsOkCancel);
    EXPECT_EQ(UserItems().size(), 3u);
    reporter.messages.clear();

    // No answer is queued this time, and the label goes, so the reporter's own default reply
    // counts as agreement.
    List()->setCurrentIndex(15);
    Child<QPushButton>(page, "1004")->click();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Do you really want to delete this label ?"});
    EXPECT_EQ(UserItems(), (std::vector<std::string>{"One", "Three"}));
    // After a delete the selection returns to the first fixed label, not to the neighbour of the
    // deleted one.
    EXPECT_EQ(List()->currentIndex(), 0);
    page.OnOK();
    EXPECT_EQ(FileBytes("LabelsEditor.dat"), Image().F(6.5f).I(2).S("One").S("Three").b);

    List()->setCurrentIndex(-1);
    Child<QPushButton>(page, "1004")->click();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"First select a label to Delete"});
}

TEST_F(LabelsPageTest, TheThirtySeventhLabelIsRefused)
{
    page.show();
    // With the 14 fixed labels, 36 additions bring the list to 50 entries, and the refused one
    // leaves it there.
    for (int i = 0; i < 36; ++i)
        Press("1002", QStringLiteral("L%1").arg(i));
    EXPECT_TRUE(reporter.messages.empty());
    Press("1002", "One too many");
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{"The label list is full: at most 36 labels can be added."});
    EXPECT_EQ(List()->count(), 50);
}

TEST_F(LabelsPageTest, PageFitsEveryScreen)
{
    PutFile("LabelsEditor.dat", Image().F(6.5f).I(1).S("Patient pressed the event button").b);
    ShootPage(page, "labels");
}

} // namespace
