/*
 * Draws the ST analysis report: a reference beat for each of three channels, a table of ischemic
 * episodes and three day-long ST trends. PrintStAnalysisPage saves the canvas state, draws the
 * page furniture, selects the page's pen and font and then draws the parts from top to bottom.
 * Later parts rely on that pen and font, so a part that selects its own must put the old one back.
 * Positions are in centimetres and are converted to pixels by the print manager. With no data
 * manager the layout is still printed, with dashes, zeros and flat curves.
 */
#include "printing/CStAnalysisReportPage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/RecordingUnits.h"
#include "display/ValueLabelColumn.h"
#include "platform/Numbers.h"
#include "platform/qt/CanvasStateGuard.h"
#include "printing/CPrintManager.h"
#include "printing/PrintedClock.h"
#include "printing/PrintedDayTrend.h"
#include "printing/PrintedTrace.h"
#include "printing/ReportType.h"

namespace {

// Means that there is no point: ReferenceBeatOf fills it in when there is no data manager, the
// texts print dashes for it and no mark is drawn.
constexpr std::uint8_t kUnknownPoint = 255;
const char* const kChannelNames[3] = {"Ch 1", "Ch 2", "Ch 3"};

// Reference beats.
constexpr float kBeatsTop = 2.2f, kBeatsBottom = 9.7f;
constexpr float kBeatBaseline = 5.3f;
// Below the captions of a reference beat, above its figures.
constexpr float kBeatClipTop = 3.45f, kBeatClipBottom = 7.75f;
constexpr float kBeatWidth = 2.0f;
constexpr int kMarkHalfHeight = 50; // device units either side of the trace

// Episode table.
constexpr float kTableTop = 10.2f, kTableBottom = 14.4f;
// The column lines in DrawEpisodeTable follow this step from 1.4 cm: 1.4 + 4 * 3.65 = 16.0, the
// left edge of the fifth group. If one changes, the other has to follow.
constexpr float kGroupStep = 3.65f;
constexpr float kBandStep = 0.9f;
constexpr int kBands = 3;
constexpr int kGroups = 5;

// Trends.
constexpr float kTrendLeft = 1.5f, kTrendRight = 19.7f;
// Narrower than the 18.2 cm box: 24 hours over 18 cm makes 4 hours exactly 3 cm, the step of the
// vertical lines and the time labels.
constexpr float kTrendWidth = 18.0f;
constexpr float kTrendHeight = 3.8f;
// The 0.8 cm between level lines in DrawTrendFrame is 2 mm at this scale, so the two must change
// together.
constexpr float kCmPerMm = 0.4f;

// Tops fall at 15.8, 19.8 and 23.8 cm; with boxes 3.8 cm high, 0.2 cm stays free between channels.
float TrendTop(int channel)
{
    return 15.8f + 4.0f * static_cast<float>(channel);
}

} // namespace

void CStAnalysisReportPage::PaintPage(CPrintManager& pm, const PrintSources& sources, const ReportPage&)
{
    PrintStAnalysisPage(pm, sources);
}

void CStAnalysisReportPage::PrintStAnalysisPage(CPrintManager& pm, const PrintSources& sources)
{
    // 7. The font and pen of the page go again with the guard.
    CanvasStateGuard keep(pm.DC());
    DrawFurniture(pm);
    // 2. One font and a 2-unit black pen for the whole page.
    pm.DC().SelectPen(Pen{PenStyle::Solid, 2, CPrintManager::kBlack});
    pm.DC().SelectFont(pm.CreatePrintFont(6));
    DrawReferenceBeats(pm, sources);
    DrawEpisodeTable(pm, sources.dataManager);
    DrawTrends(pm, sources);
}

void CStAnalysisReportPage::DrawFurniture(CPrintManager& pm)
{
    // A box round the header band only; this page has no full-page frame.
    pm.DrawPageFurniture(
        {.reportType = kReportStAnalysis, .frame = CPrintManager::PageFurniture::Frame::kHeaderBox});
}

