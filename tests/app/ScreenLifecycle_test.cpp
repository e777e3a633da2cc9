// The main view through every road between its screens, on a test made by the
// program's own headless classification of the real 30-minute recording:
// after each switch the screen, the menu on the frame, the panes, the data
// objects and the test's files on disk. A picture of every screen goes to
// screens/ in the build folder.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ViewDriving.h"
#include "WorkingFolder.h"
#include "app/CMainFrame.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "app/MainMenu.h"
#include "classify/HeadlessClassification.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/CTemplate.h"
#include "display/CDisplayManager.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "panels/CControlPanel.h"
#include "platform/FileUtil.h"
#include "platform/UserReporter.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/PaneHost.h"
#include "printing/CPrintReportSelector.h"
#include "support/ScratchDir.h"
#include "support/SharedData.h"
#include "support/qt/CutTexts.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

// The recording classified once for every test of the file.
struct Classified : ClassifiedTest {
    int beats = 0;
    int templates = 0;
};

const Classified& ClassifiedRecording()
{
    static Classified c = [] {
        Classified r;
        r.error = testsupport::MissingSharedData({"mitdb-100.ecg"});
        if (!r.error.empty())
            return r;
        const fs::path ecg = testsupport::SharedDataDir() / "mitdb-100.ecg";
        r.folder = ProgramFolder("lifecycle");
        const classify::Result result = ClassifyInto(r, ecg.string(), r.folder);
        r.beats = result.beats;
        r.templates = result.templates;
        return r;
    }();
    return c;
}

// The test's files of one base name in one folder.
struct TestFiles {
    fs::path folder;
    std::string base;
    std::string Path(const char* extension) const { return (folder / (base + "." + extension)).string(); }
    bool Has(const char* extension) const { return fs::exists(Path(extension)); }
};

// Opening a test document sets the screen on show: a document opened by the
// test itself leaves the program's screen as it was.
class ScreenModeKept {
public:
    ScreenModeKept() : m_mode(theApp.GetScreenMode()) {}
    ~ScreenModeKept() { theApp.SetScreenMode(m_mode); }

private:
    ScreenMode m_mode;
};

// The events of a .hol, as counts per type.
std::vector<int> EventCounts(const std::string& hol)
{
    const ScreenModeKept kept;
    COndrimaDoc doc;
    std::vector<int> counts;
    if (!doc.OnOpenDocument(hol))
        return counts;
    for (int t = 0; t < CArrhythmia::kTypes; ++t)
        counts.push_back(doc.GetArrhythmia()->GetCount(t));
    return counts;
}

// Makes a folder refuse new files for as long as it lives, even for root
// (the immutable attribute); falls back to the permission bits.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const fs::path& folder) : m_folder(folder)
    {
        m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            m_flags = flags;
            flags |= FS_IMMUTABLE_FL;
            m_immutable = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (!m_immutable)
            fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
    }
    ~UnwritableFolder()
    {
        if (m_immutable)
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &m_flags);
        else
            fs::permissions(m_folder, fs::perms::owner_write, fs::perm_options::add);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Whether a new file really cannot be made there.
    bool Refuses() const
    {
        const std::string probe = (m_folder / "probe").string();
        if (WriteFileAtomic(probe, {1})) {
            DeleteFileAt(probe);
            return false;
        }
        return true;
    }

private:
    fs::path m_folder;
    int m_fd = -1;
    int m_flags = 0;
    bool m_immutable = false;
};

class ScreenLifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        NEED_SHARED_DATA("mitdb-100.ecg");
        const Classified& c = ClassifiedRecording();
        ASSERT_TRUE(c.ok) << c.error;
        ASSERT_TRUE(PrepareViewFolder(m_work.path()));
        m_test.folder = m_tests.path();
        m_test.base = c.baseName;
        CopyTestFiles(c.folder, c.baseName, m_test.folder);
        WatchModalUi(m_watcher, [this] { AnswerBoxes(); });
        ASSERT_TRUE(theApp.InitInstance({}));
        // Below 800 x 600 the start-up's warning came first.
        m_boxes.clear();
        m_view = theApp.View();
        COndrimaView::FileChooser chooser = RegistryTestChooser(m_test.Path("hol"));
        chooser.savedTest = [this] { return std::optional<std::string>(m_test.Path("hol")); };
        m_view->SetFileChooser(chooser);
    }
    void TearDown() override
    {
        theApp.ExitInstance();
        m_watcher.stop();
    }

    // The program's message boxes: noted, answered from the queue (OK when empty).
    void AnswerBoxes() { AnswerMessageBox(m_lastBox, m_boxes, m_answers); }

    // What every screen shows: its ScreenMode, the panes of its layout, its
    // panel (and strip on the paging screens), the menu on the frame.
    void ExpectScreen(ScreenMode mode, int panes, bool strip, const char* name)
    {
        SCOPED_TRACE(name);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(theApp.GetScreenMode(), mode);
        EXPECT_EQ(m_view->BuiltScreen(), mode);
        ASSERT_NE(g_pDisplayManager, nullptr);
        EXPECT_EQ(g_pDisplayManager->PaneCount(), panes);
        ASSERT_NE(m_view->ScreenPanel(), nullptr);
        EXPECT_TRUE(m_view->ScreenPanel()->isVisible());
        EXPECT_EQ(m_view->ScrollStrip() != nullptr, strip);
        EXPECT_EQ(theApp.MainFrame()->menuBar(), g_pMainMenu);
        CMainFrame* frame = theApp.MainFrame();
        for (const std::string& cut : testsupport::CutTexts(frame))
            ADD_FAILURE() << cut;
        const QImage shot = frame->screen()->grabWindow(frame->winId()).toImage();
        shot.save(
            QString::fromStdString((ScreensFolder() / ("Screen-" + std::to_string(ScreenModeValue(mode)) +
                                                       "-" + name + "-" + ScreenSizeName() + ".png"))
                                       .string()));
    }
    // The pen-drive import is on it, enabled on the idle screen only.
    void ExpectFullMenu()
    {
        ASSERT_NE(FindCommand(g_pMainMenu, kIdAppAbout), nullptr);
        EXPECT_EQ(FindCommand(g_pMainMenu, kIdAppAbout)->text(), "&About Ondrima");
        QAction* penDrive = FindCommand(g_pMainMenu, kIdDownloadFromPenDrive);
        ASSERT_NE(penDrive, nullptr);
        EXPECT_EQ(penDrive->isEnabled(), theApp.GetScreenMode() == ScreenMode::Idle);
    }
    void ExpectClassificationMenu()
    {
        ASSERT_EQ(g_pMainMenu->actions().size(), 1);
        EXPECT_EQ(g_pMainMenu->actions().front()->text(), "&Exit");
        EXPECT_FALSE(g_pMainMenu->actions().front()->isEnabled());
    }
    // Lets the idle pump classify to the end of the recording.
    void ClassifyToTheEnd()
    {
        for (int i = 0; i < 100000 && !theApp.IsClassificationFinished(); ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(theApp.IsClassificationFinished());
    }

    testsupport::ScratchDir m_work;
    testsupport::ScratchDir m_tests;
    testsupport::CurrentDirGuard m_cd{m_work.path()};
    TestFiles m_test;
    COndrimaView* m_view = nullptr;
    QTimer m_watcher;
    QPointer<QWidget> m_lastBox;
    std::vector<QString> m_boxes;
    std::vector<int> m_answers;
};

