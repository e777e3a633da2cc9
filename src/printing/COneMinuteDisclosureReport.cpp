/*
 * Prints one minute of one channel as ten stacked rows of six seconds. PaintPage lays down the
 * furniture and ECG background, then the texts, then the traces, so that each layer covers the one
 * before. DrawRows works out the row geometry once in a Rows, which OutlineStrip reads to place
 * strips on the same pixels as the trace. Events, marks and strips are all held as sample
 * positions in the recording, while sample and no-data arrays are indexed from the start of the
 * minute. Strips have to be sorted by start, because DrawRows passes over them only once.
 */
#include "printing/COneMinuteDisclosureReport.h"

#include <algorithm>
#include <array>

#include "data/CDataManager.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/RecordingUnits.h"
#include "platform/qt/CanvasStateGuard.h"
#include "printing/CPrintManager.h"
#include "printing/PrintedTrace.h"
#include "printing/ReportText.h"
#include "printing/ReportType.h"
#include "printing/StripOutline.h"

namespace {

constexpr int kMinuteSamples = kSamplesPerMinute;
// kRows rows of this length must make up exactly kMinuteSamples: DrawRows steps through arrays
// padded to the minute without any further bounds check.
constexpr int kRowSamples = 6 * kSamplesPerSecond;
constexpr int kRows = 10;
constexpr float kTraceLeftCm = 1.6f;
constexpr float kRowWidthCm = 15.0f; // six seconds over 15 cm: 25 mm per second
constexpr float kRowsTopCm = 1.9f;
constexpr float kRowsHeightCm = 24.0f;
constexpr float kTimesX = 16.9f;
constexpr int kMarkPenWidth = 20;
constexpr int kOutlinePenWidth = 10;

// The page's own pens are red with colour printing, else black.
Pen PagePen(const CPrintManager& pm, int width)
{
    return Pen{PenStyle::Solid, width,
               pm.IsColourPrinting() ? CPrintManager::kEventRed : CPrintManager::kBlack};
}

// Positions count samples of the recording, not of the page. The end is exclusive: OutlineStrip
// takes end - 1 as the last sample.
struct Strip {
    int start;
    int end;
};

// The operator-selected strips lying wholly inside the minute, by start.
std::vector<Strip> StripsInMinute(const PrintSources& sources, int position)
{
    std::vector<Strip> strips;
    const CPage* marks = sources.document ? sources.document->GetMarkedPages() : nullptr;
    if (!marks)
        return strips;
    int starts[CPage::kMaxPages];
    int ends[CPage::kMaxPages];
    // The arrays hold kMaxPages entries, so the clamp keeps the loop inside them whatever count is
    // returned.
    const int n = std::clamp(marks->GetStripsInWindow(position, 60, starts, ends), 0, CPage::kMaxPages);
    // A strip that is empty or ends before it starts has no last sample to outline and is dropped.
    for (int i = 0; i < n; ++i)
        if (ends[i] > starts[i])
            strips.push_back({starts[i], ends[i]});
    // DrawRows moves through the strips with one iterator and stops at the first that starts after
    // the current row, so an unsorted strip would be outlined late. Strips with equal starts keep
    // their order.
    std::stable_sort(strips.begin(), strips.end(),
                     [](const Strip& a, const Strip& b) { return a.start < b.start; });
    return strips;
}

} // namespace

// Device geometry shared by the rows and the strip outlines: one baseline per row, half the height
// of a row and the left edge of the trace. The x table is borrowed from the print manager, so a
// Rows must not be used after that table is rebuilt.
struct COneMinuteDisclosureReport::Rows {
    std::vector<int> baselines;
    int half = 0;
    int origin = 0;
    const std::vector<int>* x = nullptr;
    // Takes a sample index within a row, 0 to kRowSamples - 1, not an index within the minute.
    int X(int k) const { return origin + (*x)[static_cast<std::size_t>(k)]; }
};

void COneMinuteDisclosureReport::PaintPage(CPrintManager& pm, const PrintSources& sources,
                                           const ReportPage& page)
{
    CanvasStateGuard keep(pm.DC());
    DrawFurniture(pm, page);
    DrawTexts(pm, sources, page);
    // What the page was not given is the baseline.
    DrawRows(pm, sources, page, Padded(page.samples[0], kMinuteSamples, kSampleBaseline));
}

void COneMinuteDisclosureReport::DrawFurniture(CPrintManager& pm, const ReportPage& page)
{
    // Speed 0 prints as 25 mm / sec, which is what the row layout gives: 150 mm for six seconds.
    pm.DrawPageFurniture({.reportType = kReportOneMinuteDisclosure,
                          .page = page.pageIndex + 1,
                          .pageCount = page.pageCount,
                          .channel = page.channel,
                          .speed = 0.0f});
    DrawEcgBackground(pm, CPrintManager::kFrameLeft, CPrintManager::kHeaderRule, CPrintManager::kFrameRight,
                      CPrintManager::kFrameBottom);
    if (page.edited)
        pm.DrawDmrLegend();
}

