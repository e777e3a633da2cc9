// The paging screens through the real main view on a test made by the
// program's own classification of the real 30-minute recording: full
// disclosure paged with keys and the scroll strip, a click into a minute, the
// one-minute page paged, marked and marked noisy, Back, and the marks found
// in the saved .hol; on the review's one-minute page an R-R caliper with two
// clicks and a noisy minute committed into the beat file; a noisy period
// marked with two clicks on a review trend. Pictures of both screens go to
// screens/ in the build folder.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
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

#include "ViewDriving.h"
#include "WorkingFolder.h"
#include "app/CMainFrame.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "app/MainMenu.h"
#include "classify/HeadlessClassification.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/CSettings.h"
#include "display/CDisplayManager.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "panels/CFullDisclosureControlPanel.h"
#include "panels/COneMinuteDisclosure.h"
#include "panels/CReviewControlPanel.h"
#include "panels/CScrollBarControl.h"
#include "panels/CStripLabelEditor.h"
#include "platform/UserReporter.h"
#include "platform/qt/BitmapCheckBox.h"
#include "platform/qt/CBitmapButton.h"
#include "support/ScratchDir.h"
#include "support/SharedData.h"
#include "support/qt/ImageColumns.h"

namespace fs = std::filesystem;

namespace {

const ClassifiedTest& ClassifiedRecording()
{
    static const ClassifiedTest c = [] {
        ClassifiedTest r;
        r.error = testsupport::MissingSharedData({"mitdb-100.ecg"});
        if (!r.error.empty())
            return r;
        const fs::path ecg = testsupport::SharedDataDir() / "mitdb-100.ecg";
        r.folder = fs::temp_directory_path() / ("holter-paging-" + std::to_string(::getpid()));
        ClassifyInto(r, ecg.string(), r.folder);
        return r;
    }();
    return c;
}
[[maybe_unused]] const auto* const kRemoveClassified =
    ::testing::AddGlobalTestEnvironment(new RemoveFolderAtEnd([] { return ClassifiedRecording().folder; }));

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
        NEED_SHARED_DATA("mitdb-100.ecg");
        const ClassifiedTest& c = ClassifiedRecording();
        ASSERT_TRUE(c.ok) << c.error;
        ASSERT_TRUE(PrepareViewFolder(m_work.path()));
        CopyTestFiles(c.folder, c.baseName, m_tests.path());
        WatchModalUi(m_watcher, [this] { AnswerBoxes(); });
        ASSERT_TRUE(theApp.InitInstance({}));
        m_boxes.clear();
        m_view = theApp.View();
        m_view->SetFileChooser(RegistryTestChooser(Path("hol")));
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
    // The boxes are noted and answered from the queue (OK when it is empty),
    // the strip label editor gets m_label, a popup menu the item m_menuChoice.
    void AnswerBoxes()
    {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (action->text() == m_menuChoice)
                    menu->setActiveAction(action);
            QTest::keyClick(menu, m_menuChoice.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
            ++m_menus;
            return;
        }
        if (auto* editor = qobject_cast<CStripLabelEditor*>(QApplication::activeModalWidget())) {
            editor->findChild<QLineEdit*>()->setText(m_label);
            editor->accept();
            return;
        }
        AnswerMessageBox(m_lastBox, m_boxes, m_answers);
    }
    // A right click on the view at a point of the view.
    void RightClickView(QPoint point)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, m_view->mapToGlobal(point));
        QCoreApplication::sendEvent(m_view, &event);
        Settle();
    }
    // A key pressed on the view; the screen on show after it.
    ScreenMode PressKey(Qt::Key key)
    {
        QTest::keyClick(m_view, key);
        Settle();
        return theApp.GetScreenMode();
    }
    void MoveMouse(QPoint point, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent event(QEvent::MouseMove, point, m_view->mapToGlobal(point), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(m_view, &event);
    }
    // The review screen over the whole 24 hours, its trends' minute table built.
    void OpenReviewDay()
    {
        m_view->OnCommand(kIdReviewTest);
        Settle();
        ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
        g_pSettings->SetTrendWindow(1, 0);
        g_pDisplayManager->BuildTrendXTable(true);
    }
    // The one-minute page of a review trend's minute, opened by a click in mode 6.
    void OpenTrendMinute(int minute)
    {
        OpenReviewDay();
        const CanvasRect trend = g_pDisplayManager->GetPaneWindowRect(2);
        m_view->SetInteractionMode(InteractionMode::PickTrendMinute);
        ClickView(QPoint(g_pDisplayManager->TrendMinuteX()[static_cast<std::size_t>(minute)],
                         trend.top + trend.Height() / 2));
        ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::OneMinuteFromReviewTrend);
    }
    // The top of pane 1, where the white captions are drawn.
    static QImage CaptionBand()
    {
        const QImage& pane = g_pDisplayManager->GetPane(1)->Image();
        return pane.copy(0, 0, pane.width(), pane.height() / 8);
    }
    // Pane 1 below the captions drawn over its top.
    static QImage PageBelowCaptions()
    {
        const QImage& pane = g_pDisplayManager->GetPane(1)->Image();
        const int top = pane.height() / 8;
        return pane.copy(0, top, pane.width(), pane.height() - top);
    }
    void Picture(const char* name) { ShootMainFrame("Paging-" + std::string(name)); }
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
    std::vector<int> m_answers;
    QString m_label;
    QString m_menuChoice;
    int m_menus = 0;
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
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::None);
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

    // During the reanalysis the document is saved beside the test's own,
    // which stays as it was until the new analysis is committed.
    ASSERT_NE(m_view->GetDocument()->Change(), nullptr);
    SavedTest saved(m_view->GetDocument()->CurrentTestFile("hol"));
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

