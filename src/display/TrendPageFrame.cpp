#include "display/TrendPageFrame.h"

#include <algorithm>

#include "data/CDateTime.h"
#include "display/CDisplayManager.h"
#include "display/ClockLabels.h"

const Pen TrendPageFrame::kAxisPen{PenStyle::Solid, 1, Rgb(255, 255, 150)};
const Pen TrendPageFrame::kTracePen{PenStyle::Solid, 1, Rgb(0, 255, 255)};
const Pen TrendPageFrame::kNoisyPen{PenStyle::Solid, 1, Rgb(255, 255, 150)};
const Pen TrendPageFrame::kGridPen{PenStyle::Dot, 1, DialogBackgroundColour};

TrendPageFrame::Window TrendPageFrame::MakeWindow(int startHour, bool is24Hours)
{
    // A start past hour 12 would read minutes beyond the day's arrays.
    return Window{is24Hours, is24Hours ? 0 : std::clamp(startHour, 0, 12)};
}

bool TrendPageFrame::ClearPanes(CDisplayManager& dm)
{
    for (int pane = 1; pane < kFirstPane + kPanes; ++pane)
        if (!dm.GetPane(pane))
            return false;
    for (int pane : {2, 3, 4, 5, 1})
        dm.ClearPane(pane, PaneBackgroundColour);
    return true;
}

TrendPageFrame::TrendPageFrame(CDisplayManager& dm, const int* noisyStarts, const int* noisyEnds,
                               int noisyCount)
    : m_dm(dm)
{
    const CanvasRect r2 = dm.GetPaneRect(2);
    m_w2 = r2.Width();
    m_h2 = r2.Height();
    m_h5 = dm.GetPaneRect(5).Height();
    m_x0 = static_cast<int>(0.05 * m_w2);
    m_tickLength = static_cast<int>(dm.MainWidth() * 0.25 / 28);
    m_yb = static_cast<int>(0.84 * m_h2);
    for (int i = 0; i < kPanes; ++i) {
        m_dc[static_cast<std::size_t>(i)] = dm.OpenPaneCanvas(kFirstPane + i);
        Canvas& dc = *m_dc[static_cast<std::size_t>(i)];
        m_savedMode[static_cast<std::size_t>(i)] = dc.SetBackgroundMode(BackgroundMode::Transparent);
        m_savedText[static_cast<std::size_t>(i)] = dc.SetTextColour(kYellow);
        m_savedPen[static_cast<std::size_t>(i)] = dc.SelectPen(kAxisPen);
    }
    // A minute is noisy when some period holds it; marking each period's
    // minutes once gives the same answer as asking the periods per minute.
    if (noisyStarts && noisyEnds) {
        for (int k = 0; k < noisyCount; ++k) {
            const int from = std::clamp(noisyStarts[k], 0, kDayMinutes);
            const int to = std::clamp(noisyEnds[k], 0, kDayMinutes);
            for (int m = from; m < to; ++m)
                m_noisy[static_cast<std::size_t>(m)] = 1;
        }
    }
}

TrendPageFrame::~TrendPageFrame()
{
    for (int i = 0; i < kPanes; ++i) {
        Canvas& dc = *m_dc[static_cast<std::size_t>(i)];
        dc.SelectPen(m_savedPen[static_cast<std::size_t>(i)]);
        dc.SetBackgroundMode(m_savedMode[static_cast<std::size_t>(i)]);
        dc.SetTextColour(m_savedText[static_cast<std::size_t>(i)]);
    }
}

CanvasRect TrendPageFrame::Rect(int pane) const
{
    return m_dm.GetPaneRect(pane);
}

const int* TrendPageFrame::MinuteX() const
{
    return m_dm.TrendMinuteX().data();
}

void TrendPageFrame::VerticalAxes(float f)
{
    const int top = static_cast<int>(0.02 * m_h2);
    for (int pane = kFirstPane; pane < kFirstPane + kPanes; ++pane) {
        Canvas& dc = Dc(pane);
        const int bottom = pane == 5 ? static_cast<int>(0.995 * m_h5) : static_cast<int>(f * m_h2);
        dc.MoveTo(m_x0, bottom);
        dc.LineTo(m_x0, top);
    }
}

void TrendPageFrame::ValueTick(int pane, int y, int gridEndX)
{
    Canvas& dc = Dc(pane);
    dc.MoveTo(m_x0, y);
    dc.LineTo(m_x0 - m_tickLength, y);
    dc.SelectPen(kGridPen);
    dc.MoveTo(m_x0, y);
    dc.LineTo(gridEndX, y);
    dc.SelectPen(kAxisPen);
}

