// The paging screens through the real main view on a test made by the
// program's own classification of the real 30-minute recording: full
// disclosure paged with keys and the scroll strip, a click into a minute, the
// one-minute page paged, marked and marked noisy, Back, and the marks found
// in the saved .hol; on the review's one-minute page an R-R caliper with two
// clicks and a noisy minute committed into the beat file; a noisy period
// marked with two clicks on a review trend. Pictures of both screens go to
// screens/ in the build folder.
#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "WorkingFolder.h"
#include "app/CMainFrame.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "app/MainMenu.h"
#include "classify/HeadlessClassification.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "display/CDisplayManager.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "panels/CFullDisclosureControlPanel.h"
#include "panels/COneMinuteDisclosure.h"
#include "panels/CReviewControlPanel.h"
#include "panels/CScrollBarControl.h"
#include "platform/UserReporter.h"
#include "platform/qt/BitmapCheckBox.h"
#include "platform/qt/CBitmapButton.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

struct Classified {
    bool ok = false;
    std::string error;
    fs::path folder;
    std::string baseName;
};

const Classified& ClassifiedRecording()
{
    static Classified c = [] {
        Classified r;
        const char* shared = std::getenv("HOLTER_SHARED_DATA");
        const fs::path ecg = shared ? fs::path(shared) / "mitdb-100.ecg" : fs::path();
        if (ecg.empty() || !fs::exists(ecg)) {
            r.error = "no mitdb-100.ecg";
            return r;
        }
        r.folder = fs::temp_directory_path() / ("holter-paging-" + std::to_string(::getpid()));
        classify::Options options;
        options.sampleFile = ecg.string();
        options.folder = r.folder.string();
        const classify::Result result = classify::Classify(options);
        r.ok = result.ok;
        r.error = result.error;
        r.baseName = fs::path(result.baseName).filename().string();
        return r;
    }();
    return c;
}

class RemoveClassified : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (!ClassifiedRecording().folder.empty())
            fs::remove_all(ClassifiedRecording().folder);
    }
};
[[maybe_unused]] const auto* const kRemoveClassified =
    ::testing::AddGlobalTestEnvironment(new RemoveClassified);

// A .hol read into a document of its own; the screen on show stays as it is.
struct SavedTest {
    explicit SavedTest(const std::string& hol)
    {
        const ScreenMode mode = theApp.GetScreenMode();
        ok = doc.OnOpenDocument(hol);
        theApp.SetScreenMode(mode);
    }
    COndrimaDoc doc;
    bool ok = false;
};

class PagingScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        const Classified& c = ClassifiedRecording();
        if (!c.ok)
            GTEST_SKIP() << c.error;
        ASSERT_TRUE(PrepareWorkingFolder(m_work.path(), true));
        CBitmapButton::SetImageFolder(QString::fromStdString((m_work.path() / "bitmaps").string()));
        for (const char* extension : {"hol", "ecg", "trd", "bit", "tpt"})
            fs::copy_file(c.folder / (c.baseName + "." + extension), Path(extension));
        m_watcher.setInterval(0);
        QObject::connect(&m_watcher, &QTimer::timeout, [this] { AnswerBoxes(); });
        m_watcher.start();
        ASSERT_TRUE(theApp.InitInstance({}));
        m_boxes.clear();
        m_view = theApp.View();
        COndrimaView::FileChooser chooser;
        chooser.registryTest = [this] { return std::optional<std::string>(Path("hol")); };
        m_view->SetFileChooser(chooser);
    }
    void TearDown() override
    {
        theApp.ExitInstance();
        m_watcher.stop();
    }

    std::string Path(const char* extension) const
    {
        return (m_tests.path() / (ClassifiedRecording().baseName + "." + extension)).string();
    }
    void AnswerBoxes()
    {
        auto* box = qobject_cast<CUserMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == m_lastBox)
            return;
        m_lastBox = box;
        m_boxes.push_back(box->Text());
        box->done(kResultOk);
    }
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void Picture(const char* name)
    {
        Settle();
        CMainFrame* frame = theApp.MainFrame();
        const QImage shot = frame->screen()->grabWindow(frame->winId()).toImage();
        const QSize size = QGuiApplication::primaryScreen()->size();
        const fs::path folder = fs::path(std::getenv("HOLTER_BUILD_DIR")) / "screens";
        fs::create_directories(folder);
        shot.save(QString::fromStdString(
            (folder / ("Paging-" + std::string(name) + "-" + std::to_string(size.width()) + "x" +
                       std::to_string(size.height()) + ".png"))
                .string()));
    }
    // A left click on the view at a point of the view.
    void ClickView(QPoint point)
    {
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, point);
        Settle();
    }
    // The view point of a row's baseline on the ECG page, at a column.
    static QPoint RowPoint(int row, int x)
    {
        const CanvasRect page = g_pDisplayManager->GetPaneWindowRect(1);
        const bool sixRows = g_pDisplayManager->RowsPerPage() <= 1;
        const int base = sixRows ? g_pDisplayManager->SixRowBaseY()[static_cast<std::size_t>(row)]
                                 : g_pDisplayManager->RowBaseY()[static_cast<std::size_t>(row)];
        return QPoint(x, page.top + base);
    }

    testsupport::ScratchDir m_work;
    testsupport::ScratchDir m_tests;
    testsupport::CurrentDirGuard m_cd{m_work.path()};
    COndrimaView* m_view = nullptr;
    QTimer m_watcher;
    QPointer<QWidget> m_lastBox;
    std::vector<QString> m_boxes;
};

