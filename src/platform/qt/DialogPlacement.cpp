#include "platform/qt/DialogPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The clock the settling time is measured on, in milliseconds; none set: the monotonic clock.
std::function<qint64()>& PlacementClock()
{
    static std::function<qint64()> clock;
    return clock;
}

qint64 NowMs()
{
    static QElapsedTimer sinceStart = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return PlacementClock() ? PlacementClock()() : sinceStart.elapsed();
}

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

// The frame the window manager gives dialogs: the window's own once it is on
// the screen, else as it gave the last dialog it framed and shows. A window
// still being framed can report its place on the screen as its frame: only
// shown windows count, and what is not a frame's size is not taken.
QMargins DialogFrame(const QWidget* placing)
{
    static QMargins seen;
    constexpr int kLargestSide = 64;
    QList<QWidget*> windows = QApplication::topLevelWidgets();
    // The window being placed last, so that its own frame wins.
    windows.removeAll(const_cast<QWidget*>(placing));
    windows.push_back(const_cast<QWidget*>(placing));
    for (QWidget* w : windows) {
        if (!qobject_cast<QDialog*>(w) || !w->isVisible() || !w->windowHandle() ||
            !w->windowHandle()->isExposed())
            continue;
        const QMargins m = w->windowHandle()->frameMargins();
        const bool plausible = std::max({m.left(), m.top(), m.right(), m.bottom()}) <= kLargestSide &&
                               std::min({m.left(), m.top(), m.right(), m.bottom()}) >= 0;
        if (!m.isNull() && plausible)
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

// Whether the window's frame leaves the available area of its screen.
bool LeavesItsScreen(const QWidget* w)
{
    const QScreen* screen = w->screen();
    return screen && !screen->availableGeometry().contains(w->frameGeometry());
}

// Places dialogs as they are shown, and again when they change their size
// before the window system has shown them (a message box sizes itself in its
// own show handling) or grow off their screen while shown (a print dialog's
// options opened, a details box). A window manager may still put a new window
// where it likes as it maps it, which on a busy machine may be well after the
// show: a dialog moved away from its place before it has been on the screen
// for a moment is placed again.
class DialogPlacer : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose) {
            if (auto* window = qobject_cast<QWindow*>(watched); window && window->isExposed())
                Exposed(window);
            return false;
        }
        if ((type != QEvent::Show && type != QEvent::Resize && type != QEvent::Move &&
             type != QEvent::Hide) ||
            !watched->isWidgetType() || m_placing)
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || !qobject_cast<QDialog*>(w))
            return false;
        switch (type) {
        case QEvent::Show:
            if (!event->spontaneous())
                Place(w);
            break;
        case QEvent::Resize:
            if (w->isVisible() &&
                (!w->windowHandle() || !w->windowHandle()->isExposed() || LeavesItsScreen(w)))
                Place(w);
            break;
        case QEvent::Move:
            if (Shown* shown = Settling(w); shown && w->geometry().topLeft() != shown->placedAt)
                Place(w);
            break;
        default: // Hide
            Forget(w);
            break;
        }
        return false;
    }

private:
    // The time after a dialog has reached the screen in which a move is the
    // window manager's, not the user's.
    static constexpr int kSettlingMs = 1000;

    struct Shown {
        QPointer<QWidget> dialog;
        QPoint placedAt;         // the client's top-left
        qint64 exposedAtMs = -1; // on PlacementClock; -1 while it has not reached the screen
    };

    static bool Settled(const Shown& s)
    {
        return s.exposedAtMs >= 0 && NowMs() - s.exposedAtMs > kSettlingMs;
    }

    void Exposed(const QWindow* window)
    {
        for (Shown& s : m_shown)
            if (s.dialog && s.dialog->windowHandle() == window && s.exposedAtMs < 0)
                s.exposedAtMs = NowMs();
    }

    void Place(QWidget* w)
    {
        m_placing = true;
        PlaceOnScreen(w);
        m_placing = false;
        Shown* shown = Settling(w);
        if (!shown) {
            m_shown.push_back({w, {}, -1});
            shown = &m_shown.back();
            if (w->windowHandle() && w->windowHandle()->isExposed())
                shown->exposedAtMs = NowMs();
        }
        shown->placedAt = w->geometry().topLeft();
    }

    Shown* Settling(QWidget* w)
    {
        m_shown.erase(std::remove_if(m_shown.begin(), m_shown.end(),
                                     [](const Shown& s) { return !s.dialog || Settled(s); }),
                      m_shown.end());
        for (Shown& s : m_shown)
            if (s.dialog == w)
                return &s;
        return nullptr;
    }

    void Forget(QWidget* w)
    {
        m_shown.erase(std::remove_if(m_shown.begin(), m_shown.end(),
                                     [w](const Shown& s) { return !s.dialog || s.dialog == w; }),
                      m_shown.end());
    }

    bool m_placing = false;
    std::vector<Shown> m_shown;
};

// A dialog whose content cannot be made small enough for the room (the
// toolkit's printer properties, laid out for a larger screen) gets that
// content, its largest part beside the buttons, in a scroll area, so that its
// buttons stay on the screen.
void ScrollWhatCannotFit(QWidget* window, QSize room)
{
    QLayout* layout = window->layout();
    if (!layout)
        return;
    const QSize minimum = window->minimumSizeHint();
    if (minimum.width() <= room.width() && minimum.height() <= room.height())
        return;
    QWidget* content = nullptr;
    int largest = -1;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* part = layout->itemAt(i)->widget();
        if (!part || part->isHidden() || qobject_cast<QDialogButtonBox*>(part) ||
            qobject_cast<QAbstractScrollArea*>(part))
            continue;
        const QSize size = part->minimumSizeHint();
        if (size.width() * size.height() > largest) {
            largest = size.width() * size.height();
            content = part;
        }
    }
    if (!content)
        return;
    auto* scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    const QMargins margins = layout->contentsMargins();
    const int roomAcross = room.width() - margins.left() - margins.right();
    scroll->setMinimumWidth(std::min(content->minimumSizeHint().width() + bar + 2, roomAcross));
    delete layout->replaceWidget(content, scroll);
    scroll->setWidget(content);
    layout->activate();
}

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
    const QMargins frame = placedByMaker ? QMargins() : DialogFrame(window);
    ScrollWhatCannotFit(window, available.size().shrunkBy(frame));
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

void SetDialogPlacementClock(std::function<qint64()> nowMs)
{
    PlacementClock() = std::move(nowMs);
}
