/*
 * Keeps the comment as Windows-1252 in m_comment and converts it where it enters or leaves the
 * one-line edit.
 */
#include "panels/CCommentsEditor.h"

#include <QLineEdit>

#include "platform/qt/QtText.h"

CCommentsEditor::CCommentsEditor(QWidget* parent)
    : OneLineTextDialog(QStringLiteral("Enter Comments"), kLimit, 324, parent)
{
}

void CCommentsEditor::SetComments(const std::string& text)
{
    m_comment = text;
    ShowText(QStringFromCp1252(text));
}

void CCommentsEditor::accept()
{
    QString text;
    // Either early return leaves the dialog open and m_comment unchanged.
    if (!ReadText(text))
        return;
    const std::optional<std::string> comment = KeptCp1252(Edit(), text);
    if (!comment)
        return;
    m_comment = *comment;
    OneLineTextDialog::accept();
}
