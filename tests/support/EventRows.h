#pragma once

#include <cstddef>
#include <vector>

#include "data/CArrhythmia.h"

namespace testsupport {

struct EventRow {
    int type, start, duration;
    bool operator==(const EventRow&) const = default;
};

// Every event of the table, type by type, each type in the table's order.
inline std::vector<EventRow> EventRowsOf(const CArrhythmia& table)
{
    std::vector<EventRow> rows;
    for (int type = 0; type < CArrhythmia::kTypes; ++type) {
        const int n = table.GetCount(type);
        std::vector<int> starts(static_cast<std::size_t>(n)), durations(static_cast<std::size_t>(n));
        table.CopyStarts(type, starts.data());
        table.CopyDurations(type, durations.data());
        for (int i = 0; i < n; ++i)
            rows.push_back(
                {type, starts[static_cast<std::size_t>(i)], durations[static_cast<std::size_t>(i)]});
    }
    return rows;
}

} // namespace testsupport
