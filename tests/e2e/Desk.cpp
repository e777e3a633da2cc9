/*
 * Drives the program's own widgets with real X input and checks what reaches the screen. The input
 * methods turn a point of a widget into window coordinates, run xdotool, then take in events so
 * that the program reacts before they return. Meanwhile a timer started by the constructor looks
 * for popup menus and modal windows and schedules their answers. The answers use the same input
 * methods, so they may run nested inside a wait or a dialog's own loop. The test and these timer
 * calls share the handlers, the wanted menu item and the lists of what was answered.
 */
#include "Desk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "download/CDownLoadInProgress.h"
#include "host/CUserMessageBox.h"
#include "support/qt/CutTexts.h"

namespace {

// A modal window is answered once, when it is on the screen and the window
// manager has placed it.
constexpr auto kPlaced = std::chrono::milliseconds(250);

// A widget has no window handle until its native window is made, so the handle is tested before it
// is asked whether it is exposed.
bool OnScreen(QWidget* w)
{
    return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

} // namespace

Desk::Desk(std::filesystem::path pictures) : m_pictures(std::move(pictures))
{
    std::filesystem::create_directories(m_pictures);
    // The timer fires only while an event loop runs: in Settle, in WaitFor or in a dialog's own
    // loop. The application object must therefore exist before a Desk is made.
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
    m_timer.start();
}

Desk::~Desk()
{
    m_timer.stop();
}

bool Desk::Run(const QStringList& arguments)
{
    // This blocks until xdotool ends, and the program handles no events meanwhile; that is why the
    // input methods call Settle afterwards. A program that cannot be started gives a negative
    // code, which also counts as failure.
    const int rc = QProcess::execute(QStringLiteral("xdotool"), arguments);
    if (rc != 0)
        std::fprintf(stderr, "xdotool %s: exit %d\n", arguments.join(' ').toLocal8Bit().constData(), rc);
    // xdotool ends once the server has taken its input; a round trip to the
    // server brings the events it made of it to the program, however busy the
    // machine is.
    QGuiApplication::sync();
    return rc == 0;
}

// Where a point of a widget lies in its window, as xdotool's --window takes
// it: the window manager's placement of the window does not matter.
QStringList Desk::MoveTo(QWidget* widget, QPoint local)
{
    QWidget* top = widget->window();
    // A null point is exactly (0,0), so it cannot mean the top left corner: on a widget of 100x40
    // it becomes the centre, (49,19). A point next to the corner, such as (1,0), is taken as it
    // is.
    const QPoint at = widget->mapTo(top, local.isNull() ? widget->rect().center() : local);
    return {"mousemove",
            "--sync",
            "--window",
            QString::number(top->winId()),
            QString::number(at.x()),
            QString::number(at.y())};
}

bool Desk::Shown(QWidget* widget)
{
    // A technician points at what the screen shows: a window just opened is
    // exposed only once the window manager has mapped it.
    QPointer<QWidget> guard(widget);
    // WaitFor handles events, and these may delete the widget; the guard then turns null and the
    // wait goes on to its time limit instead of touching a dead object.
    if (WaitFor([&] { return guard && guard->isVisible() && OnScreen(guard->window()); }))
        return true;
    ADD_FAILURE() << (guard ? guard->metaObject()->className() : "a widget that went")
                  << " is not on the screen to be pointed at";
    return false;
}

void Desk::Click(QWidget* widget, QPoint local, int button)
{
    if (!widget || !Shown(widget))
        return;
    Run(MoveTo(widget, local) + QStringList{"click", QString::number(button)});
    Settle(60);
}

void Desk::CtrlClick(QWidget* widget, QPoint local)
{
    if (!Shown(widget))
        return;
    // Ctrl goes down and up within one xdotool run, so no other input from this class can fall
    // between and be taken with Ctrl held.
    Run(MoveTo(widget, local) + QStringList{"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
    Settle(60);
}

void Desk::Drag(QWidget* widget, QPoint from, QPoint to)
{
    if (!Shown(widget))
        return;
    // The steps are sent apart, with events taken in between, so the program sees the press, a
    // move with the button held, and only then the release. From (10,10) to (50,30) the pointer
    // stops at (30,20) on its way.
    Run(MoveTo(widget, from) + QStringList{"mousedown", "1"});
    Settle(60);
    Run(MoveTo(widget, (from + to) / 2));
    Settle(60);
    Run(MoveTo(widget, to));
    Settle(60);
    Run({"mouseup", "1"});
    Settle(60);
}

void Desk::Key(const QString& keys)
{
    Run({"key", "--clearmodifiers", keys});
    Settle(60);
}

void Desk::Type(const QString& text)
{
    Run({"type", "--delay", "2", text});
    Settle(60);
}

bool Desk::WaitFor(const std::function<bool()>& done, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (!done()) {
        // The limit is tested only between rounds of events. If an event opens a dialog with its
        // own loop, control comes back here once that loop ends, which may be after the deadline.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void Desk::Settle(int milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void Desk::Look()
{
    // The answer runs from a timer of its own: a click may open the next
    // dialog, whose event loop must bring this timer round again.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        auto* menu = qobject_cast<QMenu*>(popup);
        // The timer comes round many times while a menu is open; m_menu keeps it from being
        // answered more than once in a showing.
        if (menu && menu != m_menu && OnScreen(menu)) {
            m_menu = menu;
            // The menu is the timer's context object, so the call is dropped if the menu is
            // destroyed first.
            QTimer::singleShot(0, menu, [this, menu] { AnswerMenu(menu); });
        }
        return;
    }
    m_menu = nullptr; // the same menu opened again is a new showing
    QWidget* w = QApplication::activeModalWidget();
    // The download's please-wait box is watched, not answered: it has no buttons.
    if (!w || !OnScreen(w) || qobject_cast<CDownLoadInProgress*>(w))
        return;
    const auto now = std::chrono::steady_clock::now();
    for (Seen& s : m_seen) {
        if (s.widget != w)
            continue;
        // The first look only records the window; a later one answers it. Seen at 0 ms, it is
        // passed over at 240 and answered at the first look from 250 on. The entry stays
        // afterwards, so the same widget is not answered again, while its QPointer turns null on
        // deletion and cannot match a new dialog at the same address.
        if (!s.answered && now - s.shown >= kPlaced) {
            s.answered = true;
            QTimer::singleShot(0, w, [this, w] { Answer(w); });
        }
        return;
    }
    m_seen.push_back({w, now, false});
}

void Desk::Answer(QWidget* w)
{
    auto* message = qobject_cast<CUserMessageBox*>(w);
    CheckWindows("answering " + (message ? "\"" + message->Text().toStdString() + "\""
                                         : std::string(w->metaObject()->className())));
    QPointer<QWidget> guard(w);
    // The loop runs over a copy because a handler may add or clear handlers while it runs. The
    // guard is tested before each handler, since an earlier one may have closed and deleted the
    // dialog.
    for (const ModalHandler& handler : std::vector<ModalHandler>(m_handlers))
        if (!guard || handler(w))
            return;
    if (auto* box = qobject_cast<CUserMessageBox*>(w)) {
        // The text is taken before the click: Click handles events, and the box may be gone when
        // it returns.
        boxes.push_back(box->Text());
        for (int id : {CUserMessageBox::kIdOk, CUserMessageBox::kIdYes})
            if (QPushButton* b = box->Button(id); b && b->isVisible()) {
                Click(b);
                return;
            }
    } else if (auto* plain = qobject_cast<QMessageBox*>(w)) {
        boxes.push_back(plain->text());
        // Without a default button the first one is clicked; a box with no buttons gives null,
        // which Click ignores.
        Click(plain->defaultButton() ? plain->defaultButton() : plain->buttons().value(0));
    } else {
        unexpected.push_back(QString::fromLatin1(w->metaObject()->className()));
        Key(QStringLiteral("Escape"));
    }
}

void Desk::AnswerMenu(QMenu* menu)
{
    menus.push_back(m_menuItem);
    for (QAction* action : menu->actions())
        if (!m_menuItem.isEmpty() && action->text() == m_menuItem) {
            Click(menu, menu->actionGeometry(action).center());
            m_menuItem.clear();
            return;
        }
    // Reached when no item is wanted or this menu lacks it. In the second case the wanted item is
    // kept for the next menu.
    Key(QStringLiteral("Escape"));
}

std::vector<WId> Desk::Stacking()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "-notype", "_NET_CLIENT_LIST_STACKING"});
    xprop.waitForFinished(5000);
    // "_NET_CLIENT_LIST_STACKING: window id # 0x400007, 0x600003"
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    std::vector<WId> windows;
    // For the sample line above, the part after '#' gives 0x400007 and then 0x600003, the last
    // being on top. Output without a '#' gives an empty list.
    for (const QString& id : out.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        windows.push_back(static_cast<WId>(id.trimmed().toULongLong(nullptr, 16)));
    return windows;
}

void Desk::CheckWindows(const std::string& step)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    std::vector<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowHandle() && w->windowType() != Qt::ToolTip)
            shown.push_back(w);
    const std::vector<WId> stacking = Stacking();
    // A window's place in the stacking, 0 being the bottom; -1 when the window manager does not
    // list it.
    const auto level = [&](const QWidget* w) {
        const auto at = std::find(stacking.begin(), stacking.end(), w->winId());
        return at == stacking.end() ? -1 : static_cast<int>(at - stacking.begin());
    };
    const auto name = [](const QWidget* w) {
        return std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
    };
    for (QWidget* w : shown) {
        // The frame counts too, so a title bar beyond the screen's edge fails even if the contents
        // fit.
        const QRect f = w->frameGeometry();
        EXPECT_TRUE(screen.contains(f)) << step << ": " << name(w) << " at " << f.x() << "," << f.y() << " "
                                        << f.width() << "x" << f.height() << " leaves the screen";
        for (const std::string& cut : testsupport::CutTexts(w))
            ADD_FAILURE() << step << ": " << name(w) << ": " << cut;
        if (!qobject_cast<CUserMessageBox*>(w) && !qobject_cast<QMessageBox*>(w))
            continue;
        // The message's parent is right under it: no other window of the
        // program stands between them.
        QWidget* parent = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        if (!parent || !parent->isVisible()) {
            ADD_FAILURE() << step << ": the parent of " << name(w) << " is not on show";
            continue;
        }
        const int box = level(w);
        const int under = level(parent);
        EXPECT_LT(under, box) << step << ": " << name(w) << " is under its parent " << name(parent);
        // With the parent at 1 and the box at 3, a window at 2 is reported; with the box at 2
        // nothing can stand between. Menus are left out.
        for (QWidget* other : shown)
            if (other != w && other != parent && !qobject_cast<QMenu*>(other) && level(other) > under &&
                level(other) < box)
                ADD_FAILURE() << step << ": " << name(other) << " covers " << name(parent)
                              << ", the parent of " << name(w);
    }
}

