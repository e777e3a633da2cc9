// The view's menu commands and its test-file commands.
#include "app/COndrimaView.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>

#include "analysis/BeatStatistics.h"
#include "app/COndrimaApp.h"
#include "app/CommandRules.h"
#include "app/MainMenu.h"
#include "app/TestBackup.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "display/CDisplayManager.h"
#include "host/CUserMessageBox.h"
#include "panels/CArrhythmiaSummaryEditor.h"
#include "panels/CControlPanel.h"
#include "panels/CMarkPageEditor.h"
#include "patients/CConfigurationPanel.h"
#include "patients/COpenFileDialog.h"
#include "patients/CSummaryDetailsForPatient.h"
#include "platform/FileUtil.h"
#include "platform/UserReporter.h"
#include "platform/qt/WaitCursor.h"
#include "printing/CPrintDriver.h"
#include "printing/ReportPainter.h"

namespace {

const QColor kDialogColour(212, 208, 200);

// Default behind OnReviewSavedTest when no savedTest function was set. QFileDialog hands back an
// empty string on cancel, and that becomes nullopt so that callers test one thing only.
std::optional<std::string> ChooseSavedTest()
{
    const QString path = QFileDialog::getOpenFileName(g_pMainWnd, QStringLiteral(" Select Test to Review"),
                                                      {}, QStringLiteral(".hol (*.hol)"));
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

// Has the signature of FileChooser::backupFolder, so either can be called in the same expression.
// The source path does not influence the dialog, and a cancel comes back as nullopt.
std::optional<std::string> ChooseBackupFolder(const std::string&)
{
    const QString folder =
        QFileDialog::getExistingDirectory(g_pMainWnd, QStringLiteral(" Select Drive to save Test"));
    if (folder.isEmpty())
        return std::nullopt;
    return folder.toStdString();
}

// The backup's boxes: "Verdana" at 0.35 / 0.4 with the stop icon.
int BackupBox(const QString& text, const QString& title, int fontSize, int buttonSet)
{
    CUserMessageBox box;
    box.SetParameters(text, title, QStringLiteral("Verdana"), fontSize, kDialogColour, 0.35f, 0.4f, buttonSet,
                      QColor(0, 0, 0), CUserMessageBox::kIconHand);
    return box.DoModal();
}

} // namespace

// Panel buttons arrive here through RunCommand, so they pass the same rule check as the menu. The
// state is taken afresh for each command, and an id without a case does nothing.
void COndrimaView::OnCommand(int commandId)
{
    // A command comes from an enabled menu item or a panel's button; one whose
    // rule says no on this screen is not run.
    if (!IsCommandEnabled(commandId, MenuState()))
        return;
    switch (commandId) {
    case kIdFileNew:
        OnFileNew();
        break;
    case kIdDownloadFromPenDrive:
        OnDownloadFromPenDrive();
        break;
    case kIdPatientDetails:
        OnEditPatientDetails();
        break;
    case kIdReviewTest:
        OnReviewTest();
        break;
    case kIdReanalyseTest:
        OnReanalyseTest();
        break;
    case kIdReviewSavedTest:
        OnReviewSavedTest();
        break;
    case kIdSaveTestForBackup:
        OnSaveTestForBackup();
        break;
    case kIdAppExit:
        theApp.OnAppExit();
        break;
    case kIdMarkedPagesList:
        OnMarkedPagesList();
        break;
    case kIdMarkedNoisyData:
        OnMarkedNoisyData();
        break;
    case kIdDemo:
        OnDemo();
        break;
    case kIdHrvReport:
        OnHrvReport();
        break;
    case kIdConfigure:
        OnConfigure();
        break;
    case kIdSummaryReport:
        OnEditSummaryReport();
        break;
    case kIdAppAbout:
        theApp.OnAppAbout();
        break;
    case kIdFilePrint:
        OnFilePrint(false);
        break;
    case kIdFilePrintPreview:
        OnFilePrint(true);
        break;
    default:
        // Summary Report belongs to the summary editor.
        break;
    }
}

// ---- Menu commands of the view ----------------------------------------------

void COndrimaView::OnConfigure()
{
    // The sheet is held by a unique_ptr that may be empty, and the command then does nothing.
    if (!m_pConfigureSheet)
        return;
    m_pConfigureSheet->setWindowTitle(QStringLiteral("Configure"));
    m_pConfigureSheet->exec();
}

void COndrimaView::OnEditSummaryReport()
{
    if (!m_pDocument)
        return;
    // The document receives the editor as a callback and passes itself in, so the dialog is
    // created here, with the main window as its parent, and lives only as long as the callback
    // runs.
    m_pDocument->OnEditSummaryReport([](COndrimaDoc& document) {
        CSummaryDetailsForPatient dialog(g_pMainWnd);
        dialog.SetDocument(&document);
        dialog.DoModal();
    });
    // The summary boxes of the screen show the figures as edited.
    Invalidate();
}

void COndrimaView::OnMarkedPagesList()
{
    CMarkPageEditor editor(this);
    editor.SetDocument(m_pDocument);
    editor.SetMode(CMarkPageEditor::kMarkedPages);
    editor.exec();
    // The screen on show redraws its marks.
    Invalidate();
}

void COndrimaView::OnMarkedNoisyData()
{
    // The editor analyses the test again itself when a period went.
    CMarkPageEditor editor(this);
    editor.SetDocument(m_pDocument);
    editor.SetMode(CMarkPageEditor::kNoisyData);
    editor.exec();
}

void COndrimaView::OnFilePrint(bool preview)
{
    // The globals are read once, here, so the driver works on the objects of the screen on show.
    // Some may be null, depending on the screen, and are passed on as they are.
    const PrintSources sources{m_pDocument, g_pDataManager, g_pBeatList, g_pTemplate, g_pArrhythmia};
    CPrintDriver::Host host;
    // Looks the display manager up at each call instead of capturing it, and skips the step when
    // there is none.
    host.showPanes = [](bool show) {
        if (g_pDisplayManager)
            g_pDisplayManager->ShowPanes(show);
    };
    // The report selector's "Edit Marked Pages" is the view's own command.
    host.editMarkedPages = [this] { OnMarkedPagesList(); };
    host.editArrhythmiaSummary = [this] {
        CArrhythmiaSummaryEditor editor(this);
        editor.exec();
    };
    CPrintDriver driver(theApp.Printer(), sources, host, this);
    if (preview)
        driver.PrintPreview();
    else
        driver.Print();
    // Reached after printing and preview alike, since the panes may have been hidden and the marks
    // or the summary edited meanwhile.
    Invalidate();
}

void COndrimaView::OnDemo()
{
    // A toggle: choosing the item a second time ends demo mode. The menu is updated after the flip
    // so that it reads the new value.
    m_bDemo = !m_bDemo;
    UpdateMenu();
}

void COndrimaView::OnHrvReport()
{
    // The old HRV figures are reset before the statistics are computed again from the recording
    // and the beat list. Without both objects the computation is skipped, but the report is still
    // switched on below.
    if (g_pBeatList && g_pDataManager) {
        WaitCursor wait;
        g_pBeatList->ResetHRV();
        RecomputeBeatStatistics(*g_pDataManager, *g_pBeatList);
    }
    SetHrvReport(true);
    if (CControlPanel* panel = ScreenPanel())
        panel->ShowHrvReport(true);
    Invalidate();
}

// ---- Test-file commands -------------------------------------------------------

void COndrimaView::SetFileChooser(FileChooser chooser)
{
    // Replaces the whole set at once. The commands below fall back to their own dialog for a
    // function that is left empty.
    m_chooser = std::move(chooser);
}

std::optional<std::string> COndrimaView::ChooseRegistryTest()
{
    // A supplied function replaces the dialog altogether, including the guard for the open test,
    // and its answer is returned unchanged.
    if (m_chooser.registryTest)
        return m_chooser.registryTest();
    COpenFileDialog dialog(g_pMainWnd);
    // The test on show (the review screen's) cannot be deleted from under it.
    if (m_pDocument && GetScreenMode() != ScreenMode::Idle)
        dialog.SetOpenTest(FileNameOf(m_pDocument->BuildTestFileName("hol")));
    // An accepted dialog without a file name counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.GetFileName().empty())
        return std::nullopt;
    return dialog.GetFileName();
}

bool COndrimaView::OpenChosenTest(const std::optional<std::string>& path)
{
    // The order matters: the path is dereferenced only after it and the document are known to be
    // there. False does not tell a missing path from a failed open, so callers that care check the
    // path first.
    if (!path || !m_pDocument || !m_pDocument->OpenTestChecked(*path, DocumentFileForm::TestDocumentFile))
        return false;
    return true;
}

void COndrimaView::OnReanalyseTest()
{
    // A cancel leaves the screen as it is, whereas a chosen test that does not open leads to the
    // idle screen.
    const std::optional<std::string> path = ChooseRegistryTest();
    if (!path)
        return;
    if (!OpenChosenTest(path)) {
        ShowIdleScreen();
        return;
    }
    // From the review screen the data manager still reads the test that was
    // under review: the chosen test's recording is opened afresh.
    m_objects.dataManager.Reset();
    ShowFullDisclosure(true);
}

void COndrimaView::OnReviewTest()
{
    // Cancel and failure are kept apart as in OnReanalyseTest: nullopt changes nothing, a failed
    // open shows the idle screen.
    const std::optional<std::string> path = ChooseRegistryTest();
    if (!path)
        return;
    if (OpenChosenTest(path))
        ShowReview();
    else
        ShowIdleScreen();
}

void COndrimaView::OnReviewSavedTest()
{
    // The test is opened by its full path: the working folder, where the
    // settings files lie, never changes.
    const std::optional<std::string> path = m_chooser.savedTest ? m_chooser.savedTest() : ChooseSavedTest();
    // Unlike the two registry commands, a cancel here also ends on the idle screen.
    if (!path || !OpenChosenTest(path)) {
        ShowIdleScreen();
        return;
    }
    // Path and flag are set only once the test is open, and before ShowReview, so that the review
    // is built with IsSavedTestReview already true.
    m_strSavedTestPath = QString::fromStdString(*path);
    m_bSavedTestReview = true;
    ShowReview();
}

void COndrimaView::OnSaveTestForBackup()
{
    if (!m_pDocument)
        return;
    // The .hol path stands for the whole test: it goes to the folder chooser and then to the
    // backup.
    const std::string source = TestFile("hol");
    const std::optional<std::string> folder =
        m_chooser.backupFolder ? m_chooser.backupFolder(source) : ChooseBackupFolder(source);
    if (!folder)
        return;
    TestBackup::Hooks hooks;
    // The backup calls these hooks when it needs an answer or has something to report, so the
    // message boxes stay in the view. Only Yes permits overwriting; any other result of the box
    // counts as a refusal.
    hooks.askOverwrite = [](const std::string& target, int fontSize) {
        const QString text =
            QStringLiteral("File with same name already exists in %1 .\n Do you want to Over write ?")
                .arg(QString::fromStdString(target));
        return BackupBox(text, QStringLiteral("Error coping file !!"), fontSize, kButtonsYesNo) == kResultYes;
    };
    hooks.reportWriteError = [] {
        BackupBox(QStringLiteral("Error writing to selected drive !!"), QStringLiteral("Attention Please..."),
                  3, kButtonsOk);
    };
    hooks.reportSameFolder = [](const std::string& target) {
        BackupBox(QStringLiteral("The test's files are in %1 already.\n Please select another folder.")
                      .arg(QString::fromStdString(target)),
                  QStringLiteral("Attention Please..."), 3, kButtonsOk);
    };
    // Paired with reopenSamples: the data manager lets go of the sample file for the backup and
    // afterwards opens the .ecg of the document's test again. Both do nothing without a data
    // manager.
    hooks.releaseSamples = [] {
        if (g_pDataManager)
            g_pDataManager->CloseSampleFile();
    };
    hooks.reopenSamples = [this] {
        if (g_pDataManager)
            g_pDataManager->OpenSampleFile(TestFile("ecg"));
    };
    TestBackup::Run(source, *folder, hooks);
}