// Pages marked on the way into a reanalysis stay with the test when it is
// left by Exit before the analysis: the analysis put back keeps them.
TEST_F(PagingScreens, FullDisclosurePageMarkedForAReanalysisLeftByExitStaysMarked)
{
    m_view->OnCommand(kIdReanalyseTest);
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::FullDisclosure);
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_Right);
    ASSERT_EQ(g_pFullDisclosurePanel->GetPage(), 1);
    g_pFullDisclosurePanel->MarkPageCheck()->click();
    Settle();
    ASSERT_TRUE(g_pFullDisclosurePanel->MarkPageCheck()->isChecked());
    ASSERT_EQ(PressKey(Qt::Key_Escape), ScreenMode::Idle);

    SavedTest saved(Path("hol"));
    ASSERT_TRUE(saved.ok);
    EXPECT_GE(saved.doc.GetMarkedPages()->FindPage(CPage::kFullDisclosurePage, 60000, 0, "", 10), 0);
    m_view->OnCommand(kIdReanalyseTest);
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::FullDisclosure);
    QTest::keyClick(m_view, Qt::Key_Right);
    EXPECT_TRUE(g_pFullDisclosurePanel->MarkPageCheck()->isChecked());
    // Unmarked the same way, it stays unmarked.
    g_pFullDisclosurePanel->MarkPageCheck()->click();
    Settle();
    ASSERT_EQ(PressKey(Qt::Key_Escape), ScreenMode::Idle);
    SavedTest again(Path("hol"));
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.doc.GetMarkedPages()->FindPage(CPage::kFullDisclosurePage, 60000, 0, "", 10), -1);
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
    ASSERT_EQ(m_view->GetInteractionMode(), InteractionMode::RrCaliper);
    const CanvasRect page = g_pDisplayManager->GetPaneWindowRect(1);
    const int left = page.left + static_cast<int>(0.5 * m_view->width() / 28);
    const std::vector<int>& x = g_pDisplayManager->SampleX();
    ClickView(RowPoint(2, left + x[100]));
    QTest::mouseMove(m_view, RowPoint(2, left + x[180]));
    ClickView(RowPoint(2, left + x[180]));
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::None);
    ASSERT_NE(g_pDataManager, nullptr);
    EXPECT_EQ(g_pDataManager->TrendQueries().GetRecordHr(79), 75);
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
    EXPECT_EQ(trend.TrendQueries().GetRecordHr(79), 75);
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
    OpenReviewDay();
    const CanvasRect trend = g_pDisplayManager->GetPaneWindowRect(2);
    const auto& minuteX = g_pDisplayManager->TrendMinuteX();
    const int y = trend.top + trend.Height() / 2;
    m_view->SetInteractionMode(InteractionMode::MarkNoisyPeriod);
    ClickView(QPoint(minuteX[20], y));
    m_view->SetInteractionMode(InteractionMode::MarkNoisyPeriod); // a fresh pick: the first click again
    ClickView(QPoint(minuteX[12], y));
    ClickView(QPoint(minuteX[10], y));
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::None);
    int starts[1440], ends[1440];
    ASSERT_EQ(theApp.Document()->GetNoisyPeriods(starts, ends, nullptr), 1);
    EXPECT_EQ(starts[0], 10);
    EXPECT_EQ(ends[0], 12);
    // A click inside the period is refused and keeps the pick going.
    m_view->SetInteractionMode(InteractionMode::MarkNoisyPeriod);
    g_pSettings->SetTrendWindow(1, 0);
    g_pDisplayManager->BuildTrendXTable(true);
    ClickView(QPoint(g_pDisplayManager->TrendMinuteX()[11], y));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "This period is already marked as noisy!");
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::MarkNoisyPeriod);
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

