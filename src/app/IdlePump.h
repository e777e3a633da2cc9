#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Calls an idle handler whenever the event loop has nothing else to do, for as
// long as the handler returns true: a zero-interval timer, which Qt fires only
// after the pending window-system events are processed. The handler is never
// called inside a modal dialog's or a popup menu's loop, nor re-entered from
// within itself; after it returns false it rests until Wake() or new input.
// A handler that throws stops with a message and rests until Wake().
class IdlePump : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(long count)>;

    explicit IdlePump(Handler handler, QObject* parent = nullptr);
    ~IdlePump() override;

    void Wake();
    bool IsRunning() const { return m_timer.isActive(); }

    // True while a modal dialog or a popup runs its own loop.
    static bool InNestedUi();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step();

    Handler m_handler;
    QTimer m_timer;
    long m_count = 0;
    bool m_inHandler = false;
    bool m_bFailed = false;
};
