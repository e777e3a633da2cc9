// The view's screen switches: each builds one screen of the ScreenMode table.
#include "app/COndrimaView.h"

#include <optional>

#include <QApplication>
#include <QCursor>

#include "analysis/CMedianCalculator.h"
#include "analysis/StExclusion.h"
#include "app/COndrimaApp.h"
#include "app/MainMenu.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/CSettings.h"
#include "data/CTemplate.h"
#include "data/RecordingUnits.h"
#include "data/SampleFileCheck.h"
#include "data/TestFileSet.h"
#include "display/CDisplayManager.h"
#include "display/ScreenLayout.h"
#include "host/CUserMessageBox.h"
#include "panels/CControlPanel.h"
#include "panels/ScreenPanels.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"
#include "platform/qt/WaitCursor.h"

namespace {

const QColor kDialogColour(212, 208, 200);

// The review entry's questions: "Verdana" 3 at 0.25 / 0.4 with the stop icon.
int AskAttention(const QString& text, int buttonSet)
{
    CUserMessageBox box;
    box.SetParameters(text, QStringLiteral("Attention Please!"), QStringLiteral("Verdana"), 3, kDialogColour,
                      0.25f, 0.4f, buttonSet, QColor(0, 0, 0), CUserMessageBox::kIconHand);
    return box.DoModal();
}

void DeleteIfPresent(const std::string& path)
{
    if (FileExists(path))
        DeleteFileAt(path);
}

} // namespace

// ---- The patterns every switch is built from --------------------------------

std::string COndrimaView::TestFile(const char* extension) const
{
    return m_pDocument ? m_pDocument->BuildTestFileName(extension) : std::string();
}

void COndrimaView::BeginScreenSwitch(ScreenMode mode)
{
    m_interactionMode = InteractionMode::None;
    m_bStripDragging = false;
    theApp.SetScreenMode(mode);
    DestroyAllPanels();
}

void COndrimaView::MakeDisplayManager(ScreenMode mode)
{
    const int value = ScreenModeValue(mode);
    DisplayContext context;
    context.sampleCount = [] { return g_pDataManager ? g_pDataManager->GetSampleCount() : 0; };
    context.pagePosition = [] { return g_pSettings ? g_pSettings->GetCurrentPosition() : 0; };
    context.currentHeartRate = [] { return static_cast<int>(theApp.GetCurrentHeartRate()); };
    context.trendWindow = [](int& hourOffset) {
        return !g_pSettings || g_pSettings->GetTrendWindow(hourOffset) != 0;
    };
    context.recordingStart = [this](CDateTime& start) {
        if (!m_pDocument || !m_pDocument->GetStartTime())
            return false;
        start = *m_pDocument->GetStartTime();
        return true;
    };
    m_objects.displayManager.Reset(std::make_unique<CDisplayManager>(LayoutFileForScreen(value), value, this,
                                                                     size(), std::move(context)));
}

CControlPanel* COndrimaView::MakePanel(ScreenMode mode, bool withDocument)
{
    CControlPanel* panel = m_objects.panel.Reset(MakeScreenPanel(mode));
    if (!panel)
        return nullptr;
    if (withDocument)
        panel->SetDocument(m_pDocument);
    if (!panel->IsCreated())
        panel->Create();
    return panel;
}

void COndrimaView::MakeStrip(ScreenMode mode, bool positioned)
{
    CControlPanel* strip = m_objects.strip.Reset(MakeScrollStrip(mode));
    if (!strip)
        return;
    strip->Create();
    if (positioned)
        if (const CControlPanel* panel = ScreenPanel())
            strip->SetPosition(panel->ScrollPosition(), panel->ScrollCount());
}

void COndrimaView::FinishScreen(ScreenMode mode)
{
    m_builtScreen = mode;
    UpdateMenu();
    setFocus();
    Invalidate();
    theApp.WakeIdle();
}

// ---- The switches -------------------------------------------------------------

