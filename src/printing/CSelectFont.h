/*
 * Declares a dialog that takes and gives back a font as five integers. A caller sets them with
 * SetValues, runs the dialog and, if it was accepted, reads them with the getters; the group, box
 * and button accessors expose the controls themselves.
 */
#pragma once

#include <QDialog>

#include "printing/ReportFontChoice.h"

class QButtonGroup;
class QCheckBox;
class QPushButton;

// "Select Font": one report font by its codes (ReportFontChoice). A radio group
// with nothing chosen reads -1.
class CSelectFont : public QDialog {
    Q_OBJECT
public:
    explicit CSelectFont(QWidget* parent = nullptr);

    void SetValues(int face, int style, int size, int colour, int underline);
    int GetFace() const;
    int GetStyle() const;
    int GetSize() const;
    int GetColour() const;
    int GetUnderline() const;

    QButtonGroup* FaceGroup() const { return m_pFace; }
    QButtonGroup* StyleGroup() const { return m_pStyle; }
    QButtonGroup* SizeGroup() const { return m_pSize; }
    QButtonGroup* ColourGroup() const { return m_pColour; }
    QCheckBox* UnderlineBox() const { return m_pUnderline; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }

private:
    QButtonGroup* AddGroup(const char* title, std::initializer_list<const char*> captions, QWidget*& box);

    // These have no initialisers: the constructor sets all seven, and a pointer added here must be
    // set there before use.
    QButtonGroup* m_pFace;
    QButtonGroup* m_pStyle;
    QButtonGroup* m_pSize;
    QButtonGroup* m_pColour;
    QCheckBox* m_pUnderline;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
};
