#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QEnterEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "WorkingFolder.h"
#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "app/MainMenu.h"
#include "data/COndrimaDoc.h"
#include "data/RenameJournal.h"
#include "data/TestBaseName.h"
#include "display/CDisplayManager.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "panels/CIdleScreen.h"
#include "patients/CInstallationDialog.h"
#include "patients/COpenFileDialog.h"
#include "patients/PatientRegistry.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/UserReporter.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/Canvas.h"
#include "support/FakeReporter.h"
#include "support/KilledSaves.h"
#include "support/ScratchDir.h"

namespace {

// Answers every modal dialog that comes up while it lives.
class ModalWatcher {
public:
    using Handler = std::function<void(QWidget* modal)>;
    explicit ModalWatcher(Handler handler) : m_handler(std::move(handler))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != m_last) {
                m_last = modal;
                m_handler(modal);
            }
        });
        m_timer.start();
    }
    void Stop() { m_timer.stop(); }

private:
    Handler m_handler;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

void WriteInstallDat(float version, int flag)
{
    Archive ar = Archive::Storing();
    ar.WriteFloat(version);
    ar.WriteInt(flag);
    ASSERT_TRUE(WriteFileAtomic(CInstallationDialog::kFileName, ar.TakeBytes()));
}

int StoredFlag()
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(CInstallationDialog::kFileName, bytes))
        return -1;
    Archive ar = Archive::Loading(bytes);
    EXPECT_EQ(ar.ReadFloat(), 6.5f);
    return ar.ReadInt();
}

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PrepareWorkingFolder(m_dir.path(), false));
        CBitmapButton::SetImageFolder(QString::fromStdString((m_dir.path() / "bitmaps").string()));
    }
    void TearDown() override
    {
        theApp.ExitInstance();
        EXPECT_TRUE(m_messages.empty()) << m_messages.front().toStdString();
    }

    // Starts the program; the advice, when shown, is closed with OK and the box set to `tick`.
    int Start(bool tick, const QStringList& arguments = {})
    {
        m_tick = tick;
        m_advices = 0;
        EXPECT_TRUE(theApp.InitInstance(arguments));
        return m_advices;
    }

    // Answers every dialog of the run: the advice by the tick asked for, the
    // program's message boxes (noted) with their first button, the choice of
    // a test with Cancel.
    ModalWatcher m_watcher{[this](QWidget* modal) {
        if (auto* advice = qobject_cast<CInstallationDialog*>(modal)) {
            ++m_advices;
            advice->DoNotShowBox()->setChecked(m_tick);
            // Queued: OK may ask a question of its own, which this watcher answers.
            QMetaObject::invokeMethod(advice->OkButton(), &QPushButton::click, Qt::QueuedConnection);
        } else if (auto* box = qobject_cast<CUserMessageBox*>(modal)) {
            m_messages.push_back(box->windowTitle());
            m_texts.push_back(box->Text());
            box->done(1);
        } else if (auto* choice = qobject_cast<COpenFileDialog*>(modal)) {
            choice->reject();
        }
    }};
    bool m_tick = false;
    int m_advices = 0;
    testsupport::ScratchDir m_dir;
    testsupport::CurrentDirGuard m_cd{m_dir.path()};
    std::vector<QString> m_messages;
    std::vector<QString> m_texts; // of the messages, in their order
};