// ---- The picks' feedback and the keys, through real events -----------------------------

// The operator strips of a document: start and label of each.
std::vector<std::pair<int, std::string>> OperatorStrips(const COndrimaDoc& doc)
{
    std::vector<std::pair<int, std::string>> strips;
    const CPage* pages = doc.GetMarkedPages();
    int indexes[CPage::kMaxPages];
    const int count = pages ? pages->GetIndexesOfKind(9, indexes) : 0;
    for (int i = 0; i < count; ++i) {
        std::string comment;
        std::string label;
        int position = 0, channel = 0, length = 0, edited = 0;
        pages->GetPage(indexes[i], comment, position, channel, label, length, edited);
        strips.emplace_back(position, label);
    }
    return strips;
}

TEST_F(PagingScreens, AStripDraggedOnAReviewMinuteIsOutlinedMarkedAndSaved)
{
    OpenTrendMinute(5);
    const QImage page = PageBelowCaptions();
    m_menuChoice = "Mark ECG";
    RightClickView(RowPoint(1, 300));
    EXPECT_EQ(m_menus, 1);
    ASSERT_EQ(m_view->GetInteractionMode(), InteractionMode::StripMarking);
    const QPoint start = RowPoint(1, 300);
    QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, start);
    MoveMouse(RowPoint(3, 500), Qt::LeftButton);
    EXPECT_NE(PageBelowCaptions(), page);
    MoveMouse(RowPoint(2, 150), Qt::LeftButton);
    // Back at its start the band outlines nothing: every step was taken away.
    MoveMouse(start, Qt::LeftButton);
    EXPECT_EQ(PageBelowCaptions(), page);
    const QPoint end = RowPoint(2, 600);
    MoveMouse(end, Qt::LeftButton);
    const int lo = g_pDisplayManager->PointToSample(start.x(), start.y());
    const int hi = g_pDisplayManager->PointToSample(end.x(), end.y());
    ASSERT_GT(hi - lo, 100);
    m_answers = {kResultYes};
    m_label = QStringLiteral("Strip A");
    QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, end);
    Settle();
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::None);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "Are you sure, you want to mark the selected disclosure?.");
    const auto strips = OperatorStrips(*theApp.Document());
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].first, lo);
    EXPECT_EQ(strips[0].second, "Strip A");
    // The solid outline stays on the page; the caption is gone.
    EXPECT_GT(testsupport::ColumnsDiffering(page, PageBelowCaptions()), 100);
    const QImage band = CaptionBand();
    int white = 0;
    for (int x = static_cast<int>(band.width() * 0.3); x < band.width() * 0.85; ++x)
        for (int y = 0; y < band.height(); ++y)
            white += Colour(band.pixel(x, y)) == Rgb(255, 255, 255);
    EXPECT_EQ(white, 0);
    Picture("OneMinuteStripMarked");
    // Escape goes back through the panel, which saves the test.
    EXPECT_EQ(PressKey(Qt::Key_Escape), ScreenMode::Review);
    SavedTest saved(Path("hol"));
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(OperatorStrips(saved.doc), strips);

    // A strip under one second ends the marking silently.
    OpenTrendMinute(6);
    RightClickView(RowPoint(1, 300));
    ASSERT_EQ(m_view->GetInteractionMode(), InteractionMode::StripMarking);
    QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, RowPoint(1, 300));
    MoveMouse(RowPoint(1, 301), Qt::LeftButton);
    QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, RowPoint(1, 301));
    Settle();
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::None);
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(OperatorStrips(*theApp.Document()).size(), 1u);
}