void TrendPageFrame::Text(int pane, float relX, float relY, const std::string& text, Colour colour,
                          const CanvasRect& reference)
{
    // Where the fractions would put the text or the box behind it partly
    // outside its pane, or on the pane's outline, it is moved in just far
    // enough to be read whole and leave the outline whole.
    Canvas& dc = Dc(pane);
    const CanvasFont font = dc.SelectFont(m_dm.CaptionFont("Verdana", 3));
    const CanvasSize extent = dc.TextExtent(text);
    const CanvasSize box = m_dm.CaptionBox(dc, "x", 3);
    dc.SelectFont(font);
    const CanvasRect inside = m_dm.PaneInside(pane);
    const auto fit = [](float rel, int size, int from, int to) {
        const int at = static_cast<int>(static_cast<float>(size) * rel);
        const int fitted = std::max(from, std::min(at, to));
        // The pixel's centre, so that the truncation gives the fitted place back.
        return fitted == at || size <= 0 ? rel
                                         : (static_cast<float>(fitted) + 0.5f) / static_cast<float>(size);
    };
    relX = fit(relX, reference.Width(), inside.left, inside.right - std::max(extent.cx, box.cx));
    relY = fit(relY, reference.Height(), inside.top, inside.bottom - std::max(extent.cy, box.cy));
    m_dm.DrawTextInRect(dc, relX, relY, text, colour, "Verdana", 3, reference, "x", PaneBackgroundColour);
}

void TrendPageFrame::TimeAxis(const Window& window, const CDateTime& recordingStart,
                              const std::array<int, kPanes>& tickTop,
                              const std::array<int, kPanes>& tickBottom, const CanvasRect& reference24,
                              const CanvasRect& reference12)
{
    m_dm.BuildTrendXTable(window.is24Hours);
    const auto& x = m_dm.TrendMinuteX();
    const int hours = window.is24Hours ? 24 : 12;
    const int last = window.Minutes() - 1;
    CDateTime clock(recordingStart.ToCTime());
    clock.AddHours(window.FirstMinute() / 60);
    // The labels start right of the value axis, clear of the value labels
    // left of it, and each right of the one before.
    int labelsEnd = m_x0 + 2 - LabelGap();
    for (int k = 0; k <= hours; ++k) {
        const int tickX = x[static_cast<std::size_t>(k < hours ? 60 * k : last)];
        for (int i = 0; i < kPanes; ++i) {
            Canvas& dc = *m_dc[static_cast<std::size_t>(i)];
            dc.SelectPen(kAxisPen);
            dc.MoveTo(tickX, tickTop[static_cast<std::size_t>(i)]);
            dc.LineTo(tickX, tickBottom[static_cast<std::size_t>(i)]);
        }
        if (window.is24Hours ? k % 2 == 0 : true) {
            const int left = tickX - (window.is24Hours ? 32 : k < 10 ? 11 : 15);
            const std::string label = HourMinuteLabel(clock);
            const CanvasRect& reference = window.is24Hours ? reference24 : reference12;
            Text(5, HourLabelX(left, label, reference, labelsEnd), 0.84f, label, kYellow, reference);
        }
        clock.AddHours(1);
    }
}

int TrendPageFrame::TextWidth(const std::string& text)
{
    Canvas& dc = Dc(5);
    const CanvasFont font = dc.SelectFont(m_dm.CaptionFont("Verdana", 3));
    const int width = dc.TextExtent(text).cx;
    dc.SelectFont(font);
    return width;
}

int TrendPageFrame::LabelGap()
{
    return TextWidth(" ");
}

float TrendPageFrame::HourLabelX(int left, const std::string& label, const CanvasRect& reference,
                                 int& labelsEnd)
{
    // relX is a fraction of the main width, applied to the reference rectangle.
    const float relX = static_cast<float>(left) / static_cast<float>(std::max(1, m_dm.MainWidth()));
    const int width = reference.Width();
    const int at = static_cast<int>(static_cast<float>(width) * relX);
    const int placed = std::max(at, labelsEnd + LabelGap());
    labelsEnd = placed + TextWidth(label);
    return placed == at || width <= 0 ? relX
                                      : (static_cast<float>(placed) + 0.5f) / static_cast<float>(width);
}
