#pragma once

// What the tests of the report pages share: the print options, the state of
// a canvas to compare before and after a page, and pixel looks at a page.
#include <algorithm>
#include <string>
#include <vector>

#include "PrintPageFixture.h"
#include "platform/qt/Canvas.h"
#include "printing/CPrintSettings.h"

namespace printtest {

constexpr Colour kPaper = Rgb(255, 255, 255);
constexpr Colour kInk = Rgb(0, 0, 0);
constexpr Colour kNavy = Rgb(0, 0, 128);
constexpr Colour kRed = Rgb(255, 0, 0);

// The settings of a job without PrnSettings.dat, with the options given.
inline CPrintSettings Options(int colour, int arrhythmia = 0, int gray = 0, int grid = 0)
{
    CPrintSettings s = CPrintSettings::LoadForPrinting("/nonexistent");
    s.SetColourPrinting(colour);
    s.SetArrhythmiaInColour(arrhythmia);
    s.SetGrayBackground(gray);
    s.SetGridStyle(grid);
    return s;
}

// Everything of a canvas's state a page must give back.
struct CanvasState {
    Pen pen;
    Brush brush;
    CanvasFont font;
    BackgroundMode mode;
    Colour background, text;
    CanvasState(const Canvas& dc)
        : pen(dc.CurrentPen()), brush(dc.CurrentBrush()), font(dc.CurrentFont()),
          mode(dc.CurrentBackgroundMode()), background(dc.CurrentBackgroundColour()),
          text(dc.CurrentTextColour())
    {
    }
    bool operator==(const CanvasState&) const = default;
};

// A state no page sets on its own, to see that a page gives it back.
inline void SetOddState(Canvas& dc)
{
    dc.SelectPen(Pen{PenStyle::Dot, 7, Rgb(1, 2, 3)});
    dc.SelectBrush(Brush{false, Rgb(4, 5, 6)});
    dc.SelectFont(CanvasFont{"Arial", -17, 400, true, false});
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    dc.SetBackgroundColour(Rgb(7, 8, 9));
    dc.SetTextColour(Rgb(10, 11, 12));
}

// How many pixels of `colour` lie in the rectangle (device pixels, right and bottom excluded).
inline int CountColour(const PrintPage& page, int left, int top, int right, int bottom, Colour colour)
{
    int n = 0;
    for (int y = std::max(0, top); y < std::min(bottom, page.image.height()); ++y)
        for (int x = std::max(0, left); x < std::min(right, page.image.width()); ++x)
            n += page.Pixel(x, y) == colour;
    return n;
}

// The texts logged at device x, top to bottom.
inline std::vector<std::string> TextsAtX(const CanvasTextLog& log, int x)
{
    std::vector<const CanvasTextRecord*> at;
    for (const CanvasTextRecord& r : log.records)
        if (r.x == x)
            at.push_back(&r);
    std::stable_sort(at.begin(), at.end(), [](auto* a, auto* b) { return a->y < b->y; });
    std::vector<std::string> out;
    for (const CanvasTextRecord* r : at)
        out.push_back(r->text);
    return out;
}

} // namespace printtest