// ---- 3. Reference beats ----------------------------------------------------

CStAnalysisReportPage::ReferenceBeat CStAnalysisReportPage::ReferenceBeatOf(const PrintSources& sources)
{
    // Without a document the range stays 0 to 0 and the beat has no samples.
    ReferenceBeat beat;
    int start = 0;
    int end = 0;
    if (sources.document)
        sources.document->GetAnalysisRange(start, end);
    // No window is longer than a recording; a damaged range reads no further.
    const long long length = std::llabs(static_cast<long long>(end) - start);
    // The range may come reversed: 500 to 300 gives start 300 and length 200. The subtraction is
    // done in long long so that far-apart ints cannot overflow, and the cap on the length makes
    // the cast back to int fit.
    beat.start = std::min(start, end);
    beat.length = static_cast<int>(std::min<long long>(length, TestDocumentData::kMaxSamples));
    if (!sources.dataManager) {
        beat.e = beat.j = beat.postJ = beat.postJOffsetMs = kUnknownPoint;
        return beat;
    }
    const int record = std::max(0, RecordOf(SamplePosition(start)));
    const CTrendQueries trend = sources.dataManager->TrendQueries();
    beat.e = trend.GetEPoint(record);
    beat.j = trend.GetJPoint(record);
    beat.postJ = trend.GetPostJPoint(record);
    beat.postJOffsetMs = trend.GetPostJOffsetMs(record);
    return beat;
}

// Works out the level from two samples, the one at postJ against the one at e. An empty beat makes
// both points unknown, so the dashes are returned before the vector is indexed.
std::string CStAnalysisReportPage::BasalStText(const std::vector<std::uint8_t>& beat, int e, int postJ)
{
    const int n = static_cast<int>(beat.size());
    // 255 is the point of a noisy record, never a sample of the beat.
    auto known = [n](int index) { return index >= 0 && index < n && index != kUnknownPoint; };
    if (!known(e) || !known(postJ))
        return "Basal ST Level : -- mm";
    const float mm = StLevelMm(beat[static_cast<std::size_t>(postJ)], beat[static_cast<std::size_t>(e)]);
    return StrFormat("Basal ST Level : %2.2f mm", static_cast<double>(mm));
}

// An offset of 0 is a real one and prints as "at 0 ms Post J"; negative values and 255 print
// dashes.
std::string CStAnalysisReportPage::PostJOffsetText(int offsetMs)
{
    if (offsetMs < 0 || offsetMs == kUnknownPoint)
        return "at -- ms Post J";
    return StrFormat("at %d ms Post J", offsetMs);
}

void CStAnalysisReportPage::DrawReferenceBeats(CPrintManager& pm, const PrintSources& sources)
{
    pm.DrawBox(CPrintManager::kFrameLeft, kBeatsTop, CPrintManager::kFrameRight, kBeatsBottom, false);
    pm.DrawDottedGrid(CPrintManager::kFrameLeft, kBeatsTop, CPrintManager::kFrameRight, kBeatsBottom);
    Canvas& dc = pm.DC();
    dc.TextOut(pm.CmToPixelsX(14.0f), pm.CmToPixelsY(9.25f), "10 mm/mV,       25 mm/sec");
    const ReferenceBeat beat = ReferenceBeatOf(sources);
    for (int c = 0; c < 3; ++c)
        DrawReferenceBeat(pm, sources.dataManager, beat, c);
}

