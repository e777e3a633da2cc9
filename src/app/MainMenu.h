#pragma once

#include <functional>

class QAction;
class QMenuBar;

// Command identifiers of the menus and the panels' command buttons.
enum CommandId {
    kIdFileNew = 57600, // Download Test
    kIdReviewTest = 32781,
    kIdReanalyseTest = 32771,
    kIdFilePrint = 57607,
    kIdFilePrintPreview = 57609,
    kIdSaveTestForBackup = 32787,
    kIdReviewSavedTest = 32788,
    kIdDownloadFromPenDrive = 32813,
    kIdAppExit = 57665,
    kIdPatientDetails = 32772,
    kIdSummaryReport = 32773,
    kIdMarkedPagesList = 32774,
    kIdMarkedNoisyData = 32786,
    kIdDemo = 32775,
    kIdHrvReport = 32803,
    kIdConfigure = 65535,
    kIdAppAbout = 57664,
    kIdClassificationExit = 32783,
};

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
