#pragma once

#include "platform/UserReporter.h"

// Shows the messages of the Qt-free code in the standard message box:
// "Verdana" size 3, black on RGB(212,208,200), at 0.25 / 0.4 of the main
// window, the stop icon unless the caller names another, the caller's button set.
class CMessageBoxReporter : public UserReporter {
public:
    int Report(const std::string& text, const std::string& title, int buttonSet) override;
    int ReportAt(const std::string& text, const std::string& title, int buttonSet, float xFraction,
                 float yFraction) override;
    int ReportWithIcon(const std::string& text, const std::string& title, int buttonSet, float xFraction,
                       float yFraction, int iconId) override;
    int ReportUtf8(const std::string& utf8Text, const std::string& title, int buttonSet, float xFraction,
                   float yFraction, int iconId) override;
    void ReportPlain(const std::string& text) override;
};
