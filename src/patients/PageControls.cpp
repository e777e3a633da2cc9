/*
 * Builds the small widgets and rows that pages and dialogs are put together from, with common
 * sizes, colours and object names. Buttons, texts and rows are made without a parent, so the
 * caller must place them in a layout or widget that takes them over. Captions are read as Latin-1.
 */
#include "patients/PageControls.h"

#include <cmath>

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextDocument>

QPushButton* PageButton(const char* caption, const char* id, const char* tip)
{
    auto* b = new QPushButton(QString::fromLatin1(caption));
    b->setObjectName(QString::fromLatin1(id));
    if (tip)
        b->setToolTip(QString::fromLatin1(tip));
    return b;
}

void UseDialogColour(QWidget& dialog)
{
    // Changes a copy of the dialog's own palette, so its other colours stay. The automatic fill
    // makes the colour show even when the widget is not a window of its own.
    QPalette p = dialog.palette();
    p.setColor(QPalette::Window, QColor(212, 208, 200));
    dialog.setPalette(p);
    dialog.setAutoFillBackground(true);
}

QLineEdit* NumberEdit(QWidget* parent, int id, bool digitsOnly, int chars)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    // The pattern also matches an empty text, so the box can be cleared; a minus sign or a decimal
    // point cannot be typed.
    if (digitsOnly)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // One digit more than asked for, plus 12 pixels: for 4 characters the width of "00000" and 12.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(chars + 1, QLatin1Char('0'))) + 12);
    return edit;
}

QLabel* FormText(const char* text)
{
    return new QLabel(QString::fromLatin1(text));
}

QHBoxLayout* FormRow(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    for (QWidget* w : widgets)
        row->addWidget(w);
    row->addStretch(1);
    return row;
}

QPlainTextEdit* AddressBox(QWidget* parent, const char* id, int lines)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(id));
    box->setTabChangesFocus(true);
    // The document margin can be a fraction and is rounded up so that no line is cut; the doubling
    // covers top and bottom. With a margin of 4, a frame of 1 and 3 lines of 16 pixels the height
    // is 48 + 10 + 2 = 60.
    const int margins =
        2 * (static_cast<int>(std::ceil(box->document()->documentMargin())) + box->frameWidth());
    box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + margins + 2);
    return box;
}
