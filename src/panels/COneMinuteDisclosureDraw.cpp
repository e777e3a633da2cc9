// The one-minute panel's DrawPage, step by step.
#include "panels/COneMinuteDisclosure.h"

#include <algorithm>
#include <array>
#include <span>

#include <QComboBox>
#include <QLineEdit>
#include <QPaintEvent>

#include "data/CArrhythmia.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/CSettings.h"
#include "data/RecordingUnits.h"
#include "display/CDisplayManager.h"
#include "host/Globals.h"
#include "panels/PageMarking.h"
#include "panels/ScrollStripModel.h"
#include "platform/Numbers.h"
#include "platform/qt/CanvasStateGuard.h"

namespace {

// Brings pane 1 and the panel's own texts up to date with the position, channel and page length
// held in the panel's members. DrawPage fixes the order: paging is settled first because the later
// steps read m_nPosition, then the trace is drawn, and strips, HR and clock times go over it. The
// steps leave what they find in members such as m_nNoisy, m_nMarked, m_hrState and m_nHr.
// ApplyControlRules and the closing UpdateData(false) then carry these to the controls, so a new
// step that sets such a member belongs before them.
constexpr Colour kNavy = Rgb(0, 0, 128);
constexpr Colour kEventColour = Rgb(255, 74, 74);
constexpr Colour kCyan = Rgb(0, 255, 255);
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kTimeColour = Rgb(255, 255, 150);
// Two values of the HR byte are states and not rates: 0 says noise and 255 says no data, so
// ShowPageHr writes 1 to 254 as numbers.
constexpr std::uint8_t kNoiseHr = 0;
constexpr std::uint8_t kNoDataHr = 255;
// Where the end time's date is written, as a share of pane 1's height; its clock follows 0.03 lower.
constexpr float kEndDateY = 0.26f;

// The heart sign before the HR in pane 1, a filled heart as high as a
// caption of `fontSize` (the Symbol font's heart is not in the 8-bit text
// the canvas writes).
void DrawHeartSign(Canvas& dc, int x, int y, int size, Colour colour)
{
    // The whole square is cleared first, since the heart leaves its corners unpainted and the
    // trace would show there.
    dc.FillRect({x, y, x + size, y + size}, PaneBackgroundColour);
    const int half = size / 2;
    const Pen savedPen = dc.SelectPen({PenStyle::Solid, 1, colour});
    const Brush savedBrush = dc.SelectBrush({false, colour});
    // The lobes share the column at x + half, so no gap opens between them.
    dc.RoundRect(x, y, x + half + 1, y + half + 1, half, half);
    dc.RoundRect(x + half, y, x + size, y + half + 1, half, half);
    dc.SelectPen(savedPen);
    dc.SelectBrush(savedBrush);
    // The point: rows narrowing from the lobes' middle to the bottom.
    const int from = y + size / 4;
    // At least one row keeps a divisor for the loop when a narrow pane leaves size at 0. With size
    // 16, half is 8 and rows is 12: the reach goes from 8 in row 0 to 4 in row 6 and 0 in row 11.
    // An odd size gets one pixel more to the right, so that the top row spans the full width.
    const int rows = std::max(y + size - from, 1);
    for (int row = 0; row < rows; ++row) {
        const int reach = half * (rows - row) / rows;
        dc.FillRect({x + half - reach, from + row, x + half + reach + (size % 2), from + row + 1}, colour);
    }
}

// The date as dd-mm-yy: the first six characters of "%02d-%02d-%d " and its last three.
std::string ShortDate(const CDateTime& clock)
{
    // "05-03-2024 " gives "05-03-" and "24 ", so "05-03-24 " with its space kept. A text under
    // nine characters comes back as it is.
    const std::string date = clock.FormatDate();
    return date.size() < 9 ? date : date.substr(0, 6) + date.substr(date.size() - 3);
}

} // namespace

void COneMinuteDisclosure::paintEvent(QPaintEvent*)
{
    m_surface.Paint();
}

