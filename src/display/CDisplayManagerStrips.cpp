// Pages of raw ECG: the multi-row disclosure page, the one-minute page and the
// arrhythmia viewer's three-channel strip.

#include <algorithm>
#include <vector>

#include "data/RecordingUnits.h"
#include "display/CDisplayManager.h"
#include "display/PenRestorer.h"
#include "display/ScreenCentimetres.h"
#include "platform/Numbers.h"

namespace {

// Turns sample bytes into traces by looking up an x per column and an amplitude per sample value,
// which is subtracted from a row's baseline. The two page methods clear pane 1, bundle layout,
// pens, runs and marks, and leave the drawing to DrawPageRows. That function walks the samples
// once in ascending order, which RunCursor and PageMarks rely on, so both are built afresh for
// each page. The strip method has its own loop, draws on the caller's canvas and swaps the
// manager's horizontal scale for the length of the call.
constexpr Colour kTraceColour = Rgb(255, 255, 150);
constexpr Colour kEventMarkColour = Rgb(255, 0, 0);
constexpr Colour kStripLabelColour = Rgb(255, 255, 255);
constexpr Colour kHeartRateColour = Rgb(255, 74, 74);
constexpr Colour kDarkGridColour = Rgb(0, 0, 128);
constexpr int kOneMinuteRows = 6;
constexpr int kOneMinuteMarkHalfLength = 40;

// Whether page positions lie in one of the runs. The positions come in
// ascending order, so the run in hand only moves forward; it stops at the
// last run, whatever order the runs are in.
class RunCursor {
public:
    // A null array or a negative count leaves no runs, so Holds then answers false for every
    // position.
    RunCursor(int count, const int* starts, const int* lengths)
        : m_starts(starts), m_lengths(lengths), m_count(starts && lengths ? std::max(count, 0) : 0)
    {
    }
    bool Holds(long long position)
    {
        // A run covers start up to but not including start + length: with starts 100 and 300 and
        // lengths 50 and 20, position 149 is held, 150 moves on to the second run and is not held
        // until 300. The sum is taken in long long so that a run near the int limit cannot
        // overflow.
        while (m_index < m_count &&
               position >= static_cast<long long>(m_starts[m_index]) + m_lengths[m_index])
            ++m_index;
        // The loop has already ruled out positions at or past the end of the run in hand, so only
        // its start is left to test. In a gap between runs this is false and the index stays put.
        return m_index < m_count && position >= m_starts[m_index];
    }

private:
    const int* m_starts;
    const int* m_lengths;
    int m_count;
    int m_index = 0;
};

// The event marks that fall on a page, as page offsets in ascending order.
// The document keeps its marks in time order, so they are usually taken as
// they stand; only an unordered list is copied and sorted.
class PageMarks {
public:
    // In the sorted case m_first and m_last point into the caller's array, which must outlive this
    // object. On the early return both stay null, and At finds nothing.
    PageMarks(const int* marks, int count, long long firstPosition, long long length)
    {
        if (!marks || count <= 0 || length <= 0)
            return;
        const int* end = marks + count;
        auto onPage = [&](int p) { return p >= firstPosition && p < firstPosition + length; };
        if (std::is_sorted(marks, end)) {
            // Two binary searches cut the list to the marks in [firstPosition, firstPosition +
            // length), so a long recording's marks are not scanned for each page.
            m_first = std::lower_bound(marks, end, firstPosition, [](int p, long long v) { return p < v; });
            m_last = std::lower_bound(m_first, end, firstPosition + length,
                                      [](int p, long long v) { return p < v; });
        } else {
            std::copy_if(marks, end, std::back_inserter(m_sorted), onPage);
            std::sort(m_sorted.begin(), m_sorted.end());
            m_first = m_sorted.data();
            m_last = m_first + m_sorted.size();
        }
        m_base = firstPosition;
    }
    // True once for each page offset that carries a mark; offsets come ascending.
    bool At(long long offset)
    {
        // Marks below the offset are dropped for good, so asking again for an earlier offset would
        // miss them.
        while (m_first != m_last && *m_first - m_base < offset)
            ++m_first;
        if (m_first == m_last || *m_first - m_base != offset)
            return false;
        // Several marks on the same sample are used up together and give one stroke.
        while (m_first != m_last && *m_first - m_base == offset)
            ++m_first;
        return true;
    }

private:
    std::vector<int> m_sorted;
    const int* m_first = nullptr;
    const int* m_last = nullptr;
    long long m_base = 0;
};

// The drawing code does not check these bounds: baselines must hold at least `rows` entries, and
// the x table passed beside it at least `samplesPerRow`.
struct PageRows {
    int left;
    const int* baselines;
    int rows;
    int samplesPerRow;
    int markHalfLength;
};

struct PagePens {
    Pen trace;
    Pen highlight;
    Pen mark;
};

// Each row's samples joined in order; a segment takes the highlight pen when
// its first sample lies in a run; a marked sample gets a vertical stroke.
void DrawPageRows(Canvas& dc, const PageRows& page, const PagePens& pens, const int* x, const int* a,
                  const unsigned char* samples, int sampleCount, long long firstPosition, RunCursor& runs,
                  PageMarks& marks)
{
    const int n = page.samplesPerRow;
    bool highlighted = false;
    dc.SelectPen(pens.trace);
    // The stroke moves the canvas position and changes the pen. Moving back to the sample lets the
    // trace go on from there, and clearing `highlighted` makes the next segment select the
    // highlight pen again if it is still inside a run.
    auto markIfDue = [&](long long offset, int px, int py) {
        if (!marks.At(offset))
            return;
        dc.SelectPen(pens.mark);
        dc.MoveTo(px, py - page.markHalfLength);
        dc.LineTo(px, py + page.markHalfLength);
        dc.SelectPen(pens.trace);
        highlighted = false;
        dc.MoveTo(px, py);
    };
    for (int r = 0; r < page.rows; ++r) {
        const long long rowOffset = static_cast<long long>(r) * n;
        if (rowOffset >= sampleCount)
            break;
        // The last row may be short: with 1000 samples per row and 2300 in all, row 2 starts at
        // offset 2000 and draws 300.
        const int count = static_cast<int>(std::min<long long>(n, sampleCount - rowOffset));
        const unsigned char* s = samples + rowOffset;
        const int b = page.baselines[r];
        const long long rowPosition = firstPosition + rowOffset;
        // Each row starts with a move, so the last sample of one row is not joined to the first of
        // the next. That first sample is outside the loop below and needs its own mark check.
        dc.MoveTo(page.left + x[0], b - a[s[0]]);
        markIfDue(rowOffset, page.left + x[0], b - a[s[0]]);
        for (int k = 1; k < count; ++k) {
            // Runs are in recording positions while marks are asked for by page offset, hence
            // rowPosition here and rowOffset below. The k - 1 is the sample the segment starts
            // from.
            const bool inRun = runs.Holds(rowPosition + k - 1);
            if (inRun != highlighted) {
                dc.SelectPen(inRun ? pens.highlight : pens.trace);
                highlighted = inRun;
            }
            const int px = page.left + x[k];
            const int py = b - a[s[k]];
            dc.LineTo(px, py);
            markIfDue(rowOffset + k, px, py);
        }
    }
}

// The more rows share the pane, the shorter the stroke. A row count not listed gives 0, which
// makes a stroke of no length.
int MarkHalfLength(int rows)
{
    switch (rows) {
    case 10:
        return 20;
    case 20:
        return 15;
    case 30:
        return 10;
    case 60:
        return 5;
    default:
        return 0;
    }
}

} // namespace

