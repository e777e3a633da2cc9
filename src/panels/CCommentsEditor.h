#pragma once

#include <string>

#include "panels/OneLineTextDialog.h"

// "Enter Comments": the comment printed with a page marked on the one-minute
// screen, at most 70 characters. The caller gives the text and stores it
// after OK; Cancel leaves the text it gave.
class CCommentsEditor : public OneLineTextDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 143;
    static constexpr int kLimit = 70;

    explicit CCommentsEditor(QWidget* parent = nullptr);

    // Windows-1252 text, as the marked-page list keeps it.
    void SetComments(const std::string& text);
    std::string GetComments() const { return m_comment; }

    void accept() override;

private:
    std::string m_comment;
};
