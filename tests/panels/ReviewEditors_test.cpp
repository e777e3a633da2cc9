// The marked page editor and the hourly arrhythmia summary editor as the user
// drives them: deletions saved at once, the re-analysis after noisy periods
// went (and only then), the report list followed by mouse and keys; cells moved by
// click and arrows, refused values, OK and Cancel. Pictures of both go to
// output/panels/ in the build folder.
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "data/AppScreenMode.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "panels/CArrhythmiaSummaryEditor.h"
#include "panels/CMarkPageEditor.h"
#include "platform/qt/CloseUpComboBox.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"
#include "support/qt/FakeViewHost.h"

namespace fs = std::filesystem;

namespace {

// Runs `steps` inside the dialog's modal run; they end it.
template <typename Dialog> int RunModal(Dialog& dialog, std::function<void()> steps)
{
    // The zero timer is queued before exec starts, so it fires on the first turn of the dialog's
    // own event loop, once the dialog is up. With the dialog as its context, the callback cannot
    // run after the dialog is gone.
    QTimer::singleShot(0, &dialog, [&dialog, steps] {
        steps();
        // A failed ASSERT returns from the steps lambda only, leaving the dialog open. Rejecting
        // it here ends exec, so a failure shows as a failure and not as a test that hangs.
        if (dialog.isVisible())
            dialog.reject();
    });
    return dialog.exec();
}

void SavePicture(QWidget& widget, const std::string& name)
{
    const fs::path folder = fs::path(std::getenv("HOLTER_BUILD_DIR")) / "output" / "panels";
    fs::create_directories(folder);
    // The screen size goes into the file name, so runs on different screens keep separate
    // pictures: MarkPageEditor on a 1024 by 768 screen becomes MarkPageEditor-1024x768.png.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    widget.grab().save(QString::fromStdString((folder / (name + "-" + std::to_string(screen.width()) + "x" +
                                                         std::to_string(screen.height()) + ".png"))
                                                  .string()));
}

// A widget lies wholly inside its dialog and shows its text whole.
void ExpectWhole(const QWidget& dialog, const QWidget* w)
{
    // geometry() is in the coordinates of the widget's parent, so this check holds only for direct
    // children of the dialog.
    EXPECT_TRUE(dialog.rect().contains(w->geometry())) << w->metaObject()->className();
    if (const auto* button = qobject_cast<const QPushButton*>(w)) {
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
    }
}

// Holds the screen mode in a plain member, so a test can switch screens by assigning to it without
// any real view. It starts on the review screen.
class ScreenModeSet : public ScreenModeHost {
public:
    ScreenMode GetScreenMode() const override { return mode; }
    void SetScreenMode(ScreenMode m) override { mode = m; }
    ScreenMode mode = ScreenMode::Review;
};

// Gives each test its own document in a scratch folder and replaces the global screen mode host
// for the length of the test.
class MarkPageEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host replaced here is put back in TearDown. Without that the global pointer would
        // still point at m_screen after the fixture is destroyed.
        m_previousMode = SetScreenModeHost(&m_screen);
        m_doc.m_testFolder = m_dir.path().string();
        m_doc.m_patientName = "EDITOR";
        *m_doc.GetStartTime() = CDateTime(9, 0, 0, 15, 1, 2024, 0);
        m_view.document = &m_doc;
    }
    void TearDown() override { SetScreenModeHost(m_previousMode); }

    // The test document as saved.
    std::unique_ptr<COndrimaDoc> Saved()
    {
        // Reads the file back into a second document, so the checks see what reached the disk and
        // not what the edited document holds in memory.
        auto doc = std::make_unique<COndrimaDoc>();
        EXPECT_TRUE(doc->OnOpenDocument(m_doc.BuildTestFileName("hol")));
        // The mode is set again after the load, so the rest of the test runs on the review screen
        // whatever the load did to it.
        m_screen.mode = ScreenMode::Review;
        return doc;
    }

    // Members are destroyed in reverse order: the beats and the document go first, while the
    // screen host, view, reporter and scratch folder still exist.
    testsupport::ScratchDir m_dir;
    testsupport::FakeReporter m_reporter;
    testsupport::FakeViewHost m_view;
    ScreenModeSet m_screen;
    ScreenModeHost* m_previousMode = nullptr;
    COndrimaDoc m_doc;
    CBeatList m_beats;
};

