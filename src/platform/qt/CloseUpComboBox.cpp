#include "platform/qt/CloseUpComboBox.h"

#include <QAbstractItemView>

CloseUpComboBox::CloseUpComboBox(QWidget* parent) : QComboBox(parent) {}

void CloseUpComboBox::hidePopup()
{
    // The toolkit also hides the list of a box that is being hidden (its page
    // left for another tab) while the list is not open: that is no close-up.
    const bool wasOpen = view() && view()->isVisible();
    QComboBox::hidePopup();
    if (!wasOpen && !isVisible())
        return;
    // The toolkit hides the list before it makes the chosen item current.
    QMetaObject::invokeMethod(this, &CloseUpComboBox::closedUp, Qt::QueuedConnection);
}
