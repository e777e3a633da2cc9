/*
 * Gathers the events that overlap a page and publishes them sorted by start. The table fills two
 * scratch buffers, an index list is sorted over them, and the public vectors are written in that
 * order. The scratch vectors are members, so their storage is reused by later calls.
 */
#include "panels/PageEvents.h"

#include <algorithm>
#include <numeric>

#include "data/CArrhythmia.h"

void PageEvents::Collect(const CArrhythmia& events, int pageStart, int pageSeconds)
{
    // Every event of the table may lie on a 60-minute page: room for all of them.
    int capacity = 0;
    for (int type = 0; type < CArrhythmia::kTypes; ++type)
        capacity += events.GetCount(type);
    // At least one element, so data() points at real storage even for an empty table.
    m_foundStarts.resize(static_cast<std::size_t>(std::max(capacity, 1)));
    m_foundDurations.resize(m_foundStarts.size());
    const int count = events.FindEventsInWindow(pageStart, static_cast<float>(pageSeconds),
                                                m_foundStarts.data(), m_foundDurations.data(), capacity);
    m_order.resize(static_cast<std::size_t>(count));
    std::iota(m_order.begin(), m_order.end(), 0);
    // Sorting indexes keeps each start with its duration: starts 500, 120, 500 give the order 1,
    // 0, 2, the stable sort leaving equal starts as found.
    std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) {
        return m_foundStarts[static_cast<std::size_t>(a)] < m_foundStarts[static_cast<std::size_t>(b)];
    });
    starts.resize(m_order.size());
    durations.resize(m_order.size());
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        starts[i] = m_foundStarts[static_cast<std::size_t>(m_order[i])];
        durations[i] = m_foundDurations[static_cast<std::size_t>(m_order[i])];
    }
}
