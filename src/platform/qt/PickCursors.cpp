#include "platform/qt/PickCursors.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>

namespace PickCursors {

QCursor ZoomIn()
{
    // Black on white, so that it shows on the dark pane background and on the page.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::white, 4));
    p.drawEllipse(QPoint(21, 22), 8, 8);
    p.drawLine(15, 28, 4, 31);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(21, 22), 8, 8);
    p.drawLine(15, 28, 5, 31);
    p.drawLine(17, 22, 25, 22);
    p.drawLine(21, 18, 21, 26);
    p.end();
    return QCursor(picture, 21, 22);
}

QCursor HandPoint()
{
    return QCursor(Qt::PointingHandCursor);
}

} // namespace PickCursors