QImage Desk::Shot(const std::string& name)
{
    Settle();
    CheckWindows(name);
    return Save(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), name);
}

QImage Desk::Save(const QImage& picture, const std::string& name)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    char number[8];
    // The number comes from the pictures already saved, so the first is "01-"; adding to shots
    // below moves it on.
    std::snprintf(number, sizeof number, "%02zu-", shots.size() + 1);
    const std::filesystem::path file = m_pictures / (number + name + ".png");
    image.save(QString::fromStdString(file.string()));
    shots.push_back(file.filename().string());
    return image;
}

int Desk::DrawnRegions(const QImage& image, const std::vector<QRect>& regions)
{
    int drawn = 0;
    for (const QRect& r : regions) {
        // Only the part of a region inside the picture is judged, and one wholly outside does not
        // count. QRect's bottom and right are the last pixels within it, hence the <= in the
        // loops.
        const QRect inside = r.intersected(image.rect());
        if (inside.isEmpty())
            continue;
        const QRgb first = image.pixel(inside.topLeft());
        bool more = false;
        for (int y = inside.top(); y <= inside.bottom() && !more; ++y)
            for (int x = inside.left(); x <= inside.right() && !more; ++x)
                more = image.pixel(x, y) != first;
        drawn += more;
    }
    return drawn;
}

int Desk::Colours(const QImage& image, int cap)
{
    std::set<QRgb> colours;
    // Every second pixel of every second row is sampled, so 100x60 gives 1,500 samples and a
    // colour found only between them is missed. The size is tested before each insert, so the
    // count stops at the cap.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width() && static_cast<int>(colours.size()) < cap; x += 2)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}
