#include "app/COndrimaView.h"
#include "analysis/CMedianCalculator.h"

#include <QApplication>
#include <QBrush>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>

#include "app/CMainFrame.h"
#include "app/COndrimaApp.h"
#include "app/CUserMessageBox.h"
#include "app/Globals.h"
#include "app/MainMenu.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/CTemplate.h"
#include "data/Globals.h"
#include "display/CDisplayManager.h"
#include "download/CDownLoadInProgress.h"
#include "download/RecorderClock.h"
#include "download/RecorderLink.h"
#include "panels/CControlPanel.h"
#include "panels/CIdleScreen.h"
#include "platform/SerialRecorderPort.h"
#include "platform/Text.h"
#include "platform/UserReporter.h"
#include "platform/qt/Canvas.h"

namespace {

const QColor kPaneBackground(66, 95, 128);

// Hides a panel at once and deletes it when control is back in the event
// loop, so that a switch started from the panel's own handler returns into a
// live object; the pointer is cleared at once.
template <typename Panel> void DestroyPanel(Panel*& panel)
{
    if (!panel)
        return;
    Panel* doomed = panel;
    panel = nullptr;
    doomed->Destroy();
}

// The pane that carries the "Demo" mark on each screen; -1 for none.
int DemoMarkPane(int screen)
{
    switch (screen) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return 1;
    case 8:
        return 12;
    case 9:
        return 3;
    case 10:
        return 9;
    default:
        return -1;
    }
}

// The download's own messages: "Verdana" size 3 at 0.15 / 0.4 of the main
// window with the information icon.
class DownloadMessageReporter : public UserReporter {
public:
    int Report(const std::string& text, const std::string& title, int buttonSet) override
    {
        CUserMessageBox box;
        box.SetParameters(QString::fromStdString(Utf8FromCp1252(text)),
                          QString::fromStdString(Utf8FromCp1252(title)), QStringLiteral("Verdana"), 3,
                          QColor(212, 208, 200), 0.15f, 0.4f, buttonSet, QColor(0, 0, 0),
                          CUserMessageBox::kIconAsterisk);
        return box.DoModal();
    }
};

// The plain message box with OK only, under the application's name.
class PlainMessageBox : public UserReporter {
public:
    explicit PlainMessageBox(QWidget* parent) : m_parent(parent) {}
    int Report(const std::string& text, const std::string&, int) override
    {
        QMessageBox::information(m_parent, QApplication::applicationDisplayName(),
                                 QString::fromStdString(Utf8FromCp1252(text)));
        return kResultOk;
    }

private:
    QWidget* m_parent;
};

} // namespace

// The serial port, tick clock and messages the view's recorder link works with.
struct RecorderLinkParts {
    explicit RecorderLinkParts(QWidget* view) : plainBox(view), link(port, clock, messages) {}
    SerialRecorderPort port;
    SystemTickClock clock;
    DownloadMessageReporter messages;
    PlainMessageBox plainBox;
    RecorderLink link;
};

COndrimaView::COndrimaView(QWidget* parent) : QWidget(parent)
{
    g_pView = this;
    g_pMainMenu = nullptr;
    g_pDialogBrush = new QBrush(QColor(212, 208, 200));
    g_pGrayBrush = new QBrush(QColor(128, 128, 128));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(false);
}

COndrimaView::~COndrimaView()
{
    // The picked saved-test file is not deleted at shut-down: it may still be
    // the stored .hol of a test, and a rename already removes the old file.
    DestroyAllPanels();
    delete g_pDataManager;
    g_pDataManager = nullptr;
    delete g_pTemplate;
    g_pTemplate = nullptr;
    delete g_pBeatList;
    g_pBeatList = nullptr;
    delete g_pMedianCalculator;
    g_pMedianCalculator = nullptr;
    delete g_pSettings;
    g_pSettings = nullptr;
    // The frame owns the menu bar it shows.
    g_pMainMenu = nullptr;
    delete g_pDialogBrush;
    g_pDialogBrush = nullptr;
    delete g_pGrayBrush;
    g_pGrayBrush = nullptr;
    if (g_pView == this)
        g_pView = nullptr;
}

// ---- Screen switches -------------------------------------------------------

void COndrimaView::BeginScreenSwitch(int screenMode)
{
    m_nInteractionMode = -1;
    theApp.SetScreenMode(static_cast<std::uint8_t>(screenMode));
    DestroyAllPanels();
}

void COndrimaView::SetMainMenu(QMenuBar* menu)
{
    // The frame deletes the bar it replaces.
    if (auto* frame = qobject_cast<QMainWindow*>(window())) {
        frame->setMenuBar(menu);
        // Shown and laid out at once, so that the view's size does not
        // change under the screen being built.
        if (frame->isVisible()) {
            menu->show();
            frame->layout()->activate();
        }
    } else
        delete g_pMainMenu;
    g_pMainMenu = menu;
}

void COndrimaView::RestoreMainMenu()
{
    SetMainMenu(BuildMainMenu([this](int id) { OnCommand(id); }, true, false));
}

