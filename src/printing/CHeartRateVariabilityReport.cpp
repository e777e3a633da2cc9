#include "printing/CHeartRateVariabilityReport.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/CDateTime.h"
#include "data/RecordingUnits.h"
#include "display/RrScatterAxis.h"
#include "display/ValueLabelColumn.h"
#include "platform/Numbers.h"
#include "platform/qt/CanvasStateGuard.h"
#include "printing/CPrintManager.h"
#include "printing/PrintedClock.h"
#include "printing/PrintedDayTrend.h"
#include "printing/ReportText.h"
#include "printing/ReportType.h"

namespace {

constexpr int kHistogramBins = 200;
constexpr int kTableBins = 125;
constexpr int kHours = 24;
using Histogram = std::array<int, kHistogramBins>;

// A line in the device's current pen.
void PlainLine(CPrintManager& pm, float x0, float y0, float x1, float y1)
{
    pm.DC().MoveTo(pm.CmToPixelsX(x0), pm.CmToPixelsY(y0));
    pm.DC().LineTo(pm.CmToPixelsX(x1), pm.CmToPixelsY(y1));
}

// Four solid lines round (x0, y0)-(x1, y1).
void LinedBox(CPrintManager& pm, float x0, float y0, float x1, float y1)
{
    pm.DrawLine(x0, y0, x1, y0, false);
    pm.DrawLine(x0, y1, x1, y1, false);
    pm.DrawLine(x0, y0, x0, y1, false);
    pm.DrawLine(x1, y0, x1, y1, false);
}

// A bar from (x0, y0) to (x1, y1) in the current pen and brush.
void Bar(CPrintManager& pm, float x0, float y0, float x1, float y1)
{
    pm.DC().Rectangle(pm.CmToPixelsX(x0), pm.CmToPixelsY(y0), pm.CmToPixelsX(x1), pm.CmToPixelsY(y1));
}

Histogram AllBeatsHistogram(const PrintSources& sources)
{
    Histogram bins{};
    if (sources.beatList)
        sources.beatList->GetRRHistogram(bins.data());
    return bins;
}

Histogram NormalBeatsHistogram(const PrintSources& sources)
{
    Histogram bins{};
    if (sources.beatList)
        sources.beatList->GetNormalRRHistogram(bins.data());
    return bins;
}

// The page's two fonts: titles and everything else.
struct HrvFonts {
    CanvasFont title;
    CanvasFont text;
};

// In the face of every other page of the set.
HrvFonts FontsOf(CPrintManager& pm)
{
    return {pm.CreatePrintFont(9), pm.CreatePrintFont(6)};
}

void Title(CPrintManager& pm, const HrvFonts& fonts, float x, float y, const char* text)
{
    pm.DC().SelectFont(fonts.title);
    TextAtCm(pm, x, y, text);
    pm.DC().SelectFont(fonts.text);
}

struct HourlyIndices {
    std::array<std::array<int, kHours>, 6> columns{}; // NN count, mean NN, SDNN, triangle, rMSSD, NN50
    std::array<int, 8> day{};                         // the 24-hour row: six day figures, SDNN index, SDANN
};

HourlyIndices FetchIndices(const PrintSources& sources)
{
    HourlyIndices t;
    if (sources.beatList)
        sources.beatList->GetHourlyCounts(t.columns[0].data());
    if (const CDataManager* data = sources.dataManager) {
        data->GetHourlyMeanRr(t.columns[1].data());
        data->GetHourlySdnn(t.columns[2].data());
        data->GetHourlyRatio(t.columns[3].data());
        data->GetHourlyRmssd(t.columns[4].data());
        data->GetHourlyNn50(t.columns[5].data());
        data->GetHrvDayRow(t.day.data());
    }
    return t;
}

// The columns of the indices table after the time: the six of every row, then
// SDNN5 and SDANN5, which only the 24-hour row fills.
struct IndexCaption {
    float x;
    const char* line1;
    const char* line2;
};
constexpr std::array<IndexCaption, 8> kIndexCaptions = {{{3.4f, "NORMAL RR", ""},
                                                         {5.4f, "MEAN RR", ""},
                                                         {7.9f, "SDNN", "Index"},
                                                         {9.9f, "Triangle", "Index"},
                                                         {12.4f, "rMSSD", "Index"},
                                                         {13.9f, "NN50", "Count"},
                                                         {15.9f, "SDNN5", "Index"},
                                                         {17.9f, "SDANN5", "Index"}}};

// The pairs to draw, in drawing order: a day's hundred thousand pairs fall on
// a few hundred places (whole 10 ms steps), and a dot drawn again where the
// same pair was drawn before paints what that one painted. Keeping only the
// last of each place, in the order of those last ones, leaves every pixel as
// drawing them all would, since the last dot over a pixel is kept.
std::vector<int> LastOfEachPair(const std::vector<int>& first, const std::vector<int>& second, int pairs)
{
    std::map<std::pair<int, int>, int> last;
    for (int i = 0; i < pairs; ++i)
        last[{first[static_cast<std::size_t>(i)], second[static_cast<std::size_t>(i)]}] = i;
    std::vector<int> order;
    order.reserve(last.size());
    for (const auto& entry : last)
        order.push_back(entry.second);
    std::sort(order.begin(), order.end());
    return order;
}

} // namespace

