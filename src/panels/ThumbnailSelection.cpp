/*
 * Keeps which thumbnails of a list are selected and turns mouse clicks into changes of that
 * selection. The mouse flags become a click kind first; Click then clears, toggles or selects a
 * range and reports what the screen has to do. The methods that change the flags also keep m_count
 * equal to the number of true flags, and m_anchor is either an index within the capacity or -1.
 */
#include "panels/ThumbnailSelection.h"

#include <algorithm>

namespace {

// The key flags of a left-button click: the button, Shift and Ctrl.
constexpr unsigned kLeftButton = 0x1;
constexpr unsigned kShift = 0x4;
constexpr unsigned kControl = 0x8;

} // namespace

ThumbnailClick ClickOfKeyFlags(unsigned keyFlags)
{
    // The whole value is compared, so one more flag, such as another button held down, gives None.
    switch (keyFlags) {
    case kLeftButton:
        return ThumbnailClick::Plain;
    case kLeftButton | kControl:
        return ThumbnailClick::Ctrl;
    case kLeftButton | kShift:
        return ThumbnailClick::Shift;
    default:
        return ThumbnailClick::None;
    }
}

ThumbnailSelection::ThumbnailSelection(int capacity)
{
    Resize(capacity);
}

void ThumbnailSelection::Resize(int capacity)
{
    m_selected.resize(static_cast<std::size_t>(std::max(capacity, 0)), false);
    // Counted anew, since a smaller capacity may have cut off selected items.
    m_count = static_cast<int>(std::count(m_selected.begin(), m_selected.end(), true));
    if (!Holds(m_anchor))
        m_anchor = -1;
}

bool ThumbnailSelection::IsSelected(int index) const
{
    return Holds(index) && m_selected[static_cast<std::size_t>(index)];
}

void ThumbnailSelection::Clear()
{
    std::fill(m_selected.begin(), m_selected.end(), false);
    m_count = 0;
    m_anchor = -1;
}

bool ThumbnailSelection::Toggle(int index)
{
    if (!Holds(index))
        return false;
    m_anchor = index;
    const bool selected = !m_selected[static_cast<std::size_t>(index)];
    m_selected[static_cast<std::size_t>(index)] = selected;
    m_count += selected ? 1 : -1;
    return true;
}

bool ThumbnailSelection::SelectRange(int index)
{
    if (!Holds(index))
        return false;
    std::fill(m_selected.begin(), m_selected.end(), false);
    if (m_anchor < 0)
        m_anchor = 0;
    // The anchor stays put, so later Shift clicks turn about it: with anchor 5, index 2 selects 2
    // to 5 and index 7 then selects 5 to 7.
    const int from = std::min(m_anchor, index);
    const int to = std::max(m_anchor, index);
    std::fill(m_selected.begin() + from, m_selected.begin() + to + 1, true);
    m_count = to - from + 1;
    return true;
}

std::vector<int> ThumbnailSelection::TakeSelected(int limit)
{
    std::vector<int> out;
    const int end = std::min(limit, Capacity());
    for (int i = 0; i < end; ++i)
        if (m_selected[static_cast<std::size_t>(i)])
            out.push_back(i);
    // This also drops selected items at or past the limit, which are not returned.
    Clear();
    return out;
}

ThumbnailSelection::ClickResult ThumbnailSelection::Click(ThumbnailClick click, int index)
{
    ClickResult result;
    result.multiSelection = m_count > 0;
    switch (click) {
    case ThumbnailClick::Plain:
        Clear();
        result.action = ClickResult::Action::Open;
        result.multiSelection = false;
        break;
    case ThumbnailClick::Ctrl:
        if (Toggle(index))
            result.action = ClickResult::Action::Redraw;
        result.multiSelection = m_count > 0;
        break;
    case ThumbnailClick::Shift:
        if (SelectRange(index))
            result.action = ClickResult::Action::Redraw;
        result.multiSelection = m_count > 0;
        break;
    case ThumbnailClick::None:
        break;
    }
    return result;
}
