#include "printing/CArrhythmiaDisclosureReport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/CDataManager.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/RecordingUnits.h"
#include "platform/Numbers.h"
#include "platform/qt/CanvasStateGuard.h"
#include "printing/CPrintManager.h"
#include "printing/PrintedTrace.h"
#include "printing/ReportText.h"
#include "printing/ReportType.h"

namespace {

constexpr int kStripsPerPage = 3;
constexpr float kStripWidthCm = 19.75f;
constexpr float kStripBandsCm = 7.5f;

// The three channel bands fill the strip's box from its top edge, so that no
// band reaches out of the box (a band begun above it would cut its channel's
// R waves at the box's edge). The heading stands clear above the box.
struct Slot {
    float boxTop;
    float boxBottom;
    float textY;
    float heartRateY;
};
constexpr Slot kSlots[kStripsPerPage] = {
    {2.7f, 10.2f, 2.15f, 1.9f},
    {11.2f, 18.7f, 10.65f, 10.4f},
    {19.7f, 27.2f, 19.15f, 18.9f},
};
// The channel's name in the top left corner of its band, where a trace
// seldom runs, drawn over the trace on a white cell so that it stays readable.
constexpr float kChannelNameX = 0.25f;
constexpr float kChannelNameDown = 0.1f;
// A trace is cut this far inside its band, so that a wave cut at the band's
// edge never meets the neighbouring channel's or the box's edge.
constexpr float kBandInsetCm = 0.1f;
constexpr float kDateX = 1.0f;
constexpr float kTimeX = 3.0f;
constexpr float kLabelX = 14.5f;
constexpr float kHeartRateX = 17.5f;

// Eight seconds of a channel from `start`; what the store cannot give is the baseline.
std::vector<std::uint8_t> ReadStrip(const PrintSources& sources, int start, int channel)
{
    std::vector<std::uint8_t> samples(kStripSamples, kSampleBaseline);
    if (sources.dataManager)
        sources.dataManager->ReadSamples(start, channel, samples);
    return samples;
}

bool HasTrendRecords(const PrintSources& sources)
{
    return sources.dataManager && sources.dataManager->GetRecordCount() > 0;
}

} // namespace

void CArrhythmiaDisclosureReport::PaintPage(CPrintManager& pm, const PrintSources& sources,
                                            const ReportPage& page)
{
    PrintArrhythmiaDisclosurePage(pm, sources, page.strips, page.pageIndex, page.pageCount);
}

void CArrhythmiaDisclosureReport::PrintArrhythmiaDisclosurePage(CPrintManager& pm,
                                                                const PrintSources& sources,
                                                                std::vector<ArrhythmiaStrip> strips,
                                                                int pageIndex, int pageCount)
{
    CanvasStateGuard keep(pm.DC());
    pm.DrawPageFurniture({.reportType = kReportArrhythmiaDisclosure,
                          .frame = CPrintManager::PageFurniture::Frame::kHeaderBoxWithRule,
                          .page = pageIndex + 1,
                          .pageCount = pageCount,
                          .speed = 0.0f});

    bool anyEdited = false;
    const int count = std::min(static_cast<int>(strips.size()), kStripsPerPage);
    for (int i = 0; i < count; ++i) {
        const Slot& slot = kSlots[i];
        ArrhythmiaStrip& strip = strips[static_cast<std::size_t>(i)];
        pm.DrawBox(CPrintManager::kFrameLeft, slot.boxTop, CPrintManager::kFrameRight, slot.boxBottom, false);
        DrawEcgBackground(pm, CPrintManager::kFrameLeft, slot.boxTop, CPrintManager::kFrameRight,
                          slot.boxBottom);
        if (strip.edited) {
            strip.label = "* " + strip.label;
            anyEdited = true;
        }
        DrawArrhythmiaEventStrip(pm, sources, strip, strip.label, i);
    }
    if (anyEdited)
        pm.DrawDmrLegend();
}

void CArrhythmiaDisclosureReport::DrawStripHeading(CPrintManager& pm, const PrintSources& sources,
                                                   const ArrhythmiaStrip& strip, const std::string& label,
                                                   int slot)
{
    const Slot& s = kSlots[slot];
    // The clock of the marked event (the driver keeps it apart from the
    // stretch it colours).
    const CDateTime clock = ClockAt(sources.document, SamplePosition(strip.clockSample));
    Canvas& dc = pm.DC();
    const CanvasFont text = pm.CreatePrintFont(7);
    // The heart rate first: a long label ends a blank before it.
    int labelRight = pm.CmToPixelsX(CPrintManager::kFrameRight);
    if (HasTrendRecords(sources)) {
        // The record that holds the sample just after the window.
        const int hr = sources.dataManager->TrendQueries().GetRecordHr(
            RecordOf(SamplePosition(strip.stripStart) + kStripSamples));
        dc.SelectFont(pm.CreatePrintFont(10));
        labelRight = TextInsideFrameCm(pm, kHeartRateX, s.heartRateY, HeartRateText(hr));
    }
    dc.SelectFont(text);
    TextAtCm(pm, kDateX, s.textY, clock.FormatDate(false));
    TextAtCm(pm, kTimeX, s.textY, WithColons(clock.FormatHms(false)));
    const int labelX =
        std::min(pm.CmToPixelsX(kLabelX), labelRight - dc.TextExtent(" ").cx - dc.TextExtent(label).cx);
    dc.TextOut(std::max(labelX, pm.CmToPixelsX(kTimeX)), pm.CmToPixelsY(s.textY), label);
}

