/*
 * Builds the two menu bars and brings their items in line with the state of the view. Each command
 * is a QAction that carries its command id as data; the handler receives that id on a trigger, and
 * FindCommand and ApplyCommandRules find their items by it. The main menu is built with its
 * commands enabled and unticked, so ApplyCommandRules has to run before it reflects a screen.
 */
#include "app/MainMenu.h"

#include "app/CommandRules.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

QAction* AddCommand(QWidget* menu, const char* text, int id, const CommandHandler& handler,
                    bool checkable = false)
{
    auto* action = new QAction(QString::fromLatin1(text), menu);
    action->setData(id);
    action->setCheckable(checkable);
    // The lambda holds its own copy of the handler, so the caller's may go away after the build.
    // An empty handler makes the trigger do nothing.
    QObject::connect(action, &QAction::triggered, menu, [handler, id] {
        if (handler)
            handler(id);
    });
    menu->addAction(action);
    return action;
}

} // namespace

QMenuBar* BuildMainMenu(const CommandHandler& handler, bool renameAbout)
{
    // Created without a parent: the caller takes over the bar, which in turn owns its menus and
    // actions.
    auto* bar = new QMenuBar;
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    AddCommand(file, "&Download Test", kIdFileNew, handler);
    AddCommand(file, "&Review Test...", kIdReviewTest, handler);
    AddCommand(file, "Re&Analyse Test", kIdReanalyseTest, handler);
    file->addSeparator();
    AddCommand(file, "&Print...", kIdFilePrint, handler);
    AddCommand(file, "Print Pre&view", kIdFilePrintPreview, handler);
    file->addSeparator();
    AddCommand(file, "&Save Test For Backup", kIdSaveTestForBackup, handler);
    AddCommand(file, "R&eview saved test", kIdReviewSavedTest, handler);
    file->addSeparator();
    AddCommand(file, "&Download Test From PenDrive", kIdDownloadFromPenDrive, handler);
    AddCommand(file, "E&xit", kIdAppExit, handler);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    AddCommand(edit, "Patient Details", kIdPatientDetails, handler);
    AddCommand(edit, "Summary Report", kIdSummaryReport, handler);
    AddCommand(edit, "Marked Pages List", kIdMarkedPagesList, handler);
    AddCommand(edit, "Marked Noisy Data", kIdMarkedNoisyData, handler);

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    AddCommand(view, "&Demo", kIdDemo, handler, true);
    AddCommand(view, "&HRV report", kIdHrvReport, handler, true);

    AddCommand(bar, "&Configure", kIdConfigure, handler);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    AddCommand(help, renameAbout ? "&About Ondrima" : "&About Ondrima...", kIdAppAbout, handler);
    return bar;
}

QMenuBar* BuildClassificationMenu()
{
    auto* bar = new QMenuBar;
    QAction* exit = AddCommand(bar, "&Exit", kIdClassificationExit, {});
    exit->setEnabled(false);
    return bar;
}

QAction* FindCommand(QMenuBar* menu, int commandId)
{
    if (!menu)
        return nullptr;
    // The search goes down through the submenus, since each action is a child of the menu it was
    // added to. Submenu titles and separators are actions too, and without data their id reads as
    // 0, so they are ruled out explicitly.
    for (QAction* action : menu->findChildren<QAction*>())
        if (!action->menu() && action->data().toInt() == commandId && !action->isSeparator())
            return action;
    return nullptr;
}

void ApplyCommandRules(QMenuBar* menu, const CommandState& state)
{
    if (!menu)
        return;
    for (QAction* action : menu->findChildren<QAction*>()) {
        if (action->menu() || action->isSeparator())
            continue;
        const int id = action->data().toInt();
        action->setEnabled(IsCommandEnabled(id, state));
        // Qt flips a checkable item itself when it is clicked; this sets the tick back to the real
        // state. setChecked does not emit triggered, so the handler is not called again.
        if (action->isCheckable())
            action->setChecked(IsCommandChecked(id, state));
    }
}
