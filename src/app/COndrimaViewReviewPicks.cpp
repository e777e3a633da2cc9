// The picks of the review and medians screens: a trend minute to open, a
// median to zoom into or to edit.
#include "app/COndrimaView.h"

#include "data/CDataManager.h"
#include "data/CSettings.h"
#include "data/Globals.h"
#include "display/CDisplayManager.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "panels/CViewMediansPanel.h"
#include "platform/UserReporter.h"

namespace {

// The slot (0..5) of the median pane, or of the strip pane under it, at a
// point of the medians screen; -1 off them.
int MedianSlotAt(QPoint point)
{
    if (!g_pDisplayManager)
        return -1;
    int pane = g_pDisplayManager->TemplatePaneFromPoint(point.x(), point.y());
    if (pane > CViewMediansPanel::kSlots)
        pane -= CViewMediansPanel::kSlots;
    return pane >= 1 && pane <= CViewMediansPanel::kSlots ? pane - 1 : -1;
}

} // namespace

void COndrimaView::PickTrendMinute(QPoint point)
{
    if (!g_pDisplayManager || !g_pSettings || !g_pDataManager)
        return;
    int hourOffset = 0;
    const bool is24Hours = g_pSettings->GetTrendWindow(hourOffset) != 0;
    const int minute = g_pDisplayManager->TrendXToMinute(point.x(), point.y(), is24Hours, hourOffset);
    if (minute < 0 || minute > CSettings::SamplesToMinutes(g_pDataManager->GetSampleCount())) {
        // The pick stays: the user may click again.
        ShowMessage(QStringLiteral("ECG data of selected minute not available  !"),
                    QStringLiteral("Attention.....!"), kButtonsOk, CUserMessageBox::kIconHand);
        return;
    }
    g_pSettings->SetTrendMinute(minute);
    ShowOneMinuteFromReviewTrend();
    m_interactionMode = InteractionMode::None;
}

void COndrimaView::PickMedianToZoom(QPoint point)
{
    // A click on no median keeps the pick.
    const int slot = MedianSlotAt(point);
    if (slot < 0 || !g_pViewMediansPanel)
        return;
    g_pViewMediansPanel->ZoomInto(slot);
    m_interactionMode = InteractionMode::None;
}

void COndrimaView::PickMedianToEdit(QPoint point)
{
    const int slot = MedianSlotAt(point);
    if (slot < 0 || !g_pViewMediansPanel)
        return;
    g_pViewMediansPanel->EditFiducialPoints(slot);
    m_interactionMode = InteractionMode::None;
}
