#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// A small modal dialog that takes one line of text of at most `limit`
// characters: "Comments:", the edit, OK and Cancel, in 9-point "Arial". The
// edit refuses a character past the limit, typed or pasted.
class OneLineTextDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdLabel = 1030;
    static constexpr int kIdEdit = 1018;

    OneLineTextDialog(const QString& caption, int limit, int editWidthDlu, QWidget* parent);

    QLineEdit* Edit() const { return m_pEdit; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }
    int Limit() const { return m_nLimit; }

protected:
    // The text shown when the dialog opens.
    void ShowText(const QString& text);
    // The edit's text when it is within the limit (always, as the edit holds it there).
    bool ReadText(QString& out) const;

private:
    int m_nLimit;
    QLineEdit* m_pEdit = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};
