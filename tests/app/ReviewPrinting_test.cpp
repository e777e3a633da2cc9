// A saved test opened on the review screen of the real main view and printed
// with File > Print to a PDF file, read back with poppler's pdftotext: the
// summary and hourly figures on paper are those of its analysis, also when
// the test was saved without them.
#include <QApplication>
#include <QCheckBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <regex>
#include <string>

#include "ViewDriving.h"
#include "WorkingFolder.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "app/MainMenu.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/Globals.h"
#include "generator/Generator.h"
#include "host/CUserMessageBox.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"
#include "printing/CPrintReportSelector.h"
#include "printing/ReportType.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// Ninety minutes of sinus rhythm with an isolated PVC every three minutes,
// a few VE pairs and a minute of bigeminy, classified once for the program.
const ClassifiedTest& Recording()
{
    static const ClassifiedTest test = [] {
        ClassifiedTest t;
        t.folder = ProgramFolder("review-printing");
        fs::create_directories(t.folder);
        synth::Scenario s = synth::SinusScenario(90 * 6000);
        for (int m = 2; m < 88; m += 3)
            s.events.push_back(synth::Place(synth::EventKind::IsolatedPvc, m * 6000 + 1234));
        for (int m = 10; m < 80; m += 20)
            s.events.push_back(synth::Place(synth::EventKind::VePair, m * 6000 + 3000));
        s.events.push_back(synth::Place(synth::EventKind::Bigeminy, 45 * 6000, 6000));
        const std::string ecg = (t.folder / "recording.ecg").string();
        if (synth::WriteEcg(ecg, synth::Generate(s), &t.error))
            ClassifyInto(t, ecg, t.folder / "test");
        return t;
    }();
    return test;
}

// The test as a program that ended on the review screen before this one's
// commit saved the figures with the events left it: no summary figures, no
// summary text, an empty hourly table.
void SaveWithoutItsFigures(const std::string& hol)
{
    COndrimaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(hol));
    doc.m_averageHr = doc.m_maxHr = doc.m_minHr = 0;
    doc.m_totalBeats = doc.m_veTotal = doc.m_vePairs = doc.m_sveTotal = doc.m_svePairs = 0;
    doc.m_pauseCount = doc.m_analysedMinutes = doc.m_rejectedMinutes = 0;
    doc.m_summaryText.clear();
    const int zeros[24] = {};
    for (int type = 0; type < CArrhythmia::kTypes; ++type)
        doc.GetArrhythmia()->SetHourlyTable(type, zeros, 1);
    doc.GetArrhythmia()->SetHourlyTable(0, zeros, 0);
    doc.GetArrhythmia()->SetHourlyTable(1, zeros, 0);
    ASSERT_TRUE(doc.OnSaveDocument(hol));
}

