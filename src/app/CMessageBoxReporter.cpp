#include "app/CMessageBoxReporter.h"

#include "app/CUserMessageBox.h"
#include "platform/Text.h"

int CMessageBoxReporter::Report(const std::string& text, const std::string& title, int buttonSet)
{
    // A modal box without buttons could never be closed; a please-wait box is
    // the caller's own modeless CUserMessageBox.
    if (buttonSet == kButtonsNone)
        buttonSet = kButtonsOk;
    CUserMessageBox box;
    box.SetParameters(QString::fromStdString(Utf8FromCp1252(text)), QString::fromStdString(Utf8FromCp1252(title)),
                      QStringLiteral("Verdana"), 3, QColor(212, 208, 200), 0.25f, 0.4f, buttonSet, QColor(0, 0, 0),
                      CUserMessageBox::kIconHand);
    return box.DoModal();
}
