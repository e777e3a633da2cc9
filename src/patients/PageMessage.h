#pragma once

#include <string>

#include "platform/UserReporter.h"

// The standard call of the program's message box as the settings pages make
// it: black text, the icon named, at 0.25 (or `xFraction`) / 0.4 of the main
// window. Returns the button chosen.
int ShowPageMessage(const std::string& text, const std::string& title, int iconId, int buttonSet = kButtonsOk,
                    float xFraction = 0.25f);
