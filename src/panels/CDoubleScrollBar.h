#pragma once

#include <QScrollBar>

#include "panels/DoubleScrollRange.h"

// A horizontal scroll bar whose range and position are real numbers, mapped
// onto the native steps 0..32,767. The bar never moves by itself: a click on
// an arrow, in the trough or a drag of the thumb is told as a scroll code, and
// the thumb stands where SetPos last put it once the code has been handled.
class CDoubleScrollBar : public QScrollBar {
    Q_OBJECT
public:
    enum class ScrollCode { LineLeft, LineRight, PageLeft, PageRight, ThumbTrack, Other };

    explicit CDoubleScrollBar(QWidget* parent = nullptr);

    void SetRange(double minimum, double maximum, bool redraw = true);
    // Returns the previous position.
    double SetPos(double position, bool redraw = true);
    // The position under the thumb while it is dragged.
    double GetTrackPos() const;
    double GetPos() const { return m_range.Position(); }
    const DoubleScrollRange& Range() const { return m_range; }

signals:
    void Scrolled(CDoubleScrollBar::ScrollCode code);

private:
    void OnAction(int action);

    DoubleScrollRange m_range;
    int m_nativeThumb = 0;
    int m_trackPosition = 0;
};
