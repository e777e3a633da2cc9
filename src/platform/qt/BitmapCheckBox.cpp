/*
 * Paints a checkable button by hand from one pixmap, or from a filled face and the caption when
 * the pixmap is null. QAbstractButton keeps the checked, pressed and enabled state, which
 * paintEvent reads afresh and lays on in order: face, checked or pressed marking, disabled wash,
 * focus frame.
 */
#include "platform/qt/BitmapCheckBox.h"

#include <QDir>
#include <QPainter>

#include "platform/qt/CBitmapButton.h"

BitmapCheckBox::BitmapCheckBox(int id, int bitmapId, const QString& caption, QWidget* parent)
    : QAbstractButton(parent), m_id(id)
{
    setText(caption);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    // The image folder is read once, here, so it has to be set before the box is built. A failed
    // load leaves m_image null, which selects the caption.
    m_image.load(QDir(CBitmapButton::ImageFolder()).filePath(QStringLiteral("IDB_%1.bmp").arg(bitmapId)));
    // Comes after the caption and the image, since sizeHint measures one or the other.
    resize(sizeHint());
}

QSize BitmapCheckBox::sizeHint() const
{
    if (!m_image.isNull())
        return m_image.size();
    return QSize(fontMetrics().horizontalAdvance(text()) + 16, 25);
}

void BitmapCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool sunken = isChecked() || isDown();
    const QRect face = rect();
    const int shift = sunken ? 1 : 0;
    if (!m_image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(face.translated(shift, shift), m_image);
    } else {
        painter.fillRect(face, QColor(212, 208, 200));
        painter.setPen(isEnabled() ? QColor(0, 0, 96) : QColor(128, 128, 128));
        painter.drawText(face.translated(shift, shift), Qt::AlignCenter, text());
    }
    if (isChecked()) {
        // A checked box is told apart from a disabled one: an amber face in a
        // dark frame, never the grey wash of a disabled button.
        painter.fillRect(face, QColor(255, 200, 0, 110));
        painter.setPen(QPen(QColor(0, 0, 96), 2));
        painter.drawRect(face.adjusted(1, 1, -1, -1));
    } else if (sunken) {
        // A pressed-in face: a light wash and a dark frame at the top left.
        painter.fillRect(face, QColor(255, 255, 255, 70));
        painter.setPen(QColor(64, 64, 64));
        painter.drawLine(face.topLeft(), face.topRight());
        painter.drawLine(face.topLeft(), face.bottomLeft());
        painter.setPen(QColor(255, 255, 255));
        painter.drawLine(face.bottomLeft(), face.bottomRight());
        painter.drawLine(face.topRight(), face.bottomRight());
    }
    if (!isEnabled())
        painter.fillRect(face, QColor(212, 208, 200, 150));
    if (hasFocus()) {
        painter.setPen(QPen(QColor(0, 0, 128), 1, Qt::DotLine));
        // A one-pixel pen draws one pixel past the rectangle's size, so -4 on the far sides
        // matches the margin of 3 on the near ones.
        painter.drawRect(face.adjusted(3, 3, -4, -4));
    }
}
