/*
 * Keeps a panel's drawing in an image that handlers write through a canvas and Paint copies to the
 * widget. Open and Paint both call Fit first, so the image matches the panel before use.
 */
#include "panels/PanelSurface.h"

#include <QPainter>
#include <QWidget>

#include "display/CDisplayManager.h"

namespace {

// Repaints the panel once the drawing through the canvas is done.
class SurfaceCanvas : public ImageCanvas {
public:
    SurfaceCanvas(QImage& image, QWidget* panel) : ImageCanvas(image), m_panel(panel) {}
    ~SurfaceCanvas() override
    {
        // Finishes the painting before the repaint is requested, so the panel copies a completed
        // image.
        EndPainting();
        m_panel->update();
    }

private:
    QWidget* m_panel;
};

} // namespace

void PanelSurface::Fit()
{
    if (m_image.size() == m_panel->size() && !m_image.isNull())
        return;
    // A panel of zero size still gets a 1 by 1 image, since a null one could not be painted on.
    m_image = QImage(m_panel->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_image.fill(QColor(RedOf(DialogBackgroundColour), GreenOf(DialogBackgroundColour),
                        BlueOf(DialogBackgroundColour)));
}

std::unique_ptr<Canvas> PanelSurface::Open()
{
    Fit();
    // The canvas refers to m_image, so it must not outlive this surface.
    return std::make_unique<SurfaceCanvas>(m_image, m_panel);
}

CanvasRect PanelSurface::ClientRect() const
{
    return {0, 0, m_panel->width(), m_panel->height()};
}

void PanelSurface::Paint()
{
    Fit();
    QPainter painter(m_panel);
    painter.drawImage(0, 0, m_image);
}
