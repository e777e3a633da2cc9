#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QWidget>

#include "platform/qt/Canvas.h"

class QMouseEvent;

// A pane of a screen: a child widget of the view that owns an RGB32 image of
// its client size. Drawing goes into the image at any time; the widget only
// copies the image to the screen when it is painted.
//
// Mouse input belongs to the view: by default the pane is transparent for the
// mouse, so the view receives every event in its own coordinates. With a
// handler installed the pane takes the events and hands each one over with the
// position mapped into the parent's coordinates.
class PaneHost : public QWidget {
    Q_OBJECT
public:
    using MouseHandler = std::function<void(QMouseEvent* event, QPoint parentPosition)>;

    // `geometry` is in the parent's coordinates; the image starts in `fill`.
    PaneHost(QWidget* parent, const QRect& geometry, Colour fill = Rgb(66, 95, 128));

    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }

    // A canvas on the image; the pane repaints when the canvas ends.
    std::unique_ptr<Canvas> OpenCanvas();

    void SetMouseHandler(MouseHandler handler);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Forward(QMouseEvent* event);

    QImage m_image;
    Colour m_fill;
    MouseHandler m_mouseHandler;
};