TEST_F(StartUpTest, AdviceShownUntilTickedAndIdleScreenBuilt)
{
    EXPECT_EQ(Start(false), 1);
    EXPECT_EQ(StoredFlag(), 0);
    // The idle screen, with its menu.
    EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::Idle);
    ASSERT_NE(g_pIdleScreen, nullptr);
    EXPECT_TRUE(g_pIdleScreen->isVisible());
    EXPECT_EQ(theApp.View()->BuiltScreen(), ScreenMode::Idle);
    EXPECT_EQ(theApp.MainFrame()->menuBar(), g_pMainMenu);
    // The pen-drive import's way in.
    ASSERT_NE(FindCommand(g_pMainMenu, kIdDownloadFromPenDrive), nullptr);
    EXPECT_TRUE(FindCommand(g_pMainMenu, kIdDownloadFromPenDrive)->isEnabled());
    ASSERT_NE(FindCommand(g_pMainMenu, kIdAppAbout), nullptr);
    EXPECT_EQ(FindCommand(g_pMainMenu, kIdAppAbout)->text(), "&About Ondrima");
    EXPECT_TRUE(theApp.MainFrame()->isMaximized());
    for (const auto& buffer : *theApp.GetMedianBuffers())
        for (std::uint8_t b : buffer)
            ASSERT_EQ(b, 0);
    theApp.ExitInstance();

    // Shown again; ticked this time, and then no more.
    EXPECT_EQ(Start(true), 1);
    EXPECT_EQ(StoredFlag(), 1);
    theApp.ExitInstance();
    EXPECT_EQ(Start(false), 0);
}

TEST_F(StartUpTest, InstallDatDecidesTheAdvice)
{
    struct Case {
        float version;
        int flag;
        int advices;
    } cases[] = {{6.5f, 1, 0}, {6.5f, 0, 1}, {0.5f, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " flag " << c.flag);
        WriteInstallDat(c.version, c.flag);
        EXPECT_EQ(Start(true), c.advices);
        theApp.ExitInstance();
    }
    // A damaged file counts as missing; it is told and, not agreed, kept.
    ASSERT_TRUE(WriteFileAtomic(CInstallationDialog::kFileName, {1, 2}));
    EXPECT_EQ(Start(true), 1);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(CInstallationDialog::kFileName, bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(m_messages.size(), 2u) << "told when shown, asked on OK";
    m_messages.clear();
}

TEST_F(StartUpTest, LegacyDatabasesImportedInOrderWhenPresent)
{
    std::vector<std::string> imported;
    theApp.SetLegacyImporter([&](const std::string& name) { imported.push_back(name); });
    WriteInstallDat(6.5f, 1);
    Start(true);
    EXPECT_TRUE(imported.empty());
    theApp.ExitInstance();
    ASSERT_TRUE(WriteFileAtomic("OndrimaDB-98Ex.mdb", {0}));
    ASSERT_TRUE(WriteFileAtomic("Ondrima DB - 98.mdb", {0}));
    Start(true);
    EXPECT_EQ(imported, (std::vector<std::string>{"Ondrima DB - 98.mdb", "OndrimaDB-98Ex.mdb"}));
    theApp.SetLegacyImporter({});
}

TEST_F(StartUpTest, AnOldDatabaseThatCrashesItsReaderStillLetsTheProgramStart)
{
    const std::string db = "Ondrima DB - 98.mdb";
    std::filesystem::copy_file(
        std::string(std::getenv("HOLTER_SOURCE_DIR")) + "/tests/platform/data/legacy-catalog-crash.mdb", db);
    const std::int64_t size = FileSize(db);
    WriteInstallDat(6.5f, 1);
    for (int start = 0; start < 2; ++start) {
        Start(true);
        EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::Idle);
        ASSERT_NE(g_pIdleScreen, nullptr);
        EXPECT_TRUE(g_pIdleScreen->isVisible());
        EXPECT_EQ(m_messages, std::vector<QString>{"Attention Please..."});
        EXPECT_EQ(FileSize(db), size);
        m_messages.clear();
        theApp.ExitInstance();
    }
}

