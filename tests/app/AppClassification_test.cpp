// The idle-time classification as the program runs it: the idle pump drives
// the driver one slice per call on the template classification screen.
#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "WorkingFolder.h"
#include "analysis/CMedianCalculator.h"
#include "app/CMainFrame.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/CTemplate.h"
#include "data/Globals.h"
#include "generator/Generator.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "support/ScratchDir.h"

namespace {

// Each test gets a scratch folder with the program running in it. PrepareTest then loads a
// recording and starts the classification, and RunEvents turns the event loop that drives it. The
// data objects are reached through globals, so PrepareTest replaces them each time.
class AppClassification : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is filled, then made current, and only then does the program start, because
        // it looks up files by names relative to the current directory.
        ASSERT_TRUE(PrepareWorkingFolder(m_dir.path(), true));
        m_cd = std::make_unique<testsupport::CurrentDirGuard>(m_dir.path());
        ASSERT_TRUE(theApp.InitInstance({}));
    }
    void TearDown() override
    {
        // The program shuts down while the scratch folder is still current; the guard goes after
        // it.
        theApp.ExitInstance();
        m_cd.reset();
    }

    // A test of `frames` made ready for classification as the view makes it.
    void PrepareTest(const std::vector<std::uint8_t>& frames)
    {
        COndrimaDoc& doc = *theApp.Document();
        doc.m_testFolder = m_dir.path().string();
        // Name and start time are part of the test's file names, so they are set before the first
        // BuildTestFileName call; changing them later would make the .ecg and .trd names disagree.
        doc.m_patientName = "Idle";
        doc.GetStartTime()->SetDate(2024, 1, 1);
        doc.GetStartTime()->SetTime(9, 0, 0, 0);
        ASSERT_TRUE(WriteFileAtomic(doc.BuildTestFileName("ecg"), frames));
        // Handed to the view's owner of the registry, as the screen switch does.
        CGlobalObjects& objects = theApp.View()->Objects();
        // The calculator works on the data manager, beat list and templates, so it is dropped
        // before they are replaced and built again after all three exist.
        objects.medianCalculator.Reset();
        objects.settings.Reset(std::make_unique<CSettings>());
        objects.dataManager.Reset(std::make_unique<CDataManager>());
        g_pDataManager->SetDocument(&doc);
        ASSERT_TRUE(g_pDataManager->OpenSampleFile(doc.BuildTestFileName("ecg")));
        objects.templates.Reset(std::make_unique<CTemplate>());
        objects.beatList.Reset(std::make_unique<CBeatList>());
        ASSERT_TRUE(g_pDataManager->CreateTrendFile(doc.BuildTestFileName("trd")));
        objects.medianCalculator.Reset(
            std::make_unique<CMedianCalculator>(*g_pDataManager, g_pBeatList, g_pTemplate));
        g_pMedianCalculator->Initialize(3, 100, 256);
        g_pMedianCalculator->SetGain(1.0f, 0);
        theApp.SetScreenMode(ScreenMode::TemplateClassification);
        // Cleared before the start, as RunEvents returns at once while the flag is set.
        theApp.SetClassificationFinished(false);
        theApp.StartClassification(6);
    }

    void RunEvents(int rounds)
    {
        // The bound on rounds lets a classification that never ends fail the caller's check
        // instead of hanging the run.
        for (int i = 0; i < rounds && !theApp.IsClassificationFinished(); ++i)
            QCoreApplication::processEvents();
    }

    testsupport::ScratchDir m_dir;
    std::unique_ptr<testsupport::CurrentDirGuard> m_cd;
};

TEST_F(AppClassification, TheIdlePumpClassifiesToTheEndAndPutsTheMenuBack)
{
    const synth::Recording rec = synth::Generate(synth::SinusScenario(3 * 6000, 4));
    PrepareTest(rec.frames);
    RunEvents(1000);
    ASSERT_TRUE(theApp.IsClassificationFinished());
    // 18000 samples in 30 records makes 600 samples a record.
    EXPECT_EQ(theApp.GetClassifiedRecordCount(), 30);
    EXPECT_EQ(theApp.Document()->GetTrendRecordCount(), 30);
    EXPECT_GT(g_pBeatList->GetCount(), 150);
    EXPECT_GE(theApp.GetTemplateCount(), 1);
    EXPECT_EQ(theApp.GetTemplateCount(), g_pTemplate->GetTemplateCount());
    // The full menu, not the classification screen's lone "&Exit".
    EXPECT_GT(theApp.MainFrame()->menuBar()->actions().size(), 1);
}

// Records in a trend file, walked in its layout: 6 + 3k bytes each after the version.
int TrendFileRecords(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes));
    std::size_t at = 4;
    int records = 0;
    // Bytes 4 and 5 of a record hold k, low byte first: k = 2 gives a step of 12 bytes. A last
    // record whose k runs past the end leaves `at` beyond the size, and a stray tail under 6 bytes
    // leaves it short, so both fail the check below.
    for (; at + 6 <= bytes.size(); ++records)
        at += 6 + 3 * static_cast<std::size_t>(bytes[at + 4] | bytes[at + 5] << 8);
    EXPECT_EQ(at, bytes.size()) << "a record cut short";
    return records;
}

TEST_F(AppClassification, LeavingTheScreenPausesAndReturningResumes)
{
    // Twenty minutes of a constant value, long enough that three rounds leave the classification
    // unfinished.
    PrepareTest(std::vector<std::uint8_t>(static_cast<std::size_t>(20 * 6000) * 3, 128));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    theApp.SetScreenMode(ScreenMode::Review);
    // The remainder must not be zero: with only whole batches classified, the file check would not
    // show that leaving the screen writes out a partial one.
    const int paused = theApp.GetClassifiedRecordCount();
    // What was classified is in the trend file, also the records of a minute begun.
    ASSERT_GT(paused % CDataManager::kRecordsPerWrite, 0);
    EXPECT_EQ(TrendFileRecords(theApp.Document()->BuildTestFileName("trd")), paused);
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(theApp.GetClassifiedRecordCount(), paused);
    theApp.SetScreenMode(ScreenMode::TemplateClassification);
    theApp.WakeIdle();
    RunEvents(2000);
    EXPECT_TRUE(theApp.IsClassificationFinished());
    // 120000 samples at 600 a record: the pause neither lost nor repeated one.
    EXPECT_EQ(theApp.GetClassifiedRecordCount(), 200);
}

// Five minutes without data: the program's own box asks, and Yes cuts the recording.
TEST_F(AppClassification, MissingDataIsAskedInTheMessageBox)
{
    std::vector<std::uint8_t> frames = synth::Generate(synth::SinusScenario(12 * 6000, 9)).frames;
    // At three bytes a sample, the fill starts at byte 54000, the end of the third minute.
    std::fill(frames.begin() + 3 * 6000 * 3, frames.end(), 255);
    int asked = 0;
    QString text;
    QTimer watcher;
    // The box runs its own event loop inside processEvents, so only a timer can answer it while
    // RunEvents waits.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<CUserMessageBox*>(QApplication::activeModalWidget())) {
            ++asked;
            text = box->windowTitle();
            box->Button(CUserMessageBox::kIdYes)->click();
        }
    });
    watcher.start(0);
    PrepareTest(frames);
    RunEvents(2000);
    watcher.stop();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(text, "Attention Please...");
    EXPECT_TRUE(theApp.IsClassificationFinished());
    // The cut falls at sample 18000, where the fill of 255 begins.
    EXPECT_EQ(g_pDataManager->GetSampleCount(), 3 * 6000);
}

} // namespace