// The editor in noisy-data mode on the fixture's document and beats.
void NoisyMode(CMarkPageEditor& editor, COndrimaDoc& doc, CBeatList& beats)
{
    editor.SetDocument(&doc);
    editor.SetMode(CMarkPageEditor::kNoisyData);
    // The beat list is needed because deleting a period also gives back the beats that were
    // excluded for it.
    editor.SetBeatList(&beats);
}

TEST_F(MarkPageEditorTest, DeletesTheSelectedEntryOfTheReportShownAndSavesAtOnce)
{
    CPage& pages = *m_doc.GetMarkedPages();
    // Positions count 6000 to the minute from the 09:00 start, so 75 minutes is 10:15, 125 minutes
    // is 11:05 and 3 minutes is 09:03. The pages are added out of time order on purpose: the list
    // keeps the order of adding, so the 10:15 page is row 0.
    pages.AddArrhythmiaPage("VTach", 6000 * 75);
    pages.AddFullDisclosurePage(6000 * 125, 0, 30);
    pages.AddArrhythmiaPage("Isolated VE", 6000 * 3);
    // Index 2 is the third page added. Its list text then shows this label in place of "Isolated
    // VE".
    pages.SetPrintLabel(2, "Run of VE");
    CMarkPageEditor editor;
    editor.SetDocument(&m_doc);
    RunModal(editor, [&] {
        EXPECT_EQ(editor.windowTitle(), "Edit Marked Pages");
        EXPECT_EQ(editor.Reports()->count(), 4);
        EXPECT_EQ(editor.Reports()->currentText(), "Arrhythmia Disclosure");
        // Two of the three pages belong to this report; the full disclosure page appears only
        // under its own entry, at index 2.
        ASSERT_EQ(editor.List()->count(), 2);
        EXPECT_EQ(editor.List()->item(1)->text(), "09:03  Run of VE");
        EXPECT_EQ(editor.List()->currentRow(), -1);
        SavePicture(editor, "MarkPageEditor");
        // findChildren also returns nested widgets, whose geometry is relative to another parent,
        // so only visible direct children are checked.
        for (QWidget* w : editor.findChildren<QWidget*>())
            if (w->isVisible() && w->parent() == &editor)
                ExpectWhole(editor, w);

        // Nothing selected: told, nothing deleted.
        QTest::mouseClick(editor.DeleteButton(), Qt::LeftButton);
        ASSERT_EQ(m_reporter.messages.size(), 1u);
        EXPECT_EQ(m_reporter.messages[0].text, "First select an item to Delete");
        EXPECT_EQ(m_reporter.messages[0].title, "Select");
        EXPECT_EQ(m_reporter.messages[0].icon, kIconStop);
        EXPECT_EQ(pages.GetCount(), 3);

        // Row 0 is the 10:15 VTach page. The 09:03 page must be the one left in the list.
        editor.List()->setCurrentRow(0);
        QTest::mouseClick(editor.DeleteButton(), Qt::LeftButton);
        EXPECT_EQ(pages.GetCount(), 2);
        ASSERT_EQ(editor.List()->count(), 1);
        EXPECT_EQ(editor.List()->item(0)->text(), "09:03  Run of VE");
        // The selection is cleared after a deletion, so another click on Delete cannot take the
        // next entry without a new choice.
        EXPECT_EQ(editor.List()->currentRow(), -1);

        // A report chosen with the arrow keys on the closed list shows its
        // own pages at once; the close-up that may follow shows the same.
        editor.Reports()->setFocus();
        QTest::keyClick(editor.Reports(), Qt::Key_Down);
        EXPECT_EQ(editor.Reports()->currentIndex(), 1);
        EXPECT_EQ(editor.List()->count(), 0);
        QTest::keyClick(editor.Reports(), Qt::Key_Down);
        EXPECT_EQ(editor.Reports()->currentIndex(), 2);
        ASSERT_EQ(editor.List()->count(), 1);
        EXPECT_EQ(editor.List()->item(0)->text(), "11:05  of 30 Minutes");
        editor.Reports()->hidePopup();
        // Lets anything the close-up has queued run before the list is read again.
        QCoreApplication::processEvents();
        ASSERT_EQ(editor.List()->count(), 1);
        EXPECT_EQ(editor.List()->item(0)->text(), "11:05  of 30 Minutes");
        QTest::keyClick(editor.Reports(), Qt::Key_Up);
        EXPECT_EQ(editor.List()->count(), 0);
        editor.accept();
    });
    // Deleting marked pages asks the view for no re-analysis, unlike deleting noisy periods.
    EXPECT_EQ(m_view.switches.size(), 0u);
    const auto saved = Saved();
    ASSERT_EQ(saved->GetMarkedPages()->GetCount(), 2);
    // FindPage gives -1 when no page matches, so the deleted VTach page is gone from the file as
    // well.
    EXPECT_EQ(saved->GetMarkedPages()->FindPage(CPage::kArrhythmiaEvent, 6000 * 75, -1, "VTach", -1), -1);
}

