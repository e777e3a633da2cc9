#include "app/AppClassificationView.h"

#include <QColor>

#include "app/COndrimaView.h"
#include "app/CUserMessageBox.h"
#include "app/Globals.h"
#include "platform/UserReporter.h"

namespace {

const QColor kBoxColour(212, 208, 200);

} // namespace

AppClassificationView::AppClassificationView() = default;
AppClassificationView::~AppClassificationView() = default;

bool AppClassificationView::AskStopForMissingData()
{
    CUserMessageBox box;
    box.SetParameters(
        "ECG Data Not found from last few minutes  \n\n Do you wish to stop the classification ?  ",
        "Attention Please...", "Verdana", 3, kBoxColour, 0.3f, 0.5f, kButtonsYesNo, Qt::black,
        CUserMessageBox::kIconAsterisk);
    return box.DoModal() == kResultYes;
}

void AppClassificationView::ShowCutInProgress(bool shown)
{
    if (!shown) {
        m_pleaseWait.reset();
        return;
    }
    m_pleaseWait = std::make_unique<CUserMessageBox>();
    m_pleaseWait->SetParameters("Please wait....", "Attention Please!!!", "Verdana", 3, kBoxColour, 0.3f,
                                0.5f, kButtonsNone, Qt::black, CUserMessageBox::kIconAsterisk);
    m_pleaseWait->Create();
}

void AppClassificationView::ClassificationFinished()
{
    if (g_pView)
        g_pView->RestoreMainMenu();
}