void CHeartRateVariabilityReport::PaintPage(CPrintManager& pm, const PrintSources& sources,
                                            const ReportPage& page)
{
    switch (page.pageIndex) {
    case 0:
        PrintHrvDistributionPage(pm, sources);
        break;
    case 1:
        PrintHrvIndicesPage(pm, sources);
        break;
    case 2:
        PrintHrvPoincarePage(pm, sources);
        break;
    default:
        break;
    }
}

void CHeartRateVariabilityReport::DrawFurniture(CPrintManager& pm, int page)
{
    using Frame = CPrintManager::PageFurniture::Frame;
    pm.DrawPageFurniture({.reportType = kReportHeartRateVariability,
                          .frame = page == 1 ? Frame::kHeaderBox : Frame::kWholePageWithLinedHeader,
                          .page = page,
                          .pageCount = 3});
}

// ---- Page 1 -----------------------------------------------------------------

void CHeartRateVariabilityReport::DrawDistributionTable(CPrintManager& pm, const int* bins)
{
    LinedBox(pm, 0.0f, 2.5f, 19.7f, 14.1f);
    const float w = 19.7f / 5.0f;
    for (int c = 0; c < 5; ++c) {
        const float x = static_cast<float>(c) * w;
        TextAtCm(pm, x + 0.1f, 2.6f, "Interval           No of");
        TextAtCm(pm, x + 0.1f, 3.0f, " ms              Intervals");
        if (c > 0)
            PlainLine(pm, x, 2.5f, x, 14.1f);
    }
    PlainLine(pm, 0.0f, 3.4f, 19.7f, 3.4f);
    for (int b = 0; b < kTableBins; ++b) {
        const float x = static_cast<float>(b / 25) * w;
        const float y = 3.55f + 0.42f * static_cast<float>(b % 25);
        TextAtCm(pm, x + 0.18f, y, StrFormat("%-4d", 20 * b));
        TextAtCm(pm, x + 2.5f, y, StrFormat("%-5d", bins[b]));
    }
}

void CHeartRateVariabilityReport::DrawDistributionHistogram(CPrintManager& pm, const int* bins)
{
    LinedBox(pm, 0.0f, 14.7f, 19.7f, 26.5f);
    // 13 divisions across of 0.2 s each, 15 up of 1,000 intervals each.
    const float d = 19.7f / 13.0f;
    TextAtCm(pm, 5.0f * d, 27.2f, "Length RR Interval(seconds)");
    for (int i = 1; i <= 12; ++i) {
        const float x = static_cast<float>(i) * d;
        PlainLine(pm, x, 26.5f, x, 26.7f);
        TextAtCm(pm, x - 0.2f, 26.8f, StrFormat("%1.1f", 0.2 * i));
    }
    TextAtCm(pm, 0.2f, 14.9f, "Number of Intervals");
    ValueLabelColumn counts; // filled from the top line down
    for (int j = 14; j >= 0; --j) {
        const float y = 25.78f - 0.72f * static_cast<float>(j);
        pm.DrawLine(d, y, 19.7f, y, true);
        DrawValueLabel(pm, counts, 0.2f, y, StrFormat("%5d", 1000 * (j + 1)));
    }
    for (int b = 0; b < kTableBins; ++b) {
        const int n = bins[b];
        if (n == 0)
            continue;
        const float x = 0.1f * static_cast<float>(b) * d;
        // A bar taller than the box stops at its top edge.
        const float top = std::max(14.7f, 26.5f - static_cast<float>(n) * 0.72f / 1000.0f);
        Bar(pm, x, top, x + 0.1f, 26.5f);
    }
}