TEST_F(StartUpTest, TestOnTheCommandLineIsOpenedFromTheIdleScreen)
{
    WriteInstallDat(6.5f, 1);
    const std::string good = m_dir.file("Patient.hol");
    {
        COndrimaDoc doc;
        ASSERT_TRUE(doc.OnSaveDocument(good));
    }
    Start(true, {QStringLiteral("-style"), QString::fromStdString(good)});
    EXPECT_EQ(theApp.Document()->GetPathName(), good);
    // The test goes to review; without an analysis or a recording there is
    // nothing to review: the missing recording is told, then that, and the
    // idle screen comes back.
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[0], "Attention Please!");
    EXPECT_EQ(m_messages[1], "Attention Please!");
    m_messages.clear();
    EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::Idle);
    EXPECT_NE(g_pIdleScreen, nullptr);
    theApp.ExitInstance();

    // A damaged file is reported and start-up ends: the program was started for it.
    ASSERT_TRUE(WriteFileAtomic(m_dir.file("Bad.hol"), {1, 2, 3}));
    EXPECT_FALSE(theApp.InitInstance({QString::fromStdString(m_dir.file("Bad.hol"))}));
    EXPECT_EQ(m_messages.size(), 1u);
    m_messages.clear();
    EXPECT_TRUE(theApp.Document()->GetPathName().empty());
}

// A folder named on the command line is not a test: told as a test that does
// not open is, and start-up ends.
TEST_F(StartUpTest, AFolderOnTheCommandLineIsToldAndStartUpEnds)
{
    WriteInstallDat(6.5f, 1);
    const QString folder = QString::fromStdString(m_dir.file("Tests.hol"));
    std::filesystem::create_directory(folder.toStdString());
    for (const QString& argument : {QString::fromStdString(m_dir.path().string()), folder}) {
        EXPECT_FALSE(theApp.InitInstance({argument}));
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0], "Error");
        EXPECT_TRUE(m_texts.back().contains(argument + " is a folder, not a test file (.hol)."))
            << m_texts.back().toStdString();
        m_messages.clear();
        theApp.ExitInstance();
    }
}

TEST_F(StartUpTest, DroppedTestOpensOnlyOnTheIdleScreen)
{
    WriteInstallDat(6.5f, 1);
    const std::string path = m_dir.file("Dropped.hol");
    {
        COndrimaDoc doc;
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    Start(true);
    auto drop = [&] {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(theApp.MainFrame(), &enter);
        QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(theApp.MainFrame(), &event);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    theApp.SetScreenMode(ScreenMode::TemplateClassification);
    drop();
    EXPECT_TRUE(theApp.Document()->GetPathName().empty());
    theApp.SetScreenMode(ScreenMode::Idle);
    drop();
    EXPECT_EQ(theApp.Document()->GetPathName(), path);
    // Opened for review: the missing recording told, and with nothing to
    // review, back to the idle screen.
    EXPECT_EQ(m_messages.size(), 2u);
    m_messages.clear();
    EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::Idle);
}

TEST_F(StartUpTest, PaintDrawsNothingOnPaperAndTheBackgroundOnScreen)
{
    WriteInstallDat(6.5f, 1);
    Start(true);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        ImageCanvas canvas(image);
        theApp.View()->OnDraw(canvas, true);
    }
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
    // A repaint with ScreenMode already on the review screen (an open under
    // way) redraws the idle screen that is built, nothing else.
    theApp.SetScreenMode(ScreenMode::Review);
    {
        ImageCanvas canvas(image);
        theApp.View()->OnDraw(canvas, false);
    }
    EXPECT_EQ(image.pixel(10, 10), qRgb(66, 95, 128));
    theApp.SetScreenMode(ScreenMode::Idle);
}

TEST_F(StartUpTest, IdleScreenSettlesAtTheClientSize)
{
    WriteInstallDat(6.5f, 1);
    Start(true);
    for (int round = 0; round < 2; ++round) {
        const CDisplayManager* built = g_pDisplayManager;
        ASSERT_NE(built, nullptr);
        // Replacing the menu must not resize the view under the new screen
        // (which would rebuild it again and again).
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(g_pDisplayManager, built);
        EXPECT_EQ(QSize(g_pDisplayManager->MainWidth(), g_pDisplayManager->MainHeight()),
                  theApp.View()->size());
        EXPECT_EQ(g_pIdleScreen->geometry(), theApp.View()->rect());
        QTest::mouseClick(g_pIdleScreen->Button(CIdleScreen::kIdReviewTestButton), Qt::LeftButton);
    }
}

