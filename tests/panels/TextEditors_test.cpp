/*
 * Runs the two one-line text dialogs modally and checks what their getters give back after OK,
 * Cancel or Escape. RunModal queues a callback before exec() blocks, so clicks and key presses
 * happen inside the dialog's own event loop, and the getters are read once that loop has ended.
 * The last test drives both dialogs through their shared base type and reads the refusals out of a
 * FakeReporter.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "panels/CCommentsEditor.h"
#include "panels/CStripLabelEditor.h"
#include "support/FakeReporter.h"

namespace {

// Runs `dialog` modally; `act` works on it once it shows.
template <typename Dialog> int RunModal(Dialog& dialog, const std::function<void(Dialog&)>& act)
{
    // The zero timer is set before exec() blocks and fires on the first pass of the modal loop.
    // Capturing by reference holds because this function does not return before exec() does.
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    return dialog.exec();
}

TEST(CommentsEditor, TakesSeventyCharactersAndGivesThemBackOnOk)
{
    CCommentsEditor editor;
    EXPECT_EQ(editor.windowTitle(), "Enter Comments");
    editor.SetComments(" ");
    // The dialog type is spelled out because the compiler cannot deduce it from a lambda handed
    // over as a std::function.
    const int result = RunModal<CCommentsEditor>(editor, [](CCommentsEditor& e) {
        EXPECT_EQ(e.Edit()->text(), " ");
        e.Edit()->clear();
        // The space is cleared first so that it does not use up a place: of 75 keys typed, the
        // first 70 stay.
        QTest::keyClicks(e.Edit(), QString(75, QLatin1Char('a')));
        EXPECT_EQ(e.Edit()->text().size(), 70);
        e.OkButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(editor.GetComments(), std::string(70, 'a'));
}

TEST(CommentsEditor, AnEmptyTextIsAcceptedAndCancelKeepsTheText)
{
    CCommentsEditor empty;
    empty.SetComments("Old");
    RunModal<CCommentsEditor>(empty, [](CCommentsEditor& e) {
        e.Edit()->clear();
        e.OkButton()->click();
    });
    EXPECT_EQ(empty.GetComments(), "");
    CCommentsEditor cancelled;
    cancelled.SetComments("Kept");
    // Cancel must give back the text set before the run, whatever the edit holds by then.
    const int result = RunModal<CCommentsEditor>(cancelled, [](CCommentsEditor& e) {
        QTest::keyClicks(e.Edit(), "new");
        e.CancelButton()->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(cancelled.GetComments(), "Kept");
}

TEST(StripLabelEditor, TakesThirtyFiveCharactersAndHasNoCancel)
{
    CStripLabelEditor editor;
    EXPECT_EQ(editor.windowTitle(), "Enter Label");
    EXPECT_FALSE(editor.CancelButton()->isEnabled());
    RunModal<CStripLabelEditor>(editor, [](CStripLabelEditor& e) {
        // Visibility can only be judged in here: a child of a dialog that has not been shown is
        // never visible.
        EXPECT_FALSE(e.CancelButton()->isVisible());
        EXPECT_TRUE(e.Edit()->text().isEmpty());
        QTest::keyClicks(e.Edit(), QString(40, QLatin1Char('b')));
        e.OkButton()->click();
    });
    EXPECT_EQ(editor.GetLabel(), std::string(35, 'b'));
    // Ended any other way (Escape): the empty label.
    CStripLabelEditor escaped;
    RunModal<CStripLabelEditor>(escaped, [](CStripLabelEditor& e) {
        QTest::keyClicks(e.Edit(), "strip");
        // The key goes to the edit, as it would from a user, and has to end the dialog from there.
        QTest::keyClick(e.Edit(), Qt::Key_Escape);
    });
    EXPECT_EQ(escaped.GetLabel(), "");
}

// The page comment and the strip's label go into the .hol as Windows-1252:
// what it cannot hold is refused with the characters named, the editor
// staying open on what was typed.
TEST(OneLineTextEditors, KeepWhatTheFilesHoldAndRefuseTheRest)
{
    struct Case {
        QString typed;
        std::string kept;  // Windows-1252; empty: refused
        std::string named; // what the refusal says after the field's name and verb
    } cases[] = {
        {QStringLiteral("Sinus é"), "Sinus \xE9", ""},
        {QStringLiteral("Sinus 中文"), "",
         " characters the program cannot store: 中 (U+4E2D), 文 (U+6587). Please use Western European "
         "letters."},
        {QStringLiteral("Sinus\x1B"), "",
         " a character the program cannot store: an invisible character. Please use Western European "
         "letters."},
    };
    for (const Case& c : cases) {
        testsupport::FakeReporter reporter;
        CCommentsEditor comments;
        CStripLabelEditor label;
        // Returns whether the first OK was refused. It takes the base type, so one lambda serves
        // both dialogs.
        const auto enter = [&c](OneLineTextDialog& e) {
            // The text is set rather than typed because the third case holds an Escape character,
            // which as a key press would end the dialog.
            e.Edit()->setText(c.typed);
            e.OkButton()->click();
            const bool open = e.isVisible();
            if (open) {
                EXPECT_EQ(e.Edit()->text(), c.typed) << "nothing typed is lost";
                e.Edit()->clear();
                // An empty text is accepted, so this second OK ends the modal loop.
                e.OkButton()->click(); // the user takes the characters out
            }
            return open;
        };
        bool stayedOpen[2] = {};
        RunModal<CCommentsEditor>(comments, [&](CCommentsEditor& e) { stayedOpen[0] = enter(e); });
        RunModal<CStripLabelEditor>(label, [&](CStripLabelEditor& e) { stayedOpen[1] = enter(e); });
        if (!c.kept.empty()) {
            EXPECT_FALSE(stayedOpen[0] || stayedOpen[1]);
            EXPECT_EQ(comments.GetComments(), c.kept);
            EXPECT_EQ(label.GetLabel(), c.kept);
            EXPECT_TRUE(reporter.messages.empty());
            continue;
        }
        EXPECT_TRUE(stayedOpen[0] && stayedOpen[1]) << c.named;
        EXPECT_EQ(comments.GetComments(), "");
        // One refusal from each dialog, in the order they ran; the second OK on the emptied edit
        // adds none.
        ASSERT_EQ(reporter.messages.size(), 2u);
        EXPECT_EQ(reporter.messages[0].text, "The comments contain" + c.named);
        EXPECT_EQ(reporter.messages[1].text, "The label contains" + c.named);
    }
}

} // namespace
