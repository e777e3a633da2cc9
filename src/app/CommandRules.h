#pragma once

#include "data/ScreenMode.h"

// When each command of the menus is enabled and checked: the one table of the
// menus' update rules, read by the view whenever a menu is about to show and
// after every screen switch.
struct CommandState {
    ScreenMode screen = ScreenMode::Idle;
    bool demo = false;      // the view's demo flag
    bool hrvReport = false; // the review screen shows its HRV pages
};

// Whether the command of `commandId` (MainMenu.h) is enabled; a command
// without a rule (About) always is.
bool IsCommandEnabled(int commandId, const CommandState& state);
// Whether it carries a check mark (Demo and HRV report only).
bool IsCommandChecked(int commandId, const CommandState& state);
