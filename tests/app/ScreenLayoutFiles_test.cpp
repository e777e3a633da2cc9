// Every screen built through the real view with its layout file missing, and
// with one that has fewer panes than the screen uses: the switch completes,
// the missing file is told (with its name and folder), and drawing, paging and
// the pane queries pass over the panes that are not there.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "WorkingFolder.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "data/COndrimaDoc.h"
#include "display/CDisplayManager.h"
#include "display/ScreenLayout.h"
#include "host/Globals.h"
#include "panels/CControlPanel.h"
#include "platform/FileUtil.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/Canvas.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// Walks one view through a table of screens twice, first with each layout file deleted, then with
// each replaced by a one-pane file. Each table entry pairs the mode a screen must end in with the
// call that switches to it. The fixture makes a small test on disk and hands it to the view. The
// shared loop then prepares the layout, switches, checks the mode, pane count and message, and
// drives drawing, keys and pane queries.
struct Screen {
    ScreenMode mode;
    std::function<void(COndrimaView&)> show;
};

// The order matters because one view goes down the list: full disclosure, which opens the
// recording, comes before beat selection, and beat selection before classification.
const Screen kScreens[] = {
    {ScreenMode::Idle, [](COndrimaView& v) { v.ShowIdleScreen(); }},
    {ScreenMode::FullDisclosure, [](COndrimaView& v) { v.ShowFullDisclosure(false); }},
    {ScreenMode::OneMinuteFromFullDisclosure, [](COndrimaView& v) { v.ShowOneMinuteFromFullDisclosure(); }},
    {ScreenMode::OneMinuteFromReviewTrend, [](COndrimaView& v) { v.ShowOneMinuteFromReviewTrend(); }},
    {ScreenMode::OneMinuteFromReview, [](COndrimaView& v) { v.ShowOneMinuteFromReview(); }},
    {ScreenMode::BeatSelection, [](COndrimaView& v) { v.ShowBeatSelection(); }},
    {ScreenMode::TemplateClassification, [](COndrimaView& v) { v.ShowTemplateClassification(6); }},
    {ScreenMode::SimilarBeats, [](COndrimaView& v) { v.ShowSimilarBeats(); }},
    {ScreenMode::Review, [](COndrimaView& v) { v.ShowReview(); }},
    {ScreenMode::Medians, [](COndrimaView& v) { v.ShowViewMedians(); }},
};

class ScreenLayoutFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PrepareWorkingFolder(m_dir.path(), true));
        CBitmapButton::SetImageFolder(QString::fromStdString((m_dir.path() / "bitmaps").string()));
        // A test of one minute of flat signal that claims an analysis, so
        // that the review screen is built too.
        m_doc.m_testFolder = m_dir.path().string();
        m_doc.m_patientName = "Layout";
        m_doc.SetTrendRecordCount(10);
        // Writes 18000 bytes, all at the one value 128. The document's folder is set before this
        // because the document itself builds the file name.
        ASSERT_TRUE(
            WriteFileAtomic(m_doc.BuildTestFileName("ecg"), std::vector<std::uint8_t>(3 * 6000, 128)));
        ASSERT_TRUE(m_doc.SaveHolFile());
        m_view = std::make_unique<COndrimaView>();
        m_view->resize(1024, 740);
        m_view->SetDocument(&m_doc);
        m_view->show();
    }
    void TearDown() override
    {
        // The view holds a pointer to the document, so it goes first. The application object
        // outlives the fixture, and its mode is put back by hand in case a failed assertion ended
        // the loop before the idle screen.
        m_view.reset();
        theApp.SetScreenMode(ScreenMode::Idle);
    }

    // Builds each screen after `prepare` has set up its layout file; checks
    // what every screen must survive.
    void BuildEveryScreen(const std::function<std::string(ScreenMode)>& prepare, int expectedPanes)
    {
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(ScreenModeValue(screen.mode));
            // A new reporter for each screen, so that a message told for an earlier one cannot
            // count for this one.
            testsupport::FakeReporter reporter;
            // The layout file must be in its final state before the switch, which reads it. The
            // text returned is the exact message to expect, or empty when none is.
            const std::string expectedMessage = prepare(screen.mode);
            screen.show(*m_view);
            EXPECT_EQ(theApp.GetScreenMode(), screen.mode);
            EXPECT_EQ(m_view->BuiltScreen(), screen.mode);
            ASSERT_NE(g_pDisplayManager, nullptr);
            EXPECT_EQ(g_pDisplayManager->PaneCount(), expectedPanes);
            bool told = false;
            for (const auto& m : reporter.messages)
                told = told || m.text == expectedMessage;
            EXPECT_EQ(told, !expectedMessage.empty());

            QImage image(m_view->size(), QImage::Format_RGB32);
            {
                ImageCanvas canvas(image);
                m_view->OnDraw(canvas);
            }
            QCoreApplication::processEvents();
            // From here to the panel check no result is looked at: getting through without a crash
            // is the test. A screen that normally has 17 or 31 panes has 0 or 1 here.
            QTest::keyClick(m_view.get(), Qt::Key_Right);
            QTest::keyClick(m_view.get(), Qt::Key_Left);
            g_pDisplayManager->ShowThumbnailPanes();
            g_pDisplayManager->ShowSinglePane();
            g_pDisplayManager->TemplatePaneFromPoint(300, 300);
            g_pDisplayManager->PointToSample(300, 300);
            g_pDisplayManager->TrendXToMinute(300, 0, true, 0);
            g_pDisplayManager->DrawLiveHeartRateAxes();
            g_pDisplayManager->DrawDemoMark(12);
            // A screen may come without a panel, but one that exists must be visible.
            if (CControlPanel* panel = m_view->ScreenPanel()) {
                EXPECT_TRUE(panel->isVisible());
            }
        }
        m_view->ShowIdleScreen();
    }

    // Declared before the folder guard, so that on destruction the working folder is restored
    // before the scratch folder goes.
    testsupport::ScratchDir m_dir;
    testsupport::CurrentDirGuard m_cd{m_dir.path()};
    COndrimaDoc m_doc;
    std::unique_ptr<COndrimaView> m_view;
};

TEST_F(ScreenLayoutFiles, MissingFileIsToldAndTheScreenHasNoPanes)
{
    const std::string folder = fs::absolute(m_dir.path()).string();
    BuildEveryScreen(
        [&](ScreenMode mode) {
            const std::string name = LayoutFileForScreen(ScreenModeValue(mode));
            // The result is ignored, so a file that is already gone does not fail the test.
            DeleteFileAt(m_dir.file(name));
            return "Unable to open Configuration file for display\n\n" + name + " in " + folder;
        },
        0);
}

TEST_F(ScreenLayoutFiles, FileWithOnePaneIsTakenAsItStands)
{
    BuildEveryScreen(
        [&](ScreenMode mode) {
            // The first line gives the number of panes, 1, and the second describes that pane,
            // hence the expected count of 1.
            const std::string text = "1\n0, 0, 1, 0.1\n";
            // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a lambda that
            // returns a value.
            EXPECT_TRUE(WriteFileAtomic(m_dir.file(LayoutFileForScreen(ScreenModeValue(mode))),
                                        std::vector<std::uint8_t>(text.begin(), text.end())));
            return std::string();
        },
        1);
}

} // namespace
