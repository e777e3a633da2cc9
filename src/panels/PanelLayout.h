#pragma once

#include <algorithm>

class QComboBox;
class QString;

// A control's top edge as a panel's layout numbers give it, held inside the
// panel: on a low screen the control pane is barely higher than a button, and
// the numbers would cut its top or bottom off.
inline int FitTop(int top, int height, int panelHeight)
{
    return std::max(std::min(top, panelHeight - height), 0);
}

// A list box just wide enough to show `text` whole, as its style draws it.
int ComboWidth(const QComboBox* combo, const QString& text);
