#pragma once

#include <vector>

#include "platform/qt/Canvas.h"

// The outline of an ECG strip dragged across the rows of a page, as the
// polylines to draw. The outline runs `halfBand` (a quarter of the row pitch)
// above and below a row's baseline; `left` and `right` are the x of a row's
// first and last sample; points are in the page pane's coordinates.
struct StripOutlineFrame {
    std::vector<int> baselines;
    int halfBand = 0;
    int left = 0;
    int right = 0;

    // The row nearest y; a y halfway between two rows belongs to the upper
    // one, one at or above the pane's top edge to the first row.
    int RowOf(int y) const;
};

// From the strip's start to its end: the end of the first row from the start,
// the whole rows between and the last row from the left margin up to the end.
// `copyMode` is the solid outline of a marked strip, which takes a strip that
// starts and ends at one x of a row to the row's end.
std::vector<std::vector<CanvasPoint>> StripOutline(const StripOutlineFrame& frame, CanvasPoint start,
                                                   CanvasPoint end, bool copyMode);