void CStAnalysisReportPage::DrawReferenceBeat(CPrintManager& pm, CDataManager* data,
                                              const ReferenceBeat& beat, int channel)
{
    Canvas& dc = pm.DC();
    const float left = 2.0f + 6.0f * static_cast<float>(channel);
    dc.TextOut(pm.CmToPixelsX(left), pm.CmToPixelsY(2.7f), kChannelNames[channel]);
    dc.TextOut(pm.CmToPixelsX(left), pm.CmToPixelsY(3.05f), "ST Reference Beat");

    // Filled with kSampleBaseline first, so a sample that ReadSamples leaves unwritten lies on the
    // baseline. Without a data manager the vector is empty and no read is made.
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(data ? beat.length : 0), kSampleBaseline);
    if (!samples.empty())
        data->ReadSamples(beat.start, channel, samples);
    // Every beat is drawn 2.0 cm wide, whatever its length.
    pm.SetSampleCount(static_cast<int>(samples.size()));
    PrintedTrace trace(dc, pm.BuildXTable(kBeatWidth), pm.BuildAmplitudeTable());
    const int x0 = pm.CmToPixelsX(left);
    const int baseline = pm.CmToPixelsY(kBeatBaseline);
    // The page's pen is kept and put back after the marks, because DrawTrends draws its curves
    // with the pen it finds selected.
    const Pen page = dc.SelectPen(pm.NormalTracePen());
    // The beat keeps to its own part of the box: its channel's column, between
    // its captions and its figures.
    const float column = 6.0f * static_cast<float>(channel);
    // The columns run 0 to 6, 6 to 12 and 12 to 18 cm, the last cut at the frame's right edge if
    // that comes sooner. The beat itself starts 2 cm into its column.
    trace.SetClip({pm.CmToPixelsX(column), pm.CmToPixelsY(kBeatClipTop),
                   pm.CmToPixelsX(std::min(column + 6.0f, CPrintManager::kFrameRight)),
                   pm.CmToPixelsY(kBeatClipBottom)});
    trace.Draw(samples.data(), static_cast<int>(samples.size()), x0, baseline);
    // Marks the three points with upright lines in the trace's pen, centred on the height HeldY
    // gives. A point that is negative, unknown or beyond the drawable samples gets no mark.
    for (int index : {beat.e, beat.j, beat.postJ}) {
        if (index < 0 || index == kUnknownPoint || index >= trace.Drawable(static_cast<int>(samples.size())))
            continue;
        const CanvasPoint p = trace.PointOf(index, samples[static_cast<std::size_t>(index)], x0, baseline);
        const int y = trace.HeldY(p.y);
        dc.MoveTo(p.x, y + kMarkHalfHeight);
        dc.LineTo(p.x, y - kMarkHalfHeight);
    }
    dc.SelectPen(page);
    dc.TextOut(x0, pm.CmToPixelsY(7.8f), BasalStText(samples, beat.e, beat.postJ));
    dc.TextOut(x0, pm.CmToPixelsY(8.15f), PostJOffsetText(beat.postJOffsetMs));
}

// ---- 4. Episode table ------------------------------------------------------

void CStAnalysisReportPage::DrawEpisodeTable(CPrintManager& pm, const CDataManager* data)
{
    pm.DrawBox(CPrintManager::kFrameLeft, kTableTop, CPrintManager::kFrameRight, kTableBottom, false);
    pm.DrawLine(1.4f, 11.0f, CPrintManager::kFrameRight, 11.0f, false);
    for (float x : {1.4f, 5.05f, 8.7f, 12.35f, 16.0f})
        pm.DrawLine(x, kTableTop, x, kTableBottom, false);

    Canvas& dc = pm.DC();
    auto text = [&](float x, float y, const std::string& s) {
        dc.TextOut(pm.CmToPixelsX(x), pm.CmToPixelsY(y), s);
    };
    struct Title {
        float x;
        const char* first;
        const char* second;
    };
    static const Title kTitles[kGroups] = {{2.0f, "Total Ischemic", "Time (mins)"},
                                           {6.2f, "Number Of", "Episodes"},
                                           {9.8f, "1-2 min", "Episodes"},
                                           {13.45f, "2-5 min", "Episodes"},
                                           {17.1f, "5+ min", "Episodes"}};
    for (const Title& t : kTitles) {
        text(t.x, 10.3f, t.first);
        text(t.x, 10.65f, t.second);
    }
    text(0.1f, 11.2f, "Severity");
    text(0.1f, 11.55f, "in mm");
    // The four headings of a group are 0.9 cm apart, like the figures below them; DrawEpisodeRow
    // starts its figures at 1.6 cm, 0.1 cm to the right of the headings.
    for (int g = 0; g < kGroups; ++g) {
        const float dx = kGroupStep * static_cast<float>(g);
        text(1.5f + dx, 11.2f, "1.0-");
        text(1.5f + dx, 11.55f, "1.9");
        text(2.4f + dx, 11.2f, "2.0-");
        text(2.4f + dx, 11.55f, "2.9");
        text(3.3f + dx, 11.2f, "3.0+");
        text(4.2f + dx, 11.2f, "Total");
    }
    for (int c = 0; c < 3; ++c)
        DrawEpisodeRow(pm, data, c);
}

