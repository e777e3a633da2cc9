/*
 * Prints one channel as a page of stacked one-minute rows, with clock labels at the left and
 * outlines round the marked strips. PaintPage sets the scale on the print manager, works out the
 * row geometry once and then goes down the page, drawing label, trace and outlines for each row.
 * Labels, clip bands and outlines all take their heights from the same Rows value, which keeps
 * them aligned. The x table is shared through the print manager, so it has to be built before an
 * outline is drawn.
 */
#include "printing/CFullDisclosureReportPage.h"

#include <algorithm>
#include <vector>

#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/CSettings.h"
#include "data/RecordingUnits.h"
#include "platform/qt/CanvasStateGuard.h"
#include "printing/CPrintManager.h"
#include "printing/PrintedClock.h"
#include "printing/PrintedTrace.h"
#include "printing/ReportText.h"
#include "printing/ReportType.h"

namespace {

// A row is one minute, so a row index also serves as the number of minutes since the top of the
// page.
constexpr int kSamplesPerRow = kSamplesPerMinute;
constexpr float kRowsTop = 1.85f; // the header rule + 0.15
constexpr float kRowsHeight = 25.5f;
constexpr float kTraceLeft = 2.3f;
constexpr float kTraceWidth = 17.0f;
constexpr float kLabelLeft = 0.15f;
constexpr int kOutlineWidth = 10;

} // namespace

CFullDisclosureReportPage::Rows CFullDisclosureReportPage::RowsOf(const CPrintManager& pm, int minutes)
{
    Rows rows;
    // Zero minutes gives a height of 0 instead of a division by zero. Otherwise the rows share
    // 25.5 cm: 0.85 cm each for 30 minutes, 0.425 cm for 60, rounded down to whole pixels.
    rows.height = minutes > 0 ? pm.CmToPixelsY(kRowsHeight) / minutes : 0;
    rows.half = rows.height / 2;
    rows.top = pm.CmToPixelsY(kRowsTop);
    return rows;
}

void CFullDisclosureReportPage::DrawFurniture(CPrintManager& pm, const ReportPage& page)
{
    pm.DrawPageFurniture({.reportType = kReportFullDisclosure,
                          .page = page.pageIndex + 1,
                          .pageCount = page.pageCount,
                          .channel = page.channel});
}

// Rows must come in order from 0, because row 0 stores the date that later rows are compared with.
// On a page starting at 23:50, row 10 falls on midnight and prints the new date, and row 11 prints
// 00:01 since laterDateWritten is then set.
void CFullDisclosureReportPage::DrawRowLabel(CPrintManager& pm, const Rows& rows, int row,
                                             const CDateTime& pageClock, LabelState& state)
{
    Canvas& dc = pm.DC();
    const int x = pm.CmToPixelsX(kLabelLeft);
    const int baseline = rows.Baseline(row);
    if (row == 0) {
        state.firstDate = pageClock.FormatDate();
        dc.TextOut(x, baseline - pm.CmToPixelsY(0.35f), state.firstDate);
        dc.TextOut(x, baseline, PrintedClock(pageClock));
        return;
    }
    CDateTime clock = pageClock;
    clock.AddMinutes(row);
    const std::string date = clock.FormatDate();
    // The first row of a new day shows its date in place of its time.
    if (date != state.firstDate && !state.laterDateWritten) {
        dc.TextOut(x, baseline, date);
        state.laterDateWritten = true;
    } else {
        dc.TextOut(x, baseline, PrintedClock(clock));
    }
}

// Takes absolute sample positions, with `end` exclusive. `start` must not lie before `pageStart`,
// or the offset turns negative and indexes the x table out of range. An empty strip, or an x table
// shorter than a row, draws nothing.
void CFullDisclosureReportPage::DrawStripOutline(CPrintManager& pm, const Rows& rows, int pageStart,
                                                 int start, int end)
{
    const std::vector<int>& x = pm.XTable();
    if (end <= start || x.size() < static_cast<std::size_t>(kSamplesPerRow))
        return;
    const int left = pm.CmToPixelsX(kTraceLeft);
    auto traceX = [&](int offset) { return left + x[static_cast<std::size_t>(offset % kSamplesPerRow)]; };
    const int rs = (start - pageStart) / kSamplesPerRow;
    // The last sample decides the row, not `end`: a strip ending exactly where row 0 ends has its
    // `end` at offset kSamplesPerRow, which would already count as row 1.
    const int re = (end - 1 - pageStart) / kSamplesPerRow;
    const int xs = traceX(start - pageStart);
    const int xe = traceX(end - 1 - pageStart);
    const int xL = traceX(0);
    const int xR = traceX(kSamplesPerRow - 1);
    Canvas& dc = pm.DC();
    auto shape = [&dc](std::initializer_list<CanvasPoint> points) {
        dc.Polyline(points.begin(), static_cast<int>(points.size()));
    };
    if (rs == re) {
        shape({{xs, rows.Bottom(rs)},
               {xe, rows.Bottom(rs)},
               {xe, rows.Top(rs)},
               {xs, rows.Top(rs)},
               {xs, rows.Bottom(rs)}});
    } else if (re == rs + 1 && xs > xe) {
        // The two pieces do not overlap: the end of one row, the start of the next.
        shape({{xs, rows.Bottom(rs)},
               {xR, rows.Bottom(rs)},
               {xR, rows.Top(rs)},
               {xs, rows.Top(rs)},
               {xs, rows.Bottom(rs)}});
        shape({{xL, rows.Bottom(rs)},
               {xe, rows.Bottom(rs)},
               {xe, rows.Bottom(re)},
               {xL, rows.Bottom(re)},
               {xL, rows.Bottom(rs)}});
    } else {
        // One closed line round a strip whose pieces overlap or that covers three or more rows. It
        // steps in at the start of the first row and at the end of the last. A strip from a
        // quarter through row 0 to halfway through row 1 comes here; one from three quarters to a
        // quarter makes two boxes above.
        shape({{xs, rows.Bottom(rs)},
               {xs, rows.Top(rs)},
               {xR, rows.Top(rs)},
               {xR, rows.Top(re)},
               {xe, rows.Top(re)},
               {xe, rows.Bottom(re)},
               {xL, rows.Bottom(re)},
               {xL, rows.Bottom(rs)},
               {xs, rows.Bottom(rs)}});
    }
}

