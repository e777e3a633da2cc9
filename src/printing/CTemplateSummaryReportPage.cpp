#include "printing/CTemplateSummaryReportPage.h"

#include <algorithm>
#include <array>

#include "data/CBeatList.h"
#include "data/CTemplate.h"
#include "data/RecordingUnits.h"
#include "platform/Numbers.h"
#include "platform/qt/CanvasStateGuard.h"
#include "printing/CPrintManager.h"
#include "printing/PrintedTrace.h"
#include "printing/ReportType.h"

namespace {

constexpr int kColumns = 5;
constexpr float kColumnStep = 3.75f;
constexpr float kCmPerSample = 2.5f / static_cast<float>(kSamplesPerSecond); // 25 mm/s
constexpr float kBoxWidth = CPrintManager::kTemplateBoxRight - CPrintManager::kTemplateBoxLeft;
constexpr float kBoxHeight = CPrintManager::kTemplateBoxBottom - CPrintManager::kTemplateBoxTop;
// The number, class and beat count at the top of a box, and the room the
// trace keeps from them and from the box's edges.
constexpr float kCaptionsHeight = 0.9f;
constexpr float kTraceMargin = 0.1f;
constexpr float kBaselineDown = 2.75f;
// The line at a box's foot that gives the gain of a trace scaled down to fit.
constexpr float kGainLineHeight = 0.42f;

} // namespace

const char* CTemplateSummaryReportPage::ClassName(int templateClass)
{
    return BeatClassName(templateClass);
}

void CTemplateSummaryReportPage::CellOrigin(int position, float& left, float& top)
{
    const int q = (position - 1) % kColumns;
    const int r = (position - 1) / kColumns;
    float right = 0.0f;
    float bottom = 0.0f;
    CPrintManager::GetTemplateBoxRect(r + 1, left, top, right, bottom);
    left += kColumnStep * static_cast<float>(q);
}

void CTemplateSummaryReportPage::DrawTemplateBoxes(CPrintManager& pm, int count)
{
    if (count < 1 || count > kCellsPerPage)
        return;
    Canvas& dc = pm.DC();
    const Pen previous =
        dc.SelectPen(Pen{PenStyle::Solid, static_cast<int>(pm.DpiY() * 2 / 300.0), CPrintManager::kBlack});
    for (int k = 1; k <= count; ++k) {
        float left = 0.0f;
        float top = 0.0f;
        CellOrigin(k, left, top);
        dc.Rectangle(pm.CmToPixelsX(left), pm.CmToPixelsY(top), pm.CmToPixelsX(left + kBoxWidth),
                     pm.CmToPixelsY(top + kBoxHeight));
    }
    dc.SelectPen(previous);
}

void CTemplateSummaryReportPage::DrawTemplateCell(CPrintManager& pm, int position, int templateClass,
                                                  int beatCount, const std::uint8_t* waveform, int length,
                                                  int number)
{
    if (position < 1 || position > kCellsPerPage)
        return;
    Canvas& dc = pm.DC();
    CanvasStateGuard keep(dc);
    dc.SelectFont(pm.CreatePrintFont(7));
    float left = 0.0f;
    float top = 0.0f;
    CellOrigin(position, left, top);
    if (beatCount > 0) {
        dc.TextOut(pm.CmToPixelsX(left + 0.1f), pm.CmToPixelsY(top + 0.1f), StrFormat("%d", number));
        dc.TextOut(pm.CmToPixelsX(left + 1.6f), pm.CmToPixelsY(top + 0.1f), ClassName(templateClass));
        dc.TextOut(pm.CmToPixelsX(left + 1.6f), pm.CmToPixelsY(top + 0.1f) + pm.CmToPixelsY(0.42f),
                   StrFormat("%d", beatCount));
    }
    // The trace at 0.025 cm a sample; a long template shows its first second only.
    length = waveform ? std::clamp(length, 0, CTemplate::kMaxLength) : 0;
    pm.SetSampleCount(length);
    const std::vector<int>& x = pm.BuildXTable(static_cast<float>(length) * kCmPerSample);
    const std::array<int, 256>& amplitude = pm.BuildAmplitudeTable();
    dc.SelectPen(pm.NormalTracePen());
    // The trace keeps inside its box and below its captions, clear of both;
    // one taller than that room (a noisy template) is drawn whole at the
    // first tenth of the gain that fits, the foot of the box saying that gain.
    CanvasRect room{pm.CmToPixelsX(left + kTraceMargin), pm.CmToPixelsY(top + kCaptionsHeight + kTraceMargin),
                    pm.CmToPixelsX(left + kBoxWidth - kTraceMargin),
                    pm.CmToPixelsY(top + kBoxHeight - kTraceMargin)};
    const int drawn = std::min(length, kMaxDrawnSamples);
    // 2.75 cm into the box when the trace fits there (a tall PVC keeps its peak).
    const int preferred = pm.CmToPixelsY(top + kBaselineDown);
    PrintedTrace::Fit fit =
        PrintedTrace::FitToBand(amplitude, waveform, drawn, nullptr, preferred, room.top, room.bottom);
    if (fit.gain < 1.0f) {
        const float gainTop = top + kBoxHeight - kTraceMargin - kGainLineHeight;
        room.bottom = pm.CmToPixelsY(gainTop - kTraceMargin);
        fit = PrintedTrace::FitToBand(amplitude, waveform, drawn, nullptr, preferred, room.top, room.bottom);
        dc.TextOut(pm.CmToPixelsX(left + 0.1f), pm.CmToPixelsY(gainTop),
                   StrFormat("Gain : %1.1f", static_cast<double>(fit.gain)));
    }
    PrintedTrace trace(dc, x, fit.amplitude);
    trace.SetClip(room);
    trace.Draw(waveform, drawn, pm.CmToPixelsX(left + 0.25f), fit.baseline);
    pm.SetSampleCount(drawn);
}

void CTemplateSummaryReportPage::PrintTemplateSummaryPage(CPrintManager& pm, const CTemplate* templates,
                                                          int count, int first, int pageIndex, int pageCount)
{
    CanvasStateGuard keep(pm.DC());
    pm.DrawPageFurniture(
        {.reportType = kReportTemplateSummary, .page = pageIndex + 1, .pageCount = pageCount});

    // Only the templates the set holds: a short set leaves the rest of the page empty.
    const int held = templates ? templates->GetTemplateCount() : 0;
    count = std::clamp(std::min(count, held - first), 0, kCellsPerPage);
    DrawTemplateBoxes(pm, count);
    std::array<std::uint8_t, CTemplate::kMaxLength> waveform{};
    for (int k = 1; k <= count; ++k) {
        const int i = first + k - 1;
        const int length = templates->CopyWaveform(i, waveform.data());
        DrawTemplateCell(pm, k, templates->GetClass(i), templates->GetBeatCount(i), waveform.data(), length,
                         i + 1);
    }
}

void CTemplateSummaryReportPage::PaintPage(CPrintManager& pm, const PrintSources& sources,
                                           const ReportPage& page)
{
    PrintTemplateSummaryPage(pm, sources.templates, page.templateCount, page.firstTemplate, page.pageIndex,
                             page.pageCount);
}
