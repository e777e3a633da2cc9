// The arrhythmia viewer's window on small tests made in code: the start type
// and its radios, the pause time, the label choice without a labels file,
// the full marked-page list, the question before marked events are moved,
// the end of the last event, and what leaving writes.
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/AppScreenMode.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/LabelsFile.h"
#include "display/CDisplayManager.h"
#include "panels/CArrhythmiaViewer.h"
#include "panels/CDoubleScrollBar.h"
#include "platform/FileUtil.h"
#include "platform/qt/BitmapCheckBox.h"
#include "platform/qt/CBitmapButton.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"
#include "support/qt/FakeViewHost.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the program's screen mode host and keeps the mode in a plain field. The fixture
// installs its own instance for each test, starting in Review.
class ScreenModeSet : public ScreenModeHost {
public:
    ScreenMode GetScreenMode() const override { return mode; }
    void SetScreenMode(ScreenMode m) override { mode = m; }
    ScreenMode mode = ScreenMode::Review;
};

// Each test adds its events to m_doc and then passes its steps to Run, which carries them out
// while the viewer's modal loop is running. Members are destroyed in reverse order of declaration,
// so the display manager goes before the view host it was given, and the directory guard before
// the scratch directory.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The call hands back the host that was installed before. It is kept because m_screen dies
        // with the fixture and must not stay installed.
        m_previousMode = SetScreenModeHost(&m_screen);
        m_view.resize(1024, 700);
        // HOLTER_SOURCE_DIR has to be set in the environment, since the path of the display
        // configuration is built from it without a fallback.
        m_display = std::make_unique<CDisplayManager>(
            (fs::path(std::getenv("HOLTER_SOURCE_DIR")) / "resources" / "Review.cfg").string(), 9, &m_view,
            QSize(1024, 700));
        m_doc.m_testFolder = m_dir.path().string();
        m_doc.m_patientName = "VIEWER";
        // Beat i lies at 1000 * i, so an event starting at 5000 refers to beat 5. All beats begin
        // as PVC, which makes a beat relabelled to Normal stand out.
        for (int i = 0; i < 40; ++i)
            m_beats.AddBeat(0, kBeatPvc, 1000 * i, 80, kBeatPvc);
        // A timer with interval 0 fires on every pass of the event loop, also in the nested loop
        // of an open context menu. That is how a menu gets its answer while RightClick is still
        // waiting for it.
        m_menu.setInterval(0);
        QObject::connect(&m_menu, &QTimer::timeout, [this] {
            // Without an open popup the cast yields null and the tick does nothing.
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                ++m_menusOpened;
                // The choice is compared with the whole text of each action. A text that matches
                // none closes the menu without a move.
                for (QAction* action : menu->actions())
                    if (action->text() == m_choice)
                        action->trigger();
                // Closes the menu whether or not an action matched; otherwise its loop would go on
                // and the test would hang.
                menu->close();
            }
        });
        m_menu.start();
    }
    // Runs before the fixture's members are destroyed, so the installed pointer never outlives
    // m_screen.
    void TearDown() override { SetScreenModeHost(m_previousMode); }

    // firstBeat is an index into m_beats. With the default count of 0 the event refers to no
    // beats, which is enough for tests that do not look at relabelling.
    void Add(int type, int start, int duration, int firstBeat = 0, int beatCount = 0)
    {
        m_doc.GetArrhythmia()->InsertEvent(type, start, duration);
        m_doc.GetArrhythmia()->InsertBeatRef(type, firstBeat, beatCount);
    }
    // Runs `steps` in the viewer's modal run; Back afterwards when it is still open.
    int Run(const std::function<void(CArrhythmiaViewer&)>& steps)
    {
        CArrhythmiaViewer viewer;
        viewer.SetDocument(&m_doc);
        viewer.SetSources(m_doc.GetArrhythmia(), &m_beats, nullptr, m_display.get());
        // Armed before exec(), which blocks: the steps start once the modal loop runs. A failed
        // ASSERT inside the steps returns from their lambda alone, so the code below still closes
        // the viewer and exec() can return.
        QTimer::singleShot(0, &viewer, [&] {
            steps(viewer);
            // Steps may have closed the viewer themselves, by Escape or by moving the last event
            // away.
            if (viewer.isVisible())
                viewer.BackButton()->click();
        });
        return viewer.exec();
    }
    void RightClick(CArrhythmiaViewer& viewer, const QString& choice)
    {
        // Set before the event is sent, because the menu timer reads it while sendEvent is still
        // running.
        m_choice = choice;
        const QPoint at(300, 200);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewer.mapToGlobal(at));
        // sendEvent delivers at once and does not take ownership, so the event may live on the
        // stack, and a test can check the outcome as soon as RightClick returns.
        QApplication::sendEvent(&viewer, &event);
    }
    // Reads the test back from disk into a fresh document, so that checks see what leaving the
    // viewer wrote and not what m_doc holds in memory.
    std::unique_ptr<COndrimaDoc> Saved()
    {
        auto doc = std::make_unique<COndrimaDoc>();
        EXPECT_TRUE(doc->OnOpenDocument(m_doc.BuildTestFileName("hol")));
        return doc;
    }

    testsupport::ScratchDir m_dir;
    testsupport::CurrentDirGuard m_cd{m_dir.path()}; // no LabelsEditor.dat here
    testsupport::FakeReporter m_reporter;
    testsupport::FakeViewHost m_view;
    ScreenModeSet m_screen;
    ScreenModeHost* m_previousMode = nullptr;
    std::unique_ptr<CDisplayManager> m_display;
    COndrimaDoc m_doc;
    CBeatList m_beats;
    QTimer m_menu;
    QString m_choice;
    // Counts over the whole test and is not reset between right clicks.
    int m_menusOpened = 0;
};

