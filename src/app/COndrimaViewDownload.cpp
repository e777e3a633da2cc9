// A new test: the download from the recorder unit (or the demo recording) and
// the import of a pair from a removable drive, each from the patient details
// to the full-disclosure screen. A test that is not made leaves nothing
// behind: no registry entry, no .hol, no recording.
#include "app/COndrimaView.h"

#include <QApplication>
#include <QDialog>

#include <filesystem>
#include <system_error>

#include "app/COndrimaApp.h"
#include "app/RecorderLinkParts.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/Globals.h"
#include "data/SampleFileCheck.h"
#include "download/CDownLoadInProgress.h"
#include "download/DownloadSpeedFile.h"
#include "download/RemovableDriveChooser.h"
#include "patients/COpenFileDialog.h"
#include "patients/CPatientDetails.h"
#include "platform/FileUtil.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"
#include "platform/UserReporter.h"
#include "platform/qt/WaitCursor.h"

namespace {

constexpr const char* kDemoRecording = "DemoECG3.dat";
constexpr const char* kDownloadTitle = "Ondrima     ";
constexpr const char* kImportTitle = "OndrimaXT   ";
constexpr const char* kMessageTitle = "Attention Please...";
constexpr const char* kDownloaded = "Data has been downloaded successfully. ";
constexpr const char* kDownloadError =
    "Error in downloading data.\n\nSwitch Off unit. Push slider switch to 'USB' and try downloading again.";
constexpr const char* kNotCompatible =
    "The files selected are not compatible, please select files with extension '.evg' or '.pat'";
constexpr const char* kDriveCopyError = "Error while downloading Data from the drive. Please try again. ";
constexpr const char* kImported = "Data has been downloaded successfully from pendrive. ";
constexpr int kProgressRange = 70;
constexpr int kProgressFull = 127;
// The raw recording of 24 hours (25-byte blocks of eight frames), and one block more.
constexpr std::int64_t kEvgBytesKept = std::int64_t{CDataManager::kMaxSamples} / 8 * 25 + 25;

// The download message form: "Verdana" 3 at 0.15 / 0.4 with the information icon.
void DownloadMessage(const std::string& text)
{
    RecorderLinkParts::DownloadMessages messages;
    messages.Report(text, kMessageTitle, kButtonsOk);
}

// The same for a text that names files (UTF-8).
void DownloadMessageNaming(const std::string& utf8Text)
{
    RecorderLinkParts::DownloadMessages messages;
    messages.ReportUtf8(utf8Text, kMessageTitle, kButtonsOk, 0.15f, 0.4f, kIconInformation);
}

// g_bPenDriveImport is set for exactly as long as the import runs.
class PenDriveImportFlag {
public:
    PenDriveImportFlag() { g_bPenDriveImport = true; }
    ~PenDriveImportFlag() { g_bPenDriveImport = false; }
    PenDriveImportFlag(const PenDriveImportFlag&) = delete;
    PenDriveImportFlag& operator=(const PenDriveImportFlag&) = delete;
};

std::string CurrentFolder()
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::current_path(ec);
    return ec ? std::string(".") : p.string();
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

void DeleteIfPresent(const std::string& path)
{
    if (FileExists(path))
        DeleteFileAt(path);
}

// The pair of a chosen file: the same name with "pat" and with "evg".
struct DrivePair {
    std::string pat;
    std::string evg;
    // The transfer file's copy in the working folder, and whether it is the drive's own file.
    std::string localPat;
    bool localIsDrivePat = false;

    bool Of(const std::string& chosen, const std::string& workingFolder)
    {
        // Compared with case, as the drives' files are named.
        const std::string ext = chosen.size() >= 3 ? chosen.substr(chosen.size() - 3) : "";
        if (ext != "evg" && ext != "pat")
            return false;
        const std::string stem = chosen.substr(0, chosen.size() - 3);
        pat = stem + "pat";
        evg = stem + "evg";
        localPat = JoinPath(workingFolder, std::filesystem::path(chosen).stem().string() + ".pat");
        localIsDrivePat = SameFile(pat, localPat);
        return true;
    }
    // The copy goes; a pair picked in the working folder keeps its own file.
    void DropLocalCopy() const
    {
        if (!localIsDrivePat)
            DeleteIfPresent(localPat);
    }
};

} // namespace

// ---- Download Test -----------------------------------------------------------------

void COndrimaView::OnFileNew()
{
    if (!m_pDocument || !m_pDocument->OnNewDocument())
        return;
    OnUpdate();
}