void CHeartRateVariabilityReport::PrintHrvDistributionPage(CPrintManager& pm, const PrintSources& sources)
{
    CanvasStateGuard keep(pm.DC());
    DrawFurniture(pm, 1);
    pm.DC().SelectPen(Pen{PenStyle::Solid, 1, CPrintManager::kBlack});
    const HrvFonts fonts = FontsOf(pm);
    Title(pm, fonts, 6.0f, 1.8f, "RR Interval Distribution Table");
    const Histogram bins = AllBeatsHistogram(sources);
    DrawDistributionTable(pm, bins.data());
    Title(pm, fonts, 6.0f, 14.1f, "RR Interval Distribution Histogram");
    DrawDistributionHistogram(pm, bins.data());
}

// ---- Page 2 -----------------------------------------------------------------

void CHeartRateVariabilityReport::PrintHrvIndicesPage(CPrintManager& pm, const PrintSources& sources)
{
    CanvasStateGuard keep(pm.DC());
    DrawFurniture(pm, 2);
    pm.DC().SelectPen(Pen{PenStyle::Solid, 1, CPrintManager::kBlack});
    const HrvFonts fonts = FontsOf(pm);
    Title(pm, fonts, 6.0f, 2.0f, "HEART RATE VARIABILITY INDICES");
    // The box holds the 24-hour row too, under a rule of its own, as the
    // screen shows it.
    LinedBox(pm, 0.4f, 3.5f, 19.3f, 17.3f);
    PlainLine(pm, 0.4f, 16.55f, 19.3f, 16.55f);
    // Each caption over its own column: spaced out with blanks, as one line,
    // they stand over the columns only in the face they were spaced for.
    TextAtCm(pm, 0.5f, 3.6f, "TIME");
    TextAtCm(pm, 0.5f, 4.0f, "ENDING");
    for (std::size_t c = 0; c < kIndexCaptions.size(); ++c) {
        TextAtCm(pm, kIndexCaptions[c].x, 3.6f, kIndexCaptions[c].line1);
        if (*kIndexCaptions[c].line2)
            TextAtCm(pm, kIndexCaptions[c].x, 4.0f, kIndexCaptions[c].line2);
    }
    const HourlyIndices t = FetchIndices(sources);
    for (int h = 0; h < kHours; ++h) {
        const float y = 4.5f + 0.5f * static_cast<float>(h);
        // Each row is labelled with the clock time at which its hour ends, as
        // the caption says and as the Arrhythmia Summary labels the same hour.
        TextAtCm(pm, 0.5f, y, PrintedClock(ClockAt(sources.document, HourStart(h + 1))));
        for (std::size_t c = 0; c < 6; ++c)
            TextAtCm(pm, kIndexCaptions[c].x, y, StrFormat("%4d", t.columns[c][static_cast<std::size_t>(h)]));
    }
    const float y = 4.5f + 24 * 0.5f + 0.2f;
    TextAtCm(pm, 0.5f, y, "24Hours");
    for (std::size_t c = 0; c < kIndexCaptions.size(); ++c)
        TextAtCm(pm, kIndexCaptions[c].x, y, StrFormat("%4d", t.day[c]));
}

// ---- Page 3 -----------------------------------------------------------------

void CHeartRateVariabilityReport::DrawPoincareGraph(CPrintManager& pm, const PrintSources& sources)
{
    // Origin (1.4, 12.5) is 0 ms on both axes; 1 cm stands for 200 ms.
    const RrScatterAxis across{1.4f, 1.0f, 1.0f};
    const RrScatterAxis up{12.5f, 1.0f, -1.0f};
    PlainLine(pm, 1.4f, 3.5f, 1.4f, 12.5f);
    PlainLine(pm, 1.4f, 12.5f, 10.4f, 12.5f);
    PlainLine(pm, 1.4f, 12.5f, 10.4f, 3.5f);
    for (int i = 1; i <= 9; ++i) {
        const float x = across.At(200 * i);
        PlainLine(pm, x, 12.5f, x, 12.6f);
        TextAtCm(pm, x - 0.2f, 12.7f, StrFormat("%d", 200 * i));
    }
    TextAtCm(pm, 11.4f, 12.6f, "RRn");
    TextAtCm(pm, 0.9f, 3.0f, "RRn+1");
    ValueLabelColumn intervals;
    for (int j = 1; j <= 9; ++j) {
        const float y = up.At(2000 - 200 * j);
        PlainLine(pm, 1.3f, y, 1.4f, y);
        DrawValueLabel(pm, intervals, 0.4f, y, StrFormat("%4d", 2000 - 200 * j));
    }
    if (!sources.beatList)
        return;
    const std::size_t room = static_cast<std::size_t>(std::max(1, sources.beatList->GetCount()));
    std::vector<int> first(room);
    std::vector<int> second(room);
    const int pairs =
        std::clamp(sources.beatList->GetAllNNPairs(first.data(), second.data()), 0, static_cast<int>(room));
    const int dotW = pm.CmToPixelsX(0.08f);
    const int dotH = pm.CmToPixelsY(0.08f);
    Canvas& dc = pm.DC();
    for (int i : LastOfEachPair(first, second, pairs)) {
        const float x = across.At(first[static_cast<std::size_t>(i)]);
        const float y = up.At(second[static_cast<std::size_t>(i)]);
        dc.RoundRect(pm.CmToPixelsX(x), pm.CmToPixelsY(y), pm.CmToPixelsX(x + 0.08f),
                     pm.CmToPixelsY(y + 0.08f), dotW, dotH);
    }
}

