/*
 * Places text, picks the ECG background, and finds and draws event marks for the report pages.
 * Text positions go through CPrintManager, which turns centimetres into device pixels before the
 * canvas sees them. EventMarksIn returns the sorted list that DrawEventMarkBars relies on, and
 * NoDataFrames returns flags that fit its noData argument. These line up with the samples only
 * when all use the same firstSample and count.
 */
#include "printing/ReportText.h"

#include <algorithm>

#include "data/CDataManager.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/RecordingUnits.h"
#include "platform/Numbers.h"
#include "printing/CPrintManager.h"
#include "printing/PrintedTrace.h"

void TextAtCm(CPrintManager& pm, float xCm, float yCm, const std::string& text)
{
    pm.DC().TextOut(pm.CmToPixelsX(xCm), pm.CmToPixelsY(yCm), text);
}

int TextInsideFrameCm(CPrintManager& pm, float xCm, float yCm, const std::string& text)
{
    // A millimetre clear of the frame's right edge.
    const int right = pm.CmToPixelsX(CPrintManager::kFrameRight - 0.1f);
    // The right limit is applied first and 0 last, so a text wider than that limit starts at x 0
    // and runs past it. With right at 1000 and a text 300 wide, an x of 800 becomes 700.
    const int x = std::max(std::min(pm.CmToPixelsX(xCm), right - pm.DC().TextExtent(text).cx), 0);
    pm.DC().TextOut(x, pm.CmToPixelsY(yCm), text);
    return x;
}

std::string WithColons(std::string text)
{
    std::replace(text.begin(), text.end(), '-', ':');
    return text;
}

CDateTime ClockAt(const COndrimaDoc* doc, SamplePosition position)
{
    if (!doc || !doc->GetStartTime())
        return CDateTime(0, 0, 0, 0, 0, 0, 0);
    return ClockAt(*doc->GetStartTime(), position);
}

std::string HeartRateText(int heartRate)
{
    if (heartRate == CDataManager::kNoHeartRate)
        return "HR ( -- )";
    return heartRate != 0 ? StrFormat("HR ( %d )", heartRate) : std::string("HR (Noise)");
}

void DrawEcgBackground(CPrintManager& pm, float x0, float y0, float x1, float y1)
{
    switch (pm.GetGridStyle()) {
    case 0:
        pm.DrawDottedGrid(x0, y0, x1, y1);
        break;
    case 1:
        pm.DrawGraphPaper(x0, y0, x1, y1);
        break;
    default:
        break;
    }
}

std::vector<int> EventMarksIn(const COndrimaDoc* doc, int firstSample, int count)
{
    std::vector<int> marks;
    if (!doc || count <= 0)
        return marks;
    // GetEventMarks is given no buffer size, so the buffer holds the maximum, and the clamp keeps
    // the loop inside it.
    std::vector<int> all(COndrimaDoc::kMaxEventMarks);
    const int n = std::clamp(doc->GetEventMarks(all.data()), 0, COndrimaDoc::kMaxEventMarks);
    for (int i = 0; i < n; ++i) {
        const int s = all[static_cast<std::size_t>(i)];
        // Comparing the difference avoids the sum firstSample + count, which could overflow. For
        // 1000 and 500, marks 1000 to 1499 stay.
        if (s >= firstSample && s - firstSample < count)
            marks.push_back(s);
    }
    std::sort(marks.begin(), marks.end());
    return marks;
}

void DrawEventMarkBars(Canvas& dc, const PrintedTrace& trace, const std::uint8_t* samples, int count,
                       int firstSample, int x0, int baseline, const std::vector<int>& marks, const Pen& pen,
                       const std::uint8_t* noData)
{
    constexpr int kReach = 140;
    const Pen previous = dc.SelectPen(pen);
    // The search needs ascending marks. It skips those before firstSample, so j is never negative,
    // and the loop condition keeps it below count.
    for (auto m = std::lower_bound(marks.begin(), marks.end(), firstSample);
         m != marks.end() && *m - firstSample < count; ++m) {
        const int j = *m - firstSample;
        CanvasPoint p = trace.PointOf(j, samples[j], x0, baseline);
        p.y = noData && noData[j] ? baseline : trace.HeldY(p.y);
        dc.MoveTo(p.x, p.y - kReach);
        dc.LineTo(p.x, p.y + kReach);
    }
    dc.SelectPen(previous);
}

std::vector<std::uint8_t> Padded(const std::vector<std::uint8_t>& given, int count, std::uint8_t fill)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(count, 0)), fill);
    std::copy_n(given.begin(), std::min(given.size(), out.size()), out.begin());
    return out;
}

std::vector<std::uint8_t> NoDataFrames(CDataManager* data, int firstSample, int count)
{
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(std::max(count, 0)), 0);
    if (!data || count <= 0)
        return flags;
    // Three bytes a frame, starting at 0: a frame that ReadFrames leaves untouched is not 255 on
    // all channels and stays unflagged.
    std::vector<std::uint8_t> frames(3 * flags.size());
    data->ReadFrames(firstSample, frames);
    for (std::size_t i = 0; i < flags.size(); ++i)
        flags[i] = CDataManager::IsNoDataFrame(&frames[3 * i]) ? 1 : 0;
    return flags;
}
