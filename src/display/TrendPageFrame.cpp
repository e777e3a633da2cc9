#include "display/TrendPageFrame.h"

#include <algorithm>
#include <limits>
#include <optional>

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

bool TrendPageFrame::ValueLabel(int pane, int y, const std::string& text, float relX,
                                const CanvasRect& reference)
{
    // The scales put their zero a pixel under pane 2's foot, and the panes'
    // heights may differ by a pixel: that line still counts as the pane's.
    const CanvasRect inside = m_dm.PaneInside(pane);
    if (y < 0 || y > Rect(pane).Height() + 1)
        return false;
    // Left of the axis nothing lies behind a label: it needs no box, and
    // only its text keeps clear of the label above.
    const CanvasSize box = TextBox(pane, text, "");
    const std::optional<int> top = m_valueLabels[static_cast<std::size_t>(pane - kFirstPane)].Place(
        y, box.cy, inside.top, inside.bottom);
    if (!top)
        return false;
    TextAt(pane, static_cast<int>(static_cast<float>(reference.Width()) * relX), *top, text, kYellow, "");
    return true;
}

CanvasSize TrendPageFrame::TextBox(int pane, const std::string& text, const char* sizing)
{
    Canvas& dc = Dc(pane);
    const CanvasFont font = dc.SelectFont(m_dm.CaptionFont("Verdana", 3));
    const CanvasSize extent = dc.TextExtent(text);
    const CanvasSize box = *sizing ? m_dm.CaptionBox(dc, sizing, 3) : CanvasSize{};
    dc.SelectFont(font);
    return {std::max(extent.cx, box.cx), std::max(extent.cy, box.cy)};
}

void TrendPageFrame::Text(int pane, float relX, float relY, const std::string& text, Colour colour,
                          const CanvasRect& reference)
{
    TextAt(pane, static_cast<int>(static_cast<float>(reference.Width()) * relX),
           static_cast<int>(static_cast<float>(reference.Height()) * relY), text, colour);
}

int TrendPageFrame::TextAt(int pane, int x, int y, const std::string& text, Colour colour, const char* sizing)
{
    // Where the text or the box behind it would lie partly outside its pane,
    // or on the pane's outline, it is moved in just far enough to be read
    // whole and leave the outline whole.
    const CanvasSize box = TextBox(pane, text, sizing);
    const CanvasRect inside = m_dm.PaneInside(pane);
    x = std::max(inside.left, std::min(x, inside.right - box.cx));
    y = std::max(inside.top, std::min(y, inside.bottom - box.cy));
    // The pixel's centre, so that the truncation gives the place back.
    const CanvasRect own = Rect(pane);
    const auto rel = [](int at, int size) {
        return size <= 0 ? 0.0f : (static_cast<float>(at) + 0.5f) / static_cast<float>(size);
    };
    m_dm.DrawTextInRect(Dc(pane), rel(x, own.Width()), rel(y, own.Height()), text, colour, "Verdana", 3, own,
                        sizing, PaneBackgroundColour);
    return y;
}

int TrendPageFrame::LabelTop()
{
    const CanvasRect inside = m_dm.PaneInside(5);
    return std::max(inside.top, inside.bottom - TextBox(5, "00:00").cy);
}

int TrendPageFrame::PlotFoot()
{
    return LabelTop() - kLabelDrop;
}

void TrendPageFrame::TimeAxis(const Window& window, const CDateTime& recordingStart)
{
    m_dm.BuildTrendXTable(window.is24Hours);
    const auto& x = m_dm.TrendMinuteX();
    const int hours = window.is24Hours ? 24 : 12;
    const int last = window.Minutes() - 1;
    std::vector<int> tickX;
    std::vector<std::string> texts;
    CDateTime clock(recordingStart.ToCTime());
    clock.AddHours(window.FirstMinute() / 60);
    for (int k = 0; k <= hours; ++k) {
        tickX.push_back(x[static_cast<std::size_t>(k < hours ? 60 * k : last)]);
        texts.push_back(HourMinuteLabel(clock));
        clock.AddHours(1);
    }
    const std::vector<HourLabel> labels = PlaceHourLabels(tickX, texts, window.is24Hours ? 2 : 1);
    const int labelTop = LabelTop();
    const int labelHeight = TextBox(5, "00:00", "").cy;
    // The ticks hang under the plots' foot; in pane 5 those whose column a
    // label's text takes stop a pixel above it, the others reach down beside the labels.
    const int tickTop = PlotFoot() + 1;
    const auto underALabel = [&](int at) {
        return std::any_of(labels.begin(), labels.end(), [&](const HourLabel& label) {
            return at >= label.left && at < label.left + TextWidth(label.text);
        });
    };
    for (int pane = kFirstPane; pane < kFirstPane + kPanes; ++pane) {
        const int bottom = std::min(tickTop + kTickLength, m_dm.PaneInside(pane).bottom);
        Canvas& dc = Dc(pane);
        dc.SelectPen(kAxisPen);
        for (const int at : tickX) {
            dc.MoveTo(at, tickTop);
            dc.LineTo(at, pane == 5 && underALabel(at) ? std::min(bottom, labelTop - 1) : bottom);
        }
    }
    const CanvasRect inside = m_dm.PaneInside(5);
    Canvas& dc = Dc(5);
    for (const HourLabel& label : labels) {
        const CanvasRect under{label.left, labelTop,
                               std::min(label.left + TextWidth(label.text), inside.right),
                               std::min(labelTop + labelHeight, inside.bottom)};
        dc.FillRect(under, PaneBackgroundColour);
        TextAt(5, label.left, labelTop, label.text, kYellow);
    }
}

std::vector<TrendPageFrame::HourLabel> TrendPageFrame::PlaceHourLabels(const std::vector<int>& tickX,
                                                                       const std::vector<std::string>& texts,
                                                                       int firstStep)
{
    const int hours = static_cast<int>(tickX.size()) - 1;
    const CanvasRect inside = m_dm.PaneInside(5);
    // Labels a digit apart at least; the first one right of the value axis.
    const int gap = TextWidth("0");
    std::vector<HourLabel> labels;
    for (int step = std::max(1, firstStep); step <= hours; ++step) {
        if (hours % step != 0)
            continue;
        labels.clear();
        int end = std::numeric_limits<int>::min() / 2;
        bool clear = true;
        for (int k = 0; k <= hours && clear; k += step) {
            const std::size_t at = static_cast<std::size_t>(k);
            const int width = TextWidth(texts[at]);
            const int left = std::max(tickX[at], m_x0) + 2;
            // The window's end goes unlabelled where the pane has no room for it.
            if (k == hours && k > 0 && left + width > inside.right)
                break;
            clear = labels.empty() || left >= end + gap;
            labels.push_back({left, texts[at]});
            end = left + width;
        }
        if (clear)
            return labels;
    }
    // Not even the first and the last fit: the first alone.
    labels.resize(std::min<std::size_t>(labels.size(), 1));
    return labels;
}

int TrendPageFrame::TextWidth(const std::string& text)
{
    return TextBox(5, text, "").cx;
}
