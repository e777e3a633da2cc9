#pragma once

#include <optional>

#include "platform/qt/Canvas.h"

// Gives a canvas back its pen, brush, font, text and background colours,
// background mode and mix mode when it goes out of scope, so a drawing step
// leaves the device as it found it. With Position::kRestore the current
// position comes back too, for a caller that draws on from where it was.
class CanvasStateGuard {
public:
    enum class Position { kLeave, kRestore };

    explicit CanvasStateGuard(Canvas& dc, Position position = Position::kLeave)
        : m_dc(dc), m_pen(dc.CurrentPen()), m_brush(dc.CurrentBrush()), m_font(dc.CurrentFont()),
          m_mix(dc.CurrentMixMode()), m_backgroundMode(dc.CurrentBackgroundMode()),
          m_backgroundColour(dc.CurrentBackgroundColour()), m_textColour(dc.CurrentTextColour())
    {
        if (position == Position::kRestore)
            m_position = dc.CurrentPosition();
    }
    ~CanvasStateGuard()
    {
        m_dc.SelectPen(m_pen);
        m_dc.SelectBrush(m_brush);
        m_dc.SelectFont(m_font);
        m_dc.SetMixMode(m_mix);
        m_dc.SetBackgroundMode(m_backgroundMode);
        m_dc.SetBackgroundColour(m_backgroundColour);
        m_dc.SetTextColour(m_textColour);
        if (m_position)
            m_dc.MoveTo(m_position->x, m_position->y);
    }
    CanvasStateGuard(const CanvasStateGuard&) = delete;
    CanvasStateGuard& operator=(const CanvasStateGuard&) = delete;

private:
    Canvas& m_dc;
    Pen m_pen;
    Brush m_brush;
    CanvasFont m_font;
    MixMode m_mix;
    BackgroundMode m_backgroundMode;
    Colour m_backgroundColour;
    Colour m_textColour;
    std::optional<CanvasPoint> m_position;
};