std::string TextOf(const fs::path& pdf)
{
    std::string out;
    if (FILE* pipe = popen(("pdftotext -layout '" + pdf.string() + "' -").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

class ReviewPrinting : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ClassifiedTest& recording = Recording();
        ASSERT_TRUE(recording.ok) << recording.error;
        ASSERT_TRUE(PrepareViewFolder(m_work.path()));
        CopyTestFiles(recording.folder / "test", recording.baseName, m_tests.path());
        m_hol = (m_tests.path() / (recording.baseName + ".hol")).string();
        WatchModalUi(m_watcher, [this] { Answer(); });
    }
    void TearDown() override
    {
        theApp.ExitInstance();
        m_watcher.stop();
    }
    void OpenForReview()
    {
        ASSERT_TRUE(theApp.InitInstance({}));
        m_view = theApp.View();
        m_view->SetFileChooser(RegistryTestChooser(m_hol));
        m_view->OnCommand(kIdReviewTest);
        Settle();
        ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    }

    // File > Print of `reports` to a PDF file; its text.
    std::string Print(std::initializer_list<int> reports)
    {
        const fs::path pdf = m_work.path() / "reports.pdf";
        m_modal = [&](QWidget* w) {
            if (auto* selector = qobject_cast<CPrintReportSelector*>(w)) {
                for (int report : reports)
                    selector->ReportBox(report)->click();
                selector->OkButton()->click();
                return true;
            }
            if (auto* dialog = qobject_cast<QPrintDialog*>(w)) {
                dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                dialog->printer()->setOutputFileName(QString::fromStdString(pdf.string()));
                dialog->done(QDialog::Accepted);
                return true;
            }
            return false;
        };
        m_view->OnCommand(kIdFilePrint);
        Settle();
        m_modal = nullptr;
        EXPECT_TRUE(fs::exists(pdf));
        return TextOf(pdf);
    }

    // A message box is noted and answered OK; the print job's dialogs go to m_modal.
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_lastModal)
            return;
        if (auto* box = qobject_cast<CUserMessageBox*>(modal)) {
            m_lastModal = modal;
            m_boxes.push_back(box->Text());
            box->done(kResultOk);
        } else if (m_modal && m_modal(modal)) {
            m_lastModal = modal;
        }
    }

    // What a saved test prints on its summary and first hourly row, against
    // what the review screen shows.
    void ExpectTheFiguresOfTheAnalysis()
    {
        const COndrimaDoc& doc = *theApp.Document();
        ASSERT_NE(g_pBeatList, nullptr);
        // The review screen's figures are those of the beats and the records.
        const int beats = g_pBeatList->GetCount() - g_pBeatList->GetNoiseBeatCount();
        EXPECT_EQ(doc.GetTotalBeats(), beats);
        EXPECT_GT(beats, 5000);
        const int ve = g_pBeatList->CountBeatsOfClass(kBeatPvc, 0);
        EXPECT_GT(ve, 30);
        int total = 0, pairs = 0;
        doc.GetVeCounts(total, pairs);
        EXPECT_EQ(total, ve);
        EXPECT_EQ(pairs, doc.GetArrhythmia()->GetCount(CArrhythmia::kVePair));
        std::uint8_t maxHr[24] = {}, minHr[24] = {};
        ASSERT_NE(g_pDataManager, nullptr);
        g_pDataManager->TrendQueries().GetHourlyHrRange(maxHr, minHr);
        EXPECT_GT(maxHr[0], 40);

        // And the paper's are the screen's.
        const std::string text = Print({kReportSummary, kReportArrhythmiaSummary});
        EXPECT_TRUE(
            std::regex_search(text, std::regex(StrFormat("Avg Heart Rate\\s+: %d bpm", doc.GetAverageHr()))))
            << doc.GetAverageHr();
        EXPECT_TRUE(std::regex_search(text, std::regex(StrFormat("Total Beats\\s+: %d\\b", beats))));
        EXPECT_TRUE(std::regex_search(text, std::regex(StrFormat("VE Total\\s+: %d \\(", ve))));
        EXPECT_TRUE(
            std::regex_search(text, std::regex(StrFormat("totalled %d, with %d VE pairs", ve, pairs))));
        // The first hour of a recording started at 09:00, labelled by its end.
        EXPECT_TRUE(
            std::regex_search(text, std::regex(StrFormat("\\n\\s*10:00\\s+%d\\s+%d\\s+%d\\s", minHr[0],
                                                         (minHr[0] + maxHr[0]) / 2, maxHr[0]))))
            << minHr[0] << " " << maxHr[0];
        EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().toStdString();
    }

    testsupport::ScratchDir m_work;
    testsupport::ScratchDir m_tests;
    testsupport::CurrentDirGuard m_cd{m_work.path()};
    std::string m_hol;
    COndrimaView* m_view = nullptr;
    QTimer m_watcher;
    QPointer<QWidget> m_lastModal;
    std::vector<QString> m_boxes;
    std::function<bool(QWidget*)> m_modal;
};

TEST_F(ReviewPrinting, ASavedTestPrintsTheFiguresOfItsAnalysis)
{
    OpenForReview();
    ExpectTheFiguresOfTheAnalysis();
}

TEST_F(ReviewPrinting, ATestSavedWithoutItsFiguresPrintsThemOnceOpened)
{
    SaveWithoutItsFigures(m_hol);
    OpenForReview();
    ExpectTheFiguresOfTheAnalysis();
}

} // namespace
