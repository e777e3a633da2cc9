/*
 * Button clicks and key presses reach the same deltaPos signal by separate paths, and no count is
 * kept here, so a receiver must apply each step itself.
 */
#include "platform/qt/DeltaSpinButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

DeltaSpinButton::DeltaSpinButton(QWidget* parent)
    : QWidget(parent), m_left(new QToolButton(this)), m_right(new QToolButton(this))
{
    setFocusPolicy(Qt::StrongFocus);
    m_left->setArrowType(Qt::LeftArrow);
    m_right->setArrowType(Qt::RightArrow);
    for (QToolButton* arrow : {m_left, m_right}) {
        // Holding an arrow down repeats clicked, so one long press emits deltaPos many times.
        arrow->setAutoRepeat(true);
        // Keeps the focus off the arrows, so the Left and Right keys arrive at keyPressEvent
        // below.
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_left);
    row->addWidget(m_right);
    connect(m_left, &QToolButton::clicked, this, [this] { emit deltaPos(+1); });
    connect(m_right, &QToolButton::clicked, this, [this] { emit deltaPos(-1); });
}

void DeltaSpinButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left) {
        emit deltaPos(+1);
        return;
    }
    if (event->key() == Qt::Key_Right) {
        emit deltaPos(-1);
        return;
    }
    // The base class ignores keys it does not use, which lets them go on to the parent, such as
    // Escape to a dialog.
    QWidget::keyPressEvent(event);
}
