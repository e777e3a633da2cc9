#pragma once

#include <QDialog>

class QLabel;

// The About box: the program's name and version line, and the recorder
// unit's version while a test is open.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // "Ondrima Version 6.5", followed by "\n\nUnit Ver %2.2f" when `unitVersion` is given (a test is open).
    static QString VersionText(bool testOpen, float unitVersion);
    void SetText(const QString& text);
    QString Text() const;

private:
    QLabel* m_pText;
};