void CDisplayManager::DrawDisclosurePage(const unsigned char* samples, int, int runCount, int firstPosition,
                                         const int* runStarts, const int* runLengths, Colour highlightColour,
                                         int sampleCount, const int* eventMarks, int eventMarkCount)
{
    if (!GetPane(1))
        return;
    // The pane is cleared before the samples are checked, so a call without data leaves an empty
    // page, not the previous one.
    ClearPane(1, PaneBackgroundColour);
    // Columns and rows are both held to the sizes of their tables, since DrawPageRows indexes them
    // unchecked.
    const int n = std::min<int>(m_nSamplesPerRow, static_cast<int>(m_pSampleX.size()));
    const int rows = std::clamp(m_nRowsPerPage, 0, static_cast<int>(m_RowBaseY.size()));
    if (!samples || n <= 0 || sampleCount <= 0)
        return;
    // Samples beyond the last row are cut here, and the marks get the same limit. The product is
    // formed in long long to avoid overflow.
    const int drawn = static_cast<int>(std::min<long long>(sampleCount, static_cast<long long>(rows) * n));
    auto dc = OpenPaneCanvas(1);
    RunCursor runs(runCount, runStarts, runLengths);
    PageMarks marks(eventMarks, eventMarkCount, firstPosition, drawn);
    const PageRows page{CentimetresAcross(m_nMainWidth, 0.3), m_RowBaseY.data(), rows, n,
                        MarkHalfLength(m_nRowsPerPage)};
    const PagePens pens{{PenStyle::Solid, 1, kTraceColour},
                        {PenStyle::Solid, 1, highlightColour},
                        {PenStyle::Solid, 2, kEventMarkColour}};
    DrawPageRows(*dc, page, pens, m_pSampleX.data(), m_pAmplitude.data(), samples, drawn, firstPosition, runs,
                 marks);
}

