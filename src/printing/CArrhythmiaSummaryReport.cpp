#include "printing/CArrhythmiaSummaryReport.h"

#include <array>
#include <cstdint>

#include "data/CArrhythmia.h"
#include "data/CDataManager.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/RecordingUnits.h"
#include "display/ClockLabels.h"
#include "display/ValueLabelColumn.h"
#include "platform/Numbers.h"
#include "platform/qt/CanvasStateGuard.h"
#include "printing/CPrintManager.h"
#include "printing/PrintedDayTrend.h"
#include "printing/ReportText.h"
#include "printing/ReportType.h"

namespace {

constexpr int kHours = 24;
using MinuteSeries = std::array<std::uint8_t, CPrintManager::kMinutesPerDay>;

// A column of the hourly table: its two caption lines, where they and the
// values go, and what it shows (an ArrhythmiaType, or one of the kinds below).
enum Shows { kTime = -1, kMinHr = -2, kAvgHr = -3, kMaxHr = -4, kAnalysed = -5 };
struct Column {
    const char* line1;
    const char* line2;
    float captionX;
    float valueX;
    int shows;
};
// The captions keep their leading blanks; the caption x are the running sums
// of the widths 0.25, 1.5, 1.2 and 1.1 for every further column.
constexpr Column kColumns[] = {
    {"", "Time", 0.25f, 0.25f, kTime},
    {"   Min", "   Hr", 1.75f, 2.05f, kMinHr},
    {"", "  Avg", 2.95f, 3.25f, kAvgHr},
    {"   Max", "   Hr", 4.05f, 4.35f, kMaxHr},
    {"", "VE", 5.15f, 5.45f, CArrhythmia::kIsolatedVe},
    {"VE", "Pair", 6.25f, 6.55f, CArrhythmia::kVePair},
    {"", "VTach", 7.35f, 7.65f, CArrhythmia::kVTach},
    {"", "Pause", 8.45f, 8.75f, CArrhythmia::kPause},
    {"", "SVE", 9.55f, 9.85f, CArrhythmia::kSve},
    {"SV", "Run", 10.65f, 10.95f, CArrhythmia::kSveTach},
    {"Bige", "mini", 11.75f, 12.05f, CArrhythmia::kBigeminy},
    {"Trige", "mini", 12.85f, 13.15f, CArrhythmia::kTrigeminy},
    {"Bradi", "cardia", 13.95f, 14.25f, CArrhythmia::kBradycardia},
    {"Tachy", "cardia", 15.05f, 15.35f, CArrhythmia::kTachycardia},
    {"SVE", "Pair", 16.15f, 16.45f, CArrhythmia::kSvePair},
    {"", "RONT", 17.25f, 17.55f, CArrhythmia::kROnT},
    {"Analysed", "Min", 18.35f, 18.65f, kAnalysed},
};

// A trend box: its name, its three scale labels, the series (an
// ArrhythmiaType, or kHeartRate) and its value table.
constexpr int kHeartRate = -1;
struct Trend {
    const char* name;
    const char* labels[3];
    int series;
    int tableSize;
    float heightCm;
};
constexpr Trend kPage1Trends[] = {
    {"HR (bpm)", {"200", "100", "0"}, kHeartRate, 250, 2.5f},
    {"VE / MIN", {"50", "25", "0"}, CArrhythmia::kIsolatedVe, 60, 2.4f},
    {"VTACH", {"5", " ", "0"}, CArrhythmia::kVTach, 6, 2.4f},
    {"SVE /MIN", {"20", "10", "0"}, CArrhythmia::kSve, 25, 2.5f},
    {"SVRUN", {"5", " ", "0"}, CArrhythmia::kSveTach, 6, 2.4f},
};
struct EventBox {
    const char* caption;
    int type;
};
constexpr EventBox kPage2Boxes[] = {
    {"BIGEMINY", CArrhythmia::kBigeminy},
    {"TRIGEMINY", CArrhythmia::kTrigeminy},
    {"BRADYCARDIA", CArrhythmia::kBradycardia},
    {"TACHYCARDIA", CArrhythmia::kTachycardia},
    {"PAUSES", CArrhythmia::kPause},
    {"VE PAIR", CArrhythmia::kVePair},
};

// Page 2's boxes count 0..29 events a minute over 3.0 cm: 30 at the upper
// dotted line, 15 at the lower (a busier trend grows its scale).
constexpr const char* kPage2Labels[3] = {"30", "15", "0"};
constexpr int kPage2TableSize = 30;

constexpr float kLabelX = 0.9f;
constexpr float kBoxLeft = 1.5f;
constexpr float kBoxRight = 19.5f;
constexpr float kHourLines[] = {4.5f, 7.5f, 10.5f, 13.5f, 16.5f};

int SampleCountOf(const PrintSources& sources)
{
    return sources.dataManager ? sources.dataManager->GetSampleCount() : 0;
}

int WholeMinutes(const PrintSources& sources)
{
    return CSettings::SamplesToMinutes(SampleCountOf(sources));
}

// The series of one trend, zeroed first: the heart rate of each minute as
// stored, or the events of a type starting in each minute.
void FillSeries(const PrintSources& sources, int series, MinuteSeries& out)
{
    out.fill(0);
    if (series == kHeartRate) {
        if (sources.dataManager)
            sources.dataManager->TrendQueries().GetMinuteHrSeries(out.data());
    } else if (sources.arrhythmia) {
        sources.arrhythmia->GetMinuteCounts(series, out.data(), SampleCountOf(sources));
    }
}

// The box's own frame, dotted scale lines at the two heights given above its
// top, and dotted lines every four hours; left of it, in the current font, the
// scale's labels (top, middle, bottom), grown `scale` times, each centred on
// its line: the two dotted ones and the box's foot, where the value table has
// its 0.
void DrawTrendBox(CPrintManager& pm, float top, float bottom, float line1, float line2,
                  const char* const (&labels)[3], int scale)
{
    pm.DrawBox(kBoxLeft, top, kBoxRight, bottom, false);
    pm.DrawLine(kBoxLeft, top + line1, kBoxRight, top + line1, true);
    pm.DrawLine(kBoxLeft, top + line2, kBoxRight, top + line2, true);
    for (float x : kHourLines)
        pm.DrawLine(x, top, x, bottom, true);
    ValueLabelColumn column;
    const float lines[] = {top + line1, top + line2, bottom};
    for (int i = 0; i < 3; ++i)
        DrawValueLabel(pm, column, kLabelX, lines[i], ScaledLabel(labels[i], scale));
}

struct HourlyTable {
    std::array<std::array<int, kHours>, CArrhythmia::kTypes> counts{};
    std::array<int, kHours> maxHr{};
    std::array<int, kHours> minHr{};
    std::array<int, kHours> analysed{};
};

HourlyTable FetchHourlyTable(const PrintSources& sources)
{
    HourlyTable t;
    if (sources.arrhythmia) {
        sources.arrhythmia->GetHourlyTable(0, t.maxHr.data(), 0);
        sources.arrhythmia->GetHourlyTable(1, t.minHr.data(), 0);
        for (int type = 0; type < CArrhythmia::kTypes; ++type)
            sources.arrhythmia->GetHourlyTable(type, t.counts[static_cast<std::size_t>(type)].data(), 1);
    }
    int analysisStart = 0;
    int analysisEnd = 0;
    if (sources.document)
        sources.document->GetAnalysisRange(analysisStart, analysisEnd);
    CSettings::AnalysedMinutesPerHour(SampleCountOf(sources), analysisStart, t.analysed.data());
    return t;
}

std::string CellText(const HourlyTable& t, const PrintSources& sources, int shows, int hour)
{
    const auto h = static_cast<std::size_t>(hour);
    switch (shows) {
    case kTime:
        // Each row is labelled with the end of its hour.
        return HourMinuteLabel(ClockAt(sources.document, HourStart(hour + 1)));
    case kMinHr:
        return StrFormat("%d", t.minHr[h]);
    case kAvgHr:
        return StrFormat("%d", static_cast<std::uint8_t>((t.maxHr[h] + t.minHr[h]) / 2));
    case kMaxHr:
        return StrFormat("%d", t.maxHr[h]);
    case kAnalysed:
        return StrFormat("%d", t.analysed[h]);
    default:
        return StrFormat("%d", t.counts[static_cast<std::size_t>(shows)][h]);
    }
}

} // namespace

