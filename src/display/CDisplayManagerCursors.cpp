// The pick feedback over the panes: the XOR cursor line, the strip outline
// and the trend read-out. Each draws only what changes; XOR drawing the same
// line or outline again restores the pixels under it.
#include <algorithm>

#include "data/CDateTime.h"
#include "display/CDisplayManager.h"
#include "display/StripOutline.h"
#include "platform/Numbers.h"

namespace {

// The pens drawn in XOR mode flip these colour bits in the pixels beneath them, so what shows on
// screen depends on the background.
constexpr Pen kCursorPen{PenStyle::Solid, 1, Rgb(0, 128, 64)};
constexpr Pen kRubberBandPen{PenStyle::Dot, 1, Rgb(155, 222, 255)};
constexpr Pen kMarkedStripPen{PenStyle::Solid, 2, Rgb(155, 255, 255)};
constexpr Colour kValueColour = Rgb(255, 255, 255);
constexpr Colour kClockColour = Rgb(255, 255, 150);

void VerticalLine(Canvas& dc, int x)
{
    dc.MoveTo(x, 0);
    dc.LineTo(x, dc.Height());
}

void DrawPaths(Canvas& dc, const std::vector<std::vector<CanvasPoint>>& paths)
{
    for (const std::vector<CanvasPoint>& path : paths)
        dc.Polyline(path.data(), static_cast<int>(path.size()));
}

} // namespace

// Gives the range of x a cursor of this kind may take and the panes it crosses, in the coordinates
// of the x passed to DrawCursor, before any pane's left edge is taken off. Other modes return
// false and leave the four outputs untouched.
bool CDisplayManager::CursorLimits(InteractionMode kind, int& left, int& right, int& firstPane, int& lastPane)
{
    // Columns that have both a sample in the row and a table entry; with an empty table n is 0 and
    // the range shrinks to its left edge.
    const int n = std::min<int>(m_nSamplesPerRow, static_cast<int>(m_pSampleX.size()));
    switch (kind) {
    case InteractionMode::PickReferenceBeat: {
        // The beat-selection strip starts 2.5 cm from the left; its row is 800 samples at 2.5 cm/s.
        left = static_cast<int>(m_nMainWidth * 2.5 / 28);
        // A speed of 5.0 gives 2000 / 5 - 1 = 399, the last column of a 400-sample row. Without a
        // speed the last usable column stands in, and the clamp keeps the index inside the table.
        const int last = m_fPaperSpeed > 0.0f ? static_cast<int>(2000 / m_fPaperSpeed) - 1 : n - 1;
        right = n > 0 ? m_pSampleX[static_cast<std::size_t>(std::clamp(last, 0, n - 1))] + left : left;
        firstPane = lastPane = 1;
        return true;
    }
    case InteractionMode::RrCaliper:
        left = static_cast<int>(m_nMainWidth * 0.45 / 28);
        right = n > 0 ? m_pSampleX[static_cast<std::size_t>(n - 1)] + left : left;
        firstPane = lastPane = 1;
        return true;
    case InteractionMode::PickTrendMinute:
    case InteractionMode::MarkNoisyPeriod: {
        int hourOffset = 0;
        const bool is24Hours = TrendWindow(hourOffset);
        TrendXToMinute(0, 0, is24Hours, hourOffset);
        const int last = RecordingMinutes();
        // 719 is the last minute of a full 12-hour window. With an offset of 12 hours and 1000
        // recorded minutes, the window would end at 1440, so the limit becomes 1000 - 720 = 280.
        int index = 719;
        if (is24Hours)
            index = std::min(last, 1439);
        else if ((hourOffset + 12) * 60 > last)
            index = last - 60 * hourOffset; // a window past the end stops at its first minute
        left = m_TrendMinuteX[0];
        right = m_TrendMinuteX[static_cast<std::size_t>(std::clamp(index, 0, 1439))];
        firstPane = 2;
        lastPane = 5;
        return true;
    }
    default:
        return false;
    }
}

