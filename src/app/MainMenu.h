#pragma once

#include <functional>

#include "host/CommandIds.h"

class QAction;
class QMenuBar;

using CommandHandler = std::function<void(int commandId)>;
struct CommandState;

// Menu 128, the full menu. `renameAbout` shows the About item as "&About
// Ondrima". Its pen-drive item is the import's way in, enabled on the idle
// screen only.
QMenuBar* BuildMainMenu(const CommandHandler& handler, bool renameAbout);
// Menu 133: one greyed "&Exit", shown while the classification runs.
QMenuBar* BuildClassificationMenu();
// The action of a command on a menu bar, or null.
QAction* FindCommand(QMenuBar* menu, int commandId);
// Enables and checks every command of the bar by the rules (CommandRules.h).
void ApplyCommandRules(QMenuBar* menu, const CommandState& state);
