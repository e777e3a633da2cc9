// Committing an analysis, and the classification screen's own drawing.
#include "app/COndrimaView.h"

#include <array>

#include "analysis/AnalysisCommit.h"
#include "analysis/ClassificationView.h"
#include "app/COndrimaApp.h"
#include "app/DisplayAnalysisProgress.h"
#include "data/CArrhythmia.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/RecordingUnits.h"
#include "display/CDisplayManager.h"
#include "panels/CControlPanel.h"

void COndrimaView::CommitEditsAndReanalyse()
{
    if (!m_pDocument || !g_pDataManager)
        return;
    DisplayAnalysisProgress progress(g_pDisplayManager);
    if (!CommitAnalysis(*m_pDocument, g_pBeatList, g_pTemplate, *g_pDataManager, &progress)) {
        // Told already; the screen stays, and the files on disk are the old ones.
        if (g_pDisplayManager)
            delete g_pDisplayManager->ProgressBox();
        return;
    }
    if (!theApp.IsReviewEdit()) {
        g_pDataManager->CloseTrendFile();
        g_pDataManager->CloseSampleFile();
    }
    // The commit left its hourly counts and summary figures in the document.
    ShowReview();
}

void COndrimaView::EnableViewTrends(CControlPanel* panel)
{
    if (panel)
        if (ClassificationView* classification = panel->Classification())
            classification->ClassificationFinished();
}

void COndrimaView::DrawClassificationScreen()
{
    g_pDisplayManager->DrawLiveHeartRateAxes();
    if (CControlPanel* panel = ScreenPanel())
        panel->DrawScreen();
    if (!m_bClassificationReentry)
        return;
    // Back on the screen: the whole live trend again, from the stored records
    // of an analysed test or from the records classified so far.
    std::array<std::uint8_t, kMinutesPerDay> perMinute{};
    int minutes = 0;
    if (theApp.IsReviewEdit()) {
        if (g_pDataManager) {
            g_pDataManager->TrendQueries().GetMinuteHrSeries(perMinute.data());
            minutes = CSettings::SamplesToMinutes(g_pDataManager->GetSampleCount());
        }
    } else if (g_pSettings) {
        const int records = theApp.GetClassifiedRecordCount();
        g_pSettings->GetMinuteHrSeries(perMinute.data(), records);
        minutes = records / 10;
    }
    g_pDisplayManager->PlotLiveHeartRate(perMinute.data(), std::min(minutes, kMinutesPerDay));
}
