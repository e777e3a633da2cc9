/*
 * Builds a fixed-size dialog around one line edit and gives derived classes ShowText and ReadText
 * to fill and read it. The character limit is kept both by the edit and by these two methods.
 */
#include "panels/OneLineTextDialog.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

OneLineTextDialog::OneLineTextDialog(const QString& caption, int limit, int editWidthDlu, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), m_nLimit(limit)
{
    setWindowTitle(caption);
    // Has to come before the width calculation below, which measures this font.
    setFont(QFont(QStringLiteral("Arial"), 9));
    auto* label = new QLabel(QStringLiteral("Comments:"), this);
    m_pEdit = new QLineEdit(this);
    m_pEdit->setMaxLength(limit);
    // Dialog units across: a quarter of the font's average character width each.
    const int averageWidth = QFontMetrics(font()).averageCharWidth();
    // Multiplying before dividing keeps the fraction until the end: 50 units at an average width
    // of 7 give 350 / 4 = 87 pixels.
    m_pEdit->setMinimumWidth(editWidthDlu * averageWidth / 4);
    label->setBuddy(m_pEdit);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pEdit);
    layout->addLayout(buttons);
    // The dialog follows the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void OneLineTextDialog::ShowText(const QString& text)
{
    m_pEdit->setText(text.left(m_nLimit));
}

bool OneLineTextDialog::ReadText(QString& out) const
{
    const QString text = m_pEdit->text();
    // On failure out keeps its old value.
    if (text.size() > m_nLimit)
        return false;
    out = text;
    return true;
}
