#include "panels/MedianZoomTree.h"
#include "data/RecordingUnits.h"

#include <algorithm>

MedianZoomTree::MedianZoomTree(int sampleCount)
{
    // The last slot's strip must lie inside the recording; a recording
    // shorter than a strip puts every slot at the offset.
    const int span = (std::max(sampleCount - kStripSamples, 0) / 6) * 6;
    m_step[0] = span / kSlots;
    while (m_levels < kMaxLevels && m_step[static_cast<std::size_t>(m_levels - 1)] > kSamplesPerMinute) {
        m_step[static_cast<std::size_t>(m_levels)] = m_step[static_cast<std::size_t>(m_levels - 1)] / kSlots;
        ++m_levels;
    }
}

int MedianZoomTree::Step(int level) const
{
    return level >= 0 && level < m_levels ? m_step[static_cast<std::size_t>(level)] : 0;
}

int MedianZoomTree::Boundary(int level, int k) const
{
    return k >= 0 && k < kSlots ? Step(level) * (k + 1) : 0;
}

int MedianZoomTree::SlotPosition(int k) const
{
    return LowerToSix(m_offset + Boundary(m_level, k));
}

std::array<int, MedianZoomTree::kSlots> MedianZoomTree::SlotPositions() const
{
    std::array<int, kSlots> positions{};
    for (int k = 0; k < kSlots; ++k)
        positions[static_cast<std::size_t>(k)] = SlotPosition(k);
    return positions;
}

int MedianZoomTree::SlotRecord(int position)
{
    return std::max(RecordOf(SamplePosition(position)) - 1, 0);
}

bool MedianZoomTree::ZoomInto(int slot)
{
    if (!CanZoomIn() || slot < 0 || slot >= kSlots || m_depth >= kMaxLevels)
        return false;
    // The picked interval starts where the slot before it ends.
    if (slot > 0)
        m_offset += Boundary(m_level, slot - 1);
    m_picks[static_cast<std::size_t>(m_depth++)] = slot;
    ++m_level;
    return true;
}

bool MedianZoomTree::ZoomOut()
{
    if (m_level == 0 || m_depth == 0)
        return false;
    --m_level;
    const int slot = m_picks[static_cast<std::size_t>(--m_depth)];
    if (slot > 0)
        m_offset -= Boundary(m_level, slot - 1);
    m_offset = std::max(m_offset, 0);
    return true;
}

MedianZoomTree::RecordRange MedianZoomTree::EditRange(int k) const
{
    RecordRange range;
    if (k < 0 || k >= kSlots)
        return range;
    range.last = SlotRecord(SlotPosition(k));
    // Slot 0's interval begins at the offset, which is the whole recording's
    // start only on level 0.
    const int start = k > 0 ? SlotPosition(k - 1) : LowerToSix(m_offset);
    // Intervals shorter than a record still reach the edited median's record.
    range.first = std::min(RecordOf(SamplePosition(start)), range.last);
    return range;
}
