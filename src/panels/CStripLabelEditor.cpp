#include "panels/CStripLabelEditor.h"

#include <QPushButton>

#include <QLineEdit>

#include "platform/qt/QtText.h"

CStripLabelEditor::CStripLabelEditor(QWidget* parent)
    : OneLineTextDialog(QStringLiteral("Enter Label"), kLimit, 238, parent)
{
    CancelButton()->setEnabled(false);
    CancelButton()->hide();
    // What a refusal calls the field: the caption says what it is for.
    Edit()->setAccessibleName(QStringLiteral("label"));
}

void CStripLabelEditor::accept()
{
    QString text;
    if (ReadText(text)) {
        const std::optional<std::string> label = KeptCp1252(Edit(), text);
        if (!label)
            return;
        m_label = *label;
    }
    OneLineTextDialog::accept();
}