TEST_F(ScreenLifecycle, EveryRoadBetweenTheScreens)
{
    const Classified& c = ClassifiedRecording();
    const std::vector<int> headlessEvents = EventCounts(m_test.Path("hol"));
    ASSERT_FALSE(headlessEvents.empty());

    // Idle: menu 128, no recording open.
    ExpectScreen(ScreenMode::Idle, 1, false, "Idle");
    ExpectFullMenu();
    EXPECT_EQ(g_pDataManager, nullptr);

    // Idle -> review (Review Test): the test's stores loaded, menu 128.
    m_view->OnCommand(kIdReviewTest);
    ExpectScreen(ScreenMode::Review, 7, true, "Review");
    ExpectFullMenu();
    ASSERT_NE(g_pDataManager, nullptr);
    EXPECT_GT(g_pDataManager->GetRecordCount(), 0);
    ASSERT_NE(g_pBeatList, nullptr);
    EXPECT_EQ(g_pBeatList->GetCount(), c.beats);
    ASSERT_NE(g_pTemplate, nullptr);
    EXPECT_EQ(g_pTemplate->GetTemplateCount(), c.templates);
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::None);

    // Review -> one-minute pages (4, 5) and medians, each back to review.
    m_view->ShowOneMinuteFromReviewTrend();
    ExpectScreen(ScreenMode::OneMinuteFromReviewTrend, 3, true, "OneMinuteFromReviewTrend");
    m_view->ShowReview();
    m_view->ShowOneMinuteFromReview();
    ExpectScreen(ScreenMode::OneMinuteFromReview, 3, true, "OneMinuteFromReview");
    m_view->ShowReview();
    m_view->ShowViewMedians();
    ExpectScreen(ScreenMode::Medians, 13, false, "Medians");
    m_view->ShowReview();
    ExpectScreen(ScreenMode::Review, 7, true, "Review");

    // Review -> template classification for a template edit (9): nothing is
    // classified, menu 128 stays, the stores come from the files.
    m_view->ShowTemplateClassification(9);
    ExpectScreen(ScreenMode::TemplateClassification, 17, false, "TemplateEdit");
    EXPECT_TRUE(theApp.IsClassificationFinished());
    EXPECT_TRUE(theApp.IsReviewEdit());
    ExpectFullMenu();
    EXPECT_EQ(g_pBeatList->GetCount(), c.beats);
    // View Trends: the same labels committed again give the same events.
    m_view->CommitEditsAndReanalyse();
    ExpectScreen(ScreenMode::Review, 7, true, "ReviewAfterTemplateEdit");
    EXPECT_EQ(EventCounts(m_test.Path("hol")), headlessEvents);

    // Review -> full disclosure for a re-analysis: the summary to be made
    // again, the noisy periods gone; the files stay until beat selection.
    theApp.Document()->MarkNoisyPeriod(3, 4);
    m_view->ShowFullDisclosure(true);
    ExpectScreen(ScreenMode::FullDisclosure, 3, true, "FullDisclosure");
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::PickMinute);
    EXPECT_TRUE(m_view->IsReanalysisEntry());
    EXPECT_EQ(theApp.Document()->IsSummaryPending(), 1);
    int starts[1440], ends[1440];
    EXPECT_EQ(theApp.Document()->GetNoisyPeriods(starts, ends, nullptr), 0);
    ASSERT_NE(g_pDataManager, nullptr);
    EXPECT_TRUE(m_test.Has("trd") && m_test.Has("bit") && m_test.Has("tpt"));

    // Full disclosure -> one-minute (3) -> back with the re-analysis entry.
    m_view->ShowOneMinuteFromFullDisclosure();
    ExpectScreen(ScreenMode::OneMinuteFromFullDisclosure, 3, true, "OneMinuteFromFullDisclosure");
    m_view->ShowFullDisclosure(m_view->IsReanalysisEntry());
    ExpectScreen(ScreenMode::FullDisclosure, 3, true, "FullDisclosure");

    // Full disclosure -> beat selection: the analysis starts afresh beside
    // the test's files, which stay as they are until its commit.
    const std::vector<std::uint8_t> oldDocument = Bytes(m_test.Path("hol"));
    m_view->ShowBeatSelection();
    ExpectScreen(ScreenMode::BeatSelection, 3, true, "BeatSelection");
    EXPECT_TRUE(m_test.Has("trd"));
    EXPECT_TRUE(m_test.Has("bit"));
    EXPECT_TRUE(m_test.Has("tpt"));
    EXPECT_TRUE(m_test.Has("ecg"));
    EXPECT_EQ(Bytes(m_test.Path("hol")), oldDocument);
    EXPECT_NE(theApp.Document()->CurrentTestFile("hol"), m_test.Path("hol"));
    EXPECT_FALSE(m_view->IsReanalysisEntry());
    EXPECT_EQ(theApp.Document()->GetTrendRecordCount(), 0);
    // A fresh beat list, which holds only the beats the search for the
    // reference beat went through.
    ASSERT_NE(g_pBeatList, nullptr);
    EXPECT_GT(g_pBeatList->GetCount(), 0);
    EXPECT_LT(g_pBeatList->GetCount(), c.beats);
    EXPECT_NE(g_pMedianCalculator, nullptr);
    EXPECT_TRUE(g_pDataManager && g_pDataManager->IsSampleFileOpen());

    // Beat selection -> template classification (6): menu 133 while it runs,
    // the live trend growing, menu 128 at the end.
    // As the start button does; the button itself would also take the gain
    // shown, which the headless classification does not.
    theApp.SetReviewEdit(false);
    m_view->ShowTemplateClassification(6);
    ExpectScreen(ScreenMode::TemplateClassification, 17, false, "TemplateClassification");
    ExpectClassificationMenu();
    EXPECT_TRUE(m_test.Has("trd"));
    ClassifyToTheEnd();
    ExpectFullMenu();
    EXPECT_EQ(g_pDisplayManager->LivePointCount(), theApp.GetClassifiedRecordCount() / 10);
    EXPECT_EQ(g_pBeatList->GetCount(), c.beats);
    ExpectScreen(ScreenMode::TemplateClassification, 17, false, "ClassificationFinished");

    // Template classification -> similar beats (of the template clicked) ->
    // back (8): finished, so menu 128 stays.
    g_pSettings->SetSelectedTemplate(0);
    m_view->ShowSimilarBeats();
    ExpectScreen(ScreenMode::SimilarBeats, 31, true, "SimilarBeats");
    m_view->ShowTemplateClassification(8);
    ExpectScreen(ScreenMode::TemplateClassification, 17, false, "TemplateClassificationAgain");
    EXPECT_TRUE(m_view->IsClassificationReentry());
    ExpectFullMenu();

    // View Trends: the files on disk reopen to the same beats, templates and events.
    const int beats = g_pBeatList->GetCount();
    const int templates = g_pTemplate->GetTemplateCount();
    m_view->CommitEditsAndReanalyse();
    ExpectScreen(ScreenMode::Review, 7, true, "ReviewAfterAnalysis");
    CBeatList storedBeats;
    ASSERT_TRUE(storedBeats.ReadBeatFile(m_test.Path("bit")));
    EXPECT_EQ(storedBeats.GetCount(), beats);
    CTemplate storedTemplates;
    ASSERT_TRUE(storedTemplates.ReadTemplateFile(m_test.Path("tpt")));
    EXPECT_EQ(storedTemplates.GetTemplateCount(), templates);
    EXPECT_EQ(EventCounts(m_test.Path("hol")), headlessEvents);
    EXPECT_EQ(g_pBeatList->GetCount(), beats);

    // The panels' Exit: review, full disclosure, beat selection and template
    // classification all go back to the idle screen, which lets the recording go.
    m_view->ShowIdleScreen();
    ExpectScreen(ScreenMode::Idle, 1, false, "Idle");
    EXPECT_EQ(g_pDataManager, nullptr);
    for (const auto& show :
         std::vector<std::function<void()>>{[&] { m_view->ShowFullDisclosure(false); },
                                            [&] {
                                                // Beat selection is reached from full disclosure, which opens
                                                // the recording.
                                                m_view->ShowFullDisclosure(false);
                                                m_view->ShowBeatSelection();
                                            },
                                            [&] { m_view->ShowTemplateClassification(0); }}) {
        show();
        m_view->ShowIdleScreen();
        EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::Idle);
        EXPECT_EQ(g_pDataManager, nullptr);
    }
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().toStdString();
}