void CStAnalysisReportPage::DrawEpisodeRow(CPrintManager& pm, const CDataManager* data, int channel)
{
    // Per group (minutes, episodes, 1-2, 2-5, 5+ min) the three bands and their sum.
    int values[kGroups][kBands + 1] = {};
    // The test of data is part of the loop condition, so without data the row prints zeros.
    // CountStBandEpisodes returns the figure for group 1 and fills groups 2 to 4 through its
    // pointers.
    for (int b = 0; b < kBands && data; ++b) {
        const CTrendQueries st = data->StQueries();
        values[0][b] = st.GetStBandMinutes(channel, b);
        values[1][b] = st.CountStBandEpisodes(channel, b, &values[2][b], &values[3][b], &values[4][b]);
    }
    Canvas& dc = pm.DC();
    const int y = pm.CmToPixelsY(12.2f + 0.8f * static_cast<float>(channel));
    dc.TextOut(pm.CmToPixelsX(0.3f), y, kChannelNames[channel]);
    for (int g = 0; g < kGroups; ++g) {
        values[g][kBands] = values[g][0] + values[g][1] + values[g][2];
        for (int b = 0; b <= kBands; ++b) {
            // For group 2 and band 1 this is 1.6 + 7.3 + 0.9 = 9.8 cm. The last index, b = 3, is
            // the sum of the bands.
            const float x = 1.6f + kGroupStep * static_cast<float>(g) + kBandStep * static_cast<float>(b);
            dc.TextOut(pm.CmToPixelsX(x), y, StrFormat("%d", values[g][b]));
        }
    }
}

// ---- 5. ST level trends ----------------------------------------------------

int CStAnalysisReportPage::TrendY(const CPrintManager& pm, float zeroCm, float levelMm)
{
    // NaN and infinity are drawn at zero, not at the clip limit. The sign is split off so that
    // CmToPixelsY gets a length of zero or more, and equal levels lie equally far above and below:
    // 2 mm gives 0.8 cm either way.
    const float v = std::isfinite(levelMm) ? std::clamp(levelMm, -kTrendClipMm, kTrendClipMm) : 0.0f;
    const int zero = pm.CmToPixelsY(zeroCm);
    return v >= 0.0f ? zero - pm.CmToPixelsY(kCmPerMm * v) : zero + pm.CmToPixelsY(kCmPerMm * -v);
}

