#include "platform/qt/DialogPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The frame assumed before the window manager has framed any dialog: more
// than the usual title bar and borders, so that the first dialog fits too.
constexpr QMargins kAssumedFrame(8, 32, 8, 8);

// One axis: centred on [over, over + overLength), then inside [from, from + room);
// a length larger than the room starts at the room's start.
int Centre(int over, int overLength, int length, int from, int room)
{
    int at = over + (overLength - length) / 2;
    at = std::min(at, from + room - length);
    return std::max(at, from);
}

// The frame the window manager gives dialogs, as it gave the last one it framed.
QMargins DialogFrame()
{
    static QMargins seen;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!qobject_cast<QDialog*>(w) || !w->isVisible() || !w->windowHandle())
            continue;
        const QMargins m = w->windowHandle()->frameMargins();
        if (!m.isNull())
            seen = m;
    }
    return seen.isNull() ? kAssumedFrame : seen;
}

QWidget* OwnerOf(QWidget* window)
{
    if (QWidget* parent = window->parentWidget())
        return parent->window();
    QWidget* active = QApplication::activeWindow();
    return active != window ? active : nullptr;
}

// Places dialogs as they are shown, and again when they change their size
// before the window system has shown them (a message box sizes itself in its
// own show handling).
class DialogPlacer : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Resize) || !watched->isWidgetType() || m_placing)
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || !qobject_cast<QDialog*>(w))
            return false;
        if (type == QEvent::Show ? event->spontaneous()
                                 : !w->isVisible() || (w->windowHandle() && w->windowHandle()->isExposed()))
            return false;
        m_placing = true;
        PlaceOnScreen(w);
        m_placing = false;
        return false;
    }

private:
    bool m_placing = false;
};

} // namespace

QRect PlaceOver(QSize clientSize, const QMargins& frame, const QRect& over, const QRect& available)
{
    const int sidesX = frame.left() + frame.right();
    const int sidesY = frame.top() + frame.bottom();
    const QSize client(std::clamp(clientSize.width(), 1, std::max(1, available.width() - sidesX)),
                       std::clamp(clientSize.height(), 1, std::max(1, available.height() - sidesY)));
    const int x = Centre(over.x(), over.width(), client.width() + sidesX, available.x(), available.width());
    const int y =
        Centre(over.y(), over.height(), client.height() + sidesY, available.y(), available.height());
    return QRect(QPoint(x + frame.left(), y + frame.top()), client);
}

void PlaceOnScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    if (QLayout* layout = window->layout())
        layout->activate();
    QWidget* owner = OwnerOf(window);
    QScreen* screen = owner ? owner->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // A window without a frame is a part of its owner's surface that its
    // maker has placed: it stays there, only kept on the screen.
    const bool placedByMaker = window->windowFlags().testFlag(Qt::FramelessWindowHint);
    const QRect over = placedByMaker                 ? window->geometry()
                       : owner && owner->isVisible() ? owner->frameGeometry()
                                                     : available;
    const QMargins frame = placedByMaker ? QMargins() : DialogFrame();
    const QSize wanted = window->size().expandedTo(window->minimumSizeHint());
    // The window's own minimum may refuse the cut: placed again at the size it took.
    window->resize(PlaceOver(wanted, frame, over, available).size());
    window->setGeometry(PlaceOver(window->size(), frame, over, available));
}

void PlaceDialogsOnScreen()
{
    static QPointer<DialogPlacer> placer;
    if (placer || !qApp)
        return;
    placer = new DialogPlacer(qApp);
    qApp->installEventFilter(placer);
}