void COndrimaView::ShowIdleScreen()
{
    // A reanalysis under way stays open: the user's commit or leaving ends it.
    m_damagedTold.clear();
    RestoreMainMenu();
    BeginScreenSwitch(ScreenMode::Idle);
    // The HRV pages belong to one visit of the review screen.
    m_bHrvReport = false;
    m_bStripDragging = false;
    m_objects.dataManager.Reset();
    m_objects.settings.Reset(std::make_unique<CSettings>());
    MakeDisplayManager(ScreenMode::Idle);
    m_objects.panel.Reset(MakeScreenPanel(ScreenMode::Idle));
    g_pDisplayManager->ClearPane(0, PaneBackgroundColour);
    ScreenPanel()->SetDocument(m_pDocument);
    ScreenPanel()->Create();
    if (m_pDocument)
        m_pDocument->SetTitle("OndrimaXT");
    FinishScreen(ScreenMode::Idle);
}

bool COndrimaView::BeginReanalysis()
{
    if (!m_pDocument)
        return false;
    const std::string ecg = TestFile("ecg");
    const std::string unusable = SampleFileUnusable(ecg, false);
    if (!unusable.empty()) {
        TellUtf8(
            StrFormat("The recording %s cannot be analysed again: %s.\nThe test's analysis is kept as it is.",
                      FileNameOf(ecg).c_str(), unusable.c_str()));
        return false;
    }
    // Asked before any work is asked of the user: the new analysis is
    // written beside the test's files, in its folder.
    std::string reason;
    if (!TestFileSet::OfDocument(TestFile("hol")).FolderTakesFiles(&reason)) {
        TellUtf8(StrFormat("The test cannot be analysed again: its folder %s cannot be written (%s).\nThe "
                           "test's analysis is kept as it is.",
                           m_pDocument->GetTestFolder().c_str(), reason.c_str()));
        return false;
    }
    m_pDocument->BeginChange(TestFileSet::Kind::Analysis);
    return true;
}

void COndrimaView::LeaveReanalysis()
{
    if (!m_pDocument || !m_pDocument->Change())
        return;
    if (g_pDataManager) {
        g_pDataManager->CloseTrendFile();
        g_pDataManager->CloseSampleFile();
    }
    const bool hadAnalysis = FileExists(TestFile("trd")) || FileExists(TestFile("bit"));
    // Pages marked or unmarked on the way are the user's choice, not part of
    // the analysis: they stay with the test put back. Once the new analysis
    // began the list was emptied, and the old one comes back as it was.
    std::optional<CPage> marks;
    if (m_bReanalysisEntry && m_pDocument && m_pDocument->GetMarkedPages())
        marks = *m_pDocument->GetMarkedPages();
    m_pDocument->AbandonChange();
    // The document on hand was reset for the new analysis: it is read again.
    if (m_pDocument->OpenTestChecked(TestFile("hol"), DocumentFileForm::TestDocumentFile) && marks &&
        m_pDocument->GetMarkedPages()) {
        *m_pDocument->GetMarkedPages() = *marks;
        m_pDocument->SaveHolFile();
    }
    if (hadAnalysis)
        TellUtf8("The test was not analysed again: its previous analysis, with every edit of it, is kept.",
                 kIconInformation);
}

void COndrimaView::TellDamagedOnce(const DamagedFile& file)
{
    if (!file.IsDamaged())
        return;
    // Told again only for another test, another damage, or after the idle screen.
    const std::string hol = TestFile("hol");
    if (hol != m_damagedToldFor) {
        m_damagedToldFor = hol;
        m_damagedTold.clear();
    }
    if (m_damagedTold.insert(file.Path() + '\n' + file.Problem()).second)
        TellUtf8(file.Notice());
}

void COndrimaView::TellUtf8(const std::string& text, int iconId)
{
    Reporter().ReportUtf8(text, "Attention Please!", kButtonsOk, 0.25f, 0.4f, iconId);
}

