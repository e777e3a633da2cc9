#pragma once

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A technician at the desk of an X display: mouse clicks and key presses sent
// through the X server (xdotool), the program's modal dialogs and popup menus
// answered as they come up, and pictures of what the screen shows.
class Desk {
public:
    explicit Desk(std::filesystem::path pictures);
    ~Desk();

    // ---- Input through the X server ---------------------------------------------
    // A click at `local` of `widget` (its centre when null), then the events
    // are taken in. Button 1 left, 3 right.
    void Click(QWidget* widget, QPoint local = {}, int button = 1);
    void CtrlClick(QWidget* widget, QPoint local);
    // A left-button drag from one point of a widget to another.
    void Drag(QWidget* widget, QPoint from, QPoint to);
    // Keys by their X names ("Return", "Right", "ctrl+a") to the focused window.
    void Key(const QString& keys);
    void Type(const QString& text);
    // Takes in the program's events until `done` holds; false after `seconds`.
    bool WaitFor(const std::function<bool()>& done, double seconds = 30);
    void Settle(int milliseconds = 150);

    // ---- Modal dialogs and popups --------------------------------------------------
    // Each modal window is handed once to the first handler that takes it
    // (returns true); a message box no handler takes gets OK. Handlers run in the
    // dialog's own event loop, so they may click and type but never wait.
    using ModalHandler = std::function<bool(QWidget*)>;
    void OnModal(ModalHandler handler) { m_handlers.push_back(std::move(handler)); }
    void ClearHandlers() { m_handlers.clear(); }
    // The popup menu's item to pick next (empty: the menu is dismissed).
    void PickFromMenu(const QString& item) { m_menuItem = item; }
    // The texts of the message boxes answered, in order; the classes of the
    // other dialogs no handler took, closed with Escape.
    std::vector<QString> boxes;
    std::vector<QString> unexpected;
    std::vector<QString> menus;

    // ---- The screen -----------------------------------------------------------------
    // Every window of the program on the screen lies wholly inside it, shows
    // the texts of its controls whole, and a message box's parent is on show
    // right under the box; a failure names the step. Done for every picture
    // and every modal window answered.
    void CheckWindows(const std::string& step);
    // The whole screen as the X server shows it (its root window), after the
    // check of the windows on it, saved as NN-name.png.
    QImage Shot(const std::string& name);
    // Any picture, numbered in the same row.
    QImage Save(const QImage& picture, const std::string& name);
    // The regions of the picture that hold more than one colour.
    static int DrawnRegions(const QImage& image, const std::vector<QRect>& regions);
    // How many colours the picture holds, up to `cap`.
    static int Colours(const QImage& image, int cap = 64);
    std::vector<std::string> shots;

private:
    bool Run(const QStringList& arguments);
    // Waits for `widget` to be on the screen; false, with a failure, when it is not.
    bool Shown(QWidget* widget);
    // The program's windows as the window manager stacks them, bottom first.
    static std::vector<WId> Stacking();
    static QStringList MoveTo(QWidget* widget, QPoint local);
    void Look();
    void Answer(QWidget* modal);
    void AnswerMenu(QMenu* menu);

    std::filesystem::path m_pictures;
    QTimer m_timer;
    std::vector<ModalHandler> m_handlers;
    struct Seen {
        QPointer<QWidget> widget;
        std::chrono::steady_clock::time_point shown;
        bool answered;
    };
    std::vector<Seen> m_seen;
    QPointer<QMenu> m_menu;
    QString m_menuItem;
};