void COndrimaView::ShowIdleScreen()
{
    RestoreMainMenu();
    BeginScreenSwitch(0);
    // The HRV pages belong to one visit of the review screen.
    m_bHrvReport = false;
    m_bStripDragging = false;

    delete g_pDataManager;
    g_pDataManager = nullptr;
    delete g_pSettings;
    g_pSettings = new CSettings;

    g_pDisplayManager = new CDisplayManager("Idle.cfg", 0, this, size());
    g_pIdleScreen = new CIdleScreen;
    g_pDisplayManager->ClearPane(0, PaneBackgroundColour);
    g_pIdleScreen->SetDocument(m_pDocument);
    g_pIdleScreen->Create();
    m_nBuiltScreen = 0;
    setFocus();
    Invalidate();

    if (m_pDocument)
        m_pDocument->SetTitle("OndrimaXT");
    theApp.WakeIdle();
}

bool COndrimaView::RunScreenSwitch(const char* signature, bool argument)
{
    const int index = metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature).constData());
    if (index < 0)
        return false;
    const QMetaMethod method = metaObject()->method(index);
    if (method.parameterCount() == 0)
        return method.invoke(this, Qt::DirectConnection);
    return method.invoke(this, Qt::DirectConnection, Q_ARG(bool, argument));
}

void COndrimaView::OpenTestForReview(const QString& path)
{
    if (theApp.GetScreenMode() != 0 || path.isEmpty() || !m_pDocument)
        return;
    // A test that does not open has told the user why; the idle screen stays.
    if (m_pDocument->OpenTestChecked(path.toStdString(), DocumentFileForm::TestDocumentFile) &&
        RunScreenSwitch("ShowReview()"))
        return;
    if (theApp.GetScreenMode() != 0 || m_nBuiltScreen != 0)
        ShowIdleScreen();
}

// ---- Panels and drawing ----------------------------------------------------

void COndrimaView::DestroyAllPanels()
{
    DestroyPanel(g_pIdleScreen);
    if (g_pDownloadProgress) {
        g_pDownloadProgress->hide();
        g_pDownloadProgress->deleteLater();
        g_pDownloadProgress = nullptr;
    }
    delete g_pDisplayManager;
    g_pDisplayManager = nullptr;
    // In this order, as each comes to exist: print manager, arrhythmia
    // analyzer, full-disclosure, one-minute, beat-selection, classification
    // and review panels, scroll strip, medians panel, template editor,
    // download progress.
    m_nBuiltScreen = -1;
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
    if (!g_pDisplayManager)
        return;
    switch (m_nBuiltScreen) {
    case 0:
        g_pDisplayManager->ClearPane(0, PaneBackgroundColour);
        return;
    default:
        // Screens 2 to 10 redraw through their panels as those come.
        break;
    }
    if (m_bDemo)
        if (const int pane = DemoMarkPane(m_nBuiltScreen); pane >= 0)
            g_pDisplayManager->DrawDemoMark(pane);
}

void COndrimaView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The panes are cut for the client size they were built at: a new size
    // (another screen resolution) rebuilds the idle screen for it.
    if (m_nBuiltScreen != 0 || !g_pDisplayManager)
        return;
    if (g_pDisplayManager->MainWidth() == width() && g_pDisplayManager->MainHeight() == height())
        return;
    QTimer::singleShot(0, this, [this] {
        if (m_nBuiltScreen == 0 && theApp.GetScreenMode() == 0)
            ShowIdleScreen();
    });
}

// ---- Input -----------------------------------------------------------------

void COndrimaView::keyPressEvent(QKeyEvent* event)
{
    const int screen = theApp.GetScreenMode();
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && screen >= 2 && screen <= 9) {
        if (CControlPanel* panel = CControlPanel::PagingPanel()) {
            if (event->key() == Qt::Key_Left)
                panel->PreviousPage();
            else
                panel->NextPage();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Menus -----------------------------------------------------------------

void COndrimaView::OnCommand(int commandId)
{
    switch (commandId) {
    case kIdAppExit:
        theApp.OnAppExit();
        break;
    case kIdAppAbout:
        theApp.OnAppAbout();
        break;
    default:
        break;
    }
}

RecorderLinkParts& COndrimaView::Recorder()
{
    if (!m_pRecorder)
        m_pRecorder = std::make_unique<RecorderLinkParts>(this);
    return *m_pRecorder;
}

bool COndrimaView::ConnectUnit()
{
    RecorderLinkParts& r = Recorder();
    if (m_pDocument)
        return r.link.ConnectUnit(r.plainBox, *m_pDocument);
    return r.link.ConnectUnit(r.plainBox, RecorderLink::VersionSink{});
}

RecorderHandle COndrimaView::FindAndOpenUnit()
{
    RecorderLinkParts& r = Recorder();
    return m_pDocument ? r.link.FindAndOpenUnit(*m_pDocument)
                       : r.link.FindAndOpenUnit(RecorderLink::VersionSink{});
}

namespace {

// The transfer holds the UI thread; the bar repaints itself at each step.
void StepDownloadProgress(int position)
{
    if (!g_pDownloadProgress)
        return;
    g_pDownloadProgress->SetProgressPos(position);
    g_pDownloadProgress->ProgressBar()->repaint();
}

} // namespace

bool COndrimaView::DownloadPackets(const std::string& evgPath)
{
    return Recorder().link.DownloadPackets(evgPath, m_nDownloadProgress, StepDownloadProgress);
}

bool COndrimaView::DownloadPacketsWithAck(const std::string& evgPath)
{
    return Recorder().link.DownloadPacketsWithAck(evgPath, m_nDownloadProgress, StepDownloadProgress);
}

void COndrimaView::CloseUnit()
{
    if (m_pRecorder)
        m_pRecorder->link.CloseUnit();
}
