// The Configure sheet and the summary figures editor through the real main
// view, on a generated recording with pauses of known length classified by
// the program's own headless path: the pause threshold taking effect with the
// analysis the prematurity page runs again, the first-run advice opening the
// sheet, and Edit > Summary Report editing, saving and reopening the test.
// Pictures of the editor's pages go to screens/ in the build folder.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewDriving.h"
#include "WorkingFolder.h"
#include "analysis/StExclusion.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "app/MainMenu.h"
#include "classify/HeadlessClassification.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "generator/Generator.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "patients/CConfigurationPanel.h"
#include "patients/CInstallationDialog.h"
#include "patients/CSummaryDetailsForEvents.h"
#include "patients/CSummaryDetailsForPatient.h"
#include "patients/PatientRegistry.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/UserReporter.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/CloseUpComboBox.h"
#include "platform/qt/QtText.h"
#include "support/ArchiveImage.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;
using synth::EventKind;
using synth::Place;

namespace {

// A pause is a beat of a slow stretch that comes longer than the pause time
// after the beat before. The recording's two slow stretches give intervals of
// about 2.6 s (23 a minute, from 2:00) and 2.1 s (28 a minute, from 6:00).
constexpr int kSlowStart = 2 * synth::kSamplesPerMinute;
constexpr int kSlowerEnd = 4 * synth::kSamplesPerMinute;
constexpr int kSlowLength = 9000;

// Ten minutes of sinus rhythm at 70 a minute with two slow stretches and an
// ST shift on channel 2, classified once with no settings files (a pause
// time of 2.0 s).
const ClassifiedTest& ClassifiedRecording()
{
    static const ClassifiedTest c = [] {
        ClassifiedTest r;
        r.folder = ProgramFolder("configure");
        fs::create_directories(r.folder);
        testsupport::CurrentDirGuard cd(r.folder);
        synth::Scenario s = synth::SinusScenario(10 * synth::kSamplesPerMinute, 11);
        s.events = {Place(EventKind::Bradycardia, kSlowStart, kSlowLength, 0, 23.0),
                    Place(EventKind::Bradycardia, 6 * synth::kSamplesPerMinute, kSlowLength, 0, 28.0),
                    Place(EventKind::StShift, 3'000, synth::kSamplesPerMinute, 0, 2.0, 0b010)};
        const std::string ecg = (r.folder / "pauses.ecg").string();
        if (!synth::WriteEcg(ecg, synth::Generate(s), &r.error))
            return r;
        ClassifyInto(r, ecg, r.folder / "test");
        r.folder = r.folder / "test";
        return r;
    }();
    return c;
}

// Acts on the program's modal windows as a user would: each new modal window
// (a sheet, an editor page) gets the next step; the program's message boxes
// are noted and answered OK. A step must not block: a click that opens a
// modal window of its own is queued.
class ModalScript {
public:
    ModalScript()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    void Then(std::function<void(QWidget*)> step) { m_steps.push_back(std::move(step)); }
    bool Done() const { return m_steps.empty(); }
    std::vector<QString> boxes;

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<CUserMessageBox*>(modal)) {
            if (box != m_lastBox) {
                m_lastBox = box;
                boxes.push_back(box->Text());
                box->done(kResultOk);
            }
            return;
        }
        if (!modal || modal == m_last || m_steps.empty() || m_inStep)
            return;
        m_last = modal;
        m_inStep = true;
        auto step = std::move(m_steps.front());
        m_steps.pop_front();
        step(modal);
        m_inStep = false;
        // The view keeps one sheet for the run: closed, it is new when it opens again.
        if (m_last && !m_last->isVisible())
            m_last = nullptr;
    }

    QTimer m_timer;
    std::deque<std::function<void(QWidget*)>> m_steps;
    QPointer<QWidget> m_last;
    QPointer<QWidget> m_lastBox;
    bool m_inStep = false;
};

// A saved test document opened beside the program's own, whose screen and
// arrhythmia table stay as they were.
struct SavedTest {
    explicit SavedTest(const std::string& hol)
    {
        // A document publishes its table when it is made, so it is made here.
        CArrhythmia* const table = g_pArrhythmia;
        const ScreenMode screen = theApp.GetScreenMode();
        doc = std::make_unique<COndrimaDoc>();
        ok = doc->OnOpenDocument(hol);
        g_pArrhythmia = table;
        theApp.SetScreenMode(screen);
    }
    std::unique_ptr<COndrimaDoc> doc;
    bool ok = false;
};

void QueueClick(QPushButton* button)
{
    QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
}

// A dialog on each screen the program serves: it fits, no text or edit of
// it is cut or leaves it; a picture of each.
void ShootDialog(QDialog& dialog, const std::string& stem)
{
    const QSize hint = dialog.size();
    for (const QSize screen : {QSize(800, 480), QSize(1024, 768), QSize(1280, 1024)}) {
        const QSize room = screen - QSize(8, 32);
        const QSize least = dialog.minimumSizeHint();
        EXPECT_TRUE(least.width() <= room.width() && least.height() <= room.height())
            << stem << " needs " << least.width() << " x " << least.height() << " on " << screen.width();
        dialog.resize(dialog.sizeHint().expandedTo(least).boundedTo(room));
        QCoreApplication::processEvents();
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                                     qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
                continue;
            const QRect at(w->mapTo(&dialog, QPoint(0, 0)), w->size());
            EXPECT_TRUE(dialog.rect().contains(at))
                << stem << ": " << w->objectName().toStdString() << " leaves it";
            EXPECT_GE(w->width(), w->minimumSizeHint().width())
                << stem << ": " << w->objectName().toStdString();
        }
        const std::string name =
            stem + "-" + std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + ".png";
        EXPECT_TRUE(dialog.grab().save(QString::fromStdString((ScreensFolder() / name).string())));
    }
    dialog.resize(hint);
}

