// The view's picks on the paging screens: the minute of a full-disclosure
// row (mode 0), a noisy period with two clicks on a review trend (mode 9) and
// the R-R caliper on a one-minute page (mode 11).
#include "app/COndrimaView.h"

#include <utility>

#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/RecordingUnits.h"
#include "display/CDisplayManager.h"
#include "host/CUserMessageBox.h"
#include "panels/CControlPanel.h"
#include "panels/CFullDisclosureControlPanel.h"
#include "panels/COneMinuteDisclosure.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"

namespace {

} // namespace

bool COndrimaView::IsOnEcgPage(QPoint point)
{
    if (!g_pDisplayManager)
        return false;
    const CanvasRect r = g_pDisplayManager->GetPaneWindowRect(1);
    return point.x() >= r.left && point.x() < r.right && point.y() >= r.top && point.y() < r.bottom;
}

void COndrimaView::TellPick(const char* text)
{
    ShowMessage(QString::fromLatin1(text), QStringLiteral("Attention.....!"), kButtonsOk,
                CUserMessageBox::kIconHand);
}

// ---- Mode 0: the minute of a full-disclosure row ---------------------------------

void COndrimaView::PickFullDisclosureMinute(QPoint point)
{
    if (!g_pFullDisclosurePanel || !g_pSettings || !IsOnEcgPage(point))
        return;
    // Each row is one minute from the page's first sample; a row past the
    // recording's end holds no minute to open.
    const int minute = g_pFullDisclosurePanel->MinuteOfRow(g_pDisplayManager->YToRowIndex(point.y()));
    if (minute < 0)
        return;
    g_pSettings->SetCurrentPosition(minute * kSamplesPerMinute);
    ShowOneMinuteFromFullDisclosure();
    m_interactionMode = InteractionMode::None;
}

// ---- Mode 9: a noisy period with two clicks on a review trend ----------------------

void COndrimaView::PickNoisyPeriod(QPoint point)
{
    if (!m_pDocument || !g_pSettings || !g_pDataManager)
        return;
    int hourOffset = 0;
    const bool all24Hours = g_pSettings->GetTrendWindow(hourOffset) != 0;
    const int minute = g_pDisplayManager->TrendXToMinute(point.x(), point.y(), all24Hours, hourOffset);
    if (m_pDocument->IsInsideNoisyPeriod(minute)) {
        TellPick("This period is already marked as noisy!");
        return;
    }
    const int last = CSettings::SamplesToMinutes(g_pDataManager->GetSampleCount());
    if (minute > last || minute < 0) {
        TellPick("ECG data of selected minute not available  !");
        return;
    }
    // The click's line stays on the trends until the commit redraws them.
    g_pDisplayManager->DrawCursor(InteractionMode::MarkNoisyPeriod, point.x(), 1);
    if (m_bAwaitNoiseStart) {
        m_nNoiseStartMinute = minute;
        m_bAwaitNoiseStart = false;
        return;
    }
    m_nNoiseEndMinute = minute;
    if (m_nNoiseStartMinute > m_nNoiseEndMinute)
        std::swap(m_nNoiseStartMinute, m_nNoiseEndMinute);
    m_bAwaitNoiseStart = true;
    // The period covers its minutes up to, not including, its end: a click on
    // the last whole minute takes that minute in.
    if (m_nNoiseEndMinute == last - 1)
        m_nNoiseEndMinute = last;
    m_pDocument->MarkNoisyPeriod(m_nNoiseStartMinute, m_nNoiseEndMinute);
    if (g_pBeatList)
        g_pBeatList->ExcludeMinutes(true, m_nNoiseStartMinute, m_nNoiseEndMinute);
    CommitEditsAndReanalyse();
    m_interactionMode = InteractionMode::None;
    if (CControlPanel* panel = ScreenPanel())
        panel->EnableMarkNoise();
}

// ---- Mode 11: the R-R caliper on a one-minute page ---------------------------------

void COndrimaView::PickRrInterval(QPoint point)
{
    if (m_bAwaitFirstClick) {
        m_nFirstClickX = point.x();
        m_bAwaitFirstClick = false;
        g_pDisplayManager->DrawCursor(InteractionMode::RrCaliper, point.x(), 1);
        return;
    }
    m_bAwaitFirstClick = true;
    g_pDisplayManager->DrawCursor(InteractionMode::RrCaliper, point.x(), 2);
    g_pDisplayManager->DrawCursor(InteractionMode::RrCaliper, m_nFirstClickX, 2);
    const int samples = g_pDisplayManager->SamplesBetween(m_nFirstClickX, point.x());
    m_interactionMode = InteractionMode::None;
    if (g_pOneMinuteDisclosure)
        g_pOneMinuteDisclosure->SetMarkedRRInterval(samples);
}

void COndrimaView::ShowRrInterval(QPoint point)
{
    if (m_bAwaitFirstClick)
        return;
    const int samples = g_pDisplayManager->SamplesBetween(m_nFirstClickX, point.x());
    const int ms = static_cast<int>(samples * 1000 / static_cast<double>(kSamplesPerSecond));
    g_pDisplayManager->DrawTextInPane(1, 0.4f, 0.001f, StrFormat("Interval %4d ms", ms), Rgb(255, 255, 255),
                                      "Verdana", 4, "XXXXXXXX", PaneBackgroundColour);
}
