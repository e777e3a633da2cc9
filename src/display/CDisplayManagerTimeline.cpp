// The arrhythmia viewer's 24-hour graph of events per minute.

#include <algorithm>
#include <limits>

#include "data/CDateTime.h"
#include "display/CDisplayManager.h"
#include "display/ClockLabels.h"
#include "display/PenRestorer.h"
#include "display/ScreenCentimetres.h"
#include "platform/Numbers.h"
#include "platform/qt/CanvasStateGuard.h"

namespace {

constexpr Colour kAxisColour = Rgb(255, 255, 150);
constexpr Colour kCurveColour = Rgb(0, 255, 255);
constexpr int kMinutes = kMinutesPerDay;
constexpr int kMaxCount = 50;

} // namespace

void CDisplayManager::DrawArrhythmiaTimeline(Canvas& dc, const CanvasRect& rect, int currentMinute,
                                             unsigned char* minuteCounts, int countLength,
                                             const CDateTime& startTime)
{
    PenRestorer restorer(dc);
    // The geometry runs from the canvas origin to the rectangle's right and bottom edges.
    const int x0 = static_cast<int>(rect.right * 0.05);
    const int axisEnd = static_cast<int>(rect.right * 0.975);
    const int y0 = static_cast<int>(rect.bottom * 0.95);
    const int axisTop = static_cast<int>(rect.bottom * 0.738);
    const int step = static_cast<int>(3.5 * m_nMainHeight / 17);
    auto countY = [&](int c) { return y0 - c * step / 51; };
    const Pen axisPen{PenStyle::Solid, 1, kAxisColour};
    const Pen curvePen{PenStyle::Solid, 1, kCurveColour};

    // Minutes past the caller's array have no events.
    const int minutes = minuteCounts ? std::clamp(countLength, 0, kMinutes) : 0;
    for (int m = 0; m < minutes; ++m)
        minuteCounts[m] = std::min<unsigned char>(minuteCounts[m], kMaxCount);
    auto countAt = [&](int m) { return m < minutes ? minuteCounts[m] : 0; };

    dc.SelectPen(axisPen);
    dc.MoveTo(x0, y0);
    dc.LineTo(axisEnd, y0);
    dc.MoveTo(x0, y0);
    dc.LineTo(x0, axisTop);

    const int tickLength = CentimetresAcross(m_nMainWidth, 0.25);
    for (int c = 0; c <= kMaxCount; c += 10) {
        dc.SelectPen(axisPen);
        dc.MoveTo(x0, countY(c));
        dc.LineTo(x0 - tickLength, countY(c));
        DrawTextInRect(dc, 0.01f, 3.55f - 0.155f * static_cast<float>(c / 10), StrFormat("%2d", c),
                       kAxisColour, "Verdana", 3, rect, "", PaneBackgroundColour);
    }

    // 22 of the 28 screen centimetres; the review trend pages rebuild the table before they draw.
    const int span = static_cast<int>(static_cast<float>(m_nMainWidth) * 0.78571427f);
    for (int m = 0; m < kMinutes; ++m)
        m_TrendMinuteX[static_cast<std::size_t>(m)] = x0 + m * span / kMinutes;

    const int labelY = static_cast<int>(static_cast<float>(rect.Height()) * 3.66f);
    // Each hour's label centred under its own tick, kept inside the graph's
    // width; one that would run into the label before it is left out.
    int lastRight = std::numeric_limits<int>::min() / 2;
    const auto labelUnderTick = [&](int tickX, const std::string& text) {
        CanvasStateGuard guard(dc);
        dc.SetBackgroundMode(BackgroundMode::Transparent);
        dc.SelectFont(CaptionFont("Verdana", 3));
        dc.SetTextColour(kAxisColour);
        const int width = dc.TextExtent(text).cx;
        const int left = std::clamp(tickX - width / 2, 0, std::max(0, rect.right - width));
        if (left <= lastRight + 1)
            return;
        dc.TextOut(left, labelY, text);
        lastRight = left + width;
    };
    CDateTime clock = startTime;
    clock.AddHours(1);
    for (int h = 1; h <= 24; ++h) {
        const int x = m_TrendMinuteX[static_cast<std::size_t>(std::min(60 * h, kMinutes - 1))];
        const std::string label = DateHourMinuteLabel(clock);
        clock.AddHours(1);
        const bool labelled = h % 4 == 0;
        dc.SelectPen(labelled ? axisPen : curvePen);
        dc.MoveTo(x, y0);
        dc.LineTo(x, y0 + (labelled ? 10 : 5));
        if (labelled)
            labelUnderTick(x, label);
    }

    dc.SelectPen(curvePen);
    dc.MoveTo(m_TrendMinuteX[0], countY(countAt(0)));
    for (int m = 1; m < kMinutes; ++m)
        dc.LineTo(m_TrendMinuteX[static_cast<std::size_t>(m)], countY(countAt(m)));

    // A minute off the day (an event position from a damaged file) has no place to mark.
    if (currentMinute >= 0 && currentMinute < kMinutes) {
        const int x = m_TrendMinuteX[static_cast<std::size_t>(currentMinute)];
        dc.MoveTo(x, y0);
        dc.LineTo(x, y0 - static_cast<int>(3.0 * m_nMainHeight / 17));
    }
}
