#include "platform/qt/CloseUpComboBox.h"

CloseUpComboBox::CloseUpComboBox(QWidget* parent) : QComboBox(parent) {}

void CloseUpComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // The toolkit hides the list before it makes the chosen item current.
    QMetaObject::invokeMethod(this, &CloseUpComboBox::closedUp, Qt::QueuedConnection);
}
