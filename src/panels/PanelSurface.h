#pragma once

#include <memory>

#include <QImage>

#include "platform/qt/Canvas.h"

class QWidget;

// What a panel draws on its own window (page headers and counters): kept in
// an image of the panel's size on the dialog colour, so that texts drawn from
// any handler stay until they are drawn over, and copied onto the panel when
// it paints, under its controls.
class PanelSurface {
public:
    explicit PanelSurface(QWidget* panel) : m_panel(panel) {}

    // A canvas on the image (resized to the panel and cleared when the panel's
    // size changed); the panel repaints when the canvas ends.
    std::unique_ptr<Canvas> Open();
    CanvasRect ClientRect() const;
    // Copies the image onto the panel (from its paint event).
    void Paint();
    const QImage& Image() const { return m_image; }

private:
    void Fit();

    QWidget* m_panel;
    QImage m_image;
};