// Op 0 moves the line, op 1 pins it by forgetting its position without drawing, and op 2 takes it
// away. Op 2 erases at the x it is given, not at m_nCursorX, so that x must clamp to where the
// line was drawn.
void CDisplayManager::DrawCursor(InteractionMode kind, int x, int op)
{
    int left = 0;
    int right = 0;
    int firstPane = 0;
    int lastPane = 0;
    if (!CursorLimits(kind, left, right, firstPane, lastPane))
        return;
    // The left limit is applied last, so it wins should right ever be smaller than left.
    x = std::max(std::min(x, right), left);
    for (int pane = firstPane; pane <= lastPane; ++pane) {
        auto dc = OpenPaneCanvas(pane);
        if (!dc)
            continue;
        // One x serves all the panes, and each subtracts its own left edge so that the line falls
        // at the same place across them.
        const int paneLeft = GetPaneWindowRect(pane).left;
        dc->SelectPen(kCursorPen);
        dc->SetMixMode(MixMode::Xor);
        if (op == 0) {
            // 0 (new) and -1 (pinned) name no line on the pane to take away.
            if (m_nCursorX > 0)
                VerticalLine(*dc, m_nCursorX - paneLeft);
            VerticalLine(*dc, x - paneLeft);
        } else if (op == 2) {
            VerticalLine(*dc, x - paneLeft);
        }
    }
    // Stored only after the loop, because each pane needs the old position to erase its own piece
    // of the line.
    m_nCursorX = op == 0 ? x : op == 1 ? -1 : 0;
}

StripOutlineFrame CDisplayManager::OutlineFrame() const
{
    const bool sixRows = m_nRowsPerPage <= 1;
    StripOutlineFrame frame;
    if (sixRows)
        frame.baselines.assign(m_SixRowBaseY.begin(), m_SixRowBaseY.end());
    else
        frame.baselines.assign(m_RowBaseY.begin(), m_RowBaseY.begin() + std::min<int>(m_nRowsPerPage, 60));
    // A quarter of the row pitch, truncated at both steps: a pitch of 101 gives 50, then 25. With
    // fewer than two baselines there is no pitch and the default stays.
    if (frame.baselines.size() >= 2)
        frame.halfBand = static_cast<int>((frame.baselines[1] - frame.baselines[0]) * 0.5) / 2;
    frame.left = static_cast<int>(m_nMainWidth * (sixRows ? 0.5 : 0.3) / 28);
    const int n = std::min<int>(m_nSamplesPerRow, static_cast<int>(m_pSampleX.size()));
    frame.right = (n > 0 ? m_pSampleX[static_cast<std::size_t>(n - 1)] : 0) + frame.left;
    return frame;
}

// Op 0 replaces the outline from start to previous by the one from start to end, op 1 draws the
// final outline, and op 2 only removes the previous one. The old outline is rebuilt from the
// arguments, so start and style must stay the same throughout a drag.
void CDisplayManager::DrawStripSelection(int x1, int y1, int x2, int y2, int xPrev, int yPrev, int style,
                                         int op)
{
    auto dc = OpenPaneCanvas(1);
    if (!dc)
        return;
    const StripOutlineFrame frame = OutlineFrame();
    const CanvasPoint start{x1 - PageLeft(), y1 - PageTop()};
    const CanvasPoint end{x2 - PageLeft(), y2 - PageTop()};
    const CanvasPoint previous{xPrev - PageLeft(), yPrev - PageTop()};
    dc->SelectPen(style == 1 ? kMarkedStripPen : kRubberBandPen);
    if (op == 0 || op == 2) {
        dc->SetMixMode(MixMode::Xor);
        DrawPaths(*dc, StripOutline(frame, start, previous, false));
    }
    if (op == 0) {
        DrawPaths(*dc, StripOutline(frame, start, end, false));
    } else if (op == 1) {
        // Copy mode overwrites the pixels, so drawing this outline a second time does not remove
        // it.
        dc->SetMixMode(MixMode::Copy);
        DrawPaths(*dc, StripOutline(frame, start, end, true));
    }
}

