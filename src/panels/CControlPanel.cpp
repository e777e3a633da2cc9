#include "panels/CControlPanel.h"

#include <QBrush>
#include <QChildEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QShortcut>

#include "app/COndrimaView.h"
#include "app/Globals.h"
#include "platform/qt/CBitmapButton.h"

#include "display/CDisplayManager.h"

namespace {

CControlPanel* g_pagingPanel = nullptr;

} // namespace

CControlPanel::CControlPanel(int dialogId, QWidget* parent) : QWidget(parent), m_nDialogId(dialogId)
{
    setAttribute(Qt::WA_StyledBackground, false);
    // The dialog colour is also what a canvas on the panel's own window starts from.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(212, 208, 200));
    setPalette(palette);
    hide();
}

CControlPanel::~CControlPanel()
{
    if (g_pagingPanel == this)
        g_pagingPanel = nullptr;
}

CControlPanel* CControlPanel::PagingPanel()
{
    return g_pagingPanel;
}

int CControlPanel::MainClientWidth()
{
    return g_pView ? g_pView->width() : 0;
}

QRect CControlPanel::Pane0Rect()
{
    if (g_pDisplayManager) {
        const CanvasRect r = g_pDisplayManager->GetPaneWindowRect(0);
        if (r.Width() > 0 && r.Height() > 0)
            return QRect(r.left, r.top, r.Width(), r.Height());
    }
    return g_pView ? g_pView->rect() : QRect();
}

void CControlPanel::Create()
{
    if (m_bCreated || m_bDestroyed)
        return;
    m_bCreated = true;
    if (!parentWidget() && g_pView)
        setParent(g_pView);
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
    hide();
    deleteLater();
}

void CControlPanel::OnInitDialog()
{
    setGeometry(Pane0Rect());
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
    if (cancel && cancel->isEnabled() && cancel->isVisible())
        cancel->click();
}

void CControlPanel::WatchTree(QObject* object)
{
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
        m_nKeyDown = 1;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The arrows page the screen even while a combo box has the focus, and the combo keeps its value.
        if ((key == Qt::Key_Left || key == Qt::Key_Right) && PagesWithArrowKeys()) {
            if (key == Qt::Key_Left)
                PreviousPage();
            else
                NextPage();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonPress) {
        m_nKeyDown = 0;
    }
    return QWidget::eventFilter(watched, event);
}

void CControlPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), g_pDialogBrush ? g_pDialogBrush->color() : QColor(212, 208, 200));
}
