/*
 * Carries events of the classification run to the screen: message boxes, the classification panel,
 * the display manager and the frame's menu. Panel calls look the panel up afresh each time and do
 * nothing when there is none, so they can come whichever screen is on show. The only state used
 * here is the wait box, which lives from one ShowCutInProgress call to the next.
 */
#include "app/AppClassificationView.h"

#include <QColor>

#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "display/CDisplayManager.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "panels/CControlPanel.h"
#include "platform/UserReporter.h"

namespace {

const QColor kBoxColour(212, 208, 200);

// The classification panel of the screen on show, or null.
ClassificationView* Panel()
{
    // Either step can yield null, so callers must test the result; it is not kept, as the screen
    // on show can change between calls.
    COndrimaView* view = theApp.View();
    CControlPanel* panel = view ? view->ScreenPanel() : nullptr;
    return panel ? panel->Classification() : nullptr;
}

} // namespace

AppClassificationView::AppClassificationView() = default;
// Also destroys a wait box that is still held.
AppClassificationView::~AppClassificationView() = default;

bool AppClassificationView::AskStopForMissingData()
{
    CUserMessageBox box;
    box.SetParameters(
        "ECG Data Not found from last few minutes  \n\n Do you wish to stop the classification ?  ",
        "Attention Please...", "Verdana", 3, kBoxColour, 0.3f, 0.5f, kButtonsYesNo, Qt::black,
        CUserMessageBox::kIconAsterisk);
    // Any result other than kResultYes counts as a no, so the classification goes on.
    return box.DoModal() == kResultYes;
}

void AppClassificationView::ShowCutInProgress(bool shown)
{
    if (!shown) {
        m_pleaseWait.reset();
        return;
    }
    // A second call with true destroys the box already held before the new one is created.
    m_pleaseWait = std::make_unique<CUserMessageBox>();
    m_pleaseWait->SetParameters("Please wait....", "Attention Please!!!", "Verdana", 3, kBoxColour, 0.3f,
                                0.5f, kButtonsNone, Qt::black, CUserMessageBox::kIconAsterisk);
    m_pleaseWait->Create();
}

void AppClassificationView::DrawTemplateLabels()
{
    if (ClassificationView* panel = Panel())
        panel->DrawTemplateLabels();
}

void AppClassificationView::TemplateCountChanged(int count)
{
    if (ClassificationView* panel = Panel())
        panel->TemplateCountChanged(count);
}

int AppClassificationView::CurrentTemplatePage() const
{
    const ClassificationView* panel = Panel();
    // 0 also stands for no panel, so a caller cannot tell the two apart.
    return panel ? panel->CurrentTemplatePage() : 0;
}

void AppClassificationView::DrawTemplatePage()
{
    if (ClassificationView* panel = Panel())
        panel->DrawTemplatePage();
}

void AppClassificationView::AppendLiveHeartRate(std::uint8_t heartRate)
{
    // A heart rate that comes while another screen is on show is dropped here, not kept for later.
    if (g_pDisplayManager &&
        g_pDisplayManager->ScreenMode() == ScreenModeValue(ScreenMode::TemplateClassification))
        g_pDisplayManager->AppendLiveHeartRate(heartRate);
}

void AppClassificationView::ClassificationFinished()
{
    // View Trends on the panel, the full menu back on the frame.
    if (ClassificationView* panel = Panel())
        panel->ClassificationFinished();
    // Tested apart from the panel, so the menu comes back even when the screen has no
    // classification panel.
    if (COndrimaView* view = theApp.View())
        view->RestoreMainMenu();
}
