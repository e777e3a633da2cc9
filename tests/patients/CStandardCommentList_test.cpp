/*
 * Runs the standard comments page through its own buttons and list, and compares what it keeps,
 * reports and writes with what is expected. A test puts a StandardComments.dat in place if it
 * needs one, then shows the page, which fills it from the file; edits stay in the page until OnOK
 * writes them. Picking an entry from the list is what opens it for Modify and Delete, and both
 * close it again. Messages collect in the fixture's reporter, which also supplies the answers to
 * the questions, so they have to be taken before the next step is checked.
 */
#include "patients/CStandardCommentList.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "SettingsPageTest.h"
#include "platform/qt/CloseUpComboBox.h"

namespace {

using namespace settingstest;
using Comment = StandardCommentsFile::Comment;

class CommentsPageTest : public SettingsPageTest {
protected:
    QLineEdit* Title() { return Child<QLineEdit>(page, "1011"); }
    QPlainTextEdit* Text() { return Child<QPlainTextEdit>(page, "1018"); }
    CloseUpComboBox* List() { return Child<CloseUpComboBox>(page, "1010"); }
    void Press(const char* id) { Child<QPushButton>(page, id)->click(); }
    void Add(const QString& title, const QString& text)
    {
        Title()->setText(title);
        Text()->setPlainText(text);
        Press("1007");
    }
    void Pick(int index) { PickFromList(List(), index); }
    // Must come before page.show(). The layout is a float, the count, then all the titles and
    // after them all the texts, so the second title "Sinus" belongs to the fifth string.
    void PutThree()
    {
        PutFile("StandardComments.dat", Image()
                                            .F(6.5f)
                                            .I(3)
                                            .S("Normal")
                                            .S("Sinus")
                                            .S("Brady")
                                            .S("Normal study.")
                                            .S("Sinus rhythm.")
                                            .S("Slow.")
                                            .b);
    }
    CStandardCommentList page;
};

TEST_F(CommentsPageTest, AddTrimsAndRefusesWhatIsMissingOrThere)
{
    page.show();
    EXPECT_FALSE(Child<QPushButton>(page, "1008")->isEnabled());
    EXPECT_EQ(List()->count(), 0);
    // The cases run in order on one page: the first adds "Normal", and the second is refused
    // because "NORMAL" is the same title when case is ignored. A title or text of nothing but
    // white space counts as missing.
    struct Case {
        const char* title;
        const char* text;
        const char* message; // "" when added
        const char* caption;
    } cases[] = {
        {"  Normal  ", "Normal study.\nNo events. ", "", ""},
        {"NORMAL", "Other text", "Comment Title already exists", "Comment Title"},
        {" ", "Text", "First Enter Comment Title", "Comment Title"},
        {"Brady", "\n ", "First Enter Comments", "Comments"},
    };
    for (const Case& c : cases) {
        Add(c.title, c.text);
        if (*c.message) {
            ASSERT_EQ(reporter.messages.size(), 1u) << c.title;
            EXPECT_EQ(reporter.messages[0].text, c.message);
            EXPECT_EQ(reporter.messages[0].title, c.caption);
            EXPECT_EQ(reporter.messages[0].icon, kIconStop);
        } else {
            EXPECT_TRUE(reporter.messages.empty()) << c.title;
        }
        reporter.messages.clear();
    }
    ASSERT_EQ(page.Comments().size(), 1u);
    // White space is trimmed at both ends of the title and the text, and the text box's line feed
    // is stored as CR LF.
    EXPECT_EQ(page.Comments()[0], (Comment{"Normal", "Normal study.\r\nNo events."}));
    EXPECT_EQ(List()->currentIndex(), 0);
    page.OnOK();
    EXPECT_EQ(FileBytes("StandardComments.dat"),
              Image().F(6.5f).I(1).S("Normal").S("Normal study.\r\nNo events.").b);
}

TEST_F(CommentsPageTest, ModifyAndDeleteWantATitlePickedFirst)
{
    PutThree();
    page.show();
    EXPECT_EQ(Title()->text(), "Normal");
    EXPECT_EQ(Text()->toPlainText(), "Normal study.");
    // The first entry is on display, but showing it does not count as picking it, so Delete
    // refuses.
    Press("1015");
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, "First Select an Item from Comments Title Combo box");
    EXPECT_EQ(reporter.messages[0].buttonSet, kButtonsOkCancel);
    reporter.messages.clear();
    // Delete disabled the buttons on its way out.
    EXPECT_FALSE(Child<QPushButton>(page, "1008")->isEnabled());
    // Called directly, since the button is disabled and a click on it would do nothing.
    page.OnModifyComment();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Please select the Comment Title first"});
    EXPECT_EQ(page.GetCount(), 3);
}

