#pragma once

#include <QWidget>

class QToolButton;

// A horizontal pair of arrows that reports only which way it was pressed, as
// an up-down control whose position nobody reads: the left arrow (and the
// Left key while it has the focus) gives +1, the right arrow (Right key) -1.
class DeltaSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit DeltaSpinButton(QWidget* parent = nullptr);

    QToolButton* LeftArrow() const { return m_left; }
    QToolButton* RightArrow() const { return m_right; }

signals:
    void deltaPos(int delta);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* m_left;
    QToolButton* m_right;
};
