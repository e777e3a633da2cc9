/*
 * Finds the rows of a drag's two ends, then picks the outline's shape from the row difference and
 * from whether both ends share an x.
 */
#include "display/StripOutline.h"

int StripOutlineFrame::RowOf(int y) const
{
    const int rows = static_cast<int>(baselines.size());
    if (rows < 2 || y <= 0)
        return 0;
    // A row reaches half the pitch either side of its baseline; the line
    // between two rows is the upper one's.
    const int reach = static_cast<int>((baselines[1] - baselines[0]) * 0.5);
    // Baselines 100 and 200 give a reach of 50: y 150 is row 0, 151 row 1.
    for (int r = 0; r < rows; ++r)
        if (y <= baselines[static_cast<std::size_t>(r)] + reach)
            return r;
    return rows - 1;
}

std::vector<std::vector<CanvasPoint>> StripOutline(const StripOutlineFrame& frame, CanvasPoint start,
                                                   CanvasPoint end, bool copyMode)
{
    const int x1 = start.x;
    const int y1 = start.y;
    const int x2 = end.x;
    const int y2 = end.y;
    const int r1 = frame.RowOf(y1);
    const int r2 = frame.RowOf(y2);
    const int d = r2 - r1;
    const int l = frame.left;
    const int e = frame.right;
    // Without baselines both rows are 0, so the first branch below returns and these fallbacks
    // only avoid indexing an empty vector.
    int b1 = frame.baselines.empty() ? y1 : frame.baselines[static_cast<std::size_t>(r1)] + frame.halfBand;
    int t2 = frame.baselines.empty() ? y2 : frame.baselines[static_cast<std::size_t>(r2)] - frame.halfBand;

    if (d == 0) {
        const int x = copyMode && x1 == x2 ? e : x2;
        return {{{x1, y1}, {x1, y2}, {x, y2}, {x, y1}, {x1, y1}}};
    }
    if (x1 != x2) {
        // A drag upward takes the rules of neighbouring rows.
        const int y = d > 1 ? t2 : b1;
        return {{{x1, y1}, {e, y1}, {e, y}, {x2, y}, {x2, y2}, {l, y2}, {l, b1}, {x1, b1}, {x1, y1}}};
    }
    // Here the strip wraps round to its own x, so two boxes are drawn, one right of it and one
    // left.
    if (d < 2) {
        const int y = x1 == l ? b1 : y2;
        return {{{x1, y1}, {e, y1}, {e, b1}, {x1, b1}, {x1, y1}},
                {{x1, b1}, {x1, y}, {l, y}, {l, b1}, {x1, b1}}};
    }
    // From the left margin the steps collapse, leaving a plain rectangle from y1 to y2.
    if (x1 == l) {
        t2 = y2;
        b1 = y1;
    }
    return {{{x1, y1}, {e, y1}, {e, t2}, {x1, t2}, {x1, y2}, {l, y2}, {l, b1}, {x1, b1}}};
}
