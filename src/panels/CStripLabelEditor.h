#pragma once

#include <string>

#include "panels/OneLineTextDialog.h"

// "Enter Label": the label of a new operator-selected strip, at most 35
// characters. It starts empty and has no Cancel: ended any other way than
// with OK it gives the empty label.
class CStripLabelEditor : public OneLineTextDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 296;
    static constexpr int kLimit = 35;

    explicit CStripLabelEditor(QWidget* parent = nullptr);

    // Windows-1252 text, as the marked-page list keeps it.
    std::string GetLabel() const { return m_label; }

    void accept() override;

private:
    std::string m_label;
};