void CFullDisclosureReportPage::PaintPage(CPrintManager& pm, const PrintSources& sources,
                                          const ReportPage& page)
{
    CanvasStateGuard keep(pm.DC());
    // 1. The page's scale: the title, the footer and the amplitude table follow it.
    // A page holds at most an hour; the driver passes 10, 20, 30 or 60.
    const int minutes = std::clamp(page.minutes, 0, 60);
    pm.SetMinutesPerPage(minutes);
    pm.SetFullDisclosure(true);
    DrawFurniture(pm, page);

    const Rows rows = RowsOf(pm, minutes);
    // The table covers a single row and is reused for all of them, so samples are placed by their
    // offset within the row.
    pm.SetSampleCount(kSamplesPerRow);
    const std::vector<int>& x = pm.BuildXTable(kTraceWidth);
    const std::array<int, 256>& amplitude = pm.BuildAmplitudeTable();
    PrintedTrace trace(pm.DC(), x, amplitude);
    PrintedTrace::EventSweep events(page.eventStarts, page.eventDurations, false);

    // 3. The labels: "Arial" 6 on white.
    Canvas& dc = pm.DC();
    dc.SelectFont(pm.CreatePrintFont(6));
    dc.SetBackgroundColour(CPrintManager::kWhite);
    const CDateTime pageClock = ClockAt(sources.document, SamplePosition(page.position));
    const bool clock = sources.document && sources.document->GetStartTime();

    // 4. The strips lying wholly inside the page.
    int stripStarts[CPage::kMaxPages];
    int stripEnds[CPage::kMaxPages];
    const CPage* marks = sources.document ? sources.document->GetMarkedPages() : nullptr;
    const int found =
        marks ? marks->GetStripsInWindow(page.position, minutes * 60, stripStarts, stripEnds) : 0;
    std::vector<std::pair<int, int>> strips;
    for (int k = 0; k < found; ++k)
        strips.emplace_back(stripStarts[k], stripEnds[k]);
    // Strips with the same start stay in the order the document gave them.
    std::stable_sort(strips.begin(), strips.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const Pen outline{PenStyle::Solid, kOutlineWidth,
                      pm.IsColourPrinting() ? CPrintManager::kEventRed : CPrintManager::kBlack};

    // 5. Row by row: label, trace, the outlines of the strips starting in it.
    const std::vector<std::uint8_t>& samples = page.samples[0];
    const int available = static_cast<int>(samples.size());
    // The flags are read at the same offsets as the samples, so they need the same length.
    const std::vector<std::uint8_t> noData = Padded(page.noData, available, 0);
    const int left = pm.CmToPixelsX(CPrintManager::kFrameLeft);
    const int right = pm.CmToPixelsX(CPrintManager::kFrameRight);
    LabelState labels;
    for (int r = 0; r < minutes; ++r) {
        if (clock)
            DrawRowLabel(pm, rows, r, pageClock, labels);
        const int first = r * kSamplesPerRow;
        // Each row keeps to its own band.
        trace.SetClip({left, rows.Top(r), right, rows.Bottom(r)});
        // A recording may end partway down the page. With two and a half rows of samples, row 2 is
        // drawn half way and the rows below get no trace, though they keep their labels.
        if (first < available)
            trace.DrawMarked(samples.data() + first, std::min(kSamplesPerRow, available - first),
                             pm.CmToPixelsX(kTraceLeft), rows.Baseline(r), page.position + first, events,
                             pm.NormalTracePen(), pm.ArrhythmiaPen(), noData.data() + first);
        // The outline pen is swapped in after the trace and put back for the next row. A strip is
        // drawn once, in the row where it starts, so the traces of later rows go over the lower
        // part of its outline.
        const Pen previous = dc.SelectPen(outline);
        for (const auto& [start, end] : strips)
            if ((start - page.position) / kSamplesPerRow == r)
                DrawStripOutline(pm, rows, page.position, start, end);
        dc.SelectPen(previous);
    }
    // This mode is set on the print manager, not on the canvas given to the guard, so it is
    // switched off by hand. A return added further up would have to do the same.
    pm.SetFullDisclosure(false);
}