TEST_F(ViewerTest, OnlyBradycardiaWithoutALabelsFile)
{
    Add(CArrhythmia::kBradycardia, 6000, 9000);
    Add(CArrhythmia::kBradycardia, 90000, 12000);
    Run([&](CArrhythmiaViewer& viewer) {
        EXPECT_EQ(viewer.Browser().Type(), CArrhythmia::kBradycardia);
        for (int t = 0; t < CArrhythmia::kTypes; ++t)
            EXPECT_EQ(viewer.TypeRadio(t)->isEnabled(), t == CArrhythmia::kBradycardia) << t;
        EXPECT_TRUE(viewer.TypeRadio(CArrhythmia::kBradycardia)->isChecked());
        EXPECT_FALSE(viewer.LabelCombo()->isVisible());
        EXPECT_FALSE(viewer.PauseTime()->isVisible());
        // A disabled radio cannot take the viewer away.
        viewer.TypeRadio(CArrhythmia::kPause)->click();
        EXPECT_EQ(viewer.Browser().Type(), CArrhythmia::kBradycardia);
        // Marking works without labels.
        viewer.MarkPageBox()->click();
        EXPECT_EQ(m_doc.GetMarkedPages()->GetCount(), 1);
        EXPECT_EQ(viewer.TypeText(), "Bradycardia");
        // The second event is unmarked and the first is marked, so the box has to follow the event
        // shown in both directions.
        QTest::keyClick(&viewer, Qt::Key_Right);
        EXPECT_FALSE(viewer.MarkPageBox()->isChecked());
        QTest::keyClick(&viewer, Qt::Key_Left);
        EXPECT_TRUE(viewer.MarkPageBox()->isChecked());
        // Escape leaves as Back does.
        QTest::keyClick(&viewer, Qt::Key_Escape);
        EXPECT_FALSE(viewer.isVisible());
    });
    EXPECT_EQ(Saved()->GetMarkedPages()->GetCount(), 1);
    EXPECT_TRUE(m_reporter.messages.empty());
}