TEST_F(StartUpTest, FocusFollowsThePointerOverTheIdleButtons)
{
    WriteInstallDat(6.5f, 1);
    Start(true);
    QApplication::setActiveWindow(theApp.MainFrame());
    for (int id : {int{kIdFileNew}, CIdleScreen::kIdReAnalyseTestButton, CIdleScreen::kIdReviewTestButton,
                   int{kIdAppExit}}) {
        CBitmapButton* button = g_pIdleScreen->Button(id);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(button, &enter);
        EXPECT_TRUE(button->hasFocus()) << id;
        EXPECT_EQ(button->CurrentFace(), CBitmapButton::Face::Focused);
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        // Off the buttons the Focus button holds the focus.
        QMouseEvent move(QEvent::MouseMove, QPointF(400, 400), QPointF(400, 400), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(g_pIdleScreen, &move);
        EXPECT_TRUE(g_pIdleScreen->Button(CIdleScreen::kIdFocus)->hasFocus());
    }
}

TEST(Menus, MainAndClassificationMenus)
{
    std::vector<int> run;
    std::unique_ptr<QMenuBar> review(BuildMainMenu([&](int id) { run.push_back(id); }, true));
    std::unique_ptr<QMenuBar> plain(BuildMainMenu({}, false));
    ASSERT_NE(FindCommand(review.get(), kIdDownloadFromPenDrive), nullptr);
    EXPECT_EQ(FindCommand(plain.get(), kIdAppAbout)->text(), "&About Ondrima...");
    FindCommand(review.get(), kIdAppExit)->trigger();
    FindCommand(review.get(), kIdConfigure)->trigger();
    EXPECT_EQ(run, (std::vector<int>{kIdAppExit, kIdConfigure}));
    EXPECT_TRUE(FindCommand(review.get(), kIdDemo)->isCheckable());

    std::unique_ptr<QMenuBar> classification(BuildClassificationMenu());
    ASSERT_EQ(classification->actions().size(), 1);
    EXPECT_EQ(classification->actions().front()->text(), "&Exit");
    EXPECT_FALSE(classification->actions().front()->isEnabled());
}

TEST(AboutBox, UnitVersionOnlyWhileATestIsOpen)
{
    EXPECT_EQ(CAboutDlg::VersionText(false, 1.25f), "Ondrima Version 6.5");
    EXPECT_EQ(CAboutDlg::VersionText(true, 1.25f), "Ondrima Version 6.5\n\nUnit Ver 1.25");
}

TEST(StartUp, ScreenSizeWarningBelow800By600)
{
    EXPECT_FALSE(COndrimaApp::IsScreenTooSmall({1024, 768}));
    EXPECT_FALSE(COndrimaApp::IsScreenTooSmall({800, 600}));
    EXPECT_TRUE(COndrimaApp::IsScreenTooSmall({800, 480}));
    EXPECT_TRUE(COndrimaApp::IsScreenTooSmall({799, 600}));
}

// Every entry of a folder with its size and time of change: what "touched" would change.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> seen;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto when = entry.last_write_time().time_since_epoch().count();
        seen[entry.path().filename().string()] =
            std::to_string(entry.is_regular_file() ? entry.file_size() : 0) + "@" + std::to_string(when);
    }
    return seen;
}

