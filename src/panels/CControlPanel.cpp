/*
 * Runs a control panel from its placing over a pane to its deferred deletion, and routes its keys.
 * Create works once: it finds a parent, sets up Escape, filters the events of the child widgets
 * and calls the virtual OnInitDialog before the panel is shown. From then on a key press in a
 * watched widget passes through eventFilter, which turns the arrows into PreviousPage or NextPage
 * before the widget sees them. The panels share g_pagingPanel, which a paging panel takes in
 * Create and gives up when destroyed.
 */
#include "panels/CControlPanel.h"

#include <QBrush>
#include <QChildEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QShortcut>

#include "display/CDisplayManager.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "platform/qt/CBitmapButton.h"

namespace {

CControlPanel* g_pagingPanel = nullptr;

bool IsArrowKey(const QEvent* event)
{
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Left || key == Qt::Key_Right;
}

} // namespace

CControlPanel::CControlPanel(int dialogId, int paneIndex, QWidget* parent)
    : QWidget(parent), m_nDialogId(dialogId), m_nPaneIndex(paneIndex)
{
    setAttribute(Qt::WA_StyledBackground, false);
    // The dialog colour is also what a canvas on the panel's own window starts from.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(212, 208, 200));
    setPalette(palette);
    setFont(QFont(QStringLiteral("Arial"), 9));
    hide();
}

CControlPanel::~CControlPanel()
{
    // Deletion is deferred, so the next screen's panel may already have taken the pointer; only
    // this panel's own entry may be cleared.
    if (g_pagingPanel == this)
        g_pagingPanel = nullptr;
    ClearGlobal();
}

void CControlPanel::ClearGlobal()
{
    if (m_clearGlobal)
        m_clearGlobal();
    // Emptied after use, so that the destructor following Destroy does not run it a second time.
    m_clearGlobal = nullptr;
}

CControlPanel* CControlPanel::PagingPanel()
{
    return g_pagingPanel;
}

int CControlPanel::MainClientWidth()
{
    return g_pView ? g_pView->Widget()->width() : 0;
}

QRect CControlPanel::PaneRect(int index)
{
    if (g_pDisplayManager) {
        const CanvasRect r = g_pDisplayManager->GetPaneWindowRect(index);
        if (r.Width() > 0 && r.Height() > 0)
            return QRect(r.left, r.top, r.Width(), r.Height());
    }
    return g_pView ? g_pView->Widget()->rect() : QRect();
}

void CControlPanel::Create()
{
    if (m_bCreated || m_bDestroyed)
        return;
    // Set before OnInitDialog, because childEvent watches only what is added to a created panel;
    // WatchTree below takes the children that exist already.
    m_bCreated = true;
    if (!parentWidget() && g_pView)
        setParent(g_pView->Widget());
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &CControlPanel::RunCancelButton);
    WatchTree(this);
    OnInitDialog();
    if (PagesWithArrowKeys())
        g_pagingPanel = this;
    show();
    raise();
}

void CControlPanel::Destroy()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    if (g_pagingPanel == this)
        g_pagingPanel = nullptr;
    ClearGlobal();
    hide();
    // A screen switch can start in a click handler of this panel's own button, so the object has
    // to outlive the call.
    deleteLater();
}

void CControlPanel::OnInitDialog()
{
    setGeometry(PaneRect(m_nPaneIndex));
}

CBitmapButton* CControlPanel::AddBitmapButton(int id, const QString& caption, const QString& tooltip)
{
    auto* button = new CBitmapButton(id, caption, this);
    button->AutoLoad();
    if (!tooltip.isEmpty())
        button->setToolTip(tooltip);
    m_buttons[id] = button;
    return button;
}

CBitmapButton* CControlPanel::Button(int id) const
{
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CControlPanel::RunCancelButton()
{
    CBitmapButton* cancel = Button(2);
    // Escape does no more than the mouse could: a disabled or hidden button is not run.
    if (cancel && cancel->isEnabled() && cancel->isVisible())
        cancel->click();
}

void CControlPanel::WatchTree(QObject* object)
{
    // Qt holds a filter object once per watched object, so watching a widget again does not report
    // its events twice.
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType())
            WatchTree(child);
}

void CControlPanel::childEvent(QChildEvent* event)
{
    if (event->added() && event->child()->isWidgetType() && m_bCreated)
        WatchTree(event->child());
    QWidget::childEvent(event);
}

bool CControlPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Set before the widget handles the key, so a combo box's change handler can ask
        // KeyDownFlag whether a key caused the change.
        m_nKeyDown = 1;
        // The arrows page the screen, then go on to the control as in any
        // dialog (a button passes the focus on; a combo box keeps its value).
        // A press that a child passes up to its parents pages once.
        const bool passedUp = event == m_pPagedEvent && m_pPagedAt && watched != m_pPagedAt &&
                              watched->isWidgetType() &&
                              static_cast<QWidget*>(watched)->isAncestorOf(m_pPagedAt);
        if (IsArrowKey(event) && PagesWithArrowKeys() && !passedUp) {
            m_pPagedEvent = event;
            m_pPagedAt = qobject_cast<QWidget*>(watched);
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Left)
                PreviousPage();
            else
                NextPage();
        }
    } else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonPress) {
        m_nKeyDown = 0;
        // A press is recognised by its event's address, which a later event may reuse, so it is
        // forgotten here.
        m_pPagedEvent = nullptr;
    }
    // The base filter returns false, which lets the event go on to the widget.
    return QWidget::eventFilter(watched, event);
}

void CControlPanel::keyPressEvent(QKeyEvent* event)
{
    // An arrow that no control took has paged the screen here: it does not
    // go on to the view, which would page again.
    if (IsArrowKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CControlPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), g_pDialogBrush ? g_pDialogBrush->color() : QColor(212, 208, 200));
}