TEST_F(PagingScreens, FullDisclosureToAMinuteAndBackWithTheMarksInTheSavedTest)
{
    m_view->OnCommand(kIdReanalyseTest);
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::FullDisclosure);
    ASSERT_NE(g_pFullDisclosurePanel, nullptr);
    ASSERT_NE(g_pScrollBarControl, nullptr);
    EXPECT_EQ(g_pFullDisclosurePanel->GetPageCount(), 3); // 30 min 5 s: four ten-minute pages
    Picture("FullDisclosure");

    // Keys on the view and a click on the strip's right arrow page forward.
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_Right);
    EXPECT_EQ(g_pFullDisclosurePanel->GetPage(), 1);
    CDoubleScrollBar* bar = g_pScrollBarControl->ScrollBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 3, bar->height() / 2));
    Settle();
    EXPECT_EQ(g_pFullDisclosurePanel->GetPage(), 2);
    EXPECT_EQ(g_pScrollBarControl->Model().Position(), 2);
    QTest::keyClick(m_view, Qt::Key_Left);
    EXPECT_EQ(g_pFullDisclosurePanel->GetPage(), 1);
    EXPECT_EQ(g_pSettings->GetCurrentPosition(), 60000);

    // A click on the fourth row opens minute 13 on the one-minute screen.
    ClickView(RowPoint(3, m_view->width() / 2));
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::OneMinuteFromFullDisclosure);
    ASSERT_NE(g_pOneMinuteDisclosure, nullptr);
    EXPECT_EQ(g_pOneMinuteDisclosure->GetPage(), 13);
    EXPECT_EQ(m_view->GetInteractionMode(), -1);
    Picture("OneMinute");

    // Two pages on, marked for printing and marked noisy.
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_Right);
    QTest::keyClick(m_view, Qt::Key_Right);
    EXPECT_EQ(g_pOneMinuteDisclosure->GetPage(), 15);
    g_pOneMinuteDisclosure->MarkPageCheck()->click();
    g_pOneMinuteDisclosure->MarkNoiseCheck()->click();
    Settle();
    EXPECT_TRUE(g_pOneMinuteDisclosure->MarkPageCheck()->isChecked());
    EXPECT_TRUE(g_pOneMinuteDisclosure->MarkNoiseCheck()->isChecked());
    Picture("OneMinuteMarked");
    g_pOneMinuteDisclosure->Button(COneMinuteDisclosure::kIdBack)->click();
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::FullDisclosure);
    EXPECT_TRUE(m_view->IsReanalysisEntry());

    SavedTest saved(Path("hol"));
    ASSERT_TRUE(saved.ok);
    const int entry = saved.doc.GetMarkedPages()->FindPage(CPage::kOneMinutePage, 15 * 6000, 0, "", 1);
    EXPECT_GE(entry, 0);
    int starts[1440], ends[1440], before = 0;
    ASSERT_EQ(saved.doc.GetNoisyPeriods(starts, ends, &before), 1);
    EXPECT_EQ(starts[0], 15);
    EXPECT_EQ(ends[0], 16);
    EXPECT_EQ(before, 1) << "marked before the analysis";
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().toStdString();
}

