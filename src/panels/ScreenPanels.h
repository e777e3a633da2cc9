#pragma once

#include <memory>

#include "data/ScreenMode.h"

class CControlPanel;

// The panels the view's screen switches make. A panel's own class goes in
// here when it is part of the program; until then its screen gets a plain
// panel (CControlPanel) of its dialog, so that every screen can be built.

// The control panel of a screen (no window yet; the view gives it the
// document and creates it). Null for the download screen, which has none.
std::unique_ptr<CControlPanel> MakeScreenPanel(ScreenMode mode);

// The page scroll strip of a paging screen (2 to 6, 8, 9), over the strip's
// pane of the screen's layout; null on the other screens.
std::unique_ptr<CControlPanel> MakeScrollStrip(ScreenMode mode);
