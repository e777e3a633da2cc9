/*
 * Moves a detected R to the nearby sample that deviates most, up or down, from a level ahead of
 * it.
 */
#include "analysis/QrsApex.h"

#include <cstdlib>

int QrsApex(const std::uint8_t* x, int length, int at)
{
    const int level = at - kApexLevelLead;
    if (level < 0 || at + kApexReach >= length)
        return at;
    const auto distance = [&](int i) { return std::abs(x[i] - x[level]); };
    int best = at;
    // The strict comparison keeps `at` on a tie.
    for (int i = at - kApexReach; i <= at + kApexReach; ++i)
        if (distance(i) > distance(best))
            best = i;
    return best;
}