void COndrimaView::OnUpdate()
{
    if (GetScreenMode() != ScreenMode::Download || !m_pDocument)
        return;
    const int speed = LoadDownloadSpeed();
    DestroyAllPanels();
    m_objects.settings.Reset(std::make_unique<CSettings>());
    if (!RunNewTestDialog()) {
        ShowIdleScreen();
        return;
    }
    const int serialNo = m_pDocument->GetSerialNo();
    m_pDocument->SetTitle(kDownloadTitle + FileNameOf(m_pDocument->BuildTestFileName("")));
    Fetched fetched;
    bool converted = false;
    {
        const WaitCursor wait;
        NewRecordingStore();
        StartDownloadProgress();
        fetched = FetchRecording(speed, m_pDocument->BuildTestFileName("evg"));
        converted = fetched == Fetched::Stored && ConvertRecording();
    }
    if (converted) {
        FillDownloadProgress();
        DownloadMessage(kDownloaded);
        OpenNewTest();
        return;
    }
    UndoNewTest(serialNo);
    if (fetched == Fetched::TransferFailed)
        DownloadMessage(kDownloadError);
    ShowIdleScreen();
}

bool COndrimaView::RunNewTestDialog()
{
    CPatientDetails dialog(g_pMainWnd);
    dialog.SetDocument(m_pDocument);
    return dialog.DoModal() == QDialog::Accepted;
}

void COndrimaView::StartDownloadProgress()
{
    m_objects.downloadProgress.Reset();
    m_nDownloadProgress = 0;
    // Over the main window, which the found message would otherwise raise above it.
    CDownLoadInProgress* box =
        m_objects.downloadProgress.Reset(std::make_unique<CDownLoadInProgress>(g_pMainWnd));
    box->CreateModeless();
    box->SetProgressRange(kProgressRange);
    box->SetProgressPos(m_nDownloadProgress);
}

void COndrimaView::FillDownloadProgress()
{
    if (!g_pDownloadProgress)
        return;
    for (int position = m_nDownloadProgress; position <= kProgressFull; ++position)
        g_pDownloadProgress->SetProgressPos(position);
    // The box goes at the next screen switch; its window now.
    g_pDownloadProgress->hide();
}

COndrimaView::Fetched COndrimaView::FetchRecording(int speed, const std::string& evgPath)
{
    if (m_bDemo) {
        m_pDocument->SetDemoRecording(1);
        return CopyFileTo(kDemoRecording, evgPath, true) ? Fetched::Stored : Fetched::DemoCopyFailed;
    }
    return FetchFromUnit(speed, evgPath);
}

bool COndrimaView::ConvertRecording(bool* cut)
{
    std::string error;
    bool longer = false;
    if (g_pDataManager && g_pDataManager->ImportEvgFile(&error, &longer)) {
        if (cut)
            *cut = longer;
        // Told here unless the caller tells it (it knows where the whole recording is).
        if (longer && !cut)
            DownloadMessageNaming(
                "The recording is longer than 24 hours: the test keeps its first 24 hours. The "
                "whole recording is kept as " +
                FileNameOf(m_pDocument->BuildTestFileName("evg")) + ".");
        return true;
    }
    DownloadMessageNaming("The recording could not be made into the test's sample file (" + error +
                          ").\n\nNothing of this test has been kept.");
    return false;
}

void COndrimaView::OpenNewTest()
{
    g_pDataManager->OpenSampleFile(m_pDocument->BuildTestFileName("ecg"));
    SetInteractionMode(InteractionMode::None);
    m_pDocument->SaveHolFile();
    ShowFullDisclosure(false);
}

void COndrimaView::UndoNewTest(int serialNo, bool keepRecording)
{
    if (g_pDataManager) {
        g_pDataManager->CloseSampleFile();
        g_pDataManager->CloseTrendFile();
    }
    // The serial goes back with the entry: it numbers the next test that is made.
    COpenFileDialog registry;
    registry.Registry().WithdrawNewPatient(serialNo);
    // The patient dialog's .hol and a recording that came in part or whole.
    DeleteIfPresent(m_pDocument->BuildTestFileName("hol"));
    if (!keepRecording)
        DeleteIfPresent(m_pDocument->BuildTestFileName("evg"));
}

// ---- Download Test From PenDrive ---------------------------------------------------

