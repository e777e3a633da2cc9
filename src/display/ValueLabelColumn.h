#pragma once

#include <algorithm>
#include <limits>
#include <optional>

// The value labels down one scale of a trend, on the review's trend pages and
// on the printed trends alike, placed from the top line down: each text
// centred on its own grid line, and one that would run into the label above
// it left out, so that a crowded scale shows fewer labels rather than labels
// off their lines. In the page's own device units.
class ValueLabelColumn {
public:
    // The top of a text `height` high centred on the line at `lineY`, moved
    // into [low, high) where it would stick out; none where it would run into
    // the label placed before.
    std::optional<int> Place(int lineY, int height, int low = kFar, int high = -kFar)
    {
        const int top = std::max(low, std::min(lineY - height / 2, high - height));
        // Digits leave the foot of their line (the descent) free: a label may start in it.
        if (top < m_end - height / 5)
            return std::nullopt;
        m_end = top + height;
        return top;
    }

private:
    static constexpr int kFar = std::numeric_limits<int>::min() / 2;
    // Where the last label placed ends; far above while there is none.
    int m_end = kFar;
};
