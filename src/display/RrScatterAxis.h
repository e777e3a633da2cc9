#pragma once

#include <algorithm>

// One axis of the RR scatter graph (each NN interval against the next), on
// the screen's HRV page and on the printed HRV report alike: where an
// interval lies on it, in the page's own units (pixels on the screen,
// centimetres on paper). The ticks and the dots of both axes take their
// places from it, so every pair lands where the axes' labels say and the
// diagonal is the line of equal intervals.
struct RrScatterAxis {
    float zero;     // where 0 ms lies
    float per200Ms; // units for every 200 ms, the same on both axes
    float sign;     // +1 across; -1 up, the page's y growing downwards

    float At(int intervalMs) const
    {
        // Far off the page is as good as anywhere off it, and stays an int.
        const float at = zero + sign * (static_cast<float>(intervalMs) / 200.0f * per200Ms);
        return std::clamp(at, -1.0e6f, 1.0e6f);
    }
};
