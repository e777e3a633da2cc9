#include "CutTexts.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

namespace testsupport {

namespace {

// Whether `w` is drawn by a scroll area below `window`, where it may lie
// outside the window's rectangle by design.
bool InScrollArea(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// The text's width as laid out; a line's height as far as it is inked (a
// cell a pixel lower than the font's line loses nothing of "12Hrs").
QSize TextSize(const QWidget* w, const QString& text)
{
    QSize size = w->fontMetrics().size(Qt::TextShowMnemonic, text);
    if (!text.contains(QLatin1Char('\n')))
        size.setHeight(w->fontMetrics().tightBoundingRect(text).height());
    return size;
}

std::string Describe(const QWidget* w, const QString& text, QSize needs, QRect has)
{
    return std::string(w->metaObject()->className()) + " \"" + text.toStdString() + "\" needs " +
           std::to_string(needs.width()) + "x" + std::to_string(needs.height()) + " px, has " +
           std::to_string(has.width()) + "x" + std::to_string(has.height());
}

void Check(std::vector<std::string>& cut, const QWidget* w, const QString& text, QRect room)
{
    const QSize needs = TextSize(w, text);
    if (!text.isEmpty() && (needs.width() > room.width() || needs.height() > room.height()))
        cut.push_back(Describe(w, text, needs, room));
}

// The room for the text inside each kind of control, as its style draws it.
void CheckControl(std::vector<std::string>& cut, const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return;
        Check(cut, w, label->text(), label->contentsRect());
    } else if (const auto* button = qobject_cast<const QPushButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        Check(cut, w, button->text(), w->style()->subElementRect(QStyle::SE_PushButtonContents, &option, w));
    } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        const auto* toggle = static_cast<const QAbstractButton*>(w);
        QStyleOptionButton option;
        option.initFrom(toggle);
        option.text = toggle->text();
        const auto element =
            qobject_cast<const QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        Check(cut, w, toggle->text(), w->style()->subElementRect(element, &option, w));
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        // One sized to a number of characters cuts longer entries by design,
        // as the file dialog's folder list shortens a long path in its
        // middle; an editable one scrolls its text.
        if (combo->isEditable() ||
            combo->sizeAdjustPolicy() == QComboBox::AdjustToMinimumContentsLengthWithIcon ||
            combo->objectName() == QStringLiteral("lookInCombo"))
            return;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The style draws the entry a pixel in from each side of its field.
        const QRect field =
            w->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w);
        for (int i = 0; i < combo->count(); ++i)
            Check(cut, w, combo->itemText(i), field.adjusted(1, 0, -1, 0));
    }
}

} // namespace

std::vector<std::string> CutTexts(const QWidget* window)
{
    std::vector<std::string> cut;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // A window of its own (a list box's popup, a dialog) is looked at by itself.
        if (w->window() != window || !w->isVisibleTo(window) || InScrollArea(w, window))
            continue;
        CheckControl(cut, w);
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        const bool control = qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
                             qobject_cast<const QComboBox*>(w);
        if (control && !window->rect().contains(at))
            cut.push_back(std::string(w->metaObject()->className()) + " \"" + w->objectName().toStdString() +
                          "\" reaches outside its window");
    }
    return cut;
}

} // namespace testsupport