TEST_F(ScreenLifecycle, AfterADownloadFullDisclosureKeepsTheDownloadsRecording)
{
    ASSERT_TRUE(theApp.Document()->OpenTestChecked(m_test.Path("hol"), DocumentFileForm::TestDocumentFile));
    theApp.SetScreenMode(ScreenMode::Download);
    CDataManager* downloaded = m_view->Objects().dataManager.Reset(std::make_unique<CDataManager>());
    downloaded->SetDocument(theApp.Document());
    ASSERT_TRUE(downloaded->OpenSampleFile(m_test.Path("ecg")));
    m_view->ShowFullDisclosure(false);
    ExpectScreen(ScreenMode::FullDisclosure, 3, true, "FullDisclosureAfterDownload");
    EXPECT_EQ(g_pDataManager, downloaded);
    EXPECT_FALSE(m_view->IsReanalysisEntry());
    // Without a re-analysis entry, beat selection keeps the recording and the files.
    m_view->ShowBeatSelection();
    EXPECT_EQ(g_pDataManager, downloaded);
    EXPECT_TRUE(m_test.Has("trd"));
}

TEST_F(ScreenLifecycle, ReviewOfATestWithoutAnalysisAsks)
{
    struct Case {
        bool recording;
        int answer;
        ScreenMode ends;
        const char* text;
    } cases[] = {
        {true, kResultCancelOrNo, ScreenMode::Idle,
         "ECG data is not analyzed.\n\nDo you want to analyze it now?"},
        {true, kResultYes, ScreenMode::FullDisclosure,
         "ECG data is not analyzed.\n\nDo you want to analyze it now?"},
        {false, kResultOk, ScreenMode::Idle, "Insufficient data to review."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_view->ShowIdleScreen();
        for (const char* extension : {"trd", "bit", "tpt"})
            if (!m_test.Has(extension))
                fs::copy_file(ClassifiedRecording().folder / (m_test.base + "." + extension),
                              m_test.Path(extension));
        if (!c.recording)
            fs::remove(m_test.Path("ecg"));
        {
            const ScreenModeKept kept;
            COndrimaDoc unanalysed;
            ASSERT_TRUE(unanalysed.OnOpenDocument(m_test.Path("hol")));
            unanalysed.SetTrendRecordCount(0);
            ASSERT_TRUE(unanalysed.SaveHolFile());
        }
        m_boxes.clear();
        m_answers = {c.answer};
        // A missing recording is told first, as the test opens.
        if (!c.recording)
            m_answers.insert(m_answers.begin(), kResultOk);
        m_view->OnCommand(kIdReviewTest);
        ASSERT_EQ(m_boxes.size(), c.recording ? 1u : 2u);
        if (!c.recording) {
            EXPECT_TRUE(m_boxes[0].startsWith(QStringLiteral("The recording of this test is missing.")))
                << m_boxes[0].toStdString();
        }
        EXPECT_EQ(m_boxes.back(), c.text);
        EXPECT_EQ(theApp.GetScreenMode(), c.ends);
        // The analysis' files go before the question; the recording and the document stay.
        EXPECT_FALSE(m_test.Has("trd"));
        EXPECT_FALSE(m_test.Has("bit"));
        EXPECT_FALSE(m_test.Has("tpt"));
        EXPECT_EQ(m_test.Has("ecg"), c.recording);
        EXPECT_TRUE(m_test.Has("hol"));
    }
    m_boxes.clear();
}

TEST_F(ScreenLifecycle, ACommitThatCannotSaveIsToldAndLeavesTheFilesAsTheyWere)
{
    m_view->OnCommand(kIdReviewTest);
    m_view->ShowTemplateClassification(9);
    std::vector<std::vector<std::uint8_t>> before;
    for (const char* extension : {"hol", "bit", "tpt"}) {
        before.emplace_back();
        ASSERT_TRUE(ReadWholeFile(m_test.Path(extension), before.back()));
    }
    {
        UnwritableFolder locked(m_test.folder);
        if (!locked.Refuses())
            GTEST_SKIP() << "the test folder cannot be made unwritable here";
        m_view->CommitEditsAndReanalyse();
    }
    // Told, still on the classification screen, every file as it was.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].indexOf("beat file"), -1) << m_boxes[0].toStdString();
    m_boxes.clear();
    EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::TemplateClassification);
    EXPECT_EQ(g_pDisplayManager->ProgressBox(), nullptr);
    int i = 0;
    for (const char* extension : {"hol", "bit", "tpt"}) {
        std::vector<std::uint8_t> now;
        ASSERT_TRUE(ReadWholeFile(m_test.Path(extension), now));
        EXPECT_EQ(now, before[static_cast<std::size_t>(i++)]) << extension;
    }
    // The folder writable again, the same commit goes through.
    m_view->CommitEditsAndReanalyse();
    EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
}