void CDisplayManager::DrawOneMinutePage(const unsigned char* samples, int firstPosition, int runCount,
                                        const int* runStarts, const int* runLengths, Colour highlightColour,
                                        bool drawGridLines, int, int sampleCount, const int* eventMarks,
                                        int eventMarkCount)
{
    if (!GetPane(1))
        return;
    ClearPane(1, PaneBackgroundColour);
    const int n = std::min<int>(m_nSamplesPerRow, static_cast<int>(m_pSampleX.size()));
    if (n <= 0)
        return;
    const int left = CentimetresAcross(m_nMainWidth, 0.5);
    auto dc = OpenPaneCanvas(1);
    CanvasRect grid = GetPaneRect(1);
    // The grid ends at the x of the last sample in a full row, not at the pane's edge.
    grid.right = left + m_pSampleX[static_cast<std::size_t>(n - 1)];
    // Drawn before the sample check, so a page without samples still shows its grid.
    DrawGrid(drawGridLines, *dc, grid, 0, PaneBackgroundColour, 1.0f, 1.0f);
    if (!samples || sampleCount <= 0)
        return;
    const int drawn = std::min(sampleCount, kOneMinuteRows * n);
    RunCursor runs(runCount, runStarts, runLengths);
    PageMarks marks(eventMarks, eventMarkCount, firstPosition, drawn);
    const PageRows page{left, m_SixRowBaseY.data(), kOneMinuteRows, n, kOneMinuteMarkHalfLength};
    const PagePens pens{{PenStyle::Solid, 1, kTraceColour},
                        {PenStyle::Solid, 1, highlightColour},
                        {PenStyle::Solid, 2, kEventMarkColour}};
    DrawPageRows(*dc, page, pens, m_pSampleX.data(), m_pAmplitude.data(), samples, drawn, firstPosition, runs,
                 marks);
}

void CDisplayManager::DrawArrhythmiaStrip(Canvas& dc, const CanvasRect& rect,
                                          const unsigned char* const* channels, int highlightStart,
                                          int highlightLength, Colour highlightColour,
                                          unsigned char heartRate, bool drawGridLines, bool darkBackground,
                                          int channelLength)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // The strip runs at 2.5 cm/s; the screen's own scale comes back afterwards
    // (on the review screen, the viewer's only home, 0.45 cm/s over 27 cm).
    const float speed = m_fPaperSpeed;
    const int samplesPerRow = m_nSamplesPerRow;
    const int rowWidth = m_nRowWidth;
    // Moving the table out saves it without a copy but leaves the member empty until SetPaperSpeed
    // has run. From here to the restoring lines at the end there must be no early return, or the
    // manager would keep the strip's scale.
    std::vector<int> sampleX = std::move(m_pSampleX);
    SetPaperSpeed(2.5f);

    PenRestorer restorer(dc);
    DrawGrid(drawGridLines, dc, {rect.left, rect.top + 2, rect.right, rect.bottom - 2}, 0,
             darkBackground ? kDarkGridColour : PaneBackgroundColour, 1.0f, 1.0f);
    // The heart rate goes on the grid: drawn first, the grid's fill would cover it.
    const std::string rate = StrFormat("HR : %d", heartRate);
    DrawTextInRect(dc, 0.01f, 0.065f, rate, kHeartRateColour, "Verdana", 4, rect, rate, PaneBackgroundColour);

    const int left = CentimetresAcross(m_nMainWidth, 1.6);
    // Each channel gets a third of the height with its baseline in the middle: a 300 pixel strip
    // starting at 0 has baselines at 50, 150 and 250.
    const int band = rect.Height() / 3;
    const Pen trace{PenStyle::Solid, 1, kTraceColour};
    const Pen highlight{PenStyle::Solid, 1, highlightColour};
    // Samples 0 .. 798: the last of the 800 is not drawn.
    const int count = std::min({kStripSamples - 1, channelLength, static_cast<int>(m_pSampleX.size())});
    const long long highlightEnd = static_cast<long long>(highlightStart) + highlightLength;
    for (int c = 0; c < 3; ++c) {
        const int baseline = rect.top + band / 2 + c * band;
        DrawTextInRect(dc, 0.2f * static_cast<float>(left) / static_cast<float>(rect.Width()),
                       static_cast<float>(baseline) / static_cast<float>(rect.Height()),
                       StrFormat("CH %d", c + 1), kStripLabelColour, "Verdana", 3, rect, "",
                       PaneBackgroundColour);
        // A missing channel keeps its label and its band but gets no trace.
        const unsigned char* s = channels ? channels[c] : nullptr;
        if (!s || count <= 0)
            continue;
        // A sample off the strip is drawn on its top or bottom row.
        auto y = [&](int i) { return std::clamp(baseline - m_pAmplitude[s[i]], rect.top, rect.bottom - 1); };
        dc.SelectPen(trace);
        bool highlighted = false;
        dc.MoveTo(left + m_pSampleX[0], y(0));
        for (int i = 1; i < count; ++i) {
            // Highlight positions count from the start of the strip, not of the recording. A
            // segment here takes its pen from the sample it ends at, whereas DrawPageRows goes by
            // the one it starts from: start 300 and length 100 colour the segments ending at
            // samples 300 to 399.
            const bool inEvent = i >= highlightStart && i < highlightEnd;
            if (inEvent != highlighted) {
                dc.SelectPen(inEvent ? highlight : trace);
                highlighted = inEvent;
            }
            dc.LineTo(left + m_pSampleX[static_cast<std::size_t>(i)], y(i));
        }
    }

    // The saved values are put back directly, together with the table that belongs to them, so the
    // pages drawn next find speed, row length and x positions in agreement.
    m_fPaperSpeed = speed;
    m_nSamplesPerRow = samplesPerRow;
    m_nRowWidth = rowWidth;
    m_pSampleX = std::move(sampleX);
}
