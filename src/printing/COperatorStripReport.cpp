/*
 * Prints an operator-selected strip as three leads, one below the other, on a shared time axis.
 * The strip is stretched or squeezed to 17 cm whatever its length, so the printed paper speed
 * changes from strip to strip. PaintPage draws the furniture and background, then the texts, then
 * the channels. DrawTexts has to run before DrawChannels, because the lead names print in the
 * colours it leaves set on the canvas.
 */
#include "printing/COperatorStripReport.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/CDataManager.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/RecordingUnits.h"
#include "platform/qt/CanvasStateGuard.h"
#include "printing/CPrintManager.h"
#include "printing/PrintedTrace.h"
#include "printing/ReportText.h"
#include "printing/ReportType.h"

namespace {

constexpr float kTraceLeftCm = 0.7f;
constexpr float kTraceWidthCm = 17.0f;
constexpr float kRowsTopCm = 2.7f;
constexpr float kRowsHeightCm = 24.0f;
constexpr int kMarkPenWidth = 10;
// Indexed by channel, in the same order as the sample arrays of the page.
const char* const kLeadNames[3] = {"I", "II", "III"};

} // namespace

void COperatorStripReport::PaintPage(CPrintManager& pm, const PrintSources& sources, const ReportPage& page)
{
    // DrawTexts and DrawChannels do not put back the fonts and colours they select, so this guard
    // has to last for the whole page.
    CanvasStateGuard keep(pm.DC());
    DrawFurniture(pm, page);
    if (page.lengthSeconds < 1)
        return; // a strip of no length has no speed and no trace
    DrawTexts(pm, sources, page);
    DrawChannels(pm, sources, page);
}

// An 8 s strip gives 17 / 8 * 10 = 21.25 mm per second. A strip shorter than a second passes -1,
// for no speed, and still gets its frame and background.
void COperatorStripReport::DrawFurniture(CPrintManager& pm, const ReportPage& page)
{
    // The paper speed at which the strip fills 17 cm.
    pm.DrawPageFurniture({.reportType = kReportOperatorStrip,
                          .page = page.pageIndex + 1,
                          .pageCount = page.pageCount,
                          .speed = page.lengthSeconds >= 1
                                       ? kTraceWidthCm / static_cast<float>(page.lengthSeconds) * 10.0f
                                       : -1.0f});
    DrawEcgBackground(pm, CPrintManager::kFrameLeft, CPrintManager::kHeaderRule, CPrintManager::kFrameRight,
                      CPrintManager::kFrameBottom);
}

void COperatorStripReport::DrawTexts(CPrintManager& pm, const PrintSources& sources, const ReportPage& page)
{
    Canvas& dc = pm.DC();
    // The texts of the strip, the lead names included, print red with colour printing.
    dc.SetBackgroundColour(CPrintManager::kWhite);
    dc.SetTextColour(pm.IsColourPrinting() ? CPrintManager::kEventRed : CPrintManager::kBlack);
    // Selected outside the test below because the label needs this size even when no heart rate is
    // printed.
    dc.SelectFont(pm.CreatePrintFont(10));
    if (sources.document && sources.document->GetTrendRecordCount() > 0 && sources.dataManager) {
        // The record that holds the first sample after the strip.
        const SamplePosition end = SamplePosition(page.position) + kSamplesPerSecond * page.lengthSeconds;
        TextInsideFrameCm(pm, 15.5f + 2.0f, 1.7f + 1.5f,
                          HeartRateText(sources.dataManager->TrendQueries().GetRecordHr(RecordOf(end))));
    }
    TextAtCm(pm, 0.25f, 1.8f, page.label);
    const CDateTime clock = ClockAt(sources.document, SamplePosition(page.position));
    dc.SelectFont(pm.CreatePrintFont(7));
    TextAtCm(pm, 17.5f, 2.2f, clock.FormatDate(false));
    TextAtCm(pm, 17.5f, 2.7f, WithColons(clock.FormatHms(false)));
}

void COperatorStripReport::DrawChannels(CPrintManager& pm, const PrintSources& sources,
                                        const ReportPage& page)
{
    Canvas& dc = pm.DC();
    const int n = kSamplesPerSecond * page.lengthSeconds;
    // Each lead gets a third of the 24 cm, about 8 cm, so the baselines lie near 6.7, 14.7 and
    // 22.7 cm.
    const int h = pm.CmToPixelsY(kRowsHeightCm) / 3;
    const int origin = pm.CmToPixelsX(kTraceLeftCm);
    // The x table is built for the sample count set here, so this comes first. All three leads
    // then share that table, which keeps simultaneous samples in line down the page.
    pm.SetSampleCount(n);
    const std::vector<int>& x = pm.BuildXTable(kTraceWidthCm);
    const std::array<int, 256>& amplitude = pm.BuildAmplitudeTable();
    const std::vector<int> marks = EventMarksIn(sources.document, page.position, n);
    const Pen markPen{PenStyle::Solid, kMarkPenWidth,
                      pm.IsColourPrinting() ? CPrintManager::kEventRed : CPrintManager::kBlack};
    dc.SelectFont(pm.CreatePrintFont(8));
    PrintedTrace trace(dc, x, amplitude);
    const std::vector<std::uint8_t> noData = Padded(page.noData, n, 0);
    const int left = pm.CmToPixelsX(CPrintManager::kFrameLeft);
    const int right = pm.CmToPixelsX(CPrintManager::kFrameRight);
    // The leads cover the same stretch of time, so each starts again at the strip's first sample
    // with an event sweep of its own, while the marks and no-data flags are reused.
    for (int c = 0; c < 3; ++c) {
        const int baseline = pm.CmToPixelsY(kRowsTopCm) + h / 2 + c * h;
        dc.TextOut(pm.CmToPixelsX(0.2f), baseline, kLeadNames[c]);
        // What the page was not given is the baseline.
        const std::vector<std::uint8_t> samples =
            Padded(page.samples[static_cast<std::size_t>(c)], n, kSampleBaseline);
        // Here the sample at start + duration still belongs to the event.
        PrintedTrace::EventSweep events(page.eventStarts, page.eventDurations, true);
        // Each channel keeps to its own row.
        trace.SetClip({left, baseline - h / 2, right, baseline + h / 2});
        trace.DrawMarked(samples.data(), n, origin, baseline, page.position, events, pm.NormalTracePen(),
                         pm.ArrhythmiaPen(), noData.data());
        // The event marks belong to the recording rather than to one lead, so the same bars are
        // drawn on all three.
        DrawEventMarkBars(dc, trace, samples.data(), n, page.position, origin, baseline, marks, markPen,
                          noData.data());
    }
}
