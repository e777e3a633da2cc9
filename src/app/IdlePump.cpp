#include "app/IdlePump.h"

#include <QApplication>
#include <QEvent>

#include <exception>
#include <string>

#include "platform/UserReporter.h"

IdlePump::IdlePump(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler))
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &IdlePump::Step);
    if (qApp)
        qApp->installEventFilter(this);
    Wake();
}

IdlePump::~IdlePump()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool IdlePump::InNestedUi()
{
    return QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
}

void IdlePump::Wake()
{
    m_bFailed = false;
    if (!m_timer.isActive()) {
        m_count = 0;
        m_timer.start();
    }
}

void IdlePump::Step()
{
    // Modal boxes and popups pause the work; the input that ends them wakes the pump again.
    if (m_inHandler || InNestedUi()) {
        m_timer.stop();
        return;
    }
    m_inHandler = true;
    bool more = false;
    try {
        more = m_handler && m_handler(m_count++);
    } catch (const std::exception& e) {
        // Nothing may leave through the event loop: the work stops, says why,
        // and rests until it is started again.
        m_inHandler = false;
        m_timer.stop();
        m_bFailed = true;
        Reporter().Report(std::string("The work in progress has stopped: ") + e.what(), "Error", kButtonsOk);
        return;
    }
    m_inHandler = false;
    if (!more)
        m_timer.stop();
}

bool IdlePump::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::WindowActivate:
    case QEvent::Hide:
        if (!m_inHandler && !m_bFailed)
            Wake();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