TEST_F(ViewerTest, TheDraggedThumbShowsTheEventItStandsOn)
{
    for (int i = 0; i < 4; ++i)
        Add(CArrhythmia::kSve, 10000 * (i + 1), 80);
    Run([&](CArrhythmiaViewer& viewer) {
        CDoubleScrollBar* bar = viewer.ScrollBar();
        // Native thumb positions of the events 0..3 on 0..32,767: 0, 10,922, 21,844, 32,767.
        // The two inner ones map back just below their event: a drag must not truncate them.
        for (const auto& [native, event] : std::vector<std::pair<int, int>>{
                 {32767, 3}, {10922, 1}, {21844, 2}, {0, 0}, {16000, 1}, {17000, 2}}) {
            // With four events the nearest one is native * 3 / 32,767: 16,000 gives 1.46 and shows
            // event 1, 17,000 gives 1.56 and shows event 2. 10,922 gives 0.9999, which truncation
            // would turn into event 0.
            bar->setSliderPosition(native);
            EXPECT_EQ(viewer.Browser().Index(), event) << native;
            // After each drag the widget's thumb and the position its range computes must agree.
            EXPECT_EQ(bar->sliderPosition(), bar->Range().NativeThumb()) << native;
        }
    });
}

TEST_F(ViewerTest, PrintLabelsOfAMarkedEvent)
{
    LabelsFile labels;
    ASSERT_TRUE(labels.Add("Run of VE"));
    // Saved before Run creates the viewer: with a label on file the combo is visible, while
    // without the file it is hidden.
    ASSERT_TRUE(labels.Save());
    Add(CArrhythmia::kIsolatedVe, 1000, 80);
    Run([&](CArrhythmiaViewer& viewer) {
        QComboBox* combo = viewer.LabelCombo();
        ASSERT_TRUE(combo->isVisible());
        EXPECT_EQ(combo->itemText(0), "Change Label");
        EXPECT_FALSE(combo->isEnabled());
        viewer.MarkPageBox()->click();
        EXPECT_TRUE(combo->isEnabled());
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(viewer.TypeText(), "*Run of VE");
        // "Change Label" gives the entry its type's own name back.
        QTest::keyClick(combo, Qt::Key_Up);
        EXPECT_EQ(viewer.TypeText(), "Isolated VE");
        std::string comment, label;
        // edited starts at 1, so the 0 expected below has to come from GetPage.
        int position = 0, channel = 0, length = 0, edited = 1;
        m_doc.GetMarkedPages()->GetPage(0, comment, position, channel, label, length, edited);
        EXPECT_EQ(label, "Isolated VE");
        EXPECT_EQ(edited, 0);
        // Unmarked: the combo shows no entry and is disabled.
        viewer.MarkPageBox()->click();
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_FALSE(combo->isEnabled());
        EXPECT_EQ(m_doc.GetMarkedPages()->GetCount(), 0);
    });
}

TEST_F(ViewerTest, PauseTimeAndAFullMarkedPageList)
{
    // Times count hundredths of a second: 12500 is 125 s, shown as 0:02:05.
    Add(CArrhythmia::kPause, 6000, 12500);
    Add(CArrhythmia::kSve, 30000, 80);
    for (int i = 0; i < CPage::kMaxPages; ++i)
        m_doc.GetMarkedPages()->AddOneMinutePage(6000 * i, 0);
    Run([&](CArrhythmiaViewer& viewer) {
        EXPECT_EQ(viewer.Browser().Type(), CArrhythmia::kPause);
        EXPECT_TRUE(viewer.PauseTime()->isVisible());
        EXPECT_EQ(viewer.PauseTime()->text(), "Pause time 0:02:05 Hrs.");
        viewer.MarkPageBox()->click();
        // The click checked the box, and the refusal has to take the check back.
        EXPECT_FALSE(viewer.MarkPageBox()->isChecked());
        ASSERT_EQ(m_reporter.messages.size(), 1u);
        EXPECT_EQ(
            m_reporter.messages[0].text,
            "Maximum 100 pages can be marked for printing.\nPlease delete few pages and then mark new page");
        EXPECT_EQ(m_reporter.messages[0].title, "Attention");
        viewer.TypeRadio(CArrhythmia::kSve)->click();
        EXPECT_FALSE(viewer.PauseTime()->isVisible());
    });
    // The refused mark neither joined the list nor pushed out an earlier page.
    EXPECT_EQ(m_doc.GetMarkedPages()->GetCount(), CPage::kMaxPages);
}

