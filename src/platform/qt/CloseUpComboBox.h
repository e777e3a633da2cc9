#pragma once

#include <QComboBox>

// A drop-down list that says when its list closes, whether an item was
// chosen or not. The signal comes once control is back in the event loop, so
// the item chosen is already the current one.
class CloseUpComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CloseUpComboBox(QWidget* parent = nullptr);

    void hidePopup() override;

signals:
    void closedUp();
};
