/*
 * Checks that a strip's rows are on the page, then draws it as one or two closed polylines,
 * depending on how its start and end lie.
 */
#include "printing/StripOutline.h"

#include "platform/qt/Canvas.h"

namespace {

void Closed(Canvas& dc, std::initializer_list<CanvasPoint> points)
{
    std::vector<CanvasPoint> path(points);
    // Repeating the first point brings the line back to its start; front() needs a non-empty list.
    path.push_back(path.front());
    dc.Polyline(path.data(), static_cast<int>(path.size()));
}

void Box(Canvas& dc, int x0, int x1, int top, int bottom)
{
    Closed(dc, {{x0, bottom}, {x1, bottom}, {x1, top}, {x0, top}});
}

} // namespace

void DrawStripOutline(Canvas& dc, const std::vector<int>& baselines, int half, int rowLeft, int rowRight,
                      const StripSpan& span)
{
    const int rows = static_cast<int>(baselines.size());
    // With no baselines, rows is 0 and every span returns here, before top and bottom index the
    // vector.
    if (span.startRow < 0 || span.endRow < span.startRow || span.endRow >= rows)
        return;
    auto top = [&](int r) { return baselines[static_cast<std::size_t>(r)] - half; };
    auto bottom = [&](int r) { return baselines[static_cast<std::size_t>(r)] + half; };
    const int rs = span.startRow;
    const int re = span.endRow;
    const int xs = span.startX;
    const int xe = span.endX;
    if (rs == re) {
        Box(dc, xs, xe, top(rs), bottom(rs));
    } else if (re == rs + 1 && xe < xs) {
        // With xs 300 and xe 200 the two pieces share no x, so each gets its own box. At xe 300
        // they meet, and the single outline below is used.
        Box(dc, xs, rowRight, top(rs), bottom(rs));
        Box(dc, rowLeft, xe, top(re), bottom(re));
    } else {
        Closed(dc, {{xs, bottom(rs)},
                    {xs, top(rs)},
                    {rowRight, top(rs)},
                    {rowRight, top(re)},
                    {xe, top(re)},
                    {xe, bottom(re)},
                    {rowLeft, bottom(re)},
                    {rowLeft, bottom(rs)}});
    }
}
