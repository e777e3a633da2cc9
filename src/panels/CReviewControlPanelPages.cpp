// What the review panel draws: the trend page on show with the summary
// boxes, or the heart-rate-variability page on show over the whole screen.
#include "panels/CReviewControlPanel.h"

#include <QScreen>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/Globals.h"
#include "data/RecordingUnits.h"
#include "display/CDisplayManager.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "platform/qt/PaneHost.h"

namespace {

// Length of the minute series handed to the trend pages, one entry per minute of the day.
constexpr int kMinutes = kMinutesPerDay;
constexpr int kHours = 24;
constexpr int kDemoPane = 3;

// Type numbers as CArrhythmia counts them, so they must not be renumbered here. The gaps are types
// these trend pages do not ask for.
enum ArrhythmiaType {
    kBigeminy = 1,
    kTrigeminy = 2,
    kIsolatedVe = 3,
    kVTach = 5,
    kSve = 7,
    kSveTach = 9,
    kBradycardia = 10,
    kTachycardia = 11,
};

using MinuteCounts = std::vector<std::uint8_t>;

// One byte per minute, all zero without an arrhythmia table. Callers pass data() of the returned
// temporary straight to a drawing call; that is valid because the temporary lives until the call
// has returned.
MinuteCounts CountsOf(int type)
{
    MinuteCounts counts(kMinutes, 0);
    if (g_pArrhythmia)
        g_pArrhythmia->GetMinuteCounts(type, counts.data(), g_pDataManager);
    return counts;
}

// Parallel arrays: period i runs from starts[i] to ends[i], and only the first count entries hold
// data. Both are sized to the document's maximum before GetNoisyPeriods fills them.
struct NoisyPeriods {
    std::vector<int> starts = std::vector<int>(COndrimaDoc::kMaxNoisyPeriods, 0);
    std::vector<int> ends = std::vector<int>(COndrimaDoc::kMaxNoisyPeriods, 0);
    int count = 0;
};

} // namespace

// Collects the series of one page afresh from the recording and the arrhythmia table on each call,
// so edited data appears after a plain redraw. Any page number other than 1 or 2 draws the ST
// page.
void CReviewControlPanel::DrawTrendPage()
{
    CDisplayManager* dm = g_pDisplayManager;
    COndrimaDoc* doc = GetDocument();
    if (!dm || !doc || IsDestroyed())
        return;
    NoisyPeriods noisy;
    noisy.count = doc->GetNoisyPeriods(noisy.starts.data(), noisy.ends.data(), nullptr);
    const bool all24 = m_nAll24Hours != 0;
    const int startHour = m_nTrendStartHour;
    const CDateTime& start = *doc->GetStartTime();
    switch (m_pages.TrendPage()) {
    case 1: {
        MinuteCounts hr(kMinutes, 0);
        if (g_pDataManager) {
            g_pDataManager->TrendQueries().GetMinuteHrSeries(hr.data());
            // The minutes after the recording's last whole one have no heart rate, not 0 bpm.
            const int recorded = std::clamp(g_pDataManager->GetRecordCount() / 10, 0, kMinutes);
            // Integer division drops a part minute: 1234 records give 123 whole minutes, so
            // entries from 123 on are marked as having no heart rate.
            std::fill(hr.begin() + recorded, hr.end(), CDataManager::kNoHeartRate);
        }
        dm->DrawHeartRateTrendPage(startHour, all24, hr.data(), CountsOf(kIsolatedVe).data(),
                                   CountsOf(kVTach).data(), CountsOf(kSve).data(), noisy.starts.data(),
                                   noisy.ends.data(), noisy.count, start);
        break;
    }
    case 2:
        dm->DrawArrhythmiaTrendPage(startHour, all24, CountsOf(kBigeminy).data(), CountsOf(kTrigeminy).data(),
                                    CountsOf(kBradycardia).data(), CountsOf(kTachycardia).data(),
                                    noisy.starts.data(), noisy.ends.data(), noisy.count, start);
        break;
    default: {
        // One series per ST channel. The vectors own the values and rows only points into them, so
        // st must outlive the drawing call. Without a recording the levels stay 0.
        std::array<std::vector<float>, 3> st;
        float* rows[3];
        for (int c = 0; c < 3; ++c) {
            st[static_cast<std::size_t>(c)].assign(kMinutes, 0.0f);
            rows[c] = st[static_cast<std::size_t>(c)].data();
        }
        if (g_pDataManager)
            g_pDataManager->TrendQueries().GetMinuteStSeries(rows);
        const float* const levels[3] = {rows[0], rows[1], rows[2]};
        dm->DrawSvTachAndStTrendPage(startHour, all24, levels, CountsOf(kSveTach).data(), noisy.starts.data(),
                                     noisy.ends.data(), noisy.count, start);
        break;
    }
    }
    // Comes after the page so that the page is not painted over the mark.
    if (doc->IsDemoRecording())
        dm->DrawDemoMark(kDemoPane);
    UpdatePageButtons();
}