TEST_F(CommentsPageTest, ModifyingTheTextKeepsTitleAndPlaceAndAnUnchangedEntryIsRefused)
{
    PutThree();
    page.show();
    Pick(1);
    EXPECT_EQ(Title()->text(), "Sinus");
    EXPECT_TRUE(Child<QPushButton>(page, "1008")->isEnabled());
    Text()->setPlainText("Sinus rhythm throughout.");
    // Answers the next question with No. The entry stays as it was and the edited text stays in
    // the box, so the second press, with no answer prepared, goes through with the same text.
    reporter.answers = {kResultCancelOrNo};
    Press("1008");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Do you really want to Modify this Comment ?"});
    EXPECT_EQ(page.Comments()[1].text, "Sinus rhythm.");

    Press("1008");
    EXPECT_EQ(TakeMessages().size(), 1u);
    EXPECT_EQ(page.Comments()[1], (Comment{"Sinus", "Sinus rhythm throughout."}));
    EXPECT_EQ(List()->itemText(1), "Sinus");
    EXPECT_FALSE(Child<QPushButton>(page, "1008")->isEnabled());

    // Title and text are both as stored, so there is nothing to modify: the page reports the title
    // as taken and empties the fields.
    Pick(1);
    Press("1008");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Comment Title already exists!"});
    EXPECT_TRUE(Title()->text().isEmpty());

    // Another entry's title with a text of its own is accepted.
    Pick(2);
    // "normal" equals the first entry's title apart from case, which Add would refuse. Modify
    // accepts it because the text "Slow." is different.
    Title()->setText("normal");
    Press("1008");
    EXPECT_EQ(TakeMessages().size(), 1u);
    EXPECT_EQ(page.Comments()[2], (Comment{"normal", "Slow."}));
}

TEST_F(CommentsPageTest, DeletingTheFirstKeepsTheOthersInOrder)
{
    PutThree();
    page.show();
    Pick(0);
    Press("1015");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Are you sure, You want to Delete this Comment ?"});
    EXPECT_EQ(List()->count(), 2);
    EXPECT_EQ(List()->currentIndex(), 0);
    page.OnOK();

    // What the summary editor reads.
    CStandardCommentList events;
    EXPECT_EQ(events.LoadFile(), SettingsFile::State::kLoaded);
    std::vector<std::string> titles;
    events.GetTitles(titles);
    EXPECT_EQ(titles, (std::vector<std::string>{"Sinus", "Brady"}));
    EXPECT_EQ(events.GetComment(1), "Slow.");
}

TEST_F(CommentsPageTest, TheFiftyFirstCommentIsRefused)
{
    page.show();
    // Titles T0 to T49 fill the list to its limit of 50. The texts are all the same, as only
    // titles have to differ.
    for (int i = 0; i < 50; ++i)
        Add(QStringLiteral("T%1").arg(i), QStringLiteral("text"));
    EXPECT_TRUE(reporter.messages.empty());
    Add("T50", "text");
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{"The comment list is full: at most 50 comments can be kept."});
    EXPECT_EQ(page.GetCount(), 50);
}

TEST_F(CommentsPageTest, PageFitsEveryScreen)
{
    PutFile("StandardComments.dat", Image()
                                        .F(6.5f)
                                        .I(1)
                                        .S("Normal Holter")
                                        .S("Sinus rhythm throughout the recording.\r\nNo significant "
                                           "arrhythmia.\r\nNo ST changes.")
                                        .b);
    ShootPage(page, "comments");
}

} // namespace