class ConfigureAndSummary : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ClassifiedTest& c = ClassifiedRecording();
        ASSERT_TRUE(c.ok) << c.error;
        CopyTestFiles(c.folder, c.baseName, m_tests.path());
        // The hospital page lets the sheet go on to its other tabs.
        ASSERT_TRUE(
            WriteFileAtomic((m_work.path() / "Hospital.dat").string(),
                            testsupport::ArchiveImage().F(6.5f).S("City Hospital").I(0).S("1 Main St").b));
    }
    void TearDown() override
    {
        if (m_started)
            theApp.ExitInstance();
    }
    void Start(bool adviceDone = true)
    {
        ASSERT_TRUE(PrepareWorkingFolder(m_work.path(), adviceDone));
        CBitmapButton::SetImageFolder(QString::fromStdString((m_work.path() / "bitmaps").string()));
        ASSERT_TRUE(theApp.InitInstance({}));
        m_started = true;
        m_view = theApp.View();
        m_view->SetFileChooser(RegistryTestChooser(TestFile("hol")));
    }
    void OpenForReview()
    {
        m_view->OnCommand(kIdReviewTest);
        ASSERT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
        ASSERT_NE(g_pArrhythmia, nullptr);
    }
    std::string TestFile(const char* extension) const
    {
        return (m_tests.path() / (ClassifiedRecording().baseName + "." + extension)).string();
    }
    struct Pause {
        int start, length;
        bool operator==(const Pause&) const = default;
    };
    // The pause events of the test on screen.
    static std::vector<Pause> Pauses()
    {
        const int n = g_pArrhythmia->GetCount(CArrhythmia::kPause);
        std::vector<int> starts(static_cast<std::size_t>(n)), lengths(starts.size());
        g_pArrhythmia->CopyStarts(CArrhythmia::kPause, starts.data());
        g_pArrhythmia->CopyDurations(CArrhythmia::kPause, lengths.data());
        std::vector<Pause> pauses;
        for (std::size_t i = 0; i < starts.size(); ++i)
            pauses.push_back({starts[i], lengths[i]});
        return pauses;
    }
    // The pauses of `from` longer than `samples`.
    static std::vector<Pause> LongerThan(const std::vector<Pause>& from, int samples)
    {
        std::vector<Pause> longer;
        std::copy_if(from.begin(), from.end(), std::back_inserter(longer),
                     [samples](const Pause& p) { return p.length > samples; });
        return longer;
    }
    // One run of the sheet from the Configure command: `visit` is shown in
    // turn, `act` acts on the sheet, then OK.
    void Configure(std::vector<int> visit, const std::function<void(CConfigurationPanel&)>& act)
    {
        m_script.Then([visit, act](QWidget* w) {
            auto* sheet = qobject_cast<CConfigurationPanel*>(w);
            ASSERT_NE(sheet, nullptr);
            EXPECT_EQ(sheet->windowTitle(), "Configure");
            EXPECT_EQ(sheet->GetActiveIndex(), CConfigurationPanel::kHospitalTab);
            for (int tab : visit)
                EXPECT_TRUE(sheet->SetActivePage(tab)) << tab;
            act(*sheet);
            sheet->OkButton()->click();
        });
        m_view->OnCommand(kIdConfigure);
        EXPECT_TRUE(m_script.Done());
    }
    static void ChoosePauseTime(CConfigurationPanel& sheet, int index)
    {
        sheet.PauseTimePage().findChild<QComboBox*>(QStringLiteral("1054"))->setCurrentIndex(index);
    }
    // Takes one pause out of the table on screen, so that an analysis run
    // again shows by bringing it back.
    static void DropOnePause()
    {
        const std::vector<Pause> pauses = Pauses();
        ASSERT_FALSE(pauses.empty());
        g_pArrhythmia->MoveEvent(pauses.front().start, CArrhythmia::kPause, 12, nullptr);
    }

    testsupport::ScratchDir m_work;
    testsupport::ScratchDir m_tests;
    testsupport::CurrentDirGuard m_cd{m_work.path()};
    COndrimaView* m_view = nullptr;
    bool m_started = false;
    ModalScript m_script;
};