TEST_F(MarkPageEditorTest, NoisyPeriodsAfterTheAnalysisAndOneReanalysisOnlyAfterADeletion)
{
    CBeatList& beats = m_beats;
    // Beats stand 3000 apart, two to a minute, so the first beat of minute m has index 2 * m. The
    // reads further down rely on this: beat 40 lies at 120,000, the start of minute 20.
    for (int i = 0; i < 100; ++i)
        beats.AddBeat(0, kBeatNormal, 3000 * i, 80, kBeatNormal);
    // The period marked in this mode counts as one from before the analysis. The editor leaves it
    // out and lists three of the four periods.
    m_screen.mode = ScreenMode::OneMinuteFromFullDisclosure;
    m_doc.MarkNoisyPeriod(1, 2);
    m_screen.mode = ScreenMode::Review;
    m_doc.MarkNoisyPeriod(10, 12);
    m_doc.MarkNoisyPeriod(20, 21);
    m_doc.MarkNoisyPeriod(30, 33);
    // Only the two periods to be deleted have their beats excluded here. Minutes 20 to 21 keep
    // normal beats, which shows later that the deletions did not touch them.
    beats.ExcludeMinutes(true, 10, 12);
    beats.ExcludeMinutes(true, 30, 33);

    // OK without a deletion runs no analysis.
    {
        CMarkPageEditor editor;
        NoisyMode(editor, m_doc, beats);
        RunModal(editor, [&] {
            EXPECT_EQ(editor.windowTitle(), "Edit marked noisy data");
            EXPECT_FALSE(editor.Reports()->isVisible());
            EXPECT_EQ(editor.List()->count(), 3);
            SavePicture(editor, "MarkNoisyDataEditor");
            editor.accept();
        });
        EXPECT_EQ(m_view.switches.size(), 0u);
    }
    // Two deletions in a row remove exactly the rows chosen; OK analyses once.
    {
        CMarkPageEditor editor;
        NoisyMode(editor, m_doc, beats);
        RunModal(editor, [&] {
            editor.List()->setCurrentRow(0);
            QTest::mouseClick(editor.DeleteButton(), Qt::LeftButton);
            ASSERT_EQ(editor.List()->count(), 2);
            // The rows have moved up: row 1 is now 30 to 33. A row number kept from before the
            // first deletion would remove 20 to 21 instead.
            editor.List()->setCurrentRow(1);
            QTest::mouseClick(editor.DeleteButton(), Qt::LeftButton);
            EXPECT_EQ(editor.List()->count(), 1);
            EXPECT_TRUE(editor.Changed());
            editor.accept();
        });
        EXPECT_EQ(m_view.switches, (std::vector<QString>{"CommitEditsAndReanalyse"}));
    }
    int starts[1440], ends[1440], before = 0;
    // Left are 1 to 2, which the editor never listed, and 20 to 21, so the second start is 20.
    ASSERT_EQ(m_doc.GetNoisyPeriods(starts, ends, &before), 2);
    EXPECT_EQ(starts[1], 20);
    BeatNode b;
    beats.GetBeat(20 * 2, b); // minute 20 of the period that stays: untouched
    EXPECT_EQ(b.beatClass, kBeatNormal);
    beats.GetBeat(10 * 2, b); // minute 10, given back
    EXPECT_EQ(b.beatClass, kBeatNormal);
    beats.GetBeat(31 * 2, b);
    EXPECT_EQ(b.beatClass, kBeatNormal);
    const auto saved = Saved();
    EXPECT_EQ(saved->GetNoisyPeriods(starts, ends, &before), 2);

    // Escape after a deletion takes the OK path too.
    m_view.switches.clear();
    CMarkPageEditor editor;
    NoisyMode(editor, m_doc, beats);
    RunModal(editor, [&] {
        // The only row left is 20 to 21.
        editor.List()->setCurrentRow(0);
        QTest::mouseClick(editor.DeleteButton(), Qt::LeftButton);
        QTest::keyClick(editor.List(), Qt::Key_Escape);
    });
    EXPECT_EQ(m_view.switches, (std::vector<QString>{"CommitEditsAndReanalyse"}));
}

