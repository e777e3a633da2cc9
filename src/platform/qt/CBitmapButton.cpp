/*
 * Shows a push button as one of up to four pixmaps, picked at paint time from the button's state.
 * AutoLoad turns the caption into file stems and passes them to LoadBitmaps, which fills m_images
 * and takes the size of the up image. The image folder is shared by all buttons and read at load
 * time, so set it before loading.
 */
#include "platform/qt/CBitmapButton.h"

#include <QDir>
#include <QPainter>

namespace {

QString g_imageFolder = QStringLiteral("bitmaps");

// In the order of the Face enumerators, because Index uses a face's value as the array position.
constexpr char kFaceLetters[] = {'U', 'D', 'F', 'X'};

int Index(CBitmapButton::Face face)
{
    return static_cast<int>(face);
}

} // namespace

CBitmapButton::CBitmapButton(int id, const QString& caption, QWidget* parent)
    : QAbstractButton(parent), m_id(id)
{
    setText(caption);
    setFocusPolicy(Qt::StrongFocus);
}

void CBitmapButton::SetImageFolder(const QString& folder)
{
    g_imageFolder = folder;
}

QString CBitmapButton::ImageFolder()
{
    return g_imageFolder;
}

QString CBitmapButton::ImageFileName(const QString& caption, Face face)
{
    return caption.toUpper() + QLatin1Char(kFaceLetters[Index(face)]) + QStringLiteral(".bmp");
}

QPixmap CBitmapButton::LoadImage(const QString& stem) const
{
    // An empty stem means the button has no such face; the null pixmap makes CurrentFace fall back
    // to Up.
    if (stem.isEmpty())
        return {};
    QPixmap image;
    image.load(QDir(g_imageFolder).filePath(stem + QStringLiteral(".bmp")));
    return image;
}

bool CBitmapButton::AutoLoad()
{
    QString stems[4];
    for (int f = 0; f < 4; ++f) {
        stems[f] = ImageFileName(text(), static_cast<Face>(f));
        // Drops ".bmp", which LoadImage appends again: "Exit" gives "EXITU.bmp", then the stem
        // "EXITU".
        stems[f].chop(4);
    }
    return LoadBitmaps(stems[0], stems[1], stems[2], stems[3]);
}

bool CBitmapButton::LoadBitmaps(const QString& up, const QString& down, const QString& focused,
                                const QString& disabled)
{
    const QString stems[4] = {up, down, focused, disabled};
    for (int f = 0; f < 4; ++f)
        m_images[f] = LoadImage(stems[f]);
    // Only the up image decides the size and the result; without it the button keeps its size.
    if (!m_images[Index(Face::Up)].isNull())
        resize(m_images[Index(Face::Up)].size());
    updateGeometry();
    update();
    return !m_images[Index(Face::Up)].isNull();
}

CBitmapButton::Face CBitmapButton::CurrentFace() const
{
    // Disabled outranks pressed, and pressed outranks focused. A pressed button without a down
    // image shows Up even when it has the focus and a focused image.
    if (!isEnabled())
        return m_images[Index(Face::Disabled)].isNull() ? Face::Up : Face::Disabled;
    if (isDown() || isChecked())
        return m_images[Index(Face::Down)].isNull() ? Face::Up : Face::Down;
    if (hasFocus())
        return m_images[Index(Face::Focused)].isNull() ? Face::Up : Face::Focused;
    return Face::Up;
}

const QPixmap& CBitmapButton::Image(Face face) const
{
    return m_images[Index(face)];
}

QSize CBitmapButton::sizeHint() const
{
    const QPixmap& up = m_images[Index(Face::Up)];
    if (!up.isNull())
        return up.size();
    return QSize(fontMetrics().horizontalAdvance(text()) + 16, 25);
}

void CBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& image = m_images[Index(CurrentFace())];
    if (!image.isNull()) {
        // A button made narrower than its image (the idle screen's on a small
        // window) shows the image scaled down to its width.
        if (width() < image.width()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The proportions are kept: a 100 x 40 image on a 50 x 40 button is drawn 50 x 20 at
            // the top left.
            painter.drawPixmap(QRect(QPoint(0, 0), image.size().scaled(size(), Qt::KeepAspectRatio)), image);
        } else {
            painter.drawPixmap(0, 0, image);
        }
        return;
    }
    // No image: a plain face with the caption.
    painter.fillRect(rect(), isDown() ? QColor(180, 176, 168) : QColor(212, 208, 200));
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(isEnabled() ? QColor(0, 0, 0) : QColor(128, 128, 128));
    painter.drawText(rect(), Qt::AlignCenter, text());
}