TEST_F(ViewerTest, MarkedEventsAreMovedOnlyAfterYes)
{
    Add(CArrhythmia::kIsolatedVe, 1000, 80, 1, 1);
    Add(CArrhythmia::kIsolatedVe, 5000, 80, 5, 1);
    Add(CArrhythmia::kVePair, 9000, 150, 9, 2);
    Run([&](CArrhythmiaViewer& viewer) {
        viewer.MarkPageBox()->click();
        ASSERT_EQ(m_doc.GetMarkedPages()->GetCount(), 1);
        // No: neither the mark nor the event changes, and no menu opens.
        m_reporter.answers.push_back(kResultCancelOrNo);
        // The answer is queued beforehand because the question is asked, and answered, within this
        // call.
        RightClick(viewer, "Normal");
        ASSERT_EQ(m_reporter.messages.size(), 1u);
        EXPECT_EQ(m_reporter.messages[0].title, "Change Arrhythmia type");
        EXPECT_EQ(m_reporter.messages[0].buttonSet, kButtonsYesNo);
        EXPECT_EQ(m_menusOpened, 0);
        EXPECT_EQ(m_doc.GetMarkedPages()->GetCount(), 1);
        EXPECT_EQ(viewer.Browser().Count(CArrhythmia::kIsolatedVe), 2);
        // Yes: the mark goes, then the menu; Normal relabels the event's beat.
        m_reporter.answers.push_back(kResultYes);
        RightClick(viewer, "Normal");
        EXPECT_EQ(m_menusOpened, 1);
        EXPECT_EQ(m_doc.GetMarkedPages()->GetCount(), 0);
        EXPECT_EQ(viewer.Browser().Count(CArrhythmia::kIsolatedVe), 1);
        EXPECT_FALSE(viewer.MarkPageBox()->isChecked());
    });
    BeatNode beat;
    m_beats.GetBeat(1, beat);
    // Beat 1 is the one the first event refers to. It is checked here in the list in memory and
    // below in the file.
    EXPECT_EQ(beat.beatClass, kBeatNormal);
    // The relabelled beat is in the beat file, the move in the test document.
    CBeatList written;
    ASSERT_TRUE(written.ReadBeatFile(m_doc.BuildTestFileName("bit")));
    written.GetBeat(1, beat);
    EXPECT_EQ(beat.beatClass, kBeatNormal);
    EXPECT_EQ(Saved()->GetArrhythmia()->GetCount(CArrhythmia::kIsolatedVe), 1);
}

// The relabelled beats and the document are saved together: a document that
// cannot be written leaves the beat file as it was, and nothing beside it.
TEST_F(ViewerTest, RelabelledBeatsAreSavedWithTheDocumentOrNotAtAll)
{
    Add(CArrhythmia::kIsolatedVe, 1000, 80, 1, 1);
    Add(CArrhythmia::kIsolatedVe, 5000, 80, 5, 1);
    // Gives the test a beat file on disk, whose bytes are the baseline for the comparison after
    // the failed save.
    ASSERT_TRUE(m_beats.WriteBeatFile(m_doc.BuildTestFileName("bit")));
    std::vector<std::uint8_t> before;
    ASSERT_TRUE(ReadWholeFile(m_doc.BuildTestFileName("bit"), before));
    // Fails the creation of any file with ".hol." in its path as if the disk were full. Returning
    // 0 lets every other call through, so writing the beats is not itself made to fail.
    SetFileCallFault([](FileCall call, const std::string& path) {
        return call == FileCall::Create && path.find(".hol.") != std::string::npos ? ENOSPC : 0;
    });
    Run([&](CArrhythmiaViewer& viewer) {
        m_reporter.answers.push_back(kResultYes);
        RightClick(viewer, "Normal");
        // The move succeeds in memory; it is the saving on leaving that meets the fault.
        EXPECT_EQ(viewer.Browser().Count(CArrhythmia::kIsolatedVe), 1);
    });
    // The fault is not tied to the fixture, so it is removed here before it can reach later tests.
    SetFileCallFault(nullptr);
    std::vector<std::uint8_t> after;
    ASSERT_TRUE(ReadWholeFile(m_doc.BuildTestFileName("bit"), after));
    EXPECT_EQ(after, before);
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
    bool told = false;
    // Any of the messages may carry the system's error text; their number and order are left open.
    for (const auto& m : m_reporter.messages)
        told = told || m.text.find(std::strerror(ENOSPC)) != std::string::npos;
    EXPECT_TRUE(told);
}

