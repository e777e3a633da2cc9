#pragma once

#include <string>

#include "platform/Text.h"

// How code without a user interface shows a message: the application installs
// a reporter that puts up its own message box; tests install a fake.
//
// Button sets and results are those of the application's message box.
enum UserMessageBoxButtonSet {
    kButtonsNone = 0,
    kButtonsYesNo = 1,
    kButtonsOk = 2,
    kButtonsRetryCancel = 3,
    kButtonsRetryOkCancel = 4,
    kButtonsOkCancel = 5,
    kButtonsNoYesCancel = 6,
};

enum UserMessageBoxResult {
    kResultOk = 1,
    kResultCancelOrNo = 2,
    kResultYes = 1008,
    kResultRetryOrNo = 1009,
};

// System icons of the application's message box.
enum UserMessageBoxIcon {
    kIconNone = 0,
    kIconStop = 32513,
    kIconQuestion = 32514,
    kIconInformation = 32516,
};

class UserReporter {
public:
    virtual ~UserReporter() = default;
    // Shows `text` (Windows-1252) under `title` and returns the button chosen.
    virtual int Report(const std::string& text, const std::string& title, int buttonSet) = 0;
    // The same with the box's left and top edges at fractions of the main
    // window. The default ignores the position.
    virtual int ReportAt(const std::string& text, const std::string& title, int buttonSet, float xFraction,
                         float yFraction)
    {
        (void)xFraction;
        (void)yFraction;
        return Report(text, title, buttonSet);
    }
    // The same with one of the box's system icons (UserMessageBoxIcon). The
    // default shows it with the reporter's own icon.
    virtual int ReportWithIcon(const std::string& text, const std::string& title, int buttonSet,
                               float xFraction, float yFraction, int iconId)
    {
        (void)iconId;
        return ReportAt(text, title, buttonSet, xFraction, yFraction);
    }
    // The same for a text in UTF-8 rather than Windows-1252: the message that
    // names characters the files cannot hold. The default shows it converted.
    virtual int ReportUtf8(const std::string& utf8Text, const std::string& title, int buttonSet,
                           float xFraction, float yFraction, int iconId)
    {
        return ReportWithIcon(Cp1252FromUtf8(utf8Text), title, buttonSet, xFraction, yFraction, iconId);
    }
    // The toolkit's plain box with OK under the program's name, not the
    // program's own message box. The default shows it as an OK message.
    virtual void ReportPlain(const std::string& text) { Report(text, "", kButtonsOk); }
    // A box without buttons shown while a long operation runs, until
    // ClosePleaseWait. The default shows nothing.
    virtual void ShowPleaseWait(const std::string& text, const std::string& title)
    {
        (void)text;
        (void)title;
    }
    virtual void ClosePleaseWait() {}
};

// A message that names files or folders. Their names are UTF-8 as the
// system gives them, so the text is built and shown as UTF-8 instead of
// through the 8-bit code page, which has no place for most letters; the
// fixed words are ASCII. Placed and with the icon of the standard call.
int ReportNaming(const std::string& utf8Text, const std::string& title, int buttonSet,
                 int iconId = kIconStop);

// The reporter in force. Until one is installed, messages go to standard error
// and the answer is OK (or No where there is no OK).
UserReporter& Reporter();
// Installs `reporter` (not owned; nullptr restores the default) and returns the previous one.
UserReporter* SetReporter(UserReporter* reporter);
