#include "app/COndrimaApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CMessageBoxReporter.h"
#include "app/COndrimaView.h"
#include "app/IdlePump.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CTemplate.h"
#include "data/Globals.h"
#include "data/TestBaseName.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "patients/CInstallationDialog.h"
#include "patients/COpenFileDialog.h"
#include "patients/PatientRegistry.h"
#include "platform/FileUtil.h"
#include "platform/Text.h"
#include "platform/UserReporter.h"
#include "platform/qt/DialogPlacement.h"
#include "printing/CPrintDriver.h"

COndrimaApp theApp;

namespace {

CMessageBoxReporter g_messageBoxReporter;

// A test that a cut move left under its other name keeps its registry entry:
// the entry follows the name the test has now.
void FollowFinishedRenames(const std::string& folder,
                           const std::vector<COndrimaDoc::FinishedRename>& finished)
{
    for (const COndrimaDoc::FinishedRename& done : finished) {
        TestDocumentData test;
        if (!done.complete ||
            !COndrimaDoc::ReadTestDocument(TestFilePath(done.folder, done.base, "hol"), test))
            continue;
        PatientRegistry registry(folder);
        if (!FileExists(registry.RegistryPath()) || !registry.LoadOrSaveRegistry(true))
            continue;
        const auto& records = registry.Records();
        const bool behind = std::any_of(records.begin(), records.end(), [&](const PatientRecord& r) {
            return r.serialNo == test.m_serialNo &&
                   PatientRegistry::BuildFileName(r, "") == done.givenUp + ".";
        });
        if (behind)
            registry.UpdatePatient(test.m_serialNo, test.m_patientId, test.m_patientName, test.m_age,
                                   test.m_sex, *test.m_startTime);
    }
}

} // namespace

const char* const COndrimaApp::kLegacyDatabaseFiles[2] = {"Ondrima DB - 98.mdb", "OndrimaDB-98Ex.mdb"};

COndrimaApp::COndrimaApp()
{
    SetScreenModeHost(&m_screenModeAdapter);
}

COndrimaApp::~COndrimaApp()
{
    SetScreenModeHost(nullptr);
}

bool COndrimaApp::TakeWorkingFolder(const std::string& folder)
{
    // The folder itself is locked: the lock holds whatever becomes of the
    // files in it. Where the file system locks no folders a lock file stands
    // in; a folder that takes no lock file either (a read-only one) cannot be
    // spoilt by two programs.
    FileLock::State state = m_workingFolderLock.HoldFolder(folder);
    if (state == FileLock::State::kUnavailable)
        state = m_workingFolderLock.HoldLockFile(JoinPath(folder, kWorkingFolderLock));
    if (state == FileLock::State::kHeldElsewhere) {
        ReportNaming("The program is already running in this working folder:\n" + folder +
                         "\n\nPlease use the program that is open there.",
                     "Attention Please...", kButtonsOk);
        return false;
    }
    RemoveStaleTemporaryFiles(folder);
    FollowFinishedRenames(folder, COndrimaDoc::FinishInterruptedRenames(folder));
    return true;
}

bool COndrimaApp::InitInstance(const QStringList& arguments)
{
    // There is no registry and no recent-file list here. One document, one
    // frame and one view make the program; a .hol given on the command line
    // is opened once the idle screen is up.
    SetReporter(&g_messageBoxReporter);
    PlaceDialogsOnScreen();
    m_pDocument = std::make_unique<COndrimaDoc>();
    m_pMainFrame = std::make_unique<CMainFrame>();
    g_pMainWnd = m_pMainFrame.get();
    auto* view = new COndrimaView;
    view->SetDocument(m_pDocument.get());
    m_pMainFrame->setCentralWidget(view);
    m_pDocument->SetTitleListener([frame = m_pMainFrame.get()](const std::string& title) {
        frame->SetDocumentTitle(QString::fromStdString(title));
    });
    m_pDocument->OnNewDocument();
    // The first test named, or a folder named in its place.
    QString testPath, folder;
    for (const QString& argument : arguments) {
        if (!argument.startsWith(QLatin1Char('-')) && QFileInfo(argument).isDir()) {
            folder = argument;
            break;
        }
        if (argument.endsWith(QStringLiteral(".hol"), Qt::CaseInsensitive)) {
            testPath = argument;
            break;
        }
    }

    // The screens freeze the client size when they are built: wait for the
    // window system to maximise the frame first.
    ShowMainFrame();
    QCoreApplication::setApplicationName(QStringLiteral("Ondrima"));

    WarnOnSmallScreen();
    ShowFirstRunAdvice();
    m_pMedianBuffers = std::make_unique<MedianBuffers>();
    for (auto& buffer : *m_pMedianBuffers)
        buffer.fill(0);
    ResetClassificationState();
    SetPrinterOrientation(false);
    View()->ShowIdleScreen();
    ImportLegacyDatabases();
    // A test named on the command line that does not open has said why, and
    // a folder in its place is told; the program then ends, as it was
    // started for that test.
    if (!folder.isEmpty()) {
        ReportNaming("The test file could not be opened.\n\n" + folder.toStdString() +
                         " is a folder, not a test file (.hol).",
                     "Error", kButtonsOk);
        return false;
    }
    if (!testPath.isEmpty() && !OpenCommandLineTest(testPath))
        return false;

    m_pIdlePump = std::make_unique<IdlePump>([this](long count) { return OnIdle(count); });
    return true;
}