// The review's ST questions leave out the records whose medians took in
// missing data or Noise beats: the view gives its data manager that rule.
// The noise of this recording is labelled Noise here.
TEST_F(ConfigureAndSummary, TheReviewsStQuestionsLeaveOutTheRecordsTheNoiseTouched)
{
    Start();
    OpenForReview();
    ASSERT_NE(g_pDataManager, nullptr);
    ASSERT_NE(g_pBeatList, nullptr);
    ASSERT_GT(g_pBeatList->GetCount(), 200);
    const int noise = 200; // marked as Noise on the classification screen
    g_pBeatList->RelabelBeats(1, &noise, kBeatNoise);
    const std::vector<std::uint8_t> excluded = StExcludedRecords(*g_pDataManager);
    ASSERT_GT(std::count(excluded.begin(), excluded.end(), 1), 0);
    const CTrendQueries st = g_pDataManager->StQueries();
    for (std::size_t r = 0; r < excluded.size(); ++r) {
        if (excluded[r] != 0) {
            EXPECT_TRUE(st.IsStExcluded(static_cast<int>(r))) << r;
        }
    }
}

TEST_F(ConfigureAndSummary, APauseTimeChangedTakesEffectWithTheNextAnalysisOfTheOpenTest)
{
    Start();
    OpenForReview();
    const std::vector<Pause> atTwoSeconds = Pauses();
    const std::vector<Pause> slower = LongerThan(atTwoSeconds, 250);
    ASSERT_FALSE(slower.empty());
    ASSERT_LT(slower.size(), atTwoSeconds.size()) << "both stretches are longer than 2.0 s";
    for (const Pause& p : atTwoSeconds)
        EXPECT_GT(p.length, 200);
    for (const Pause& p : slower) {
        EXPECT_GE(p.start, kSlowStart);
        EXPECT_LT(p.start, kSlowerEnd) << "only the stretch at 23 a minute is longer than 2.5 s";
    }

    // Prematurity and pause time in one OK: the analysis runs again at once,
    // with the pause time it read before the Pause Time page wrote 2.5 s.
    DropOnePause();
    ASSERT_EQ(Pauses().size(), atTwoSeconds.size() - 1);
    Configure({CConfigurationPanel::kPrematurityTab, CConfigurationPanel::kPauseTimeTab},
              [](CConfigurationPanel& sheet) { ChoosePauseTime(sheet, 2); });
    std::vector<std::uint8_t> pauseFile;
    ReadWholeFile("PauseTime.dat", pauseFile);
    EXPECT_EQ(pauseFile, testsupport::ArchiveImage().F(6.5f).I(2).b);
    EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::Review);
    EXPECT_EQ(Pauses(), atTwoSeconds) << "analysed again, with 2.0 s";

    // The prematurity page's next OK analyses with 2.5 s: only the longer pauses stay.
    Configure({CConfigurationPanel::kPrematurityTab}, [](CConfigurationPanel&) {});
    EXPECT_EQ(Pauses(), slower);
    const SavedTest saved(TestFile("hol"));
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.doc->GetArrhythmia()->GetCount(CArrhythmia::kPause), static_cast<int>(slower.size()))
        << "the test document was saved";

    // Without the prematurity page nothing is analysed: the new 1.0 s waits.
    DropOnePause();
    Configure({CConfigurationPanel::kPauseTimeTab},
              [](CConfigurationPanel& sheet) { ChoosePauseTime(sheet, 0); });
    EXPECT_EQ(Pauses().size(), slower.size() - 1);
    ReadWholeFile("PauseTime.dat", pauseFile);
    EXPECT_EQ(pauseFile, testsupport::ArchiveImage().F(6.5f).I(0).b);
    EXPECT_TRUE(m_script.boxes.empty()) << m_script.boxes.front().toStdString();

    // The command is there on the idle and review screens only.
    EXPECT_TRUE(FindCommand(g_pMainMenu, kIdConfigure)->isEnabled());
    m_view->ShowViewMedians();
    m_view->UpdateMenu();
    EXPECT_FALSE(FindCommand(g_pMainMenu, kIdConfigure)->isEnabled());
}

