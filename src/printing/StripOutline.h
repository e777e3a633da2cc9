#pragma once

#include <vector>

class Canvas;

// Where an operator-selected strip lies on a page of trace rows: the row and
// x of its first sample and of its last sample.
struct StripSpan {
    int startRow = 0;
    int startX = 0;
    int endRow = 0;
    int endX = 0;
};

// Outlines a strip over the bands of the rows it covers (band of row r:
// baselines[r] - half to baselines[r] + half), in the current pen. One row:
// a rectangle. Two rows with the end left of the start: a rectangle at the
// end of the first row and one at the start of the second. Otherwise one
// closed outline from the start to the right end of its row, down the rows
// to the end, and back along the left end. rowLeft and rowRight are the x of
// a row's first and last sample. A span whose rows are not on the page draws
// nothing.
void DrawStripOutline(Canvas& dc, const std::vector<int>& baselines, int half, int rowLeft, int rowRight,
                      const StripSpan& span);