void COneMinuteDisclosure::DrawPage()
{
    // Without the channel combo the controls are not there yet, and the steps below use them
    // through their pointers.
    if (IsDestroyed() || !m_pChannel)
        return;
    TakePaging(Paging());
    // The index starts at -1, before a channel is chosen, and becomes 0 here; reading samples and
    // finding the page's mark both use it.
    m_nChannelIndex = std::clamp(m_nChannelIndex, 0, 2);
    if (AfterAnalysis())
        SyncStandardEventCombo();
    ShowNoiseState();
    ShowMarkState();
    DrawSamples();
    DrawMarkedStrips();
    if (AfterAnalysis())
        ShowPageHr();
    // Has to follow ShowNoiseState, ShowMarkState and ShowPageHr, because the rules depend on the
    // minute's HR and marks.
    ApplyControlRules();
    DrawPageCounter();
    DrawClockTimes();
    if (const COndrimaDoc* doc = GetDocument(); doc && doc->IsDemoRecording() && g_pDisplayManager)
        g_pDisplayManager->DrawDemoMark(1);
    UpdateData(false);
}

void COneMinuteDisclosure::SyncStandardEventCombo()
{
    const int stored = g_pSettings ? g_pSettings->GetStandardEvent() : 0;
    // An event chosen in the settings wins; with 0 stored, the list follows the event found at the
    // page's position.
    const int selection = stored > 0 ? stored : m_standardEvents.SelectionAt(m_nPosition);
    // Setting the index would otherwise signal a change, as if the operator had chosen an event.
    const QSignalBlocker block(m_pStandardEvent);
    m_pStandardEvent->setCurrentIndex(selection);
}

void COneMinuteDisclosure::ShowNoiseState()
{
    // The check shows the minute as it is, set or clear: a check left set
    // from a noisy minute would, cleared on a clean one, give that minute's
    // beats classes back that nothing took from them.
    const COndrimaDoc* doc = GetDocument();
    // m_nPage is a minute's number only while a page is one minute long, so longer pages show the
    // check clear.
    m_nNoisy = m_nPageMinutes == 1 && doc && doc->FindNoisyPeriod(m_nPage) >= 0 ? 1 : 0;
}

int COneMinuteDisclosure::FindMarkedEntry() const
{
    const COndrimaDoc* doc = GetDocument();
    if (!doc || !doc->GetMarkedPages())
        return -1;
    // The entry is looked up by position, channel and page length together, and callers take a
    // result below 0 as not marked.
    return PageMarking::Find(*doc->GetMarkedPages(), m_nPosition, m_nChannelIndex, m_nPageMinutes);
}

void COneMinuteDisclosure::ShowMarkState()
{
    m_nMarked = FindMarkedEntry() >= 0 ? 1 : 0;
}

void COneMinuteDisclosure::DrawSamples()
{
    if (!g_pDisplayManager)
        return;
    const int span = m_nPageMinutes * kSamplesPerMinute;
    // The buffer is kept between draws and resized to the page length in force.
    m_samples.resize(static_cast<std::size_t>(span));
    if (g_pDataManager)
        g_pDataManager->ReadSamples(m_nPosition, m_nChannelIndex, std::span<std::uint8_t>(m_samples));
    else
        std::fill(m_samples.begin(), m_samples.end(), kSampleBaseline);
    const COndrimaDoc* doc = GetDocument();
    const int* marks = doc ? doc->m_eventMarks.data() : nullptr;
    const int markCount = doc ? doc->m_eventMarkCount : 0;
    // The last page may run past the recording's end. If half a page of samples is left, drawn is
    // half of span and the trace stops there; a position beyond the end gives 0.
    const int drawn = std::clamp(SampleCount() - m_nPosition, 0, span);
    const bool grid = m_nGrid != 0;
    const CArrhythmia* events = doc ? doc->GetArrhythmia() : nullptr;
    // Before an analysis, or with no arrhythmia data, the page is drawn in cyan with no events.
    if (!AfterAnalysis() || !events) {
        g_pDisplayManager->DrawOneMinutePage(m_samples.data(), m_nPosition, 0, nullptr, nullptr, kCyan, grid,
                                             0, drawn, marks, markCount);
        return;
    }
    // The position is in samples but the window is in seconds: 10 minutes give 600. The pointers
    // below are taken after this call because it refills the lists they point into.
    m_pageEvents.Collect(*events, m_nPosition, m_nPageMinutes * 60);
    const int count = m_pageEvents.Count();
    const int* starts = m_pageEvents.starts.data();
    const int* durations = m_pageEvents.durations.data();
    // The grid setting goes to the one-minute drawing alone; rows of a minute are drawn without
    // it.
    if (m_nPageMinutes == 1)
        g_pDisplayManager->DrawOneMinutePage(m_samples.data(), m_nPosition, count, starts, durations,
                                             kEventColour, grid, 0, drawn, marks, markCount);
    else {
        g_pDisplayManager->DrawDisclosurePage(m_samples.data(), m_nPageMinutes, count, m_nPosition, starts,
                                              durations, kEventColour, drawn, marks, markCount);
        ClearTimeColumn();
    }
}

