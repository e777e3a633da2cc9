#pragma once

#include <vector>

class CArrhythmia;

// The arrhythmia events overlapping a page, of every type, in order of their
// start (ties in the table's order): the ranges the page draws in colour.
struct PageEvents {
    std::vector<int> starts;
    std::vector<int> durations;

    int Count() const { return static_cast<int>(starts.size()); }
    void Collect(const CArrhythmia& events, int pageStart, int pageSeconds);

private:
    std::vector<int> m_foundStarts;
    std::vector<int> m_foundDurations;
    std::vector<int> m_order;
};