void COndrimaApp::ShowMainFrame()
{
    // The screen's available area from the start: without a window manager
    // nothing maximises the frame, and every screen is laid out for the size
    // it has when it is built.
    if (const QScreen* screen = m_pMainFrame->screen())
        m_pMainFrame->setGeometry(screen->availableGeometry());
    m_pMainFrame->showMaximized();
    WaitUntilMaximised();
}

void COndrimaApp::WaitUntilMaximised()
{
    QWindow* window = m_pMainFrame->windowHandle();
    const QScreen* screen = m_pMainFrame->screen();
    for (int i = 0; i < 100; ++i) {
        const bool exposed = window && window->isExposed();
        const bool full = screen && m_pMainFrame->size() == screen->availableGeometry().size();
        if (exposed && m_pMainFrame->isMaximized() && full)
            break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool COndrimaApp::IsScreenTooSmall(QSize screen)
{
    return screen.width() < 800 || screen.height() < 600;
}

void COndrimaApp::WarnOnSmallScreen()
{
    const QScreen* screen = m_pMainFrame->screen();
    if (!screen || !IsScreenTooSmall(screen->size()))
        return;
    CUserMessageBox box;
    box.SetParameters(
        QStringLiteral(" It is recommended to run this program in 800 X 600 and above resolutions."),
        QStringLiteral("Attention Please..."), QStringLiteral("Verdana"), 3, QColor(212, 208, 200), 0.15f,
        0.4f, kButtonsOk, QColor(0, 0, 0), CUserMessageBox::kIconAsterisk);
    box.DoModal();
}

void COndrimaApp::ShowFirstRunAdvice()
{
    CInstallationDialog dialog(m_pMainFrame.get());
    if (!dialog.Load(".") || dialog.ShouldShow())
        dialog.exec();
}

void COndrimaApp::ResetClassificationState()
{
    m_nScreenMode = ScreenMode::Idle;
    m_classification.SetClassificationFinished(false);
    m_classification.SetReviewEdit(false);
}

void COndrimaApp::ImportLegacyDatabases()
{
    for (const char* name : kLegacyDatabaseFiles) {
        if (!FileExists(name))
            continue;
        if (m_legacyImporter) {
            m_legacyImporter(name);
        } else {
            // The registry's keeper, made for the import and never shown.
            COpenFileDialog registry;
            registry.ImportLegacyDatabase(name);
        }
    }
}

bool COndrimaApp::OpenCommandLineTest(const QString& path)
{
    return View()->OpenTestForReview(path);
}

COndrimaView* COndrimaApp::View() const
{
    return m_pMainFrame ? qobject_cast<COndrimaView*>(m_pMainFrame->centralWidget()) : nullptr;
}

int COndrimaApp::ExitInstance()
{
    // Everything of the toolkit goes here, while the QApplication is still
    // there: a frame or printer left to this global object's destructor
    // would go after it. Safe to call again, and after a start that failed.
    m_pIdlePump.reset();
    m_pMedianBuffers.reset();
    m_pMainFrame.reset();
    g_pMainWnd = nullptr;
    m_pDocument.reset();
    m_pPrinter.reset();
    if (&Reporter() == &g_messageBoxReporter)
        SetReporter(nullptr);
    return 0;
}

void COndrimaApp::SetScreenMode(ScreenMode mode)
{
    if (g_pDataManager)
        g_pDataManager->FlushTrendFile();
    m_nScreenMode = mode;
}

bool COndrimaApp::OnIdle(long)
{
    if (m_nScreenMode != ScreenMode::TemplateClassification || m_classification.IsClassificationFinished())
        return false;
    return m_classificationStep ? m_classificationStep() : m_classification.RunSlice();
}

void COndrimaApp::SetClassificationStep(ClassificationStep step)
{
    m_classificationStep = std::move(step);
    WakeIdle();
}

void COndrimaApp::StartClassification(int from)
{
    CClassificationDriver::Test test;
    test.document = m_pDocument.get();
    test.data = g_pDataManager;
    test.pipeline = g_pMedianCalculator;
    test.beats = g_pBeatList;
    test.templates = g_pTemplate;
    test.settings = g_pSettings;
    test.view = &m_classificationView;
    if (m_pMedianBuffers)
        for (int c = 0; c < 3; ++c)
            test.medianBuffers[c] = (*m_pMedianBuffers)[static_cast<std::size_t>(c)].data();
    if (!test.document || !test.data || !test.pipeline || !test.beats || !test.settings)
        return;
    if (g_pTemplate)
        g_pTemplate->SetTemplateCountListener([this](int count) { SetTemplateCount(count); });
    m_classification.StartClassification(from, test);
    WakeIdle();
}

void COndrimaApp::WakeIdle()
{
    if (m_pIdlePump)
        m_pIdlePump->Wake();
}

QString COndrimaApp::AboutText() const
{
    return CAboutDlg::VersionText(m_nScreenMode != ScreenMode::Idle,
                                  m_pDocument ? m_pDocument->GetUnitVersion() : 0.0f);
}

void COndrimaApp::OnAppAbout()
{
    CAboutDlg dialog(m_pMainFrame.get());
    dialog.SetText(AboutText());
    dialog.exec();
}

void COndrimaApp::OnAppExit()
{
    if (m_pMainFrame)
        m_pMainFrame->close();
}

QPrinter& COndrimaApp::Printer()
{
    if (!m_pPrinter) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        m_pPrinter = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                   : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    return *m_pPrinter;
}

void COndrimaApp::SetPrinterOrientation(bool landscape)
{
    CPrintDriver::SetPrinterOrientation(Printer(), landscape);
}
