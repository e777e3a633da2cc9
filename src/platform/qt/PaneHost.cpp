/*
 * Keeps a pane's picture in an off-screen image, so that drawing and painting are separate. A
 * canvas from OpenCanvas draws into the image, its destructor asks for a repaint, and paintEvent
 * copies the image to the widget. A new size replaces the image, and mouse events go through
 * Forward to the installed handler.
 */
#include "platform/qt/PaneHost.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Repaints its pane when the drawing through it ends.
class PaneCanvas : public ImageCanvas {
public:
    PaneCanvas(PaneHost* pane, QImage& image) : ImageCanvas(image), m_pane(pane) {}
    ~PaneCanvas() override
    {
        // Painting ends before the repaint is asked for. The pane must outlive its canvas, since
        // m_pane is a plain pointer used here.
        EndPainting();
        m_pane->update();
    }

private:
    PaneHost* m_pane;
};

} // namespace

PaneHost::PaneHost(QWidget* parent, const QRect& geometry, Colour fill)
    : QWidget(parent),
      m_image(std::max(1, geometry.width()), std::max(1, geometry.height()), QImage::Format_RGB32),
      m_fill(fill)
{
    m_image.fill(m_fill);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(geometry);
}

std::unique_ptr<Canvas> PaneHost::OpenCanvas()
{
    return std::make_unique<PaneCanvas>(this, m_image);
}

void PaneHost::SetMouseHandler(MouseHandler handler)
{
    m_mouseHandler = std::move(handler);
    // An empty handler gives the mouse back to the view. Tracking makes moves arrive with no
    // button held.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_mouseHandler);
    setMouseTracking(static_cast<bool>(m_mouseHandler));
}

void PaneHost::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_image);
}

void PaneHost::resizeEvent(QResizeEvent*)
{
    // The image keeps what was drawn where it still fits.
    const QSize size(std::max(1, width()), std::max(1, height()));
    if (size == m_image.size())
        return;
    // Growing from 100 to 120 pixels wide leaves a 20-pixel strip of m_fill on the right;
    // shrinking loses what falls outside.
    QImage next(size, QImage::Format_RGB32);
    next.fill(m_fill);
    QPainter p(&next);
    p.drawImage(QPoint(0, 0), m_image);
    p.end();
    m_image = next;
}

void PaneHost::Forward(QMouseEvent* event)
{
    if (!m_mouseHandler) {
        event->ignore();
        return;
    }
    const QPoint local = event->position().toPoint();
    m_mouseHandler(event, parentWidget() ? mapToParent(local) : local);
}

void PaneHost::mousePressEvent(QMouseEvent* event)
{
    Forward(event);
}
void PaneHost::mouseReleaseEvent(QMouseEvent* event)
{
    Forward(event);
}
void PaneHost::mouseMoveEvent(QMouseEvent* event)
{
    Forward(event);
}
void PaneHost::mouseDoubleClickEvent(QMouseEvent* event)
{
    Forward(event);
}