void COneMinuteDisclosure::ClearTimeColumn()
{
    // Rows of several minutes run on under the HR and the clock times at the
    // right: their column down to the end time is cleared, so that no trace
    // shows between those texts.
    auto dc = g_pDisplayManager->OpenPaneCanvas(1);
    if (!dc)
        return;
    const CanvasRect pane = g_pDisplayManager->GetPaneRect(1);
    const CanvasRect inside = g_pDisplayManager->PaneInside(1);
    CanvasStateGuard guard(*dc);
    dc->SelectFont(g_pDisplayManager->CaptionFont("Verdana", 3));
    // Measured in the size 3 font that DrawClockTimes uses for the end time on long pages. In a
    // pane 610 high with text 12 high, the bottom is 176 + 12 + 1 = 189. This must run before the
    // HR and times are written, or it would wipe them out.
    const int bottom = static_cast<int>(static_cast<float>(pane.Height()) * (kEndDateY + 0.03f)) +
                       dc->TextExtent("hh:mm:ss").cy + 1;
    dc->FillRect({static_cast<int>(static_cast<float>(pane.Width()) * 0.9f), inside.top, inside.right,
                  std::min(bottom, inside.bottom)},
                 PaneBackgroundColour);
}

void COneMinuteDisclosure::DrawMarkedStrips()
{
    const COndrimaDoc* doc = GetDocument();
    const CPage* pages = doc ? doc->GetMarkedPages() : nullptr;
    if (!g_pDisplayManager || !pages)
        return;
    std::array<int, CPage::kMaxPages> starts{};
    std::array<int, CPage::kMaxPages> ends{};
    // Fills the two arrays in parallel; entries from count on stay 0 and are not drawn.
    const int count = pages->GetStripsInWindow(m_nPosition, m_nPageMinutes * 60, starts.data(), ends.data());
    for (int i = 0; i < count; ++i)
        g_pDisplayManager->SelectStripRange(starts[static_cast<std::size_t>(i)],
                                            ends[static_cast<std::size_t>(i)]);
}

void COneMinuteDisclosure::ShowPageHr()
{
    const int record = Paging().RecordIndex();
    // With no data manager the count is 0, so there is no record to ask for and the HR stays at no
    // data.
    const int records = g_pDataManager ? g_pDataManager->GetRecordCount() : 0;
    // A record the trend file does not hold has no HR to show or correct.
    const std::uint8_t hr = HeartRateCorrection::IsCorrectableRecord(record, records)
                                ? g_pDataManager->TrendQueries().GetRecordHr(record)
                                : kNoDataHr;
    // The stored byte is kept apart from m_nHr, which the edit can change: corrections are
    // compared with it and a refusal goes back to it.
    m_pageHr = hr;
    if (hr == kNoiseHr) {
        // Any state but Value also makes OnEnKillfocusHr and OnBnClickedBeatCount return at once,
        // so such a minute cannot be corrected there.
        m_hrState = HrState::Noise;
        DrawHrText("Noise", true);
        return;
    }
    if (hr == kNoDataHr) {
        m_hrState = HrState::NoData;
        m_nHr = 0;
        DrawHrText("N.A", false);
        return;
    }
    m_hrState = HrState::Value;
    m_nHr = hr;
    DrawHrText(StrFormat("%d", hr), false);
}