void COndrimaView::OnDownloadFromPenDrive()
{
    if (!m_pDocument)
        return;
    const PenDriveImportFlag importing;
    const std::string working = CurrentFolder();
    const std::optional<std::string> chosen = m_chooser.removableDriveFile
                                                  ? m_chooser.removableDriveFile(working)
                                                  : RemovableDriveChooser::Choose(g_pMainWnd, working);
    if (!chosen)
        return;
    DrivePair pair;
    if (!pair.Of(*chosen, working)) {
        DownloadMessage(kNotCompatible);
        return;
    }
    std::string reason;
    if (!pair.localIsDrivePat && !CopyFileTo(pair.pat, pair.localPat, true, &reason)) {
        DownloadMessage(kDriveCopyError);
        pair.DropLocalCopy();
        return;
    }
    // A transfer file that cannot be read is told by the document; nothing is imported.
    if (!m_pDocument->OpenTestChecked(pair.localPat, DocumentFileForm::PatientOnlyForm)) {
        pair.DropLocalCopy();
        ShowIdleScreen();
        return;
    }
    theApp.SetScreenMode(ScreenMode::Download);
    const bool accepted = RunNewTestDialog();
    m_bDemo = m_pDocument->IsDemoRecording() != 0;
    if (!accepted) {
        pair.DropLocalCopy();
        ShowIdleScreen();
        return;
    }
    const int serialNo = m_pDocument->GetSerialNo();
    m_pDocument->SetTitle(kImportTitle + FileNameOf(m_pDocument->BuildTestFileName("")));
    bool converted = false;
    bool cut = false;
    bool driveEvgIsTests = false;
    {
        const WaitCursor wait;
        NewRecordingStore();
        const std::string evg = m_pDocument->BuildTestFileName("evg");
        // A pair in the working folder may carry the test's own name already.
        driveEvgIsTests = SameFile(pair.evg, evg);
        // No more than a test keeps is copied, and one block past it that
        // tells a longer recording: a sparse file of many gigabytes on the
        // drive is not written out here, and a FIFO does not block.
        if (!driveEvgIsTests && !CopyRegularFileHead(pair.evg, evg, kEvgBytesKept, nullptr, &reason)) {
            UndoNewTest(serialNo);
            pair.DropLocalCopy();
            DownloadMessage(kDriveCopyError);
            ShowIdleScreen();
            return;
        }
        // A recording too short to analyse makes no test, and the drive keeps it.
        const std::string unusable = RawRecordingUnusable(evg);
        if (unusable.empty())
            converted = ConvertRecording(&cut);
        else
            DownloadMessageNaming("The recording on the drive cannot be analysed (" + unusable +
                                  ").\n\nNothing of this test has been kept; the drive keeps the recording.");
    }
    if (!converted) {
        // The drive keeps its pair: it is the only copy of the recording.
        UndoNewTest(serialNo, driveEvgIsTests);
        pair.DropLocalCopy();
        ShowIdleScreen();
        return;
    }
    DownloadMessage(kImported);
    OpenNewTest();
    // A recording cut to 24 hours stays on the drive: the test holds only part of it.
    if (cut) {
        // The drive keeps the whole recording; the copy of its head goes.
        if (!driveEvgIsTests)
            DeleteIfPresent(m_pDocument->BuildTestFileName("evg"));
        pair.DropLocalCopy();
        DownloadMessage("The recording on the drive is longer than 24 hours: the test keeps its first 24 "
                        "hours, and the drive keeps the whole recording.");
        return;
    }
    // The recording has moved: the pair leaves the drive once the test is saved.
    DeleteIfPresent(pair.evg);
    if (!pair.localIsDrivePat)
        DeleteIfPresent(pair.pat);
    DeleteIfPresent(pair.localPat);
}

// ---- Edit > Patient Details ------------------------------------------------------

void COndrimaView::OnEditPatientDetails()
{
    if (!m_pDocument)
        return;
    std::string renamedTo;
    m_pDocument->OnEditPatientDetails(
        [&renamedTo](COndrimaDoc& document) {
            CPatientDetails dialog(g_pMainWnd);
            dialog.SetDocument(&document);
            if (dialog.DoModal() != QDialog::Accepted)
                return false;
            renamedTo = document.BuildTestFileName("ecg");
            return true;
        },
        g_pDataManager);
    // A rename that did not happen took the old name back; so does the test's registry entry.
    if (!renamedTo.empty() && m_pDocument->BuildTestFileName("ecg") != renamedTo && !m_bSavedTestReview) {
        const COndrimaDoc& d = *m_pDocument;
        COpenFileDialog registry;
        registry.UpdatePatient(d.m_serialNo, d.m_patientId, d.m_patientName, d.m_age, d.m_sex,
                               *d.GetStartTime());
    }
    Invalidate();
}
