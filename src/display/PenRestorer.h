#pragma once

#include "platform/qt/Canvas.h"

// Gives a canvas its pen and current position back when a drawing ends, so a
// caller's own canvas leaves the drawing as it went in.
class PenRestorer {
public:
    explicit PenRestorer(Canvas& dc) : m_dc(dc), m_pen(dc.CurrentPen()), m_position(dc.CurrentPosition()) {}
    ~PenRestorer()
    {
        m_dc.SelectPen(m_pen);
        m_dc.MoveTo(m_position.x, m_position.y);
    }
    PenRestorer(const PenRestorer&) = delete;
    PenRestorer& operator=(const PenRestorer&) = delete;

private:
    Canvas& m_dc;
    Pen m_pen;
    CanvasPoint m_position;
};