void COndrimaView::ShowFullDisclosure(bool reanalyse)
{
    // No reanalysis starts without a recording to analyse, and the old
    // analysis is kept until a new one is committed.
    if (reanalyse && !BeginReanalysis()) {
        // The review of the test stays; any other entry goes back to the idle screen.
        if (GetScreenMode() != ScreenMode::Review || !g_pDataManager)
            ShowIdleScreen();
        return;
    }
    m_interactionMode = InteractionMode::None;
    m_bReanalysisEntry = reanalyse;
    if (reanalyse && m_pDocument) {
        m_pDocument->SetSummaryPending(1);
        m_pDocument->ClearNoisyPeriods();
    }
    theApp.SetScreenMode(ScreenMode::FullDisclosure);
    DestroyAllPanels();
    MakeDisplayManager(ScreenMode::FullDisclosure);
    if (!g_pDataManager) {
        CDataManager* recording = NewRecordingStore();
        recording->OpenSampleFile(TestFile("ecg"));
    }
    MakePanel(ScreenMode::FullDisclosure);
    MakeStrip(ScreenMode::FullDisclosure);
    // A click on the page picks a minute.
    m_interactionMode = InteractionMode::PickMinute;
    m_bStripDragging = false;
    FinishScreen(ScreenMode::FullDisclosure);
}

void COndrimaView::ShowOneMinuteFromFullDisclosure()
{
    ShowOneMinutePage(ScreenMode::OneMinuteFromFullDisclosure);
}

void COndrimaView::ShowOneMinuteFromReviewTrend()
{
    ShowOneMinutePage(ScreenMode::OneMinuteFromReviewTrend);
}

void COndrimaView::ShowOneMinuteFromReview()
{
    ShowOneMinutePage(ScreenMode::OneMinuteFromReview);
}

void COndrimaView::ShowOneMinutePage(ScreenMode mode)
{
    BeginScreenSwitch(mode);
    MakeDisplayManager(mode);
    MakePanel(mode);
    MakeStrip(mode);
    FinishScreen(mode);
}

void COndrimaView::ShowBeatSelection()
{
    BeginScreenSwitch(ScreenMode::BeatSelection);
    if (m_bReanalysisEntry)
        RestartAnalysisOfTest();
    NewAnalysisObjects();
    MakeDisplayManager(ScreenMode::BeatSelection);
    m_objects.panel.Reset(MakeScreenPanel(ScreenMode::BeatSelection));
    ScreenPanel()->SetDocument(m_pDocument);
    // The panel reads the recording until it has a reference beat.
    {
        CUserMessageBox wait;
        wait.SetParameters(QStringLiteral("Please Wait"), QStringLiteral("Attention Please!"),
                           QStringLiteral("Verdana"), 3, kDialogColour, 0.25f, 0.4f, kButtonsNone,
                           QColor(0, 0, 0), CUserMessageBox::kIconHand);
        wait.Create();
        ScreenPanel()->Create();
    }
    MakeStrip(ScreenMode::BeatSelection);
    FinishScreen(ScreenMode::BeatSelection);
}

void COndrimaView::RestartAnalysisOfTest()
{
    // The test is analysed again: its old results go aside until the new
    // analysis is committed (or come back when it is left).
    m_bReanalysisEntry = false;
    if (g_pDataManager) {
        g_pDataManager->CloseSampleFile();
        g_pDataManager->CloseTrendFile();
    }
    if (g_pDataManager) {
        DestroyAllPanels();
        m_objects.dataManager.Reset();
    }
    m_objects.settings.Reset(std::make_unique<CSettings>());
    CDataManager* recording = NewRecordingStore();
    recording->OpenSampleFile(TestFile("ecg"));
    if (m_pDocument) {
        m_pDocument->ResetSummary();
        m_pDocument->SaveHolFile();
    }
}