// Marks a range given in sample numbers by turning both ends into the pointer coordinates that
// DrawStripSelection expects.
void CDisplayManager::SelectStripRange(int firstSample, int lastSample)
{
    const StripOutlineFrame frame = OutlineFrame();
    const int n = std::min<int>(m_nSamplesPerRow, static_cast<int>(m_pSampleX.size()));
    const int rows = static_cast<int>(frame.baselines.size());
    // The divisions below need a non-zero n, and the pitch needs two baselines.
    if (n <= 0 || rows < 2)
        return;
    const int page = m_Context.PagePosition();
    const int lastRow = m_nRowsPerPage >= 2 ? m_nRowsPerPage - 1 : 5;
    auto place = [&](int sample, int& row, int& column) {
        // Samples before the page count as its first one. With 800 samples a row, an offset of
        // 1700 lands in row 2, column 100.
        const int offset = std::max(sample - page, 0);
        row = offset / n;
        column = offset % n;
        // A strip ending on the first sample after the page ends at the last row's end.
        if (row > lastRow) {
            row = lastRow;
            column = n - 1;
        }
    };
    int r1 = 0;
    int c1 = 0;
    int r2 = 0;
    int c2 = 0;
    place(firstSample, r1, c1);
    place(lastSample, r2, c2);
    // Rounded in the same two steps as halfBand in OutlineFrame, so the corners lie exactly one
    // half band above the first baseline and below the last.
    const int pitchHalf = static_cast<int>((frame.baselines[1] - frame.baselines[0]) * 0.5);
    const int reach = pitchHalf / 2;
    const auto x = [&](int column) {
        return m_pSampleX[static_cast<std::size_t>(column)] + frame.left + PageLeft();
    };
    // The page origin is added here because DrawStripSelection subtracts it again. The zeros for
    // the previous point are not read with op 1.
    DrawStripSelection(x(c1), frame.baselines[static_cast<std::size_t>(r1)] - reach + PageTop(), x(c2),
                       frame.baselines[static_cast<std::size_t>(r2)] + reach + PageTop(), 0, 0, 1, 1);
}

void CDisplayManager::ShowTrendValuesAt(int x, int y, bool is24Hours, int hourOffset)
{
    const int m = TrendXToMinute(x, y, is24Hours, hourOffset);
    // Outside the day nothing is drawn, so the panes keep their last read-out.
    if (m < 0 || m >= kMinutesPerDay)
        return;
    const auto minute = static_cast<std::size_t>(m);
    auto byte = [&](int row) {
        return static_cast<int>(m_TrendPageBytes[static_cast<std::size_t>(row)][minute]);
    };
    auto level = [&](int row) {
        return static_cast<double>(m_TrendPageFloats[static_cast<std::size_t>(row)][minute]);
    };
    std::string values[4];
    switch (m_nTrendPage) {
    case 2:
        values[0] = StrFormat("Bigeminy %d", byte(0));
        values[1] = StrFormat("Trigeminy %d", byte(1));
        values[2] = StrFormat("Bradycardia %d", byte(2));
        values[3] = StrFormat("Tachycardia %d", byte(3));
        break;
    case 3:
        // This page mixes two tables: row 0 comes from the bytes, rows 1 to 3 from the floats.
        values[0] = StrFormat("SVTach %d", byte(0));
        for (int row = 1; row < 4; ++row)
            values[row] = StrFormat("ST Level %2.1f", level(row));
        break;
    default:
        // A heart rate byte of 255 means no value and is shown as text instead of a number.
        values[0] = byte(0) == 255 ? std::string("HR N.A") : StrFormat("HR %d", byte(0));
        values[1] = StrFormat("VE %d", byte(1));
        values[2] = StrFormat("VTach %d", byte(2));
        values[3] = StrFormat("SVE %d", byte(3));
        break;
    }
    for (int row = 0; row < 4; ++row) {
        // Rows 0 to 3 go to panes 2 to 5, the same panes the trend cursor crosses.
        DrawTextInPane(row + 2, 0.5f, 0.01f, values[row], kValueColour, "Verdana", 3, "XXXXXX",
                       PaneBackgroundColour);
        if (row > 0)
            continue;
        // The end of the minute, in clock time.
        CDateTime clock;
        // Without a start time the values still appear, only without date and clock; continue
        // rather than return lets the remaining rows be drawn.
        if (!m_Context.recordingStart || !m_Context.recordingStart(clock))
            continue;
        // For a recording started at 10:00, minute 0 reads 10:01. The date is formatted after the
        // addition too, so both texts describe the same moment.
        clock.AddMinutes(m + 1);
        DrawTextInPane(2, 0.25f, 0.01f, clock.FormatDate(), kClockColour, "Verdana", 3, "XXXX",
                       PaneBackgroundColour);
        DrawTextInPane(2, 0.35f, 0.01f, clock.FormatHourMinute(false), kClockColour, "Verdana", 3, "XXXX",
                       PaneBackgroundColour);
    }
}

bool CDisplayManager::TrendWindow(int& hourOffset) const
{
    // Zeroed first so that, with no callback set, the result is a 24-hour window starting at hour
    // 0.
    hourOffset = 0;
    return m_Context.trendWindow ? m_Context.trendWindow(hourOffset) : true;
}