TEST_F(PagingScreens, ThePageMenuIsRefusedAtFiveStripsAndWhileAnotherPickRuns)
{
    OpenTrendMinute(7);
    CPage* pages = theApp.Document()->GetMarkedPages();
    // One strip from the minute before does not count.
    ASSERT_TRUE(pages->AddOperatorStrip(7 * 6000 - 200, 5, ""));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(pages->AddOperatorStrip(7 * 6000 + i * 1000, 5, ""));
    m_menuChoice = "Mark ECG";
    RightClickView(RowPoint(1, 300));
    EXPECT_EQ(m_menus, 1);
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::StripMarking);
    m_view->SetInteractionMode(InteractionMode::None);
    ASSERT_TRUE(pages->AddOperatorStrip(7 * 6000 + 5000, 5, ""));
    RightClickView(RowPoint(1, 300));
    EXPECT_EQ(m_menus, 1);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "Maximum 5 strips can be marked for each page for printing.\n"
                          "Please delete few marked strips and then mark new one.");
    m_view->SetInteractionMode(InteractionMode::RrCaliper);
    RightClickView(RowPoint(1, 300));
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_menus, 1);
}

TEST_F(PagingScreens, TheReferenceBeatLinesGoWhenThePickIsDeclinedOrRefused)
{
    m_view->OnCommand(kIdReanalyseTest);
    Settle();
    m_view->ShowBeatSelection();
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::BeatSelection);
    m_boxes.clear();
    m_view->SetInteractionMode(InteractionMode::PickReferenceBeat);
    const CanvasRect strip = g_pDisplayManager->GetPaneWindowRect(1);
    const int y = strip.top + strip.Height() / 2;
    const QImage& pane = g_pDisplayManager->GetPane(1)->Image();
    const QImage before = pane.copy();
    MoveMouse(QPoint(300, y));
    MoveMouse(QPoint(320, y));
    EXPECT_EQ(testsupport::ColumnsDiffering(before, pane), 1);
    ClickView(QPoint(320, y)); // the first line pinned
    MoveMouse(QPoint(500, y));
    EXPECT_EQ(testsupport::ColumnsDiffering(before, pane), 2);
    m_answers = {kResultRetryOrNo};
    ClickView(QPoint(500, y));
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes.back(), "Is this Beat Ok For Analysis?");
    EXPECT_EQ(pane, before);
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::PickReferenceBeat);
    // A second click left of the first is refused and its lines go too.
    MoveMouse(QPoint(500, y));
    ClickView(QPoint(500, y));
    MoveMouse(QPoint(400, y));
    ClickView(QPoint(400, y));
    EXPECT_EQ(m_boxes.back(), "Please select Valid Beat For Analysis?");
    EXPECT_EQ(pane, before);
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::PickReferenceBeat);
}

TEST_F(PagingScreens, TheHeartRateTrendEndsWithTheRecording)
{
    // A 30-minute test on the 24-hour page: after its last minute the trend
    // has no heart rate to draw, not a line at 0 bpm.
    m_view->OnCommand(kIdReviewTest);
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    const int recorded = g_pDataManager->GetRecordCount() / 10;
    ASSERT_GT(recorded, 20);
    ASSERT_LT(recorded, 1440);
    std::vector<std::uint8_t> stored(1440);
    g_pDataManager->TrendQueries().GetMinuteHrSeries(stored.data());
    const auto& hr = g_pDisplayManager->TrendPageBytes()[0];
    for (int m = 0; m < recorded; ++m)
        ASSERT_EQ(hr[static_cast<std::size_t>(m)], stored[static_cast<std::size_t>(m)]) << "minute " << m;
    for (int m = recorded; m < 1440; ++m)
        ASSERT_EQ(hr[static_cast<std::size_t>(m)], CDataManager::kNoHeartRate) << "minute " << m;
}