CDataManager* COndrimaView::NewRecordingStore()
{
    CDataManager* recording = m_objects.dataManager.Reset(std::make_unique<CDataManager>());
    UseStExclusion(*recording);
    recording->SetDocument(m_pDocument);
    return recording;
}

void COndrimaView::NewAnalysisObjects()
{
    // The calculator fills the beat list and the templates: it goes first.
    m_objects.medianCalculator.Reset();
    m_objects.beatList.Reset(std::make_unique<CBeatList>());
    m_objects.templates.Reset(std::make_unique<CTemplate>());
    std::unique_ptr<CMedianCalculator> calculator =
        g_pDataManager ? std::make_unique<CMedianCalculator>(*g_pDataManager, g_pBeatList, g_pTemplate)
                       : std::make_unique<CMedianCalculator>();
    calculator->Initialize(3, kSamplesPerSecond, 256);
    if (g_pSettings)
        calculator->SetGain(g_pSettings->GetGainCode(), g_pSettings->GetAnalysisChannel());
    m_objects.medianCalculator.Reset(std::move(calculator));
}

void COndrimaView::ShowTemplateClassification(int from)
{
    BeginScreenSwitch(ScreenMode::TemplateClassification);
    MakeDisplayManager(ScreenMode::TemplateClassification);
    CControlPanel* panel = MakePanel(ScreenMode::TemplateClassification);
    switch (from) {
    case 6:
        // A new analysis from the first sample.
        if (g_pDataManager)
            g_pDataManager->CreateTrendFile(m_pDocument ? m_pDocument->NewTestFile("trd") : TestFile("trd"),
                                            TestFile("trd"));
        NewAnalysisObjects();
        theApp.SetClassificationFinished(false);
        theApp.SetReviewEdit(false);
        m_bClassificationReentry = false;
        theApp.StartClassification(6);
        break;
    case 8:
        m_bClassificationReentry = true;
        if (theApp.IsClassificationFinished())
            EnableViewTrends(panel);
        break;
    case 9:
        // The templates of an analysed test are edited: nothing is classified.
        m_bClassificationReentry = true;
        theApp.StartClassification(9);
        theApp.SetClassificationFinished(true);
        theApp.SetReviewEdit(true);
        EnableViewTrends(panel);
        LoadBeatsAndTemplates(true);
        break;
    default:
        break;
    }
    if (!theApp.IsClassificationFinished())
        SetMainMenu(BuildClassificationMenu());
    FinishScreen(ScreenMode::TemplateClassification);
}

void COndrimaView::ShowSimilarBeats()
{
    BeginScreenSwitch(ScreenMode::SimilarBeats);
    MakeDisplayManager(ScreenMode::SimilarBeats);
    g_pDisplayManager->ShowSinglePane();
    // The template editor takes its template from the settings, not the document.
    MakePanel(ScreenMode::SimilarBeats, false);
    MakeStrip(ScreenMode::SimilarBeats);
    FinishScreen(ScreenMode::SimilarBeats);
}

void COndrimaView::ShowViewMedians()
{
    BeginScreenSwitch(ScreenMode::Medians);
    MakeDisplayManager(ScreenMode::Medians);
    MakePanel(ScreenMode::Medians, false);
    FinishScreen(ScreenMode::Medians);
}

void COndrimaView::ShowReview()
{
    m_bDemo = m_pDocument && m_pDocument->IsDemoRecording() != 0;
    SetMainMenu(BuildMainMenu([this](int id) { OnCommand(id); }, true));
    m_interactionMode = InteractionMode::None;
    int startHour = 0;
    const int trendPage = g_pSettings ? g_pSettings->GetTrendPage() : 1;
    const int all24Hours = g_pSettings ? g_pSettings->GetTrendWindow(startHour) : 1;
    if (CDataManager* recording = m_objects.dataManager.Get()) {
        recording->CloseTrendFile();
        recording->CloseSampleFile();
        m_objects.dataManager.Reset();
    }
    DestroyAllPanels();
    CSettings* settings = m_objects.settings.Reset(std::make_unique<CSettings>());
    settings->SetTrendPage(trendPage);
    settings->SetTrendWindow(all24Hours, startHour);

    const WaitCursor wait;
    theApp.SetScreenMode(ScreenMode::Review);
    if (!m_pDocument || m_pDocument->GetTrendRecordCount() < 1)
        ReviewWithoutAnalysis();
    else
        LoadReviewScreen();
    m_bStripDragging = false;
}

