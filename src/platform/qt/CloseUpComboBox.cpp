#include "platform/qt/CloseUpComboBox.h"

#include <QAbstractItemView>

CloseUpComboBox::CloseUpComboBox(QWidget* parent) : QComboBox(parent) {}

void CloseUpComboBox::hidePopup()
{
    // The toolkit also hides a list that is not open (when the items are
    // replaced, for one): that is no close-up.
    const bool wasOpen = view() && view()->isVisible();
    QComboBox::hidePopup();
    if (!wasOpen)
        return;
    // The toolkit hides the list before it makes the chosen item current.
    QMetaObject::invokeMethod(this, &CloseUpComboBox::closedUp, Qt::QueuedConnection);
}
