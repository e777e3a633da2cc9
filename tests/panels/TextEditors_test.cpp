#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "panels/CCommentsEditor.h"
#include "panels/CStripLabelEditor.h"

namespace {

// Runs `dialog` modally; `act` works on it once it shows.
template <typename Dialog> int RunModal(Dialog& dialog, const std::function<void(Dialog&)>& act)
{
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    return dialog.exec();
}

TEST(CommentsEditor, TakesSeventyCharactersAndGivesThemBackOnOk)
{
    CCommentsEditor editor;
    EXPECT_EQ(editor.windowTitle(), "Enter Comments");
    editor.SetComments(" ");
    const int result = RunModal<CCommentsEditor>(editor, [](CCommentsEditor& e) {
        EXPECT_EQ(e.Edit()->text(), " ");
        e.Edit()->clear();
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
        QTest::keyClick(e.Edit(), Qt::Key_Escape);
    });
    EXPECT_EQ(escaped.GetLabel(), "");
}

} // namespace
