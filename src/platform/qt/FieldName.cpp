#include "platform/qt/FieldName.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

namespace {

// A label that names something: it holds a letter ("/" and ":" between the
// parts of a date do not).
const QLabel* Naming(const QWidget* w)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label || label->isHidden())
        return nullptr;
    for (const QChar c : label->text())
        if (c.isLetter())
            return label;
    return nullptr;
}

const QLabel* Naming(QLayoutItem* item)
{
    return item ? Naming(item->widget()) : nullptr;
}

bool Holds(QLayoutItem* item, const QObject* part)
{
    return item && ((item->widget() && item->widget() == part) || (item->layout() && item->layout() == part));
}

// The layout under `root` that holds `part` (a widget or a layout) as one of
// its items, and that item's index.
QLayout* Container(QLayout* root, const QObject* part, int& index)
{
    if (!root)
        return nullptr;
    for (int i = 0; i < root->count(); ++i) {
        QLayoutItem* item = root->itemAt(i);
        if (Holds(item, part)) {
            index = i;
            return root;
        }
        if (QLayout* inner = item->layout())
            if (QLayout* found = Container(inner, part, index))
                return found;
    }
    return nullptr;
}

// The label that names item `index` of `layout`, when that layout has one for it.
const QLabel* LabelOf(QLayout* layout, int index)
{
    QLayoutItem* item = layout->itemAt(index);
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        QWidget* label =
            item->widget() ? form->labelForField(item->widget()) : form->labelForField(item->layout());
        return Naming(label);
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        // The nearest cell on its left; else the cell right above it.
        for (int c = column - 1; c >= 0; --c)
            if (QLayoutItem* left = grid->itemAtPosition(row, c); left && left != item)
                return Naming(left);
        return row > 0 ? Naming(grid->itemAtPosition(row - 1, column)) : nullptr;
    }
    if (qobject_cast<QBoxLayout*>(layout)) {
        // The widget right before it, past spacing and stretch.
        for (int i = index - 1; i >= 0; --i)
            if (QLayoutItem* before = layout->itemAt(i); before->widget() || before->layout())
                return Naming(before);
    }
    return nullptr;
}

QString SentenceForm(QString label)
{
    label.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    label.remove(QLatin1Char('&'));
    label.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    label = label.simplified();
    while (label.startsWith(QLatin1Char('*')))
        label = label.mid(1).trimmed();
    while (label.endsWith(QLatin1Char(':')))
        label = label.chopped(1).trimmed();
    QStringList words = label.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& word : words) {
        // "Patient" becomes "patient"; "ID" and "ST" stay.
        const QString rest = word.mid(1);
        if (!word.isEmpty() && word[0].isUpper() && rest == rest.toLower())
            word = word.toLower();
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

QString FieldName(const QWidget* field)
{
    if (!field)
        return QStringLiteral("text");
    if (!field->accessibleName().isEmpty())
        return field->accessibleName();
    const QWidget* window = field->window();
    for (const QLabel* label : window->findChildren<const QLabel*>())
        if (label->buddy() == field && Naming(label))
            return SentenceForm(label->text());
    // Out from the field's own layout: its row, the row that holds that, ...
    const QObject* part = field;
    QWidget* owner = field->parentWidget();
    while (owner && part != window) {
        int index = -1;
        QLayout* layout = Container(owner->layout(), part, index);
        if (!layout) {
            part = owner;
            owner = owner->parentWidget();
            continue;
        }
        if (const QLabel* label = LabelOf(layout, index))
            return SentenceForm(label->text());
        if (layout == owner->layout()) {
            part = owner;
            owner = owner->parentWidget();
        } else {
            part = layout;
        }
    }
    return QStringLiteral("text");
}