void CArrhythmiaDisclosureReport::DrawArrhythmiaEventStrip(CPrintManager& pm, const PrintSources& sources,
                                                           const ArrhythmiaStrip& strip,
                                                           const std::string& label, int slot)
{
    if (slot < 0 || slot >= kStripsPerPage)
        return;
    CanvasStateGuard keep(pm.DC());
    Canvas& dc = pm.DC();
    dc.SelectPen(Pen{PenStyle::Solid, 1, CPrintManager::kBlack});
    DrawStripHeading(pm, sources, strip, label, slot);

    const int band = pm.CmToPixelsY(kStripBandsCm) / 3;
    const int origin = pm.CmToPixelsY(kSlots[slot].boxTop);
    pm.SetSampleCount(kStripSamples);
    const std::vector<int>& x = pm.BuildXTable(kStripWidthCm);
    const std::array<int, 256>& amplitude = pm.BuildAmplitudeTable();
    const bool bradyTachy = label == "Bradycardia" || label == "Tachycardia";
    const Pen& eventPen = bradyTachy ? pm.BradyTachyPen() : pm.ArrhythmiaPen();
    const int windowStart = std::max(strip.stripStart, 0);
    const std::vector<std::uint8_t> noData = NoDataFrames(sources.dataManager, windowStart, kStripSamples);
    const Slot& box = kSlots[slot];
    const int boxTop = pm.CmToPixelsY(box.boxTop);
    const int boxBottom = pm.CmToPixelsY(box.boxBottom);
    const int inset = pm.CmToPixelsY(kBandInsetCm);
    // Not even the wider of the two pens is cut at the band's edge.
    const int halfPen = (std::max({pm.NormalTracePen().width, eventPen.width, 1}) + 1) / 2;
    std::array<float, 3> gains{};
    for (int c = 0; c < 3; ++c) {
        const int bandTop = std::max(origin + c * band, boxTop);
        const int bandBottom = std::min(origin + (c + 1) * band, boxBottom);
        const std::vector<std::uint8_t> samples = ReadStrip(sources, windowStart, c);
        // Each channel keeps to its band within the strip's box, whole: its
        // baseline moved to where its waves fit, and where they cannot at
        // 10 mm/mV, drawn at the gain that lets them, which its name states.
        const PrintedTrace::Fit fit = PrintedTrace::FitToBand(
            amplitude, samples.data(), kStripSamples, noData.data(), (bandTop + bandBottom) / 2,
            bandTop + inset + halfPen, bandBottom - inset - halfPen);
        PrintedTrace trace(dc, x, fit.amplitude);
        // The event's stretch, also where it began before the window.
        PrintedTrace::EventSweep event({strip.eventStart}, {strip.eventDuration}, false);
        trace.SetClip({pm.CmToPixelsX(CPrintManager::kFrameLeft), bandTop + inset,
                       pm.CmToPixelsX(CPrintManager::kFrameRight), bandBottom - inset});
        trace.DrawMarked(samples.data(), kStripSamples, 0, fit.baseline, windowStart, event,
                         pm.NormalTracePen(), eventPen, noData.data());
        gains[static_cast<std::size_t>(c)] = fit.gain;
    }
    // The names over the traces, each on a white cell in its band's corner.
    dc.SetBackgroundMode(BackgroundMode::Opaque);
    dc.SetBackgroundColour(CPrintManager::kWhite);
    for (int c = 0; c < 3; ++c) {
        const std::string name = "Ch " + std::to_string(c + 1);
        const int nameX = pm.CmToPixelsX(kChannelNameX);
        const int nameY = std::max(origin + c * band, boxTop) + pm.CmToPixelsY(kChannelNameDown);
        dc.TextOut(nameX, nameY, name);
        const float gain = gains[static_cast<std::size_t>(c)];
        if (gain < 1.0f)
            dc.TextOut(nameX + dc.TextExtent(name + "  ").cx, nameY,
                       StrFormat("Gain : %1.1f", static_cast<double>(gain)));
    }
}