TEST_F(PagingScreens, ReviewMinuteCaliperAndNoiseReachTheTrendAndBeatFiles)
{
    m_view->OnCommand(kIdReviewTest);
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    g_pSettings->SetTrendMinute(7);
    m_view->ShowOneMinuteFromReviewTrend();
    Settle();
    ASSERT_NE(g_pOneMinuteDisclosure, nullptr);
    EXPECT_EQ(g_pOneMinuteDisclosure->GetPage(), 7);
    Picture("OneMinuteFromReview");

    // The caliper: two clicks 80 samples apart on the page give 75 beats a minute.
    g_pOneMinuteDisclosure->Button(COneMinuteDisclosure::kIdMarkRR)->click();
    ASSERT_EQ(m_view->GetInteractionMode(), COneMinuteDisclosure::kCaliperMode);
    const CanvasRect page = g_pDisplayManager->GetPaneWindowRect(1);
    const int left = page.left + static_cast<int>(0.5 * m_view->width() / 28);
    const std::vector<int>& x = g_pDisplayManager->SampleX();
    ClickView(RowPoint(2, left + x[100]));
    QTest::mouseMove(m_view, RowPoint(2, left + x[180]));
    ClickView(RowPoint(2, left + x[180]));
    EXPECT_EQ(m_view->GetInteractionMode(), -1);
    ASSERT_NE(g_pDataManager, nullptr);
    EXPECT_EQ(g_pDataManager->GetRecordHr(79), 75);
    EXPECT_TRUE(g_pOneMinuteDisclosure->IsHrEdited());

    // The next minute marked noisy: Back commits the analysis again.
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_Right);
    EXPECT_EQ(g_pOneMinuteDisclosure->GetPage(), 8);
    g_pOneMinuteDisclosure->MarkNoiseCheck()->click();
    Settle();
    g_pOneMinuteDisclosure->Button(COneMinuteDisclosure::kIdBack)->click();
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);

    CDataManager trend;
    SavedTest saved(Path("hol"));
    ASSERT_TRUE(saved.ok);
    trend.SetDocument(&saved.doc);
    trend.AllocateTrendArrays(saved.doc.GetTrendRecordCount());
    ASSERT_TRUE(trend.ReadTrendFile(Path("trd")));
    EXPECT_EQ(trend.GetRecordHr(79), 75);
    int starts[1440], ends[1440];
    ASSERT_EQ(saved.doc.GetNoisyPeriods(starts, ends, nullptr), 1);
    EXPECT_EQ(starts[0], 8);
    CBeatList beats;
    ASSERT_TRUE(beats.ReadBeatFile(Path("bit")));
    int inMinute = 0;
    BeatNode b;
    for (int i = 0; i < beats.GetCount(); ++i) {
        beats.GetBeat(i, b);
        if (b.position >= 8 * 6000 && b.position < 9 * 6000) {
            ++inMinute;
            EXPECT_EQ(b.beatClass, kBeatNoise) << i;
        }
    }
    EXPECT_GT(inMinute, 60);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().toStdString();
}

TEST_F(PagingScreens, TwoClicksOnAReviewTrendMarkANoisyPeriod)
{
    m_view->OnCommand(kIdReviewTest);
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    g_pSettings->SetTrendWindow(1, 0);
    g_pDisplayManager->BuildTrendXTable(true);
    const CanvasRect trend = g_pDisplayManager->GetPaneWindowRect(2);
    const auto& minuteX = g_pDisplayManager->TrendMinuteX();
    const int y = trend.top + trend.Height() / 2;
    m_view->SetInteractionMode(9);
    ClickView(QPoint(minuteX[20], y));
    m_view->SetInteractionMode(9); // a fresh pick: the first click again
    ClickView(QPoint(minuteX[12], y));
    ClickView(QPoint(minuteX[10], y));
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    EXPECT_EQ(m_view->GetInteractionMode(), -1);
    int starts[1440], ends[1440];
    ASSERT_EQ(theApp.Document()->GetNoisyPeriods(starts, ends, nullptr), 1);
    EXPECT_EQ(starts[0], 10);
    EXPECT_EQ(ends[0], 12);
    // A click inside the period is refused and keeps the pick going.
    m_view->SetInteractionMode(9);
    g_pSettings->SetTrendWindow(1, 0);
    g_pDisplayManager->BuildTrendXTable(true);
    ClickView(QPoint(g_pDisplayManager->TrendMinuteX()[11], y));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "This period is already marked as noisy!");
    EXPECT_EQ(m_view->GetInteractionMode(), 9);
}

TEST_F(PagingScreens, TheStripStepsTheReviewTrendWindow)
{
    g_pSettings->SetTrendWindow(1, 0);
    m_view->OnCommand(kIdReviewTest);
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    ASSERT_TRUE(g_pScrollBarControl && g_pReviewPanel);
    // The button leaves the 24 hours for 12 from the first hour; a line step moves them on.
    g_pScrollBarControl->HoursButton()->click();
    EXPECT_EQ(g_pReviewPanel->IsAll24Hours(), 0);
    g_pScrollBarControl->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(g_pReviewPanel->TrendStartHour(), 1);
    int startHour = -1;
    EXPECT_EQ(g_pSettings->GetTrendWindow(startHour), 0);
    EXPECT_EQ(startHour, 1);
    g_pScrollBarControl->HoursButton()->click();
    EXPECT_EQ(g_pReviewPanel->IsAll24Hours(), 1);
    EXPECT_EQ(g_pReviewPanel->TrendStartHour(), 0);
}

} // namespace
