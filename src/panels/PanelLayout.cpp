/*
 * Asks the combo box's style to add its own frame and arrow to the measured size of the text.
 */
#include "panels/PanelLayout.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOption>

int ComboWidth(const QComboBox* combo, const QString& text)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    const QSize size(combo->fontMetrics().horizontalAdvance(text), combo->fontMetrics().height());
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, size, combo).width();
}
