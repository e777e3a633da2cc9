#include "support/BuiltInScreenLayout.h"

#include <cmath>

namespace {

using Pane = std::array<float, 4>;

// Full-width bands from `top` to `bottom`.
Pane Band(float top, float bottom)
{
    return {0.0f, top, 1.0f, bottom};
}

// A grid of `columns` x `rows` equal cells over a band, row after row.
void AddGrid(ScreenLayout& layout, int columns, int rows, float top, float bottom)
{
    static const float kColumnEdges1[] = {0.0f, 1.0f};
    static const float kColumnEdges3[] = {0.0f, 0.333333f, 0.666667f, 1.0f};
    static const float kColumnEdges4[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    static const float kColumnEdges6[] = {0.0f, 0.166667f, 0.333333f, 0.5f, 0.666667f, 0.833333f, 1.0f};
    const float* edges = columns == 1   ? kColumnEdges1
                         : columns == 3 ? kColumnEdges3
                         : columns == 4 ? kColumnEdges4
                                        : kColumnEdges6;
    const float rowHeight = (bottom - top) / static_cast<float>(rows);
    for (int r = 0; r < rows; ++r) {
        // Rounded to four places so the file text and the table agree exactly.
        const float t = std::round((top + rowHeight * static_cast<float>(r)) * 10000.0f) / 10000.0f;
        const float b = r + 1 == rows
                            ? bottom
                            : std::round((top + rowHeight * static_cast<float>(r + 1)) * 10000.0f) / 10000.0f;
        for (int c = 0; c < columns; ++c)
            layout.panes.push_back({edges[c], t, edges[c + 1], b});
    }
}

} // namespace

ScreenLayout BuiltInScreenLayout(int screenMode)
{
    // Pane 0, the control panel's strip, is high enough for its 25-px buttons
    // from 768 lines up; pane 1 starts at the left edge and spans the width the
    // ECG pages need (27.3 screen centimetres of 28).
    constexpr float kPanel = 0.065f;
    constexpr float kStrip = 0.955f;
    ScreenLayout layout;
    switch (screenMode) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        layout.panes = {Band(0.0f, kPanel), Band(kPanel, kStrip), Band(kStrip, 1.0f)};
        break;
    case 7:
        // Live trend over the full width; fifteen thumbnails of 9.3 cm below it.
        layout.panes = {Band(0.0f, kPanel), Band(kPanel, 0.3f)};
        AddGrid(layout, 3, 5, 0.3f, 1.0f);
        break;
    case 8:
        // The editor strip and the 28 thumbnails share one area; one of them shows.
        layout.panes = {Band(0.0f, kPanel), Band(kPanel, kStrip)};
        AddGrid(layout, 4, 7, kPanel, kStrip);
        layout.panes.push_back(Band(kStrip, 1.0f));
        break;
    case 9:
        // Four trend panes of equal height, each at least the 3.5 cm value
        // span; the summary boxes' four lines whole in pane 1.
        layout.panes = {Band(0.0f, 0.0445f),    Band(0.0445f, 0.1548f), Band(0.1548f, 0.3607f),
                        Band(0.3607f, 0.5666f), Band(0.5666f, 0.7725f), Band(0.7725f, 0.9784f),
                        Band(0.9784f, 1.0f)};
        break;
    case 10:
        // Six medians side by side, their six strips stacked under them.
        layout.panes = {Band(0.0f, kPanel)};
        AddGrid(layout, 6, 1, kPanel, 0.3f);
        AddGrid(layout, 1, 6, 0.3f, 1.0f);
        break;
    default:
        layout.panes = {Band(0.0f, 1.0f)};
        break;
    }
    return layout;
}