// ReAnalyse of a test whose folder takes no new file: refused at once,
// naming the folder, before the user is asked to pick anything; the test
// stays as it was, and the program on the idle screen.
TEST_F(ScreenLifecycle, ReanalyseInAFolderThatCannotBeWrittenIsRefusedAtOnce)
{
    for (const bool fromReview : {false, true}) {
        SCOPED_TRACE(fromReview ? "from the review screen" : "from the idle screen");
        m_view->ShowIdleScreen();
        if (fromReview)
            m_view->OnCommand(kIdReviewTest);
        const std::vector<std::uint8_t> document = Bytes(m_test.Path("hol"));
        m_boxes.clear();
        {
            UnwritableFolder locked(m_test.folder);
            if (!locked.Refuses())
                GTEST_SKIP() << "the test folder cannot be made unwritable here";
            m_view->OnCommand(kIdReanalyseTest);
        }
        ASSERT_EQ(m_boxes.size(), 1u);
        const std::string told = m_boxes[0].toStdString();
        EXPECT_EQ(told.rfind("The test cannot be analysed again: its folder " + m_test.folder.string() +
                                 " cannot be written (",
                             0),
                  0u)
            << told;
        EXPECT_NE(told.find("The test's analysis is kept as it is."), std::string::npos) << told;
        m_boxes.clear();
        EXPECT_EQ(m_view->BuiltScreen(), ScreenMode::Idle);
        EXPECT_FALSE(m_view->IsReanalysisEntry());
        EXPECT_EQ(theApp.Document()->Change(), nullptr);
        EXPECT_EQ(Bytes(m_test.Path("hol")), document);
        EXPECT_TRUE(m_test.Has("trd") && m_test.Has("bit") && m_test.Has("tpt"));
    }
}