void CArrhythmiaSummaryReport::PaintPage(CPrintManager& pm, const PrintSources& sources,
                                         const ReportPage& page)
{
    if (page.pageIndex == 0)
        PrintArrhythmiaSummaryPage1(pm, sources);
    else if (page.pageIndex == 1)
        PrintArrhythmiaSummaryPage2(pm, sources);
}

void CArrhythmiaSummaryReport::DrawFurniture(CPrintManager& pm, int page)
{
    pm.DrawPageFurniture({.reportType = kReportArrhythmiaSummary, .page = page, .pageCount = 2});
}

void CArrhythmiaSummaryReport::DrawHourlyTable(CPrintManager& pm, const PrintSources& sources)
{
    Canvas& dc = pm.DC();
    dc.SelectFont(pm.CreatePrintFont(5));
    pm.DrawLine(0.0f, 2.5f, 19.7f, 2.5f, false);
    pm.DrawLine(0.0f, 13.2f, 19.7f, 13.2f, false);
    for (const Column& c : kColumns) {
        TextAtCm(pm, c.captionX, 1.75f, c.line1);
        TextAtCm(pm, c.captionX, 2.1f, c.line2);
    }
    dc.SelectFont(pm.CreatePrintFont(7));
    const HourlyTable table = FetchHourlyTable(sources);
    for (int h = 0; h < kHours; ++h) {
        const float y = 2.8f + 0.42f * static_cast<float>(h);
        for (const Column& c : kColumns)
            TextAtCm(pm, c.valueX, y, CellText(table, sources, c.shows, h));
    }
}

