#include "panels/CDoubleScrollBar.h"

CDoubleScrollBar::CDoubleScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent)
{
    QScrollBar::setRange(0, 0);
    setSingleStep(1);
    setPageStep(1);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractSlider::actionTriggered, this, &CDoubleScrollBar::OnAction);
}

void CDoubleScrollBar::SetRange(double minimum, double maximum, bool redraw)
{
    if (!m_range.SetRange(minimum, maximum)) {
        QScrollBar::setRange(0, 0);
        m_nativeThumb = 0;
    } else {
        m_nativeThumb = m_range.NativeThumb();
        QScrollBar::setRange(0, DoubleScrollRange::kSteps);
        setValue(m_nativeThumb);
    }
    if (redraw)
        update();
}

double CDoubleScrollBar::SetPos(double position, bool redraw)
{
    bool moved = false;
    const double previous = m_range.SetPos(position, &moved);
    if (moved) {
        // setValue, not setSliderPosition: that would report a thumb track.
        m_nativeThumb = m_range.NativeThumb();
        setValue(m_nativeThumb);
    }
    if (redraw)
        update();
    return previous;
}

double CDoubleScrollBar::GetTrackPos() const
{
    return m_range.TrackToPosition(m_trackPosition);
}

void CDoubleScrollBar::OnAction(int action)
{
    // Qt has already moved the slider for the action; what it moved to is the
    // track position, and the thumb goes back to where the owner wants it.
    m_trackPosition = sliderPosition();
    ScrollCode code = ScrollCode::Other;
    switch (action) {
    case SliderSingleStepSub:
        code = ScrollCode::LineLeft;
        break;
    case SliderSingleStepAdd:
        code = ScrollCode::LineRight;
        break;
    case SliderPageStepSub:
        code = ScrollCode::PageLeft;
        break;
    case SliderPageStepAdd:
        code = ScrollCode::PageRight;
        break;
    case SliderMove:
        code = ScrollCode::ThumbTrack;
        break;
    default:
        break;
    }
    setSliderPosition(m_nativeThumb);
    emit Scrolled(code);
    setSliderPosition(m_nativeThumb);
}