void COndrimaView::ReviewWithoutAnalysis()
{
    const bool recordingPresent = FileExists(TestFile("ecg"));
    for (const char* extension : TestFileSet::AnalysisFiles())
        DeleteIfPresent(TestFile(extension));
    if (recordingPresent) {
        if (AskAttention(QStringLiteral("ECG data is not analyzed.\n\nDo you want to analyze it now?"),
                         kButtonsYesNo) == kResultYes)
            ShowFullDisclosure(true);
        else
            ShowIdleScreen();
        return;
    }
    AskAttention(QStringLiteral("Insufficient data to review."), kButtonsOk);
    ShowIdleScreen();
}

void COndrimaView::LoadReviewScreen()
{
    CDataManager* recording = NewRecordingStore();
    LoadBeatsAndTemplates(false);
    recording->AllocateTrendArrays(m_pDocument->GetTrendRecordCount());
    recording->OpenSampleFile(TestFile("ecg"));
    // An unreadable trend file is reported there; the screen is built all the same.
    recording->ReadTrendFile(TestFile("trd"));
    MakeDisplayManager(ScreenMode::Review);
    m_objects.panel.Reset(MakeScreenPanel(ScreenMode::Review));
    ScreenPanel()->SetDocument(m_pDocument);
    // Before anything shows or prints them: the figures of an analysis whose
    // test was saved without them.
    m_pDocument->EnsureAnalysisFigures(*recording, g_pBeatList);
    // The review panel takes its trend window from the settings kept above.
    ScreenPanel()->Create();
    MakeStrip(ScreenMode::Review, false);
    FinishScreen(ScreenMode::Review);
}

void COndrimaView::LoadBeatsAndTemplates(bool templatesFirst)
{
    // A missing file leaves its store empty. A damaged one gives what could
    // be read, is told once per visit of the test, and is replaced only when
    // the user agrees at a save.
    auto beats = std::make_unique<CBeatList>();
    auto templates = std::make_unique<CTemplate>();
    std::string problem;
    const std::string bit = TestFile("bit");
    const std::string tpt = TestFile("tpt");
    if (FileExists(bit) && !beats->ReadBeatFile(bit, &problem))
        TellDamagedOnce(beats->SourceFile());
    if (FileExists(tpt) && !templates->ReadTemplateFile(tpt, &problem))
        TellDamagedOnce(templates->SourceFile());
    templates->SetTemplateCountListener([](int count) { theApp.SetTemplateCount(count); });
    // A median calculator of an earlier analysis fills the stores it was made
    // with: it goes with them.
    m_objects.medianCalculator.Reset();
    if (templatesFirst) {
        m_objects.templates.Reset(std::move(templates));
        m_objects.beatList.Reset(std::move(beats));
    } else {
        m_objects.beatList.Reset(std::move(beats));
        m_objects.templates.Reset(std::move(templates));
    }
}

bool COndrimaView::OpenTestForReview(const QString& path)
{
    if (GetScreenMode() != ScreenMode::Idle || path.isEmpty() || !m_pDocument)
        return false;
    // A test that does not open has told the user why; the idle screen stays.
    if (m_pDocument->OpenTestChecked(path.toStdString(), DocumentFileForm::TestDocumentFile)) {
        ShowReview();
        return true;
    }
    if (GetScreenMode() != ScreenMode::Idle || m_builtScreen != ScreenMode::Idle)
        ShowIdleScreen();
    return false;
}
