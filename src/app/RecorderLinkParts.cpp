/*
 * Shows messages in two forms, a styled box at a fixed place and a plain toolkit box. Text in code
 * page 1252 is turned into UTF-8 first, because QString::fromStdString expects UTF-8.
 */
#include "app/RecorderLinkParts.h"

#include <QApplication>
#include <QMessageBox>

#include "host/CUserMessageBox.h"
#include "platform/Text.h"

// Converts the text only: ReportUtf8 converts the title itself, and a second conversion would
// garble its accented letters.
int RecorderLinkParts::DownloadMessages::Report(const std::string& text, const std::string& title,
                                                int buttonSet)
{
    return ReportUtf8(Utf8FromCp1252(text), title, buttonSet, 0.15f, 0.4f, CUserMessageBox::kIconAsterisk);
}

// The caller's position and icon are ignored in favour of the fixed ones below.
int RecorderLinkParts::DownloadMessages::ReportUtf8(const std::string& utf8Text, const std::string& title,
                                                    int buttonSet, float, float, int)
{
    CUserMessageBox box;
    box.SetParameters(QString::fromStdString(utf8Text), QString::fromStdString(Utf8FromCp1252(title)),
                      QStringLiteral("Verdana"), 3, QColor(212, 208, 200), 0.15f, 0.4f, buttonSet,
                      QColor(0, 0, 0), CUserMessageBox::kIconAsterisk);
    return box.DoModal();
}

// Title and button set are ignored, and the result is OK however the box is closed, so it suits
// notices, not questions.
int RecorderLinkParts::PlainBox::Report(const std::string& text, const std::string&, int)
{
    // Over the download's progress box while it is on show, as the program's own messages are.
    QWidget* modal = QApplication::activeModalWidget();
    QMessageBox::information(modal ? modal : m_parent, QApplication::applicationDisplayName(),
                             QString::fromStdString(Utf8FromCp1252(text)));
    return kResultOk;
}
