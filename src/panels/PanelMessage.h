#pragma once

// A message of a panel in the program's message box, the standard call
// ("Verdana" 3 at 0.25 / 0.4 of the main window, black text) with a button
// set and a system icon (platform/UserReporter.h); returns the button chosen.
// It goes through the installed reporter, so tests answer it.
int ShowPanelMessage(const char* text, const char* title, int buttonSet, int iconId);
