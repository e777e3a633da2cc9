// The view's keys, by the screen on show: Escape leaves the screen, Left and
// Right page it.
#include "app/COndrimaView.h"

#include "app/COndrimaApp.h"
#include "data/COndrimaDoc.h"
#include "host/Globals.h"
#include "panels/CClassificationControlPanel.h"
#include "panels/COneMinuteDisclosure.h"
#include "panels/CTemplateEditor.h"
#include "panels/CViewMediansPanel.h"

namespace {

// Escape's way off a screen; false on a screen that takes no Escape.
bool LeaveScreen(COndrimaView& view, ScreenMode screen)
{
    switch (screen) {
    case ScreenMode::FullDisclosure:
    case ScreenMode::BeatSelection:
        // Nothing is saved.
        view.LeaveReanalysis();
        view.ShowIdleScreen();
        return true;
    case ScreenMode::OneMinuteFromFullDisclosure:
    case ScreenMode::OneMinuteFromReviewTrend:
    case ScreenMode::OneMinuteFromReview:
        if (g_pOneMinuteDisclosure)
            g_pOneMinuteDisclosure->GoBack();
        return true;
    case ScreenMode::TemplateClassification:
        if (g_pClassificationPanel)
            g_pClassificationPanel->ConfirmExit();
        return true;
    case ScreenMode::SimilarBeats:
        if (g_pTemplateEditor)
            g_pTemplateEditor->GoBack();
        return true;
    case ScreenMode::Review:
        if (view.GetDocument())
            view.GetDocument()->SaveHolFile();
        view.ShowIdleScreen();
        return true;
    case ScreenMode::Medians:
        if (g_pViewMediansPanel)
            g_pViewMediansPanel->GoBack();
        return true;
    default:
        return false;
    }
}

} // namespace

bool COndrimaView::OnKeyDown(int key)
{
    const ScreenMode screen = GetScreenMode();
    if (key == Qt::Key_Escape)
        return LeaveScreen(*this, screen);
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    // The medians, the idle and the download screens take no arrow keys.
    const int value = ScreenModeValue(screen);
    if (value < ScreenModeValue(ScreenMode::FullDisclosure) || value > ScreenModeValue(ScreenMode::Review))
        return false;
    if (CControlPanel* panel = CControlPanel::PagingPanel()) {
        if (key == Qt::Key_Left)
            panel->PreviousPage();
        else
            panel->NextPage();
    }
    return true;
}