// A second program on a working folder that a running program holds is told so
// once and touches nothing, also when the folder's files were deleted meanwhile
// (a lock file of an older program's among them); once the first is killed,
// the next start goes on and clears what the killed run left (and nothing of
// the user's).
TEST(WorkingFolder, ASecondProgramIsToldAndTouchesNothingAndAKilledOneBlocksNoStart)
{
    const struct {
        const char* what;
        bool emptied; // every file of the folder deleted while the first program runs
    } cases[] = {
        {"the folder as the first program keeps it", false},
        {"the folder's files deleted under the first program", true},
    };
    for (const auto& c : cases) {
        testsupport::ScratchDir dir;
        testsupport::FakeReporter reporter;
        const std::string folder = dir.path().string();
        testsupport::OtherProgram first([&] {
            if (!theApp.TakeWorkingFolder(folder))
                ::_exit(2);
        });
        if (c.emptied) {
            std::ofstream(dir.file(COndrimaApp::kWorkingFolderLock)) << "an older program's";
            std::ofstream(dir.file(PatientRegistry::kFileName)) << "a registry";
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                std::filesystem::remove_all(entry.path());
        }
        // A conversion of the first program's that was killed, and a user's file of a like name.
        const pid_t gone = ::fork();
        if (gone == 0)
            ::_exit(0);
        ::waitpid(gone, nullptr, 0);
        const std::string stale = "Mr. A 40Y M 1 02-06-2024 10-30 hrs.ecg.tmp" + std::to_string(gone) + "-0";
        std::ofstream(dir.file(stale)) << std::string(1000, 'x');
        std::ofstream(dir.file("notes.tmp")) << "mine";
        const auto before = Snapshot(dir.path());

        EXPECT_FALSE(theApp.TakeWorkingFolder(folder)) << c.what;
        ASSERT_EQ(reporter.messages.size(), 1u) << c.what;
        EXPECT_EQ(reporter.messages[0].text, "The program is already running in this working folder:\n" +
                                                 folder + "\n\nPlease use the program that is open there.");
        EXPECT_EQ(reporter.messages[0].title, "Attention Please...");
        EXPECT_EQ(Snapshot(dir.path()), before) << c.what;

        first.Kill();
        EXPECT_TRUE(theApp.TakeWorkingFolder(folder)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir.file(stale))) << c.what;
        EXPECT_TRUE(std::filesystem::exists(dir.file("notes.tmp"))) << c.what;
        EXPECT_EQ(reporter.messages.size(), 1u) << c.what;
    }
}

// A move of a test's files to a new name that was killed half way is put right
// at the next start, and the test's registry entry names what is there.
TEST(WorkingFolder, TheStartPutsRightAMoveCutShortAndTheRegistryFollows)
{
    const CDateTime start(9, 5, 0, 5, 3, 2024, 0);
    const std::string oldBase = TestBaseName("Mr. John Smith", 45, "M", 1, start);
    const std::string newBase = TestBaseName("Mr. John Smith", 46, "M", 1, start);
    const struct {
        const char* what;
        bool holSaved;     // the new .hol was written before the kill
        int registeredAge; // what the registry said
        const std::string& lies;
    } cases[] = {
        {"killed once the .hol and the recording had moved", true, 45, newBase},
        {"killed after the journal, the registry told first", false, 46, oldBase},
    };
    for (const auto& c : cases) {
        testsupport::ScratchDir dir;
        testsupport::FakeReporter reporter;
        const std::string folder = dir.path().string();
        PatientRegistry registry(folder);
        ASSERT_EQ(registry.AddPatient("", "Mr. John Smith", c.registeredAge, "M", start), 1);
        COndrimaDoc doc;
        doc.m_patientName = "Mr. John Smith";
        doc.m_age = 45;
        doc.m_serialNo = 1;
        *doc.GetStartTime() = start;
        doc.m_testFolder = folder;
        ASSERT_TRUE(doc.SaveHolFile());
        for (const char* ext : {"ecg", "trd"})
            std::ofstream(doc.BuildTestFileName(ext)) << ext;
        {
            RenameJournal journal(folder, oldBase, newBase);
            ASSERT_TRUE(journal.Write());
            if (c.holSaved) {
                doc.m_age = 46;
                ASSERT_TRUE(doc.SaveHolFile());
                ASSERT_TRUE(MoveFileTo(dir.file(oldBase + ".ecg"), dir.file(newBase + ".ecg")));
            }
        }

        ASSERT_TRUE(theApp.TakeWorkingFolder(folder)) << c.what;
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{c.lies + ".hol", c.lies + ".ecg", c.lies + ".trd",
                                                PatientRegistry::kFileName}))
            << c.what;
        PatientRegistry reloaded(folder);
        ASSERT_TRUE(reloaded.LoadOrSaveRegistry(true));
        ASSERT_EQ(reloaded.Count(), 1);
        EXPECT_EQ(PatientRegistry::BuildFileName(reloaded.Records().front(), ""), c.lies + ".") << c.what;
        // An undone move is told.
        EXPECT_EQ(reporter.messages.size(), c.holSaved ? 0u : 1u) << c.what;
    }
}

