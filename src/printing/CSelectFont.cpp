/*
 * Builds a dialog of four radio groups and a check box and turns them to and from plain integer
 * codes. SetValues puts a font's codes into the controls before the dialog runs. The getters read
 * the live controls, even after Cancel, so the caller must look at the result of exec before using
 * them.
 */
#include "printing/CSelectFont.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "printing/DialogControls.h"

CSelectFont::CSelectFont(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Font"));
    UseDialogColour(this);

    // AddGroup fills these in with the group boxes. It returns the button group, which is not a
    // widget and cannot be placed in the grid.
    QWidget* faceBox = nullptr;
    QWidget* styleBox = nullptr;
    QWidget* colourBox = nullptr;
    QWidget* sizeBox = nullptr;
    m_pFace = AddGroup("Font", {"Arial", "Times New Roman", "Courier New", "Bookman Old Style"}, faceBox);
    m_pStyle = AddGroup("Font Style", {"Regular", "Bold", "Italic", "Bold Italic"}, styleBox);
    m_pColour = AddGroup("Colour", {"Black", "Blue", "Red", "Magenta"}, colourBox);
    m_pSize = AddGroup("Size", {"10", "12", "16", "20"}, sizeBox);
    m_pUnderline = new QCheckBox(QStringLiteral("Underline"), this);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pOk->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(faceBox, 0, 0);
    grid->addWidget(styleBox, 0, 1);
    grid->addWidget(colourBox, 1, 0);
    grid->addWidget(sizeBox, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pUnderline);
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout(this);
    // Both inner layouts were made without a parent; addLayout hands them to the dialog's layout,
    // which then owns them.
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QButtonGroup* CSelectFont::AddGroup(const char* title, std::initializer_list<const char*> captions,
                                    QWidget*& box)
{
    auto* groupBox = new QGroupBox(QString::fromLatin1(title), this);
    box = groupBox;
    return AddRadioGroup(groupBox, new QGridLayout(groupBox), captions, 1);
}

// All five arguments are int, so two of them swapped would compile unnoticed.
void CSelectFont::SetValues(int face, int style, int size, int colour, int underline)
{
    CheckRadio(m_pFace, face);
    CheckRadio(m_pStyle, style);
    CheckRadio(m_pSize, size);
    CheckRadio(m_pColour, colour);
    m_pUnderline->setChecked(underline != 0);
}

int CSelectFont::GetFace() const
{
    return m_pFace->checkedId();
}
int CSelectFont::GetStyle() const
{
    return m_pStyle->checkedId();
}
int CSelectFont::GetSize() const
{
    return m_pSize->checkedId();
}
int CSelectFont::GetColour() const
{
    return m_pColour->checkedId();
}
// Gives 0 or 1, so a value such as 2 passed to SetValues reads back as 1.
int CSelectFont::GetUnderline() const
{
    return m_pUnderline->isChecked() ? 1 : 0;
}
