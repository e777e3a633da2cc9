/*
 * Turns message requests into modal boxes. Report, ReportAt and ReportWithIcon each fill in one
 * more default and pass the call on to ReportUtf8, which shows the box and returns its DoModal
 * result; ReportPlain goes its own way through a QMessageBox.
 */
#include "app/CMessageBoxReporter.h"

#include <QApplication>
#include <QMessageBox>

#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "platform/Text.h"

int CMessageBoxReporter::Report(const std::string& text, const std::string& title, int buttonSet)
{
    return ReportAt(text, title, buttonSet, 0.25f, 0.4f);
}

int CMessageBoxReporter::ReportAt(const std::string& text, const std::string& title, int buttonSet,
                                  float xFraction, float yFraction)
{
    return ReportWithIcon(text, title, buttonSet, xFraction, yFraction, CUserMessageBox::kIconHand);
}

int CMessageBoxReporter::ReportWithIcon(const std::string& text, const std::string& title, int buttonSet,
                                        float xFraction, float yFraction, int iconId)
{
    // Only the text is converted here: the title stays in code page 1252 because ReportUtf8
    // converts it itself, and a second conversion would garble accented letters.
    return ReportUtf8(Utf8FromCp1252(text), title, buttonSet, xFraction, yFraction, iconId);
}

int CMessageBoxReporter::ReportUtf8(const std::string& utf8Text, const std::string& title, int buttonSet,
                                    float xFraction, float yFraction, int iconId)
{
    // A modal box without buttons could never be closed; a please-wait box is
    // the caller's own modeless CUserMessageBox.
    if (buttonSet == kButtonsNone)
        buttonSet = kButtonsOk;
    CUserMessageBox box;
    box.SetParameters(QString::fromStdString(utf8Text), QString::fromStdString(Utf8FromCp1252(title)),
                      QStringLiteral("Verdana"), 3, QColor(212, 208, 200), xFraction, yFraction, buttonSet,
                      QColor(0, 0, 0), iconId);
    return box.DoModal();
}

void CMessageBoxReporter::ReportPlain(const std::string& text)
{
    // The box has no parent while g_pMainWnd is null, and the button pressed is not reported back.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                    QString::fromStdString(Utf8FromCp1252(text)), QMessageBox::Ok, g_pMainWnd);
    box.exec();
}
