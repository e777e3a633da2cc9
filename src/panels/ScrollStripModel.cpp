/*
 * Turns scroll actions into orders for the screen's panel: SetPosition or SetTrendWindow loads the
 * state, and OnAction answers with a Call for the caller to carry out. On paging screens an arrow
 * asks the panel to step and leaves the position here alone, while for the trend window the model
 * steps the start hour itself. m_position serves both uses, as page index or as start hour.
 */
#include "panels/ScrollStripModel.h"

#include <cmath>
#include <string>

#include "data/CDateTime.h"
#include "data/RecordingUnits.h"

namespace {

// A 12-hour window starting at hour 12 ends at hour 24, so a later start would run past the day.
constexpr int kLastStartHour = 12;

// The whole position a dragged thumb stands for. Truncated, a thumb
// set at page p would map back to just below p on most ranges (p = 1 of 0..3:
// native 10,922 gives 0.99997), so a drag without net movement would change the
// page. The nearest whole position keeps every page where it is.
int WholeTrackPosition(double track)
{
    return static_cast<int>(std::lround(track));
}

} // namespace

ScrollStripModel::Kind ScrollStripModel::KindOf(int screenMode)
{
    switch (screenMode) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        return Kind::Pages;
    case 8:
        return Kind::SimilarBeats;
    case 9:
        return Kind::TrendWindow;
    default:
        return Kind::None;
    }
}

void ScrollStripModel::SetPosition(int position, int count)
{
    m_count = count;
    m_position = position;
}

void ScrollStripModel::SetTrendWindow(bool all24Hours, int startHour)
{
    // m_count is left alone, since the trend window's range and steps do not use it.
    m_all24Hours = all24Hours;
    m_position = startHour;
}

double ScrollStripModel::RangeMaximum() const
{
    if (m_kind == Kind::TrendWindow)
        return m_all24Hours ? 24.0 : 12.0;
    return m_count;
}

ScrollStripModel::Call ScrollStripModel::OnAction(Action action, double trackPosition)
{
    if (m_kind == Kind::TrendWindow)
        return TrendWindowAction(action, trackPosition);
    Call call;
    switch (action) {
    case Action::LineLeft:
        call.what = Call::Previous;
        break;
    case Action::LineRight:
        call.what = Call::Next;
        break;
    case Action::ThumbTrack: {
        const int position = WholeTrackPosition(trackPosition);
        if (position != m_position) {
            m_position = position;
            call.moveThumb = true;
        }
        // Sent even when the rounded page is unchanged. On the similar-beats screen with a count
        // of 5, a thumb at 5 leaves m_position at 5 while the argument becomes 4.
        call.what = Call::ScrollTo;
        // The template editor's last page is count - 1 while its range runs to count.
        call.argument = m_kind == Kind::SimilarBeats && m_position >= m_count ? m_count - 1 : m_position;
        break;
    }
    case Action::Ignored:
        break;
    }
    return call;
}

ScrollStripModel::Call ScrollStripModel::TrendWindowAction(Action action, double trackPosition)
{
    Call call;
    switch (action) {
    case Action::LineLeft:
        if (m_position <= 0)
            return call;
        --m_position;
        break;
    case Action::LineRight:
        if (m_position >= kLastStartHour)
            return call;
        ++m_position;
        break;
    case Action::ThumbTrack: {
        const int position = WholeTrackPosition(trackPosition);
        if (position < 0)
            return call;
        m_position = position;
        break;
    }
    case Action::Ignored:
        return call;
    }
    // Refused steps have returned above with an empty Call, so the hour sent here is the one now
    // held in m_position.
    call.what = Call::TrendWindow;
    call.argument = m_position;
    call.moveThumb = true;
    return call;
}

void ScrollStripModel::ToggleHours()
{
    m_all24Hours = !m_all24Hours;
    // All 24 hours begin at hour 0. The earlier start hour is not kept, so switching straight back
    // gives the window from 0 to 12.
    if (m_all24Hours)
        m_position = 0;
}

std::string ScrollStripModel::ClockTimeText(const CDateTime* recordingStart, int samplePosition)
{
    if (!recordingStart)
        return "--:--:--";
    return ClockAt(*recordingStart, SamplePosition(samplePosition)).FormatTime();
}

std::string ScrollStripModel::TooltipText(const CDateTime* recordingStart, int currentSamplePosition) const
{
    switch (m_kind) {
    case Kind::SimilarBeats:
        // With a count of 5, page 0 shows 1 and page 4 shows 5; a thumb at the end position 5 also
        // shows 5, not 6.
        return std::to_string(m_position == m_count ? m_count : m_position + 1);
    case Kind::TrendWindow:
    case Kind::None:
        return {};
    case Kind::Pages:
        break;
    }
    return ClockTimeText(recordingStart, currentSamplePosition);
}