TEST_F(ConfigureAndSummary, TheFirstRunAdviceOpensTheSheetOnItsFirstTab)
{
    m_script.Then([](QWidget* w) {
        auto* advice = qobject_cast<CInstallationDialog*>(w);
        ASSERT_NE(advice, nullptr);
        QueueClick(advice->ConfigureButton());
    });
    m_script.Then([](QWidget* w) {
        auto* sheet = qobject_cast<CConfigurationPanel*>(w);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), "Configure");
        EXPECT_EQ(sheet->GetActiveIndex(), CConfigurationPanel::kHospitalTab);
        EXPECT_EQ(sheet->TabText(0), "Hospital Details");
        ShootDialog(*sheet, "ConfigureOverTheAdvice");
        sheet->CancelButton()->click();
    });
    m_script.Then([](QWidget* w) {
        auto* advice = qobject_cast<CInstallationDialog*>(w);
        ASSERT_NE(advice, nullptr) << "back to the advice";
        advice->DoNotShowBox()->setChecked(true);
        advice->OkButton()->click();
    });
    Start(false);
    EXPECT_TRUE(m_script.Done());
    EXPECT_FALSE(CInstallationDialog::ShouldShowAtStartUp("."));
    EXPECT_EQ(theApp.View()->GetConfigurationSheet(), theApp.View()->GetConfigurationSheet());
}

