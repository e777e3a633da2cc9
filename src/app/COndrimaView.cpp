#include "app/COndrimaView.h"

#include <QBrush>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

#include "app/COndrimaApp.h"
#include "app/CommandRules.h"
#include "app/MainMenu.h"
#include "app/RecorderLinkParts.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "display/CDisplayManager.h"
#include "host/CUserMessageBox.h"
#include "panels/CControlPanel.h"
#include "panels/CIdleScreen.h"
#include "patients/CConfigurationPanel.h"
#include "platform/qt/Canvas.h"

namespace {

const QColor kPaneBackground(66, 95, 128);

// The pane that carries the "Demo" mark on each screen; -1 for none.
int DemoMarkPane(ScreenMode screen)
{
    switch (screen) {
    case ScreenMode::FullDisclosure:
    case ScreenMode::OneMinuteFromFullDisclosure:
    case ScreenMode::OneMinuteFromReviewTrend:
    case ScreenMode::OneMinuteFromReview:
    case ScreenMode::BeatSelection:
    case ScreenMode::TemplateClassification:
        return 1;
    case ScreenMode::SimilarBeats:
        return 12;
    case ScreenMode::Review:
        return 3;
    case ScreenMode::Medians:
        return 9;
    default:
        return -1;
    }
}

// The medians panel and the template editor go after the scroll strip.
bool GoesAfterTheStrip(const CControlPanel* panel)
{
    constexpr int kMediansDialog = 185;
    constexpr int kTemplateEditorDialog = 181;
    return panel && (panel->DialogId() == kMediansDialog || panel->DialogId() == kTemplateEditorDialog);
}

} // namespace

COndrimaView::COndrimaView(QWidget* parent) : QWidget(parent)
{
    g_pView = this;
    g_pMainMenu = nullptr;
    m_objects.dialogBrush.Reset(std::make_unique<QBrush>(QColor(212, 208, 200)));
    m_objects.grayBrush.Reset(std::make_unique<QBrush>(QColor(128, 128, 128)));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(false);
    // The sheet is a window of the main window (over it, its messages over the
    // sheet); the view owns it and deletes it before its own children go.
    m_pConfigureSheet = std::make_unique<CConfigurationPanel>(QString(), this);
}

COndrimaView::~COndrimaView()
{
    // The picked saved-test file is not deleted at shut-down: it may still be
    // the stored .hol of a test, and a rename already removes the old file.
    DestroyAllPanels();
    // A reanalysis not committed at shut-down is left: the test keeps its analysis.
    if (m_pDocument && m_pDocument->Change()) {
        if (g_pDataManager) {
            g_pDataManager->CloseTrendFile();
            g_pDataManager->CloseSampleFile();
        }
        m_pDocument->AbandonChange();
    }
    m_objects.DestroyDataObjects();
    // The frame owns the menu bar it shows.
    g_pMainMenu = nullptr;
    if (g_pView == this)
        g_pView = nullptr;
}

QDialog* COndrimaView::GetConfigurationSheet() const
{
    return m_pConfigureSheet.get();
}

ScreenMode COndrimaView::GetScreenMode() const
{
    return theApp.GetScreenMode();
}

// ---- Panels and drawing ----------------------------------------------------

void COndrimaView::DestroyAllPanels()
{
    // In the order they come to exist: idle screen, display manager, print
    // manager, the screens' panels, the scroll strip, medians panel and
    // template editor, download progress.
    CGlobalObjects& o = m_objects;
    if (dynamic_cast<CIdleScreen*>(o.panel.Get()))
        o.panel.Reset();
    o.displayManager.Reset();
    o.printManager.Reset();
    if (!GoesAfterTheStrip(o.panel.Get()))
        o.panel.Reset();
    o.strip.Reset();
    o.panel.Reset();
    o.downloadProgress.Reset();
    m_builtScreen.reset();
}

void COndrimaView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kPaneBackground);
}

void COndrimaView::OnDraw(Canvas& canvas, bool printing)
{
    if (printing)
        return;
    canvas.FillRect(canvas.ClientRect(), PaneBackgroundColour);
    RedrawScreen();
}

void COndrimaView::Invalidate()
{
    update();
    if (m_bRedrawQueued)
        return;
    m_bRedrawQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_bRedrawQueued = false;
        RedrawScreen();
    });
}