// The test on the review screen: holter-classify refuses it. Analysed anew
// all the same by another program (one that takes no locks), the template
// edit made here is not saved over that analysis, and the user is told why.
TEST_F(ScreenLifecycle, ATemplateEditIsNotSavedOverAnAnalysisMadeElsewhere)
{
    m_view->OnCommand(kIdReviewTest);
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    {
        ClassifiedTest over;
        const classify::Result refused =
            ClassifyInto(over, (testsupport::SharedDataDir() / "mitdb-100.ecg").string(), m_test.folder);
        EXPECT_FALSE(refused.ok);
        EXPECT_NE(refused.error.find(m_test.Path("hol") + " is open in another program"), std::string::npos)
            << refused.error;
    }
    {
        const ScreenModeKept kept;
        COndrimaDoc elsewhere;
        ASSERT_TRUE(elsewhere.OnOpenDocument(m_test.Path("hol")));
        elsewhere.m_summaryText = "analysed elsewhere";
        ASSERT_TRUE(elsewhere.OnSaveDocument(m_test.Path("hol")));
    }
    std::vector<std::vector<std::uint8_t>> newer;
    for (const char* extension : {"hol", "trd", "bit", "tpt"})
        newer.push_back(Bytes(m_test.Path(extension)));
    m_view->ShowTemplateClassification(9);
    g_pTemplate->SetClass(0, kBeatPvc);
    m_boxes.clear();
    m_view->CommitEditsAndReanalyse();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].toStdString(),
              "This test was changed by another program after it was opened here:\n" + m_test.base +
                  ".hol\n\nWhat was changed here is not saved, so that the newer "
                  "files are not written over. Please open the test again.");
    m_boxes.clear();
    EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::TemplateClassification);
    std::size_t i = 0;
    for (const char* extension : {"hol", "trd", "bit", "tpt"})
        EXPECT_EQ(Bytes(m_test.Path(extension)), newer[i++]) << extension;
}

} // namespace

