// The view's picks on the analysis screens: a template on the classification
// screen (mode 3), the reference beat on beat selection with two clicks
// (mode 4), and a beat of the similar-beats screen (mode 5).
#include "app/COndrimaView.h"

#include <algorithm>

#include "app/COndrimaApp.h"
#include "data/COndrimaDoc.h"
#include "data/CTemplate.h"
#include "display/CDisplayManager.h"
#include "host/CUserMessageBox.h"
#include "panels/CBeatSelectionPanel.h"
#include "panels/CClassificationControlPanel.h"
#include "panels/CTemplateEditor.h"
#include "platform/UserReporter.h"

namespace {

int Tell(const char* text, const char* title, int buttonSet, int iconId)
{
    return Reporter().ReportWithIcon(text, title, buttonSet, 0.25f, 0.4f, iconId);
}

bool InPanes(int pane, int first, int last)
{
    return pane >= first && pane <= last;
}

} // namespace

// ---- Screen 8: a click on a beat, before the mode's action ------------------------

void COndrimaView::ClickSimilarBeat(unsigned flags, QPoint point)
{
    CTemplateEditor* editor = g_pTemplateEditor;
    if (!editor)
        return;
    if (!editor->IsPageMode()) {
        editor->OnBeatClick(editor->GetCurrentBeat(), flags);
        return;
    }
    const int beat = editor->BeatAtPane(g_pDisplayManager->TemplatePaneFromPoint(point.x(), point.y()));
    if (beat < 0)
        return;
    const int beats = g_pTemplate ? g_pTemplate->GetBeatCount(editor->GetTemplateIndex()) : 0;
    if (beat < std::min(beats, editor->GetBeatCount()))
        editor->OnBeatClick(beat, flags);
    else
        Tell("This is not a valid beat.", "There is no beat.", kButtonsOk, CUserMessageBox::kIconAsterisk);
}

// ---- Mode 3: a template --------------------------------------------------------

void COndrimaView::PickTemplate(unsigned flags, QPoint point)
{
    CClassificationControlPanel* panel = g_pClassificationPanel;
    if (!panel)
        return;
    const int t = panel->TemplateAtPane(g_pDisplayManager->TemplatePaneFromPoint(point.x(), point.y()));
    if (t < 0)
        return;
    // The mode stays: every click on the screen picks a template. A plain
    // click switches screens, so nothing follows it here.
    if (g_pTemplate && t < g_pTemplate->GetTemplateCount())
        panel->OnTemplateClick(t, flags);
    else
        Tell("Template not detected...!", "Attention.....!", kButtonsOk, CUserMessageBox::kIconHand);
}

// ---- Mode 4: the reference beat, from a first click to a second ----------------------

void COndrimaView::PickReferenceBeat(QPoint point)
{
    CBeatSelectionPanel* panel = g_pBeatSelectionPanel;
    if (!panel)
        return;
    const int x = point.x();
    // The two lines of the pick: the first pinned, the second drawn by the last move.
    const auto eraseLines = [this, x] {
        g_pDisplayManager->DrawCursor(InteractionMode::PickReferenceBeat, m_nFirstClickX, 2);
        g_pDisplayManager->DrawCursor(InteractionMode::PickReferenceBeat, x, 2);
    };
    if (m_bAwaitFirstClick) {
        m_nFirstClickX = x;
        m_bAwaitFirstClick = false;
        g_pDisplayManager->DrawCursor(InteractionMode::PickReferenceBeat, x, 1);
        return;
    }
    if (x < m_nFirstClickX) {
        Tell("Please select Valid Beat For Analysis?", "Beat Selection", kButtonsOk,
             CUserMessageBox::kIconAsterisk);
        m_bAwaitFirstClick = true;
        if (g_pDisplayManager)
            eraseLines();
        m_nFirstClickX = 0;
        return;
    }
    m_bAwaitFirstClick = true;
    g_pDisplayManager->DrawCursor(InteractionMode::PickReferenceBeat, x, 1);
    const int screen = panel->GetCurrentBeat();
    const int first = g_pDisplayManager->XToSampleOnPage(m_nFirstClickX, 0, screen);
    const int second = g_pDisplayManager->XToSampleOnPage(x, 0, screen);
    switch (Tell("Is this Beat Ok For Analysis?", "Beat Selection", kButtonsNoYesCancel,
                 CUserMessageBox::kIconAsterisk)) {
    case kResultOk: // Yes
        m_nFirstClickX = 0;
        if (m_pDocument)
            m_pDocument->SetAnalysisRange(first, second);
        // Where the classification starts remains the first sample.
        theApp.SetClassificationPosition(first);
        m_interactionMode = InteractionMode::None;
        panel->DrawBeatStrip();
        break;
    case kResultRetryOrNo: // No: the next two clicks make a new pick
        if (g_pDisplayManager)
            eraseLines();
        m_nFirstClickX = 0;
        break;
    default: // Cancel
        if (g_pDisplayManager)
            eraseLines();
        m_interactionMode = InteractionMode::None;
        m_nFirstClickX = 0;
        break;
    }
}

// ---- Modes 3 and 5: the hand over a thumbnail ---------------------------------------

void COndrimaView::ShowHandOverThumbnails(int firstPane, int lastPane, QPoint point)
{
    const int pane = g_pDisplayManager->TemplatePaneFromPoint(point.x(), point.y());
    if (InPanes(pane, firstPane, lastPane))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}