void COndrimaView::RedrawScreen()
{
    // By the screen actually built: a repaint while a switch is under way (a
    // message box during an open) must not reach panels that do not exist.
    if (!g_pDisplayManager || !m_builtScreen)
        return;
    const ScreenMode screen = *m_builtScreen;
    switch (screen) {
    case ScreenMode::Idle:
        g_pDisplayManager->ClearPane(0, PaneBackgroundColour);
        return;
    case ScreenMode::Download:
        return;
    case ScreenMode::TemplateClassification:
        DrawClassificationScreen();
        break;
    default:
        if (CControlPanel* panel = ScreenPanel())
            panel->DrawScreen();
        break;
    }
    if (m_bDemo)
        if (const int pane = DemoMarkPane(screen); pane >= 0)
            g_pDisplayManager->DrawDemoMark(pane);
}

void COndrimaView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The panes are cut for the client size they were built at: a new size
    // (another screen resolution) rebuilds the idle screen for it.
    if (m_builtScreen != ScreenMode::Idle || !g_pDisplayManager)
        return;
    if (g_pDisplayManager->MainWidth() == width() && g_pDisplayManager->MainHeight() == height())
        return;
    QTimer::singleShot(0, this, [this] {
        if (m_builtScreen == ScreenMode::Idle && GetScreenMode() == ScreenMode::Idle)
            ShowIdleScreen();
    });
}

// ---- Input -----------------------------------------------------------------

void COndrimaView::keyPressEvent(QKeyEvent* event)
{
    if (!OnKeyDown(event->key()))
        QWidget::keyPressEvent(event);
}

// ---- Menus -----------------------------------------------------------------

void COndrimaView::SetMainMenu(QMenuBar* menu)
{
    for (QMenu* sub : menu->findChildren<QMenu*>())
        connect(sub, &QMenu::aboutToShow, this, &COndrimaView::UpdateMenu);
    // The frame deletes the bar it replaces.
    if (auto* frame = qobject_cast<QMainWindow*>(window())) {
        frame->setMenuBar(menu);
        // Shown and laid out at once, so that the view's size does not
        // change under the screen being built.
        if (frame->isVisible()) {
            menu->show();
            frame->layout()->activate();
        }
    } else {
        // A view on its own (tests) keeps its bar, unseen.
        delete g_pMainMenu;
        menu->setParent(this);
        menu->hide();
    }
    g_pMainMenu = menu;
    UpdateMenu();
}

void COndrimaView::RestoreMainMenu()
{
    SetMainMenu(BuildMainMenu([this](int id) { OnCommand(id); }, true));
}

CommandState COndrimaView::MenuState() const
{
    CommandState state;
    state.screen = GetScreenMode();
    state.demo = m_bDemo;
    state.hrvReport = m_bHrvReport;
    return state;
}

void COndrimaView::UpdateMenu()
{
    ApplyCommandRules(g_pMainMenu, MenuState());
}

void COndrimaView::SetHrvReport(bool on)
{
    m_bHrvReport = on;
    UpdateMenu();
}

// ---- The application's state and services ---------------------------------

bool COndrimaView::IsClassificationFinished() const
{
    return theApp.IsClassificationFinished();
}

bool COndrimaView::IsReviewEdit() const
{
    return theApp.IsReviewEdit();
}

void COndrimaView::SetReviewEdit(bool reviewEdit)
{
    theApp.SetReviewEdit(reviewEdit);
}

void COndrimaView::SetClassificationPosition(int samplePosition)
{
    theApp.SetClassificationPosition(samplePosition);
}

int COndrimaView::ShowMessage(const QString& text, const QString& title, int buttonSet, int iconId)
{
    CUserMessageBox box;
    box.SetParameters(text, title, QStringLiteral("Verdana"), 3, QColor(212, 208, 200), 0.25f, 0.4f,
                      buttonSet, QColor(0, 0, 0), iconId);
    return box.DoModal();
}

void COndrimaView::SetPrinterOrientation(bool landscape)
{
    theApp.SetPrinterOrientation(landscape);
}

QPrinter* COndrimaView::Printer() const
{
    return &theApp.Printer();
}
