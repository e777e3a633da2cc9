#pragma once

#include <vector>

#include "classify/HeadlessClassification.h"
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
    for (const classify::Event& e : classify::EventsOf(table))
        rows.push_back({e.type, e.start, e.duration});
    return rows;
}

} // namespace testsupport