// With a change of the test's files already open (an analysis not yet
// committed), the relabelled beats go into it and take their place with it.
TEST_F(ViewerTest, RelabelledBeatsJoinAChangeAlreadyOpen)
{
    Add(CArrhythmia::kIsolatedVe, 1000, 80, 1, 1);
    Add(CArrhythmia::kIsolatedVe, 5000, 80, 5, 1);
    ASSERT_TRUE(m_beats.WriteBeatFile(m_doc.BuildTestFileName("bit")));
    // Opened before the viewer runs, so that leaving it finds a change it did not begin.
    m_doc.BeginChange(TestFileSet::Kind::Analysis);
    Run([&](CArrhythmiaViewer& viewer) {
        m_reporter.answers.push_back(kResultYes);
        RightClick(viewer, "Normal");
    });
    ASSERT_NE(m_doc.Change(), nullptr) << "the open change stays the caller's";
    // Until the commit, the relabelled beats wait in the change's new file. That is why the file
    // under its normal name is read only after CommitChange.
    EXPECT_TRUE(FileExists(m_doc.NewTestFile("bit")));
    ASSERT_TRUE(m_doc.CommitChange());
    // The event's one beat, and no other, is Normal in the file.
    CBeatList written;
    ASSERT_TRUE(written.ReadBeatFile(m_doc.BuildTestFileName("bit")));
    // Equal counts make sure the loop below covers the whole list, so a lost or added beat cannot
    // go unnoticed.
    ASSERT_EQ(written.GetCount(), m_beats.GetCount());
    for (int i = 0; i < written.GetCount(); ++i) {
        BeatNode beat;
        written.GetBeat(i, beat);
        EXPECT_EQ(beat.beatClass, i == 1 ? kBeatNormal : kBeatPvc) << "beat " << i;
    }
}

TEST_F(ViewerTest, MovingTheLastEventEndsTheViewer)
{
    Add(CArrhythmia::kTachycardia, 1000, 6000);
    Add(CArrhythmia::kSvePair, 30000, 120);
    const int result = Run([&](CArrhythmiaViewer& viewer) {
        EXPECT_EQ(viewer.Browser().Type(), CArrhythmia::kSvePair);
        // The last SVE pair to Tachycardia: the next type holding events is shown.
        RightClick(viewer, "Tachycardia");
        EXPECT_EQ(viewer.Browser().Type(), CArrhythmia::kTachycardia);
        EXPECT_TRUE(viewer.TypeRadio(CArrhythmia::kTachycardia)->isChecked());
        EXPECT_FALSE(viewer.TypeRadio(CArrhythmia::kSvePair)->isEnabled());
        // Both events are now Tachycardia. Selecting them all lets the single move to Noise
        // further down empty the table.
        viewer.SelectAllBox()->click();
        EXPECT_EQ(viewer.Browser().SelectedCount(), 2);
        // Into the type shown: nothing happens.
        RightClick(viewer, "Tachycardia");
        EXPECT_EQ(viewer.Browser().Count(CArrhythmia::kTachycardia), 2);
        EXPECT_TRUE(m_reporter.messages.empty());
        // Takes away the last events, so the viewer closes by itself and Run does not click Back.
        RightClick(viewer, "Noise");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(m_reporter.messages.size(), 1u);
    EXPECT_EQ(m_reporter.messages[0].text, "No Arrhythmias Detected");
    EXPECT_EQ(m_reporter.messages[0].title, "Attention Please");
    int total = 0;
    // Events moved to Noise are not kept under any type, so the saved table is empty throughout.
    for (int t = 0; t < CArrhythmia::kTypes; ++t)
        total += Saved()->GetArrhythmia()->GetCount(t);
    EXPECT_EQ(total, 0);
}

} // namespace
