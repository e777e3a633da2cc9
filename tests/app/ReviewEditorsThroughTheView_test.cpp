// The arrhythmia viewer, the hourly arrhythmia summary editor and the marked
// page editor driven from the review screen of the real main view, on a
// generated day that holds every kind of event, classified by the program's
// own headless path: two types paged through, a run moved to another type,
// two events marked with print labels, an hourly figure edited through the
// report selector, one mark deleted in the marked page editor; then every
// change is found in the saved test document. Pictures of the viewer go to
// screens/ in the build folder.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ViewDriving.h"
#include "WorkingFolder.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "app/MainMenu.h"
#include "classify/HeadlessClassification.h"
#include "data/CArrhythmia.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/LabelsFile.h"
#include "generator/Generator.h"
#include "host/CUserMessageBox.h"
#include "panels/CArrhythmiaSummaryEditor.h"
#include "panels/CArrhythmiaViewer.h"
#include "panels/CDoubleScrollBar.h"
#include "panels/CMarkPageEditor.h"
#include "panels/CReviewControlPanel.h"
#include "platform/UserReporter.h"
#include "platform/qt/BitmapCheckBox.h"
#include "platform/qt/CBitmapButton.h"
#include "printing/CPrintReportSelector.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// The generated day, classified once for the whole file.
const ClassifiedTest& Day()
{
    static const ClassifiedTest day =
        ClassifyGeneratedDay(fs::temp_directory_path() / ("holter-viewer-day-" + std::to_string(::getpid())));
    return day;
}
[[maybe_unused]] const auto* const kRemoveDay =
    ::testing::AddGlobalTestEnvironment(new RemoveFolderAtEnd([] { return Day().folder; }));

std::vector<int> Starts(const CArrhythmia& table, int type)
{
    std::vector<int> v(static_cast<std::size_t>(table.GetCount(type)));
    table.CopyStarts(type, v.data());
    return v;
}

bool Holds(const std::vector<int>& v, int x)
{
    return std::find(v.begin(), v.end(), x) != v.end();
}

// Runs `step` once control is in the next modal loop.
void Then(std::function<void()> step)
{
    QTimer::singleShot(0, qApp, std::move(step));
}

class ReviewEditorsThroughTheView : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ClassifiedTest& day = Day();
        ASSERT_TRUE(day.ok) << day.error;
        ASSERT_TRUE(PrepareViewFolder(m_work.path()));
        // The user's print labels.
        LabelsFile labels((m_work.path() / LabelsFile::kFileName).string());
        ASSERT_TRUE(labels.Add("Run of VE"));
        ASSERT_TRUE(labels.Add("Artefact"));
        ASSERT_TRUE(labels.Save());
        CopyTestFiles(day.folder / "test", day.baseName, m_tests.path());
        WatchModalUi(m_watcher, [this] { Watch(); });
        ASSERT_TRUE(theApp.InitInstance({}));
        // Below 800 x 600 the start-up's warning came first.
        m_boxes.clear();
        m_view = theApp.View();
        m_view->SetFileChooser(RegistryTestChooser(Path("hol")));
    }
    void TearDown() override
    {
        if (m_view)
            theApp.ExitInstance();
        m_watcher.stop();
    }
    std::string Path(const char* extension) const
    {
        return (m_tests.path() / (Day().baseName + "." + extension)).string();
    }

    // Message boxes answered OK and noted; the right-click menu answered with `m_menuChoice`.
    void Watch()
    {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (action->text() == m_menuChoice)
                    action->trigger();
            menu->close();
            return;
        }
        auto* box = qobject_cast<CUserMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == m_lastBox)
            return;
        m_lastBox = box;
        m_boxes.push_back(box->Text());
        box->done(kResultOk);
    }

    void Picture(QWidget& widget, const std::string& name)
    {
        widget.grab().save(
            QString::fromStdString((ScreensFolder() / (name + "-" + ScreenSizeName() + ".png")).string()));
    }

    // The viewer opened by the review panel's View Arrhythmia button.
    void RunViewer(const std::function<void(CArrhythmiaViewer&)>& steps)
    {
        bool ran = false;
        Then([&] {
            CArrhythmiaViewer* viewer = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* v = qobject_cast<CArrhythmiaViewer*>(w); v && v->isVisible())
                    viewer = v;
            if (!viewer)
                return;
            ran = true;
            steps(*viewer);
            if (viewer->isVisible())
                viewer->BackButton()->click();
        });
        CControlPanel* panel = m_view->ScreenPanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->Button(CReviewControlPanel::kIdViewArrhythmia), nullptr);
        QTest::mouseClick(panel->Button(CReviewControlPanel::kIdViewArrhythmia), Qt::LeftButton);
        EXPECT_TRUE(ran) << "the review panel opened no viewer";
    }

    void RightClick(CArrhythmiaViewer& viewer, const QString& choice)
    {
        m_menuChoice = choice;
        const QPoint at(viewer.width() / 2, viewer.height() / 3);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewer.mapToGlobal(at));
        QApplication::sendEvent(&viewer, &event);
    }

    testsupport::ScratchDir m_work;
    testsupport::ScratchDir m_tests;
    testsupport::CurrentDirGuard m_cd{m_work.path()};
    COndrimaView* m_view = nullptr;
    QTimer m_watcher;
    QPointer<QWidget> m_lastBox;
    std::vector<QString> m_boxes;
    QString m_menuChoice;
};