// ---- Hourly summary editor --------------------------------------------------------

class SummaryEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int row[24];
        for (int t = 0; t < CArrhythmia::kTypes; ++t) {
            for (int h = 0; h < 24; ++h)
                row[h] = t + h;
            // Each count is type plus hour, so reading a neighbouring type or hour gives a
            // different number. Type 4 at hour 2 holds 6.
            m_events.SetHourlyTable(t, row, 1);
        }
        for (int h = 0; h < 24; ++h)
            row[h] = 120;
        m_events.SetHourlyTable(0, row, 0);
        for (int h = 0; h < 24; ++h)
            row[h] = 60;
        m_events.SetHourlyTable(1, row, 0);
        m_layout = (fs::path(std::getenv("HOLTER_SOURCE_DIR")) / "resources" / "TableDet.cfg").string();
    }
    void Prepare(CArrhythmiaSummaryEditor& editor)
    {
        // The length is 10 h 20 min in hundredths of a second, 3,720,000, which fills 11 of the 24
        // hour rows.
        editor.SetSources(&m_events, (10 * 3600 + 20 * 60) * 100, 0, &m_start);
        editor.SetLayoutFile(m_layout);
    }
    QPoint CentreOf(CArrhythmiaSummaryEditor& editor, int row, int column)
    {
        // The cells are areas of the editor itself and not child widgets, so clicks are sent to
        // the editor at these points.
        return editor.CellRect(row, column).center();
    }
    std::array<int, 24> Row(int row, int kind)
    {
        std::array<int, 24> out{};
        m_events.GetHourlyTable(row, out.data(), kind);
        return out;
    }

    testsupport::FakeReporter m_reporter;
    CArrhythmia m_events;
    CDateTime m_start{8, 40, 0, 15, 1, 2024, 0};
    std::string m_layout;
};