namespace {

TEST_F(ScreenLifecycle, BackupAndReviewSavedTestFromTheMenu)
{
    testsupport::ScratchDir backup;
    COndrimaView::FileChooser chooser;
    std::optional<std::string> saved;
    chooser.savedTest = [&] { return saved; };
    chooser.backupFolder = [&](const std::string&) {
        return std::optional<std::string>(backup.path().string());
    };
    m_view->SetFileChooser(chooser);

    // Cancelled: the idle screen, the working folder unchanged.
    const fs::path folder = fs::current_path();
    m_view->OnCommand(kIdReviewSavedTest);
    EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::Idle);
    EXPECT_EQ(fs::current_path(), folder);
    EXPECT_FALSE(m_view->IsSavedTestReview());

    // A .hol in another folder: its review, and the settings still found here.
    saved = m_test.Path("hol");
    m_view->OnCommand(kIdReviewSavedTest);
    ExpectScreen(ScreenMode::Review, 7, true, "ReviewSavedTest");
    EXPECT_TRUE(m_view->IsSavedTestReview());
    EXPECT_EQ(fs::current_path(), folder);

    // Backup: the five files under the test's name, the review still reading its recording.
    m_view->OnCommand(kIdSaveTestForBackup);
    for (const char* extension : {"hol", "ecg", "trd", "bit", "tpt"})
        EXPECT_EQ(FileSize(backup.file(m_test.base + "." + extension)), FileSize(m_test.Path(extension)))
            << extension;
    ASSERT_NE(g_pDataManager, nullptr);
    EXPECT_TRUE(g_pDataManager->IsSampleFileOpen());
    std::uint8_t sample = 0;
    EXPECT_EQ(g_pDataManager->ReadSamples(6000, 0, std::span(&sample, 1)).size(), 1u);
    EXPECT_TRUE(m_boxes.empty());
}

} // namespace

namespace {

TEST_F(ScreenLifecycle, PrintFromTheMenuAsksForTheReports)
{
    m_view->OnCommand(kIdReviewTest);
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    QStringList asked;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            asked << dialog->metaObject()->className();
            dialog->reject();
        }
    });
    closer.start();
    m_view->OnCommand(kIdFilePrint);
    m_view->OnCommand(kIdFilePrintPreview);
    closer.stop();
    // Cancelled in the report selector both times; the review screen stays.
    EXPECT_EQ(asked, QStringList({"CPrintReportSelector", "CPrintReportSelector"}));
    EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    EXPECT_TRUE(g_pDisplayManager->GetPane(1)->isVisible());
}

// Both jobs print on the application's one printer, A4 portrait, so that a
// choice made for the first (here the file it prints to) holds for the next.
TEST_F(ScreenLifecycle, PrintJobsShareTheApplicationsPrinter)
{
    m_view->OnCommand(kIdReviewTest);
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    std::vector<QPrinter*> printers;
    std::vector<QString> files;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* selector = qobject_cast<CPrintReportSelector*>(modal)) {
            selector->ReportBox(0)->setChecked(true);
            selector->OkButton()->click();
        } else if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            printers.push_back(dialog->printer());
            files.push_back(dialog->printer()->outputFileName());
            EXPECT_EQ(dialog->printer()->pageLayout().pageSize().id(), QPageSize::A4);
            EXPECT_EQ(dialog->printer()->pageLayout().orientation(), QPageLayout::Portrait);
            dialog->printer()->setOutputFileName(QStringLiteral("/tmp/first-job.pdf"));
            dialog->reject();
        }
    });
    answer.start();
    m_view->OnCommand(kIdFilePrint);
    m_view->OnCommand(kIdFilePrint);
    answer.stop();
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0], printers[1]);
    EXPECT_EQ(printers[0], &theApp.Printer());
    EXPECT_EQ(files[1], QStringLiteral("/tmp/first-job.pdf"));
}

} // namespace