TEST_F(ReviewEditorsThroughTheView, EveryChangeReachesTheSavedTest)
{
    m_view->OnCommand(kIdReviewTest);
    QCoreApplication::processEvents();
    ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    COndrimaDoc* doc = m_view->GetDocument();
    ASSERT_NE(doc, nullptr);
    CArrhythmia& table = *doc->GetArrhythmia();
    ASSERT_GT(table.GetCount(CArrhythmia::kIsolatedVe), 3);
    ASSERT_GT(table.GetCount(CArrhythmia::kVTach), 1);
    const std::vector<int> vtach = Starts(table, CArrhythmia::kVTach);
    const std::vector<int> ve = Starts(table, CArrhythmia::kIsolatedVe);
    int moved = -1, labelled = -1, deleted = -1;

    RunViewer([&](CArrhythmiaViewer& viewer) {
        const ArrhythmiaBrowser& browser = viewer.Browser();
        // It opens on Isolated VE; the other types with events can be chosen.
        EXPECT_EQ(browser.Type(), CArrhythmia::kIsolatedVe);
        EXPECT_TRUE(viewer.TypeRadio(CArrhythmia::kIsolatedVe)->isChecked());
        for (int t = 0; t < CArrhythmia::kTypes; ++t)
            EXPECT_EQ(viewer.TypeRadio(t)->isEnabled(), table.GetCount(t) > 0) << t;
        EXPECT_TRUE(viewer.LabelCombo()->isVisible());
        EXPECT_EQ(viewer.LabelCombo()->count(), 3);
        Picture(viewer, "ArrhythmiaViewer-IsolatedVE");

        // Paging through Isolated VE with the keys and the scroll bar.
        QTest::keyClick(&viewer, Qt::Key_Right);
        QTest::keyClick(viewer.TypeRadio(3), Qt::Key_Right);
        EXPECT_EQ(browser.Index(), 2);
        QTest::keyClick(&viewer, Qt::Key_Left);
        EXPECT_EQ(browser.Index(), 1);
        viewer.ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(browser.Index(), 2);
        EXPECT_EQ(browser.CurrentStart(), ve[2]);

        // Two marks with print labels; the type text shows the label.
        viewer.MarkPageBox()->click();
        EXPECT_TRUE(viewer.MarkPageBox()->isChecked());
        EXPECT_TRUE(viewer.LabelCombo()->isEnabled());
        QTest::keyClick(viewer.LabelCombo(), Qt::Key_Down);
        EXPECT_EQ(viewer.LabelCombo()->currentIndex(), 1);
        EXPECT_EQ(viewer.TypeText(), "*Run of VE");
        labelled = browser.CurrentStart();
        viewer.ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_FALSE(viewer.MarkPageBox()->isChecked());
        EXPECT_EQ(viewer.TypeText(), "Isolated VE");
        viewer.MarkPageBox()->click();
        QTest::keyClick(viewer.LabelCombo(), Qt::Key_Down);
        QTest::keyClick(viewer.LabelCombo(), Qt::Key_Down);
        EXPECT_EQ(viewer.TypeText(), "*Artefact");
        deleted = browser.CurrentStart();
        Picture(viewer, "ArrhythmiaViewer-Marked");

        // VTach, the second run, then moved to SVE Tach from the right-click menu.
        viewer.TypeRadio(CArrhythmia::kVTach)->click();
        EXPECT_EQ(browser.Type(), CArrhythmia::kVTach);
        EXPECT_EQ(browser.Index(), 0);
        EXPECT_FALSE(viewer.SelectAllBox()->isChecked());
        QTest::keyClick(&viewer, Qt::Key_Right);
        EXPECT_EQ(browser.CurrentStart(), vtach[1]);
        Picture(viewer, "ArrhythmiaViewer-VTach");
        // A Ctrl-click selects the run: its strip is drawn on the selected look.
        QTest::mouseClick(&viewer, Qt::LeftButton, Qt::ControlModifier,
                          QPoint(viewer.width() / 2, viewer.height() / 3));
        EXPECT_TRUE(browser.IsCurrentSelected());
        viewer.GridBox()->click();
        Picture(viewer, "ArrhythmiaViewer-Selected");
        moved = browser.CurrentStart();
        RightClick(viewer, QStringLiteral("SVE Tach"));
        EXPECT_EQ(browser.Count(CArrhythmia::kVTach), static_cast<int>(vtach.size()) - 1);
        EXPECT_TRUE(Holds(browser.Starts(CArrhythmia::kSveTach), moved));
        EXPECT_TRUE(viewer.TypeRadio(CArrhythmia::kSveTach)->isEnabled());
        EXPECT_EQ(browser.SelectedCount(), 0);
        for (int t = 0; t < CArrhythmia::kTypes; ++t)
            EXPECT_EQ(browser.Starts(t), Starts(table, t)) << t;
    });
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().toStdString();
    EXPECT_EQ(doc->GetMarkedPages()->GetCount(), 2);

    // Leaving after a move counts the hours again: the moved run counts in its new type.
    const int hour = moved / 360000;
    auto inHour = [&](int type) {
        const std::vector<int> starts = Starts(table, type);
        return static_cast<int>(
            std::count_if(starts.begin(), starts.end(), [&](int s) { return s / 360000 == hour; }));
    };
    int vtachAfter[24] = {}, sveTachAfter[24] = {};
    table.GetHourlyTable(CArrhythmia::kVTach, vtachAfter, 1);
    table.GetHourlyTable(CArrhythmia::kSveTach, sveTachAfter, 1);
    EXPECT_EQ(vtachAfter[hour], inHour(CArrhythmia::kVTach));
    EXPECT_EQ(sveTachAfter[hour], inHour(CArrhythmia::kSveTach));
    EXPECT_GE(sveTachAfter[hour], 1);

    // An hourly figure through Print, the report selector and its Edit.
    int edited = -1;
    Then([&] {
        auto* selector = qobject_cast<CPrintReportSelector*>(QApplication::activeModalWidget());
        ASSERT_NE(selector, nullptr);
        selector->ReportBox(1)->click();
        ASSERT_TRUE(selector->EditButton()->isEnabled());
        Then([&] {
            auto* editor = qobject_cast<CArrhythmiaSummaryEditor*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            Picture(*editor, "ArrhythmiaSummaryEditor-Day");
            // The SVE Tach column ("SVRun") of the moved run's hour holds it.
            const int row = hour + 1;
            QTest::mouseClick(editor, Qt::LeftButton, {}, editor->CellRect(row, 9).center());
            EXPECT_EQ(editor->Table().Row(), row);
            edited = editor->Table().Value(row, 9) + 40;
            editor->Edit()->selectAll();
            QTest::keyClicks(editor->Edit(), QString::number(edited));
            editor->OkButton()->click();
        });
        selector->EditButton()->click();
        selector->CancelButton()->click();
    });
    m_view->OnCommand(kIdFilePrint);
    int sveTach[24] = {};
    table.GetHourlyTable(CArrhythmia::kSveTach, sveTach, 1);
    EXPECT_EQ(sveTach[hour], edited);

    // Edit > Marked Pages List: the second mark deleted.
    Then([&] {
        auto* editor = qobject_cast<CMarkPageEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        Picture(*editor, "MarkPageEditor-Day");
        ASSERT_EQ(editor->List()->count(), 2);
        EXPECT_NE(editor->List()->item(0)->text().indexOf("Run of VE"), -1);
        EXPECT_NE(editor->List()->item(1)->text().indexOf("Artefact"), -1);
        editor->List()->setCurrentRow(1);
        editor->DeleteButton()->click();
        EXPECT_EQ(editor->List()->count(), 1);
        editor->accept();
    });
    m_view->OnCommand(kIdMarkedPagesList);
    EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::Review);

    // The saved test, opened afresh.
    const ScreenMode screen = theApp.GetScreenMode();
    COndrimaDoc saved;
    ASSERT_TRUE(saved.OnOpenDocument(Path("hol")));
    theApp.SetScreenMode(screen);
    const CArrhythmia& events = *saved.GetArrhythmia();
    EXPECT_FALSE(Holds(Starts(events, CArrhythmia::kVTach), moved));
    EXPECT_TRUE(Holds(Starts(events, CArrhythmia::kSveTach), moved));
    EXPECT_EQ(events.GetCount(CArrhythmia::kVTach), static_cast<int>(vtach.size()) - 1);
    CPage& pages = *saved.GetMarkedPages();
    ASSERT_EQ(pages.GetCount(), 1);
    const int entry = pages.FindPage(CPage::kArrhythmiaEvent, labelled, -1, "Isolated VE", -1);
    ASSERT_EQ(entry, 0);
    std::string comment, label;
    int position = 0, channel = 0, length = 0, editedFlag = 0;
    pages.GetPage(entry, comment, position, channel, label, length, editedFlag);
    EXPECT_EQ(label, "Run of VE");
    EXPECT_EQ(editedFlag, 1);
    EXPECT_EQ(pages.FindPage(CPage::kArrhythmiaEvent, deleted, -1, "Isolated VE", -1), -1);
    events.GetHourlyTable(CArrhythmia::kSveTach, sveTach, 1);
    EXPECT_EQ(sveTach[hour], edited);

    // Edit > Marked Noisy Data: a period marked after the analysis deleted,
    // and the test analysed again once the editor closes.
    doc->MarkNoisyPeriod(30, 35);
    int starts[1440], ends[1440], before = 0;
    const int periods = doc->GetNoisyPeriods(starts, ends, &before);
    ASSERT_EQ(periods - before, 1);
    Then([&] {
        auto* editor = qobject_cast<CMarkPageEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->List()->count(), 1);
        editor->List()->setCurrentRow(0);
        editor->DeleteButton()->click();
        editor->accept();
    });
    m_view->OnCommand(kIdMarkedNoisyData);
    QCoreApplication::processEvents();
    EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    COndrimaDoc analysed;
    ASSERT_TRUE(analysed.OnOpenDocument(Path("hol")));
    theApp.SetScreenMode(screen);
    EXPECT_EQ(analysed.GetNoisyPeriods(starts, ends, &before), periods - 1);
    // The analysis ran again: the moved run is VTach once more.
    EXPECT_TRUE(Holds(Starts(*analysed.GetArrhythmia(), CArrhythmia::kVTach), moved));
}

} // namespace
