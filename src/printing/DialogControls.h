#pragma once

#include <initializer_list>

class QButtonGroup;
class QGridLayout;
class QWidget;

// Small pieces the printing dialogs share.

// The program's dialog colour, RGB(212, 208, 200), behind `widget`.
void UseDialogColour(QWidget* widget);
// Radios of one group in `grid`, `perRow` to a row; their ids are their codes 0, 1, 2, ...
QButtonGroup* AddRadioGroup(QWidget* owner, QGridLayout* grid, std::initializer_list<const char*> captions,
                            int perRow);
// Checks the radio of `id`; an id of no radio (-1) leaves none checked.
void CheckRadio(QButtonGroup* group, int id);