TEST_F(ConfigureAndSummary, SummaryReportEditsPatchesSavesAndReopens)
{
    ASSERT_TRUE(WriteFileAtomic(
        (m_work.path() / "StandardComments.dat").string(),
        testsupport::ArchiveImage().F(6.5f).I(1).S("Pauses").S("Sinus pauses, asymptomatic.").b));
    Start();
    OpenForReview();
    COndrimaDoc& doc = *theApp.Document();
    {
        const SavedTest saved(TestFile("hol"));
        ASSERT_TRUE(saved.ok);
        const COndrimaDoc& stored = *saved.doc;
        PatientRegistry registry;
        registry.AppendRecord(stored.m_serialNo, stored.m_patientId, stored.m_patientName, stored.m_age,
                              stored.m_sex, *stored.GetStartTime());
        ASSERT_TRUE(registry.LoadOrSaveRegistry(false));
    }
    ASSERT_TRUE(FindCommand(g_pMainMenu, kIdSummaryReport)->isEnabled());
    // The summary as the review screen computes it after an analysis.
    if (doc.m_summaryText.empty())
        doc.ComputeReportSummary(true, true, true, g_pDataManager, g_pBeatList);
    ASSERT_FALSE(doc.m_summaryText.empty());
    const int averageHr = doc.m_averageHr + 3;
    const int veTotal = doc.m_veTotal + 5;

    m_script.Then([&](QWidget* w) {
        auto* page = qobject_cast<CSummaryDetailsForPatient*>(w);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->windowTitle(), "Summary Report for Patients");
        ShootDialog(*page, "SummaryForPatient");
        auto* edit = static_cast<QLineEdit*>(page->Control(CSummaryDetailsForPatient::kAverageHr));
        edit->setText(QString::number(averageHr));
        EXPECT_NE(doc.m_summaryText.find("The Average HR was " + std::to_string(averageHr) + ","),
                  std::string::npos);
        page->NextButton()->click();
    });
    m_script.Then([&](QWidget* w) {
        auto* page = qobject_cast<CSummaryDetailsForEvents*>(w);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->windowTitle(), "Summary report for events");
        ShootDialog(*page, "SummaryForEvents");
        // Choosing CH 2 for the +ve delta ST writes the text anew from that channel's largest ST.
        static_cast<QComboBox*>(page->Control(CSummaryDetailsForEvents::kPositiveChannel))
            ->setCurrentIndex(1);
        EXPECT_EQ(doc.m_maxPositiveStChannel, 1);
        int hour = -1, minute = -1;
        float largest = -1.0f;
        g_pDataManager->FindChannelMaxStClock(1, &hour, &minute, &largest);
        EXPECT_EQ(doc.m_maxPositiveStValue, largest);
        EXPECT_EQ(doc.m_maxPositiveStHour, hour);
        auto* comment = static_cast<QPlainTextEdit*>(page->Control(CSummaryDetailsForEvents::kComment));
        EXPECT_NE(comment->toPlainText().indexOf("hrs in channel Ch2, The maximum -ve"), -1);
        EXPECT_EQ(static_cast<QLineEdit*>(page->Control(CSummaryDetailsForEvents::kPositiveValue))->text(),
                  QString::asprintf("%2.2f", static_cast<double>(doc.m_maxPositiveStValue)));
        // A figure typed, patched into the comment box.
        static_cast<QLineEdit*>(page->Control(CSummaryDetailsForEvents::kVeTotal))
            ->setText(QString::number(veTotal));
        EXPECT_NE(
            comment->toPlainText().indexOf(QString("Ventricular ectopic beats totalled %1,").arg(veTotal)),
            -1);
        auto* list = static_cast<CloseUpComboBox*>(page->Control(CSummaryDetailsForEvents::kStandardComment));
        list->showPopup();
        list->hidePopup();
        QCoreApplication::processEvents();
        EXPECT_TRUE(comment->toPlainText().endsWith(" Sinus pauses, asymptomatic."));
        page->OkButton()->click();
    });
    m_view->OnCommand(kIdSummaryReport);
    EXPECT_TRUE(m_script.Done());
    EXPECT_TRUE(m_script.boxes.empty()) << m_script.boxes.front().toStdString();

    const SavedTest saved(TestFile("hol"));
    ASSERT_TRUE(saved.ok);
    const COndrimaDoc& reopened = *saved.doc;
    EXPECT_EQ(reopened.m_averageHr, averageHr);
    EXPECT_EQ(reopened.m_veTotal, veTotal);
    EXPECT_EQ(reopened.m_maxPositiveStChannel, 1);
    EXPECT_EQ(reopened.m_summaryText, doc.m_summaryText);
    EXPECT_NE(reopened.m_summaryText.find("Ventricular ectopic beats totalled " + std::to_string(veTotal)),
              std::string::npos);
    EXPECT_NE(reopened.m_summaryText.find("Sinus pauses, asymptomatic."), std::string::npos);
}

} // namespace