void COneMinuteDisclosureReport::DrawTexts(CPrintManager& pm, const PrintSources& sources,
                                           const ReportPage& page)
{
    Canvas& dc = pm.DC();
    const CanvasFont text = pm.CreatePrintFont(7);
    const CanvasFont before = dc.SelectFont(text);
    dc.SetBackgroundColour(CPrintManager::kWhite);
    const Colour previous =
        dc.SetTextColour(pm.IsColourPrinting() ? CPrintManager::kEventRed : CPrintManager::kBlack);
    // Without trend records there is no rate to look up, so the page prints without one.
    if (sources.document && sources.document->GetTrendRecordCount() > 0 && sources.dataManager) {
        // The last six-second record of the minute.
        const int hr = sources.dataManager->TrendQueries().GetRecordHr(
            RecordOf(SamplePosition(page.position) + kMinuteSamples) - 1);
        dc.SelectFont(pm.CreatePrintFont(10));
        TextInsideFrameCm(pm, 15.5f + 1.4f, 1.7f + 4.5f, HeartRateText(hr));
    }
    // Only the heart rate prints in red.
    dc.SetTextColour(previous);
    dc.SelectFont(text);
    CDateTime clock = ClockAt(sources.document, SamplePosition(page.position));
    TextAtCm(pm, kTimesX, 2.2f, "Start Time");
    TextAtCm(pm, kTimesX, 2.7f, clock.FormatDate(false));
    TextAtCm(pm, kTimesX, 3.2f, clock.FormatTime().substr(0, 5));
    // The same clock is moved on and its date printed again, so a minute that starts at 23:59
    // shows the following day beside its end time.
    clock.AddMinutes(1);
    TextAtCm(pm, kTimesX, 4.2f, "End Time");
    TextAtCm(pm, kTimesX, 4.7f, clock.FormatDate(false));
    TextAtCm(pm, kTimesX, 5.2f, clock.FormatTime().substr(0, 5));
    TextAtCm(pm, 0.25f, 26.5f, "Comments : ");
    TextAtCm(pm, 2.75f, 26.5f, page.comment);
    dc.SelectFont(before);
}

void COneMinuteDisclosureReport::OutlineStrip(CPrintManager& pm, const Rows& rows, int position, int start,
                                              int end)
{
    // Both ends become offsets into the minute. A strip reaching outside it is skipped whole
    // rather than cut, since its offsets would give rows that are not on the page.
    const int first = start - position;
    const int last = end - 1 - position;
    if (first < 0 || last < first || last >= kMinuteSamples)
        return;
    // Division gives the row and the remainder the place in it. A strip from 4 s to 14 s into the
    // minute starts in row 0 at 4 s and ends in row 2, just before 2 s.
    const StripSpan span{first / kRowSamples, rows.X(first % kRowSamples), last / kRowSamples,
                         rows.X(last % kRowSamples)};
    Canvas& dc = pm.DC();
    const Pen previous = dc.SelectPen(PagePen(pm, kOutlinePenWidth));
    // The x positions of a row's first and last samples are passed as well, so that the outline of
    // a strip running over several rows knows where a row begins and ends.
    DrawStripOutline(dc, rows.baselines, rows.half, rows.X(0), rows.X(kRowSamples - 1), span);
    dc.SelectPen(previous);
}

void COneMinuteDisclosureReport::DrawRows(CPrintManager& pm, const PrintSources& sources,
                                          const ReportPage& page, const std::vector<std::uint8_t>& samples)
{
    Canvas& dc = pm.DC();
    // Whole pixels, rounded down, so ten rows never exceed the 24 cm. Each row is about 2.4 cm
    // high, which puts the first baseline near 1.9 + 1.2 = 3.1 cm and the second near 5.5 cm.
    const int h = pm.CmToPixelsY(kRowsHeightCm) / kRows;
    Rows rows;
    rows.half = h / 2;
    rows.origin = pm.CmToPixelsX(kTraceLeftCm);
    for (int r = 0; r < kRows; ++r)
        rows.baselines.push_back(pm.CmToPixelsY(kRowsTopCm) + h / 2 + r * h);
    // Must come before BuildXTable, which is given only a width and spreads the current sample
    // count over it.
    pm.SetSampleCount(kRowSamples);
    rows.x = &pm.BuildXTable(kRowWidthCm);
    const std::array<int, 256>& amplitude = pm.BuildAmplitudeTable();
    const std::vector<int> marks = EventMarksIn(sources.document, page.position, kMinuteSamples);
    const std::vector<Strip> strips = StripsInMinute(sources, page.position);
    const Pen markPen = PagePen(pm, kMarkPenWidth);
    // The event's last sample (start + duration) is not part of it here.
    PrintedTrace::EventSweep events(page.eventStarts, page.eventDurations, false);
    PrintedTrace trace(dc, *rows.x, amplitude);
    // Padded to the full minute like the samples, so the offset of the last row still points
    // inside it.
    const std::vector<std::uint8_t> noData = Padded(page.noData, kMinuteSamples, 0);
    const int left = pm.CmToPixelsX(CPrintManager::kFrameLeft);
    const int right = pm.CmToPixelsX(CPrintManager::kFrameRight);
    // Declared outside the row loop so that each strip is handled once, in the row where it
    // starts.
    auto nextStrip = strips.begin();
    for (int r = 0; r < kRows; ++r) {
        const int rowStart = page.position + r * kRowSamples;
        const int baseline = rows.baselines[static_cast<std::size_t>(r)];
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(r) * kRowSamples;
        const std::uint8_t* row = samples.data() + offset;
        // Each row keeps to its own band.
        trace.SetClip({left, baseline - rows.half, right, baseline + rows.half});
        trace.DrawMarked(row, kRowSamples, rows.origin, baseline, rowStart, events, pm.NormalTracePen(),
                         pm.ArrhythmiaPen(), noData.data() + offset);
        DrawEventMarkBars(dc, trace, row, kRowSamples, rowStart, rows.origin, baseline, marks, markPen,
                          noData.data() + offset);
        // A strip that goes on into later rows is outlined completely here, before the traces of
        // those rows are drawn.
        for (; nextStrip != strips.end() && nextStrip->start < rowStart + kRowSamples; ++nextStrip)
            OutlineStrip(pm, rows, page.position, nextStrip->start, nextStrip->end);
    }
}