TEST_F(PagingScreens, TheTrendCursorAndReadOutFollowTheMouse)
{
    m_view->OnCommand(kIdReviewTest);
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    g_pSettings->SetTrendWindow(1, 0);
    for (const InteractionMode mode : {InteractionMode::PickTrendMinute, InteractionMode::MarkNoisyPeriod}) {
        m_view->SetInteractionMode(mode);
        g_pDisplayManager->BuildTrendXTable(true);
        const auto& minuteX = g_pDisplayManager->TrendMinuteX();
        const CanvasRect trend = g_pDisplayManager->GetPaneWindowRect(3);
        const int y = trend.top + trend.Height() / 2;
        // Below the read-out's box at the top of the pane.
        auto below = [] {
            const QImage& pane = g_pDisplayManager->GetPane(3)->Image();
            return pane.copy(0, pane.height() / 6, pane.width(), pane.height() - pane.height() / 6);
        };
        const QImage before = below();
        CanvasTextLog log;
        MoveMouse(QPoint(minuteX[10], y));
        MoveMouse(QPoint(minuteX[20], y));
        EXPECT_EQ(testsupport::ColumnsDiffering(before, below()), 1) << static_cast<int>(mode);
        const int hr = g_pDisplayManager->TrendPageBytes()[0][20];
        bool shown = false;
        for (const CanvasTextRecord& r : log.records)
            shown |= r.text == (hr == 255 ? std::string("HR N.A") : "HR " + std::to_string(hr));
        EXPECT_TRUE(shown) << static_cast<int>(mode);
        // Moved away the line leaves nothing behind.
        g_pDisplayManager->DrawCursor(mode, minuteX[20], 2);
        EXPECT_EQ(below(), before) << static_cast<int>(mode);
    }
}

TEST_F(PagingScreens, EscapeLeavesEachScreenItsWayAndTheCursorShowsThePick)
{
    m_view->OnCommand(kIdReanalyseTest);
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::FullDisclosure);
    MoveMouse(RowPoint(3, 300));
    EXPECT_EQ(m_view->cursor().shape(), Qt::BitmapCursor);
    ClickView(RowPoint(0, 300));
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::OneMinuteFromFullDisclosure);
    EXPECT_EQ(PressKey(Qt::Key_Escape), ScreenMode::FullDisclosure);
    EXPECT_EQ(PressKey(Qt::Key_Escape), ScreenMode::Idle);

    // The review saves the test first.
    m_view->OnCommand(kIdReviewTest);
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    ASSERT_TRUE(theApp.Document()->GetMarkedPages()->AddOperatorStrip(3 * 6000, 4, "before Escape"));
    m_view->ShowViewMedians();
    Settle();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Medians);
    m_view->SetInteractionMode(InteractionMode::PickMedianToZoom);
    MoveMouse(QPoint(20, m_view->height() / 2));
    EXPECT_EQ(m_view->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(PressKey(Qt::Key_Right), ScreenMode::Medians); // the medians take no arrows
    ASSERT_EQ(PressKey(Qt::Key_Escape), ScreenMode::Review);
    EXPECT_EQ(PressKey(Qt::Key_Escape), ScreenMode::Idle);
    SavedTest saved(Path("hol"));
    ASSERT_TRUE(saved.ok);
    ASSERT_EQ(OperatorStrips(saved.doc).size(), 1u);
    EXPECT_EQ(OperatorStrips(saved.doc)[0].second, "before Escape");
}

TEST_F(PagingScreens, TheCaliperLinesFollowTheMouseAndGoWithTheSecondClick)
{
    OpenTrendMinute(9);
    const QImage page = PageBelowCaptions();
    m_view->SetInteractionMode(InteractionMode::RrCaliper);
    const int y = RowPoint(2, 0).y();
    MoveMouse(QPoint(300, y));
    MoveMouse(QPoint(320, y));
    EXPECT_EQ(testsupport::ColumnsDiffering(page, PageBelowCaptions()), 1);
    ClickView(QPoint(320, y)); // the first line pinned
    MoveMouse(QPoint(420, y));
    EXPECT_EQ(testsupport::ColumnsDiffering(page, PageBelowCaptions()), 2);
    ClickView(QPoint(420, y));
    EXPECT_EQ(m_view->GetInteractionMode(), InteractionMode::None);
    EXPECT_EQ(PageBelowCaptions(), page);
}

} // namespace