TEST_F(SummaryEditorTest, CellsMoveByClickAndArrowsAndRefusedValuesHoldTheCell)
{
    CArrhythmiaSummaryEditor editor;
    Prepare(editor);
    const int result = RunModal(editor, [&] {
        SavePicture(editor, "ArrhythmiaSummaryEditor");
        ExpectWhole(editor, editor.OkButton());
        ExpectWhole(editor, editor.CancelButton());
        // Row 24, column 16 is the far corner of the grid; if it clears the button and the right
        // edge, the cells before it do too.
        const QRect lastCell = editor.CellRect(24, 16);
        EXPECT_LT(lastCell.bottom(), editor.OkButton()->y());
        EXPECT_LE(lastCell.right(), editor.width());
        EXPECT_EQ(editor.Edit()->text(), "60");
        EXPECT_EQ(editor.Edit()->geometry().topLeft(), editor.CellRect(1, 1).topLeft() + QPoint(1, 1));

        // 221 in a Min HR cell: refused, the cell stays.
        QTest::keyClicks(editor.Edit(), "221");
        // Clicking another cell first checks the value in the open one; a refusal reports the
        // limit and leaves row and column as they were.
        QTest::mouseClick(&editor, Qt::LeftButton, {}, CentreOf(editor, 3, 5));
        ASSERT_EQ(m_reporter.messages.size(), 1u);
        EXPECT_EQ(m_reporter.messages[0].text, "HR value cannot exceed 220");
        EXPECT_TRUE(m_reporter.messages[0].plain);
        EXPECT_EQ(editor.Table().Row(), 1);
        EXPECT_EQ(editor.Table().Column(), 1);

        editor.Edit()->selectAll();
        QTest::keyClicks(editor.Edit(), "70");
        QTest::mouseClick(&editor, Qt::LeftButton, {}, CentreOf(editor, 3, 5));
        EXPECT_EQ(editor.Table().Value(1, 1), 70);
        // Column 2 is worked out from its neighbours: (120 + 70) / 2 = 95. It follows the new
        // minimum at once.
        EXPECT_EQ(editor.Table().Value(1, 2), 95);
        EXPECT_EQ(editor.Table().Row(), 3);
        EXPECT_EQ(editor.Table().Column(), 5);
        EXPECT_EQ(editor.Edit()->text(), "6"); // VE Pair of hour 2
        // A row past the recording keeps the cell.
        QTest::mouseClick(&editor, Qt::LeftButton, {}, CentreOf(editor, 12, 5));
        EXPECT_EQ(editor.Table().Row(), 3);

        QTest::keyClick(editor.Edit(), Qt::Key_Left);
        QTest::keyClick(editor.Edit(), Qt::Key_Left);
        QTest::keyClick(editor.Edit(), Qt::Key_Left);
        // Three steps left from column 5 reach column 2, the computed one. It can be entered but
        // not edited, and the arrows still lead out of it.
        EXPECT_EQ(editor.Table().Column(), 2);
        EXPECT_TRUE(editor.Edit()->isReadOnly());
        QTest::keyClick(editor.Edit(), Qt::Key_Right);
        EXPECT_FALSE(editor.Edit()->isReadOnly());
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(editor.Edit(), Qt::Key_Down);
        // Twelve presses from row 3 would reach row 15, but the cell stops at 11, the last row the
        // recording fills.
        EXPECT_EQ(editor.Table().Row(), 11);

        // The count column's limit, then a value that passes, then OK.
        QTest::mouseClick(&editor, Qt::LeftButton, {}, CentreOf(editor, 2, 7));
        editor.Edit()->selectAll();
        QTest::keyClicks(editor.Edit(), "901");
        editor.OkButton()->click();
        // OK checks the open cell as well, so a refused value keeps the dialog open and the
        // remaining steps can correct it.
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(m_reporter.messages.back().text, "Arrhythmia count cannot exceed 900");
        editor.Edit()->selectAll();
        QTest::keyClicks(editor.Edit(), "900");
        editor.OkButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // Row 2 of the grid is hour 1, and column 7 is type 0 in the count table.
    EXPECT_EQ(Row(0, 1)[1], 900); // Pause, hour 1
    EXPECT_EQ(Row(1, 0)[0], 70);  // minimum HR, hour 0
    EXPECT_EQ(Row(0, 0)[0], 120);
    // This cell was visited but not edited, so it keeps 4 + 2.
    EXPECT_EQ(Row(4, 1)[2], 6);
}

TEST_F(SummaryEditorTest, CancelLeavesEveryFigureAndAMissingGridIsTold)
{
    const std::array<int, 24> pauses = Row(0, 1);
    CArrhythmiaSummaryEditor editor;
    Prepare(editor);
    // Replaces the valid layout file that Prepare has just set.
    editor.SetLayoutFile("no-such-folder/TableDet.cfg");
    const int result = RunModal(editor, [&] {
        ASSERT_EQ(m_reporter.messages.size(), 1u);
        EXPECT_NE(m_reporter.messages[0].text.find("TableDet.cfg in"), std::string::npos);
        // The built-in grid: the editor works as usual.
        QTest::mouseClick(&editor, Qt::LeftButton, {}, CentreOf(editor, 2, 7));
        EXPECT_EQ(editor.Table().Column(), 7);
        editor.Edit()->selectAll();
        QTest::keyClicks(editor.Edit(), "5");
        QTest::keyClick(editor.Edit(), Qt::Key_Down);
        // Leaving the cell stores 5 in the editor's own table only. The events still hold the old
        // figure, which is why Cancel has nothing to undo.
        EXPECT_EQ(editor.Table().Value(2, 7), 5);
        editor.CancelButton()->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(Row(0, 1), pauses);
}

} // namespace