void CHeartRateVariabilityReport::DrawHistogramBoxes(CPrintManager& pm)
{
    struct Box {
        float top;
        float axisTop;
        float base;
        const char* caption;
    };
    const Box boxes[2] = {{14.0f, 14.5f, 20.0f, "All beats RR histogram"},
                          {20.8f, 21.3f, 26.8f, "Normal RR histogram"}};
    for (const Box& b : boxes) {
        LinedBox(pm, 0.4f, b.top, 19.2f, b.base);
        pm.DrawLine(1.6f, b.axisTop, 1.6f, b.base, false);
        pm.DrawLine(1.6f, b.axisTop, 19.2f, b.axisTop, false);
        TextAtCm(pm, 7.4f, b.top + 0.1f, b.caption);
        // 40 steps of 100 ms across.
        const float s = (19.2f - 1.6f) / 40.0f;
        for (int k = 1; k <= 40; ++k) {
            const float x = 1.6f + static_cast<float>(k) * s;
            PlainLine(pm, x, b.base, x, b.base + 0.1f);
            if (k % 5 == 0 && 100 * k < 4000) {
                PlainLine(pm, x, b.base, x, b.base + 0.2f);
                TextAtCm(pm, x - 0.2f, b.base + 0.2f, StrFormat("%d", 100 * k));
            }
        }
        TextAtCm(pm, 18.0f, b.base + 0.2f, "msecs");
        // Ten divisions up of 2,500 intervals each.
        const float u = (b.base - b.axisTop) / 10.0f;
        ValueLabelColumn counts;
        for (int j = 1; j <= 9; ++j) {
            const float y = b.axisTop + u * static_cast<float>(j);
            pm.DrawLine(1.4f, y, 19.2f, y, true);
            DrawValueLabel(pm, counts, 0.5f, y, StrFormat("%5d", 25000 - 2500 * j));
        }
        TextAtCm(pm, 0.5f, b.top + 0.1f, "No of");
        TextAtCm(pm, 0.6f, b.axisTop, "Int");
    }
}

void CHeartRateVariabilityReport::DrawHistogramBars(CPrintManager& pm, const int* bins, float top, float base)
{
    for (int b = 0; b < kHistogramBins; ++b) {
        const int n = bins[b];
        if (n == 0)
            continue;
        // Just left of the tick of the bin's lower bound, clipped at the box's top edge.
        const float x = 1.5f + 20.0f * static_cast<float>(b) * 0.44f / 100.0f;
        const float y = std::max(top, base - static_cast<float>(n) * 0.55f / 2500.0f);
        Bar(pm, x, y, x + 0.1f, base);
    }
}

void CHeartRateVariabilityReport::PrintHrvPoincarePage(CPrintManager& pm, const PrintSources& sources)
{
    CanvasStateGuard keep(pm.DC());
    DrawFurniture(pm, 3);
    pm.DC().SelectPen(Pen{PenStyle::Solid, 1, CPrintManager::kBlack});
    const HrvFonts fonts = FontsOf(pm);
    Title(pm, fonts, 1.4f, 2.5f, "PoinCare Graph");
    DrawPoincareGraph(pm, sources);
    Title(pm, fonts, 7.3f, 13.5f, "RR Distribution Histograms");
    DrawHistogramBoxes(pm);
    const Histogram all = AllBeatsHistogram(sources);
    DrawHistogramBars(pm, all.data(), 14.0f, 20.0f);
    const Histogram normal = NormalBeatsHistogram(sources);
    DrawHistogramBars(pm, normal.data(), 20.8f, 26.8f);
}