// Fills the summary boxes one after another. All of them share h and m, so each time must be
// found, turned into clock time and drawn before the next search overwrites it.
void CReviewControlPanel::DrawStandardEventSummary()
{
    CDisplayManager* dm = g_pDisplayManager;
    CDataManager* recording = g_pDataManager;
    if (!dm || !recording || IsDestroyed())
        return;
    int h = 0;
    int m = 0;
    std::uint8_t rate = 0;
    const CTrendQueries trend = recording->TrendQueries();
    trend.FindMaxHr(rate, h, m);
    // The trend searches give elapsed time, which is changed in place to clock time for the box.
    trend.ToClockTime(&h, &m);
    dm->DrawMaxHeartRateBox(rate, h, m);
    trend.FindMinHr(rate, h, m);
    trend.ToClockTime(&h, &m);
    dm->DrawMinHeartRateBox(rate, h, m);

    // Without an arrhythmia table the pause and run boxes are not drawn, while the heart rate and
    // ST boxes still are.
    if (const CArrhythmia* events = g_pArrhythmia) {
        int position = 0;
        const float pause = events->GetLongestPause(position);
        // The arrhythmia table gives sample positions, so these times go through ClockOfSample
        // rather than ToClockTime.
        ClockOfSample(position, h, m);
        dm->DrawLongestPauseBox(pause, h, m);
        float vtach = 0.0f;
        float sveTach = 0.0f;
        int vtachStart = 0;
        int sveTachStart = 0;
        events->GetLongestRuns(vtach, sveTach, vtachStart, sveTachStart);
        ClockOfSample(vtachStart, h, m);
        dm->DrawLongestVTachBox(vtach, h, m);
        ClockOfSample(sveTachStart, h, m);
        dm->DrawLongestSvTachBox(sveTach, h, m);
    }

    int channel = 0;
    float level = 0.0f;
    // This query already answers in clock time, unlike the elapsed form EditStMedian uses, so no
    // conversion follows. Channels count from 0 and are shown from 1.
    recording->FindMaxPositiveStClock(&channel, &h, &m, &level);
    dm->DrawMaxPositiveStBox(level, h, m, channel + 1);
    // Cleared so that the positive result cannot carry over into the negative box.
    channel = 0;
    level = 0.0f;
    recording->FindMaxNegativeStClock(&channel, &h, &m, &level);
    dm->DrawMaxNegativeStBox(level, h, m, channel + 1);
    const int episode = recording->StQueries().FindLongestStEpisode(h, m);
    trend.ToClockTime(&h, &m);
    dm->DrawLongestStEpisodeBox(episode, h, m);
}