void CArrhythmiaSummaryReport::DrawPage1Trends(CPrintManager& pm, const PrintSources& sources)
{
    Canvas& dc = pm.DC();
    dc.SelectFont(pm.CreatePrintFont(6));
    for (int k = 0; k < 5; ++k) {
        const Trend& t = kPage1Trends[k];
        const float top = 14.7f + 2.6f * static_cast<float>(k);
        DrawTrendBox(pm, top, top + 2.5f, 0.5f, 1.5f, t.labels, 1);
        TextAtCm(pm, 0.1f, top + 1.0f, t.name);
    }
    DrawDayTimeAxis(pm, sources.document, 13.95f, 14.3f);
    FillMinuteXTable(pm);
    MinuteSeries series{};
    const int minutes = WholeMinutes(sources);
    for (int k = 0; k < 5; ++k) {
        const Trend& t = kPage1Trends[k];
        FillSeries(sources, t.series, series);
        // A minute without a heart rate (255) has no point on the trend.
        DrawMinuteSeries(pm, series.data(), minutes, t.tableSize, t.heightCm,
                         17.2f + 2.6f * static_cast<float>(k),
                         t.series == kHeartRate ? CDataManager::kNoHeartRate : -1);
    }
}

void CArrhythmiaSummaryReport::PrintArrhythmiaSummaryPage1(CPrintManager& pm, const PrintSources& sources)
{
    CanvasStateGuard keep(pm.DC());
    DrawFurniture(pm, 1);
    pm.DC().SelectPen(Pen{PenStyle::Solid, 1, CPrintManager::kBlack});
    DrawHourlyTable(pm, sources);
    DrawPage1Trends(pm, sources);
}

void CArrhythmiaSummaryReport::PrintArrhythmiaSummaryPage2(CPrintManager& pm, const PrintSources& sources)
{
    CanvasStateGuard keep(pm.DC());
    DrawFurniture(pm, 2);
    Canvas& dc = pm.DC();
    dc.SelectPen(Pen{PenStyle::Solid, 1, CPrintManager::kBlack});
    const CanvasFont small = pm.CreatePrintFont(6);
    const CanvasFont caption = pm.CreatePrintFont(7);
    const int minutes = WholeMinutes(sources);
    std::array<MinuteSeries, 6> series{};
    std::array<int, 6> scales{};
    for (int k = 0; k < 6; ++k) {
        const auto i = static_cast<std::size_t>(k);
        FillSeries(sources, kPage2Boxes[k].type, series[i]);
        scales[i] = CountScaleFactor(series[i].data(), minutes, kPage2TableSize);
        const float top = 3.2f + 4.2f * static_cast<float>(k);
        dc.SelectFont(small);
        DrawTrendBox(pm, top, top + 3.5f, 0.5f, 2.0f, kPage2Labels, scales[i]);
        dc.SelectFont(caption);
        TextAtCm(pm, 0.1f, k == 0 ? 2.0f : top - 0.4f, kPage2Boxes[k].caption);
    }
    dc.SelectFont(small);
    DrawDayTimeAxis(pm, sources.document, 2.5f, 2.85f);
    FillMinuteXTable(pm);
    for (int k = 0; k < 6; ++k) {
        const auto i = static_cast<std::size_t>(k);
        DrawMinuteSeries(pm, series[i].data(), minutes, kPage2TableSize * scales[i], 3.0f,
                         6.7f + 4.2f * static_cast<float>(k));
    }
}