TEST_F(StartUpTest, SwitchFromThePanelsOwnHandlerDeletesItSafely)
{
    WriteInstallDat(6.5f, 1);
    Start(true);
    for (int round = 0; round < 3; ++round) {
        QPointer<CIdleScreen> old = g_pIdleScreen;
        ASSERT_TRUE(old);
        // Review with no test to choose comes back to a fresh idle screen, from inside the button's handler.
        QTest::mouseClick(old->Button(CIdleScreen::kIdReviewTestButton), Qt::LeftButton);
        ASSERT_NE(g_pIdleScreen, nullptr);
        EXPECT_NE(g_pIdleScreen, old.data());
        EXPECT_TRUE(old.isNull() || !old->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(old.isNull());
        EXPECT_EQ(theApp.View()->findChildren<CIdleScreen*>().size(), 1);
    }
    // Nothing to destroy: nothing happens.
    theApp.View()->DestroyAllPanels();
    theApp.View()->DestroyAllPanels();
    EXPECT_EQ(g_pIdleScreen, nullptr);
}

TEST_F(StartUpTest, IdlePumpRunsWhileTrueAndNeverUnderAModalBox)
{
    WriteInstallDat(6.5f, 1);
    Start(true);
    int calls = 0;
    bool modalOpen = false;
    int callsUnderModal = 0;
    theApp.SetScreenMode(ScreenMode::TemplateClassification);
    theApp.SetClassificationStep([&] {
        ++calls;
        callsUnderModal += modalOpen || QApplication::activeModalWidget() != nullptr;
        return calls < 5;
    });
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(calls, 5);

    // Under a modal box the pump rests; it goes on after the box.
    calls = 0;
    theApp.SetClassificationStep([&] {
        ++calls;
        callsUnderModal += modalOpen || QApplication::activeModalWidget() != nullptr;
        return calls < 1000;
    });
    // This box is answered below, and nothing else may run meanwhile.
    m_watcher.Stop();
    CUserMessageBox box;
    box.SetParameters("Stop?", "Attention Please...", "Verdana", 3, QColor(212, 208, 200), 0.3f, 0.5f,
                      kButtonsYesNo, Qt::black, CUserMessageBox::kIconQuestion);
    int spins = 0;
    std::function<void()> spin = [&] {
        if (++spins < 30)
            QTimer::singleShot(0, spin);
        else
            box.Button(CUserMessageBox::kIdYes)->click();
    };
    QTimer::singleShot(0, [&] {
        modalOpen = true;
        spin();
    });
    const int before = calls;
    EXPECT_EQ(box.DoModal(), kResultYes);
    modalOpen = false;
    EXPECT_EQ(callsUnderModal, 0);
    const int afterModal = calls;
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_GT(calls, afterModal);
    (void)before;

    // Off the classification screen, nothing runs.
    theApp.SetScreenMode(ScreenMode::Idle);
    const int stopped = calls;
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_LE(calls, stopped + 1);
    theApp.SetClassificationStep({});
}

TEST_F(StartUpTest, FrameStaysMaximisedAndClosesOnlyFromIdle)
{
    WriteInstallDat(6.5f, 1);
    Start(true);
    CMainFrame* frame = theApp.MainFrame();
    frame->showNormal();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isMaximized());
    theApp.SetScreenMode(ScreenMode::Review);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    theApp.SetScreenMode(ScreenMode::Idle);
}

} // namespace
