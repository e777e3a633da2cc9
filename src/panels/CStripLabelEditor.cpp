#include "panels/CStripLabelEditor.h"

#include <QPushButton>

#include "platform/qt/QtText.h"

CStripLabelEditor::CStripLabelEditor(QWidget* parent)
    : OneLineTextDialog(QStringLiteral("Enter Label"), kLimit, 238, parent)
{
    CancelButton()->setEnabled(false);
    CancelButton()->hide();
}

void CStripLabelEditor::accept()
{
    QString text;
    if (ReadText(text))
        m_label = Cp1252FromQString(text);
    OneLineTextDialog::accept();
}