PaneHost& CReviewControlPanel::HrvCanvasHost()
{
    QWidget* view = parentWidget();
    // Made on first use as a child of the panel's parent, because a child of the panel would be
    // clipped to it. Later calls only fit it to the parent's present size.
    if (!m_pHrvSurface)
        m_pHrvSurface = new PaneHost(view, view ? view->rect() : QRect(0, 0, 1, 1));
    else if (view && m_pHrvSurface->geometry() != view->rect())
        m_pHrvSurface->setGeometry(view->rect());
    // Over the panes, under the panel.
    m_pHrvSurface->show();
    // Raising puts a widget above its siblings, so the panel must go second or its buttons would
    // lie under the surface.
    m_pHrvSurface->raise();
    raise();
    return *m_pHrvSurface;
}

void CReviewControlPanel::DrawHrvReport()
{
    CDisplayManager* dm = g_pDisplayManager;
    if (!dm || IsDestroyed())
        return;
    // Places and shows the surface at the view's size before the canvas on it is opened.
    PaneHost& host = HrvCanvasHost();
    std::unique_ptr<Canvas> dc = host.OpenCanvas();
    // The pages are scaled by the screen's physical size, as the device of a window reports it.
    if (const QScreen* screen = host.screen()) {
        const QSizeF mm = screen->physicalSize();
        // A screen may report no physical size; the canvas then keeps the size it has.
        if (mm.width() >= 1.0 && mm.height() >= 1.0)
            dc->SetSizeMm(static_cast<int>(mm.width()), static_cast<int>(mm.height()));
    }
    const CBeatList* beats = g_pBeatList;
    const CDataManager* recording = g_pDataManager;
    // Stays all zero without a beat list, and the page is drawn from the zeros.
    std::vector<int> histogram(200, 0);
    switch (m_pages.HrvPage()) {
    case 1:
    case 2:
        // Pages 1 and 2 show the same histogram, first as a table and then as a graph.
        if (beats)
            beats->GetRRHistogram(histogram.data());
        if (m_pages.HrvPage() == 1)
            dm->DrawRrDistributionTable(*dc, histogram.data());
        else
            dm->DrawRrHistogram(*dc, histogram.data());
        break;
    case 3: {
        // Six rows of 24 hours: mean RR, SDNN, ratio, RMSSD, NN50 and beat counts. The row numbers
        // must match the argument order of DrawHrvIndicesTable. What cannot be read stays 0.
        std::array<std::array<int, kHours>, 6> hourly{};
        std::array<int, 8> day{};
        if (recording) {
            recording->GetHourlyMeanRr(hourly[0].data());
            recording->GetHourlySdnn(hourly[1].data());
            recording->GetHourlyRatio(hourly[2].data());
            recording->GetHourlyRmssd(hourly[3].data());
            recording->GetHourlyNn50(hourly[4].data());
            recording->GetHrvDayRow(day.data());
        }
        if (beats)
            beats->GetHourlyCounts(hourly[5].data());
        dm->DrawHrvIndicesTable(*dc, hourly[0].data(), hourly[1].data(), hourly[2].data(), hourly[3].data(),
                                hourly[4].data(), hourly[5].data(), day.data(),
                                GetDocument() ? *GetDocument()->GetStartTime() : CDateTime());
        break;
    }
    default: {
        const int n = beats ? beats->GetCount() : 0;
        // One slot per beat, and at least one so that data() points to real storage when there are
        // no beats.
        std::vector<int> first(static_cast<std::size_t>(std::max(n, 1)), 0);
        std::vector<int> second(first.size(), 0);
        const int pairs = beats ? beats->GetAllNNPairs(first.data(), second.data()) : 0;
        // This page takes the histogram of normal RR intervals, not the one that pages 1 and 2
        // use.
        if (beats)
            beats->GetNormalRRHistogram(histogram.data());
        dm->DrawPoincareGraph(*dc, pairs, first.data(), second.data(), histogram.data());
        break;
    }
    }
    UpdatePageButtons();
}