void CStAnalysisReportPage::DrawTrendFrame(CPrintManager& pm, int channel, float top)
{
    pm.DrawBox(kTrendLeft, top, kTrendRight, top + kTrendHeight, false);
    Canvas& dc = pm.DC();
    auto text = [&](float x, float y, const std::string& s) {
        dc.TextOut(pm.CmToPixelsX(x), pm.CmToPixelsY(y), s);
    };
    text(0.0f, top + 1.4f, "ST Levels");
    text(0.0f, top + 1.9f, kChannelNames[channel]);
    text(0.0f, top + 2.4f, "(mm)");
    static const char* const kLevels[5] = {"4", "2", "0", "-2", "-4"};
    ValueLabelColumn labels;
    // The lines run from top + 0.3 for 4 mm to top + 3.5 for -4 mm; k = 2 falls on top + 1.9, the
    // zero height DrawTrends uses for the curve.
    for (int k = 0; k < 5; ++k) {
        const float y = top + 0.3f + 0.8f * static_cast<float>(k);
        pm.DrawLine(kTrendLeft, y, kTrendRight, y, true);
        DrawValueLabel(pm, labels, 1.15f, y, kLevels[k]);
    }
    for (int k = 1; k <= 5; ++k) {
        const float x = kTrendLeft + 3.0f * static_cast<float>(k);
        pm.DrawLine(x, top, x, top + kTrendHeight, true);
    }
}

void CStAnalysisReportPage::DrawTimeLabels(CPrintManager& pm, const PrintSources& sources, float top)
{
    if (!sources.document || !sources.document->GetStartTime())
        return;
    Canvas& dc = pm.DC();
    // Labels stand at 0, 4, 8, 12, 16 and 20 hours after the start; the 24-hour end has none. The
    // start time is copied afresh each time, so the added hours do not pile up.
    for (int k = 0; k <= 5; ++k) {
        CDateTime t(*sources.document->GetStartTime());
        t.AddHours(4 * k);
        const int x = pm.CmToPixelsX(kTrendLeft + 3.0f * static_cast<float>(k));
        dc.TextOut(x, pm.CmToPixelsY(top - 0.7f), t.FormatDate());
        dc.TextOut(x, pm.CmToPixelsY(top - 0.35f), PrintedClock(t));
    }
}

void CStAnalysisReportPage::DrawTrends(CPrintManager& pm, const PrintSources& sources)
{
    // 5.1 One level a minute; the minutes a short recording lacks stay 0.
    std::vector<float> levels[3];
    // These are raw pointers into the three vectors, so levels must not be resized between here
    // and the query.
    float* series[3];
    for (int c = 0; c < 3; ++c) {
        levels[c].assign(kMinutes, 0.0f);
        series[c] = levels[c].data();
    }
    if (sources.dataManager)
        sources.dataManager->TrendQueries().GetMinuteStSeries(series);

    // 5.2 Twenty-four hours over 18 cm.
    std::array<int, CPrintManager::kMinutesPerDay>& x = pm.MinuteXTable();
    const int width = static_cast<int>(static_cast<float>(pm.HorzRes()) * kTrendWidth / pm.PageWidthCm());
    // x refers to the print manager's own table, so this overwrites what it held. The product
    // comes before the division because m / kMinutes in whole numbers would be 0 for every minute.
    for (int m = 0; m < kMinutes; ++m)
        x[static_cast<std::size_t>(m)] = pm.CmToPixelsX(kTrendLeft) + static_cast<int>(m * width / kMinutes);

    // 5.3 A box per channel, its curve in the page's 2-unit pen.
    std::vector<CanvasPoint> curve(kMinutes + 1);
    for (int c = 0; c < 3; ++c) {
        const float top = TrendTop(c);
        DrawTrendFrame(pm, c, top);
        if (c == 0)
            DrawTimeLabels(pm, sources, top);
        const float zero = top + 1.9f;
        // Index 0 starts the curve at the box's left edge with the level of minute 0, and minute m
        // then sits at index m + 1, hence the extra element in curve.
        curve[0] = {pm.CmToPixelsX(kTrendLeft), TrendY(pm, zero, levels[c][0])};
        for (int m = 0; m < kMinutes; ++m)
            curve[static_cast<std::size_t>(m) + 1] = {
                x[static_cast<std::size_t>(m)], TrendY(pm, zero, levels[c][static_cast<std::size_t>(m)])};
        pm.DC().Polyline(curve.data(), static_cast<int>(curve.size()));
    }
}