void COneMinuteDisclosure::DrawHrText(const std::string& text, bool noise)
{
    if (!g_pDisplayManager)
        return;
    if (noise) {
        // In the panel where the HR edit stands, and in the pane.
        auto dc = m_surface.Open();
        const CanvasRect rect = m_surface.ClientRect();
        // The text is placed by fractions, so the edit's pixels are converted: 300 in a panel 1000
        // wide gives 0.3. The lower limit of 1 avoids dividing by zero.
        const float x = static_cast<float>(m_pHr->x()) / static_cast<float>(std::max(rect.Width(), 1));
        const float y = static_cast<float>(m_pHr->y()) / static_cast<float>(std::max(rect.Height(), 1));
        g_pDisplayManager->DrawTextInRect(*dc, x, y, text, kNavy, "Verdana", 3, rect, "XXX",
                                          DialogBackgroundColour);
        g_pDisplayManager->DrawTextInPane(1, 0.91f, 0.02f, text, kEventColour, "Verdana", 6, "XXXXX",
                                          PaneBackgroundColour);
        return;
    }
    if (auto dc = g_pDisplayManager->OpenPaneCanvas(1)) {
        const CanvasRect pane = g_pDisplayManager->GetPaneRect(1);
        // As high as a caption of size 5, but not into the HR after it.
        const int x = static_cast<int>(pane.Width() * 0.9f);
        // In a pane 1000 wide the sign starts at 900 and the HR at 920, which leaves 18 pixels
        // after a gap of 2; a caption 20 high is then cut to 18.
        const int room = static_cast<int>(pane.Width() * 0.92f) - x - 2;
        const int size = std::min(std::abs(g_pDisplayManager->CaptionFont("Verdana", 5).height), room);
        DrawHeartSign(*dc, x, static_cast<int>(pane.Height() * 0.02f), size, kEventColour);
    }
    g_pDisplayManager->DrawTextInPane(1, 0.92f, 0.02f, text, kEventColour, "Verdana", 8, "XXX",
                                      PaneBackgroundColour);
}

void COneMinuteDisclosure::DrawPageCounter()
{
    if (!g_pDisplayManager)
        return;
    auto dc = m_surface.Open();
    // LayoutControls works out m_fCounterX so that the counter ends before Back.
    g_pDisplayManager->DrawPageCounter(*dc, m_fCounterX, 0.3f, m_surface.ClientRect(), DialogBackgroundColour,
                                       m_nPage, m_nLastPage);
}

void COneMinuteDisclosure::DrawClockTimes()
{
    const COndrimaDoc* doc = GetDocument();
    if (!g_pDisplayManager || !doc || !doc->GetStartTime())
        return;
    // The smaller size on long pages is the one ClearTimeColumn measures; change them together.
    const int timeSize = m_nPageMinutes == 1 ? 4 : 3;
    const auto draw = [](float y, const std::string& text, Colour colour, int size, const char* sizing) {
        g_pDisplayManager->DrawTextInPane(1, 0.91f, y, text, colour, "Verdana", size, sizing,
                                          PaneBackgroundColour);
    };
    const auto drawClock = [&](float y, int position) {
        const CDateTime clock = ClockAt(*doc->GetStartTime(), SamplePosition(position));
        draw(y, ShortDate(clock), kCyan, 3, "dd-mm-yy");
        // The first five characters drop the seconds: "14:05:30" is shown as "14:05".
        draw(y + 0.03f, clock.FormatTime().substr(0, 5), kTimeColour, timeSize, "hh:mm:ss");
    };
    draw(0.10f, "Start time", kWhite, 3, "hh:mm:ss");
    drawClock(0.13f, m_nPosition);
    draw(0.23f, "End time", kWhite, 3, "hh:mm:ss");
    // This is the page's end, not the last sample's time, so on a last page that is not full it
    // lies after the recording's end.
    drawClock(kEndDateY, m_nPosition + m_nPageMinutes * kSamplesPerMinute);
}
