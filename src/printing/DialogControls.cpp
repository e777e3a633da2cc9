/*
 * Helpers that colour a dialog's background and build and set groups of radio buttons identified
 * by number.
 */
#include "printing/DialogControls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QWidget>

void UseDialogColour(QWidget* widget)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, QColor(212, 208, 200));
    widget->setPalette(pal);
    // A child widget does not paint its palette's window colour unless this is on.
    widget->setAutoFillBackground(true);
}

QButtonGroup* AddRadioGroup(QWidget* owner, QGridLayout* grid, std::initializer_list<const char*> captions,
                            int perRow)
{
    auto* group = new QButtonGroup(owner);
    int id = 0;
    for (const char* caption : captions) {
        auto* radio = new QRadioButton(QString::fromLatin1(caption), owner);
        grid->addWidget(radio, id / perRow, id % perRow);
        // The explicit id replaces the negative one Qt would assign. With three to a row, id 4
        // sits in row 1, column 1, counting from 0.
        group->addButton(radio, id++);
    }
    return group;
}

void CheckRadio(QButtonGroup* group, int id)
{
    // An exclusive group cannot be emptied while it is exclusive.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(group->id(b) == id);
    group->setExclusive(true);
}
