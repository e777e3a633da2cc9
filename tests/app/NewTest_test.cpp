// A new test through the real main view: the idle screen's Download button,
// the patient details, the transfer from the simulated recorder unit on a
// pseudo-terminal (or the demo recording), the test's files and registry entry,
// and the full-disclosure screen; a stalled or cancelled download leaving
// nothing behind; the import of a pair from a removable drive; Select Patient
// from the idle screen's buttons.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "WorkingFolder.h"
#include "app/CMainFrame.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "app/MainMenu.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/HospitalFile.h"
#include "download/CDownLoadInProgress.h"
#include "download/DownloadSpeedFile.h"
#include "download/RecorderLinkBytes.h"
#include "download/RemovableDriveChooser.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "panels/CIdleScreen.h"
#include "patients/COpenFileDialog.h"
#include "patients/CPatientDetails.h"
#include "platform/FileUtil.h"
#include "platform/RemovableMedia.h"
#include "platform/SerialRecorderPort.h"
#include "platform/qt/CBitmapButton.h"
#include "support/RecorderUnitFixture.h"
#include "support/RemovableDrivePair.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

// Message texts in the failure output.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

constexpr std::int64_t kWholeDayEcgBytes = 8640000LL * 3;
// Where the download's progress bar stands once a whole day is in: its 3,403
// packets, a step every 50, of the bar's 70.
constexpr int kBarAfterTheDay = 68;
using testsupport::kShortRecordingBlocks;
using testsupport::PatientTransferFile;
using testsupport::ShortRecording;

// Answers the dialogs of a run as a user would: each kind by its own action.
class User {
public:
    User()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }

    std::function<void(CPatientDetails&)> patientDetails = [](CPatientDetails& d) {
        Fill(d, "Jane Roe", "40");
    };
    std::function<void(QFileDialog&)> fileDialog = [](QFileDialog& d) { d.reject(); };
    std::function<void(COpenFileDialog&)> selectPatient = [](COpenFileDialog& d) { d.reject(); };
    std::vector<QString> boxes;     // every message's text, in order
    std::vector<int> progressAtBox; // the download progress bar's value when a box came, -1 without one
    std::vector<QString> dialogs;
    // Whether the user keeps the toolkit's plain box ("unit found") open until
    // the download's progress bar shows the whole day, and for at most how long; the
    // bar's values seen while it was open.
    int plainBoxUntilBarFullMs = 0;
    std::vector<int> progressUnderPlainBox;

    static void Fill(CPatientDetails& d, const QString& name, const QString& age)
    {
        d.findChild<QLineEdit*>(QStringLiteral("1003"))->setText(name);
        d.findChild<QLineEdit*>(QStringLiteral("1011"))->setText(age);
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }

private:
    bool Seen(QWidget* w)
    {
        for (const QPointer<QWidget>& p : m_seen)
            if (p == w)
                return true;
        m_seen.emplace_back(w);
        return false;
    }
    void Look()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* plain = qobject_cast<QMessageBox*>(w);
            plain && g_pDownloadProgress && g_pDownloadProgress->ProgressBar()) {
            const QProgressBar* bar = g_pDownloadProgress->ProgressBar();
            progressUnderPlainBox.push_back(bar->value());
            if (plainBoxUntilBarFullMs > 0 && bar->value() >= kBarAfterTheDay)
                plain->accept();
        }
        if (!w || Seen(w))
            return;
        if (auto* box = qobject_cast<CUserMessageBox*>(w)) {
            boxes.push_back(box->Text());
            progressAtBox.push_back(g_pDownloadProgress && g_pDownloadProgress->ProgressBar()
                                        ? g_pDownloadProgress->ProgressBar()->value()
                                        : -1);
            box->done(CUserMessageBox::kIdOk);
        } else if (auto* plain = qobject_cast<QMessageBox*>(w)) {
            boxes.push_back(plain->text());
            QTimer::singleShot(plainBoxUntilBarFullMs, plain, &QMessageBox::accept);
        } else if (auto* details = qobject_cast<CPatientDetails*>(w)) {
            dialogs.push_back(QStringLiteral("Patient Details"));
            patientDetails(*details);
        } else if (auto* files = qobject_cast<QFileDialog*>(w)) {
            dialogs.push_back(QStringLiteral("Open"));
            fileDialog(*files);
        } else if (auto* select = qobject_cast<COpenFileDialog*>(w)) {
            dialogs.push_back(QStringLiteral("Select Patient"));
            selectPatient(*select);
        }
    }

    QTimer m_timer;
    std::vector<QPointer<QWidget>> m_seen;
};

class NewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PrepareWorkingFolder(m_work.path(), true));
        CBitmapButton::SetImageFolder(QString::fromStdString((m_work.path() / "bitmaps").string()));
        HospitalFile hospital(false);
        hospital.SetHospitalName("City Hospital");
        hospital.SetHospitalAddress("1 Main Road");
        hospital.Doctors() = {{"Dr. Rao", "Cardiologist"}};
        ASSERT_TRUE(hospital.Save());
        {
            COpenFileDialog registry;
            ASSERT_EQ(registry.AddPatient("OLD", "Mr.Earlier", 70, "M", CDateTime(8, 0, 0, 1, 1, 2024, 0)),
                      1);
        }
        m_registryBefore = Records();
        ASSERT_TRUE(theApp.InitInstance({}));
        // Below 800 x 600 the start-up's warning came first.
        m_user.boxes.clear();
        m_view = theApp.View();
    }
    void TearDown() override
    {
        theApp.ExitInstance();
        ::unsetenv(SerialRecorderPort::kDevicesVariable);
        ::unsetenv(RemovableMedia::kFoldersVariable);
    }

    static std::vector<std::string> Records()
    {
        COpenFileDialog registry;
        registry.LoadOrSaveRegistry(true);
        std::vector<std::string> names;
        for (const PatientRecord& r : registry.Registry().Records())
            names.push_back(std::to_string(r.serialNo) + " " + r.name);
        return names;
    }
    // The working folder's files other than those it started with.
    std::vector<std::string> TestFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_work.path())) {
            const std::string ext = e.path().extension().string();
            if (ext == ".hol" || ext == ".ecg" || ext == ".evg" || ext == ".pat")
                names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void ExpectIdle()
    {
        Settle();
        EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::Idle);
        EXPECT_EQ(m_view->BuiltScreen(), ScreenMode::Idle);
        EXPECT_NE(g_pIdleScreen, nullptr);
        EXPECT_FALSE(g_bPenDriveImport);
    }
    void ExpectFullDisclosure(const char* picture)
    {
        Settle();
        EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::FullDisclosure);
        EXPECT_EQ(m_view->BuiltScreen(), ScreenMode::FullDisclosure);
        EXPECT_NE(m_view->ScreenPanel(), nullptr);
        EXPECT_EQ(g_pDownloadProgress, nullptr);
        CMainFrame* frame = theApp.MainFrame();
        const QSize size = QGuiApplication::primaryScreen()->size();
        const fs::path folder = fs::path(std::getenv("HOLTER_BUILD_DIR")) / "screens";
        fs::create_directories(folder);
        frame->screen()
            ->grabWindow(frame->winId())
            .save(QString::fromStdString(
                (folder / (std::string("NewTest-") + picture + "-" + std::to_string(size.width()) + "x" +
                           std::to_string(size.height()) + ".png"))
                    .string()));
    }
    // The new test's .hol, read back.
    void ExpectHol(const std::string& base, const std::string& name, int age)
    {
        const ScreenMode kept = theApp.GetScreenMode();
        COndrimaDoc stored;
        ASSERT_TRUE(stored.OnOpenDocument((m_work.path() / (base + ".hol")).string())) << base;
        theApp.SetScreenMode(kept);
        EXPECT_EQ(stored.GetPatientName(), name);
        EXPECT_EQ(stored.GetAge(), age);
        EXPECT_EQ(stored.GetHospitalName(), "City Hospital");
        EXPECT_EQ(stored.GetDoctorName(), "Dr. Rao");
    }
    std::string NewBase() const
    {
        std::string b = FileNameOf(theApp.Document()->BuildTestFileName(""));
        return b.substr(0, b.size() - 1);
    }
    void ClickIdle(int id)
    {
        ASSERT_NE(g_pIdleScreen, nullptr);
        g_pIdleScreen->Button(id)->click();
    }

    testsupport::ScratchDir m_work;
    testsupport::CurrentDirGuard m_cd{m_work.path()};
    std::vector<std::string> m_registryBefore;
    COndrimaView* m_view = nullptr;
    User m_user;
};

TEST_F(NewTest, DownloadFromTheUnitEndsOnFullDisclosure)
{
    testsupport::RecorderUnitFixture unit;
    ASSERT_TRUE(unit.ok()) << unit.error();
    ::setenv(SerialRecorderPort::kDevicesVariable, unit.DevicePath().c_str(), 1);

    ClickIdle(kIdFileNew);

    EXPECT_EQ(m_user.dialogs, std::vector<QString>{"Patient Details"});
    EXPECT_EQ(m_user.boxes,
              (std::vector<QString>{"Ondrima3 unit found!!", "Data has been downloaded successfully. "}));
    ExpectFullDisclosure("Download");
    const std::string base = NewBase();
    EXPECT_EQ(TestFiles(), (std::vector<std::string>{base + ".ecg", base + ".hol"}));
    EXPECT_EQ(FileSize((m_work.path() / (base + ".ecg")).string()), kWholeDayEcgBytes);
    ExpectHol(base, "Mr.Jane Roe", 40);
    EXPECT_FLOAT_EQ(theApp.Document()->GetUnitVersion(), 6.05f);
    std::vector<std::string> registry = m_registryBefore;
    registry.push_back("2 Mr.Jane Roe");
    EXPECT_EQ(Records(), registry);
    EXPECT_TRUE(FileExists((m_work.path() / "Debug.dat").string()));
}

// Counts the paints of the download progress bar.
class BarPaints : public QObject {
public:
    BarPaints() { qApp->installEventFilter(this); }
    ~BarPaints() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && g_pDownloadProgress &&
            watched == g_pDownloadProgress->ProgressBar())
            ++count;
        return false;
    }
};

TEST_F(NewTest, TheTransferRunsWhileUnitFoundIsOpenAndTheBarMoves)
{
    // The unit sends as soon as it has answered, and gives up on a program
    // that does not read for five seconds: the user keeps the message open
    // until the bar is full, which it only becomes when the program reads
    // meanwhile (a minute at most). The stream is paced to last about two
    // seconds, so that the bar is seen part-filled: at the pseudo-terminal's
    // own speed it is over in half a second.
    RecorderUnitScript script;
    script.bytesPerSecond = static_cast<int>(RecorderLinkBytes::kRecordingBytes / 2);
    testsupport::RecorderUnitFixture unit(script);
    ASSERT_TRUE(unit.ok()) << unit.error();
    ::setenv(SerialRecorderPort::kDevicesVariable, unit.DevicePath().c_str(), 1);
    m_user.plainBoxUntilBarFullMs = 60000;
    BarPaints paints;

    ClickIdle(kIdFileNew);

    EXPECT_EQ(m_user.boxes,
              (std::vector<QString>{"Ondrima3 unit found!!", "Data has been downloaded successfully. "}));
    ExpectFullDisclosure("SlowAnswer");
    const std::string base = NewBase();
    EXPECT_EQ(FileSize((m_work.path() / (base + ".ecg")).string()), kWholeDayEcgBytes);
    std::vector<std::uint8_t> log;
    ASSERT_TRUE(ReadWholeFile((m_work.path() / "Debug.dat").string(), log));
    EXPECT_TRUE(std::string(log.begin(), log.end()).ends_with("No of packets = 3403, Bytes read = 1728"));
    // The bar was part-filled, and painted, while the message was open, and
    // full before it closed.
    const std::vector<int>& seen = m_user.progressUnderPlainBox;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), kBarAfterTheDay) << "the message closed on its deadline, the transfer unfinished";
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int v) { return v > 0 && v < kBarAfterTheDay; }))
        << "the bar was never part-filled while the message was open (" << seen.size() << " looks, first "
        << (seen.empty() ? -1 : seen.front()) << ")";
    EXPECT_GE(paints.count, 10) << "paints of the bar during the transfer";
}

TEST_F(NewTest, AStalledOrCancelledDownloadLeavesNothing)
{
    // The unit falls silent after 30 packets: ten empty reads later the transfer gives up.
    RecorderUnitScript script;
    script.fault = RecorderUnitScript::Fault::kStopAfterPacket;
    script.faultPacket = 30;
    testsupport::RecorderUnitFixture unit(script);
    ASSERT_TRUE(unit.ok()) << unit.error();
    ::setenv(SerialRecorderPort::kDevicesVariable, unit.DevicePath().c_str(), 1);
    ClickIdle(kIdFileNew);
    EXPECT_EQ(m_user.boxes, (std::vector<QString>{
                                "Ondrima3 unit found!!",
                                "Error in downloading data.\n\nSwitch Off unit. Push slider switch to 'USB' "
                                "and try downloading again."}));
    ExpectIdle();
    EXPECT_TRUE(TestFiles().empty());
    EXPECT_EQ(Records(), m_registryBefore);

    // Cancelled in the patient details: nothing asked of the unit, nothing saved.
    m_user.boxes.clear();
    m_user.patientDetails = [](CPatientDetails& d) { d.reject(); };
    ClickIdle(kIdFileNew);
    EXPECT_TRUE(m_user.boxes.empty());
    ExpectIdle();
    EXPECT_TRUE(TestFiles().empty());
    EXPECT_EQ(Records(), m_registryBefore);

    // A speed setting the program does not know: the unit is asked, then nothing is transferred.
    ASSERT_TRUE(StoreDownloadSpeed(2));
    m_user.patientDetails = [](CPatientDetails& d) { User::Fill(d, "Jane Roe", "40"); };
    ClickIdle(kIdFileNew);
    ASSERT_EQ(m_user.boxes.size(), 2u);
    EXPECT_EQ(m_user.boxes[0], "Ondrima3 unit found!!");
    EXPECT_TRUE(m_user.boxes[1].startsWith("Error in downloading data."));
    ExpectIdle();
    EXPECT_TRUE(TestFiles().empty());
    EXPECT_EQ(Records(), m_registryBefore);
    DeleteFileAt(kDownloadSpeedFile);
    m_user.boxes.clear();

    // No unit at all: its own message, and again nothing is left.
    ::setenv(SerialRecorderPort::kDevicesVariable, (m_work.path() / "no-such-tty").c_str(), 1);
    m_user.patientDetails = [](CPatientDetails& d) { User::Fill(d, "Jane Roe", "40"); };
    ClickIdle(kIdFileNew);
    ASSERT_EQ(m_user.boxes.size(), 1u);
    EXPECT_TRUE(m_user.boxes[0].startsWith("Ondrima-3 unit not found!!"));
    ExpectIdle();
    EXPECT_TRUE(TestFiles().empty());
    EXPECT_EQ(Records(), m_registryBefore);

    // Every attempt gave its serial number back: the next test made is number 2.
    COpenFileDialog registry;
    EXPECT_EQ(registry.GetNextSerialNo(), 2);
}

TEST_F(NewTest, DemoDownloadCopiesTheDemoRecording)
{
    // Without the demo recording the download ends quietly, undone.
    m_view->OnDemo();
    ASSERT_TRUE(m_view->IsDemo());
    ClickIdle(kIdFileNew);
    EXPECT_TRUE(m_user.boxes.empty());
    ExpectIdle();
    EXPECT_TRUE(TestFiles().empty());
    EXPECT_EQ(Records(), m_registryBefore);

    ASSERT_TRUE(WriteFileAtomic((m_work.path() / "DemoECG3.dat").string(), ShortRecording()));
    m_user.patientDetails = [](CPatientDetails& d) {
        // The demo patient is filled in already.
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("1003"))->text(), "Demo Patient");
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    ClickIdle(kIdFileNew);
    EXPECT_EQ(m_user.boxes, std::vector<QString>{"Data has been downloaded successfully. "});
    ExpectFullDisclosure("Demo");
    const std::string base = NewBase();
    EXPECT_EQ(base.substr(0, 21), "Mr.Demo Patient 1Y M ");
    EXPECT_EQ(FileSize((m_work.path() / (base + ".ecg")).string()), kShortRecordingBlocks * 8 * 3);
    EXPECT_FALSE(FileExists((m_work.path() / (base + ".evg")).string()));
    EXPECT_EQ(theApp.Document()->IsDemoRecording(), 1);
    std::vector<int> marks(TestDocumentData::kMaxEventMarks);
    EXPECT_GE(theApp.Document()->GetEventMarks(marks.data()), 1);
    EXPECT_EQ(Records().size(), m_registryBefore.size() + 1);

    // Edit > Patient Details on the open test: a new recording day renames its files and its entry.
    m_user.patientDetails = [](CPatientDetails& d) {
        auto* day = d.findChild<QLineEdit*>(QStringLiteral("1015"));
        day->setText(day->text() == "1" ? "2" : "1");
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    m_view->OnCommand(kIdPatientDetails);
    const std::string renamed = NewBase();
    EXPECT_NE(renamed, base);
    EXPECT_EQ(TestFiles(), (std::vector<std::string>{renamed + ".ecg", renamed + ".hol"}));
    {
        COpenFileDialog registry;
        registry.LoadOrSaveRegistry(true);
        EXPECT_EQ(PatientRegistry::BuildFileName(registry.Registry().Records().back(), "hol"),
                  renamed + ".hol");
    }
    EXPECT_TRUE(g_pDataManager && g_pDataManager->IsSampleFileOpen());

    // Select Patient from the idle screen: Re-Analyse opens the chosen test on full disclosure ...
    m_view->ShowIdleScreen();
    m_user.selectPatient = [](COpenFileDialog& d) {
        ASSERT_EQ(d.List()->topLevelItemCount(), 2);
        EXPECT_EQ(d.List()->topLevelItem(0)->text(0), "Mr.Demo Patient");
        d.List()->topLevelItem(0)->setSelected(true);
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    ClickIdle(CIdleScreen::kIdReAnalyseTestButton);
    Settle();
    EXPECT_EQ(theApp.GetScreenMode(), ScreenMode::FullDisclosure);
    EXPECT_TRUE(m_view->IsReanalysisEntry());
    EXPECT_EQ(NewBase(), renamed);
    // ... and Review, cancelled, comes back to a fresh idle screen.
    m_view->ShowIdleScreen();
    QPointer<CIdleScreen> before = g_pIdleScreen;
    m_user.selectPatient = [](COpenFileDialog& d) {
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    };
    ClickIdle(CIdleScreen::kIdReviewTestButton);
    ExpectIdle();
    EXPECT_NE(g_pIdleScreen, before.data());
    EXPECT_EQ(m_user.dialogs.size(), 5u);
}

class RemovableDrive : public NewTest {
protected:
    void SetUp() override
    {
        NewTest::SetUp();
        ::setenv(RemovableMedia::kFoldersVariable, m_drive.path().c_str(), 1);
        m_user.fileDialog = [this](QFileDialog& d) {
            // The drive is at the dialog's side; the user opens it and picks the pair's .pat.
            bool listed = false;
            for (const QUrl& url : d.sidebarUrls())
                listed = listed || url.toLocalFile() == QString::fromStdString(m_drive.path().string());
            EXPECT_TRUE(listed);
            d.setDirectory(QString::fromStdString(m_drive.path().string()));
            d.selectFile(QStringLiteral("Holter1.pat"));
            static_cast<QDialog&>(d).accept();
        };
        m_user.patientDetails = [](CPatientDetails& d) {
            auto* doctor = d.findChild<QComboBox*>(QStringLiteral("1027"));
            doctor->setCurrentIndex(0);
            emit doctor->activated(0);
            d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        };
    }
    std::vector<std::string> DriveFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_drive.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    testsupport::ScratchDir m_drive;
};

TEST_F(RemovableDrive, ThePairBecomesATestOnFullDisclosure)
{
    ASSERT_TRUE(WriteFileAtomic((m_drive.path() / "Holter1.evg").string(), ShortRecording()));
    ASSERT_TRUE(WriteFileAtomic((m_drive.path() / "Holter1.pat").string(),
                                PatientTransferFile("Ms.Jane Roe", 51, "F")));
    // The idle screen's File menu is the way in.
    QAction* command = FindCommand(g_pMainMenu, kIdDownloadFromPenDrive);
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();

    EXPECT_EQ(m_user.dialogs, (std::vector<QString>{"Open", "Patient Details"}));
    EXPECT_EQ(m_user.boxes, std::vector<QString>{"Data has been downloaded successfully from pendrive. "});
    ExpectFullDisclosure("PenDrive");
    const std::string base = NewBase();
    EXPECT_EQ(base, "Ms.Jane Roe 51Y F 2 02-06-2024 10-30 hrs");
    EXPECT_EQ(TestFiles(), (std::vector<std::string>{base + ".ecg", base + ".hol"}));
    EXPECT_TRUE(DriveFiles().empty());
    ExpectHol(base, "Ms.Jane Roe", 51);
    EXPECT_FALSE(g_bPenDriveImport);
}

TEST_F(RemovableDrive, CancelledInThePatientDetailsLeavesThePairAndNoCopy)
{
    ASSERT_TRUE(WriteFileAtomic((m_drive.path() / "Holter1.evg").string(), ShortRecording()));
    ASSERT_TRUE(WriteFileAtomic((m_drive.path() / "Holter1.pat").string(),
                                PatientTransferFile("Ms.Jane Roe", 51, "F")));
    // Picking the .evg picks the pair.
    m_user.fileDialog = [this](QFileDialog& d) {
        d.setDirectory(QString::fromStdString(m_drive.path().string()));
        d.selectFile(QStringLiteral("Holter1.evg"));
        static_cast<QDialog&>(d).accept();
    };
    m_user.patientDetails = [](CPatientDetails& d) {
        EXPECT_EQ(d.GetMode(), CPatientDetails::Mode::Import);
        EXPECT_TRUE(g_bPenDriveImport);
        d.reject();
    };
    ClickIdle(kIdDownloadFromPenDrive);
    EXPECT_EQ(m_user.dialogs, (std::vector<QString>{"Open", "Patient Details"}));
    EXPECT_TRUE(m_user.boxes.empty());
    ExpectIdle();
    EXPECT_TRUE(TestFiles().empty());
    EXPECT_EQ(DriveFiles(), (std::vector<std::string>{"Holter1.evg", "Holter1.pat"}));
    EXPECT_EQ(Records(), m_registryBefore);
}

TEST_F(RemovableDrive, ADamagedPatientFileImportsNothing)
{
    ASSERT_TRUE(WriteFileAtomic((m_drive.path() / "Holter1.evg").string(), ShortRecording()));
    std::vector<std::uint8_t> pat = PatientTransferFile("Ms.Jane Roe", 51, "F");
    pat.resize(pat.size() - 30);
    ASSERT_TRUE(WriteFileAtomic((m_drive.path() / "Holter1.pat").string(), pat));
    ClickIdle(kIdDownloadFromPenDrive);

    EXPECT_EQ(m_user.dialogs, std::vector<QString>{"Open"});
    ASSERT_EQ(m_user.boxes.size(), 1u);
    EXPECT_TRUE(m_user.boxes[0].startsWith("The test file is damaged or incomplete and was not opened."));
    ExpectIdle();
    EXPECT_TRUE(TestFiles().empty());
    EXPECT_EQ(DriveFiles(), (std::vector<std::string>{"Holter1.evg", "Holter1.pat"}));
    EXPECT_EQ(Records(), m_registryBefore);

    // A file of another kind is refused before anything is copied.
    m_user.boxes.clear();
    m_user.fileDialog = [this](QFileDialog& d) {
        d.setDirectory(QString::fromStdString(m_drive.path().string()));
        d.selectFile(QStringLiteral("Holter1.PAT"));
        static_cast<QDialog&>(d).accept();
    };
    ASSERT_TRUE(WriteFileAtomic((m_drive.path() / "Holter1.PAT").string(), pat));
    ClickIdle(kIdDownloadFromPenDrive);
    EXPECT_EQ(m_user.boxes, std::vector<QString>{"The files selected are not compatible, please select files "
                                                 "with extension '.evg' or '.pat'"});
    EXPECT_TRUE(TestFiles().empty());
}

} // namespace

namespace {

// A recording on the drive that cannot make a test that can be analysed (no
// block, one byte, less than one trend record) is refused, and the drive
// keeps its pair; nothing of the test stays here.
TEST_F(RemovableDrive, ARecordingTooShortToAnalyseLeavesThePairOnTheDrive)
{
    for (const int bytes : {0, 1, 74 * 25}) {
        m_user.boxes.clear();
        const std::vector<std::uint8_t> evg(static_cast<std::size_t>(bytes), 0x80);
        ASSERT_TRUE(WriteFileAtomic((m_drive.path() / "Holter1.evg").string(), evg));
        ASSERT_TRUE(WriteFileAtomic((m_drive.path() / "Holter1.pat").string(),
                                    PatientTransferFile("Ms.Jane Roe", 51, "F")));
        ClickIdle(kIdDownloadFromPenDrive);
        ASSERT_EQ(m_user.boxes.size(), 1u) << bytes;
        EXPECT_TRUE(m_user.boxes[0].startsWith("The recording on the drive cannot be analysed")) << bytes;
        ExpectIdle();
        EXPECT_TRUE(TestFiles().empty()) << bytes;
        EXPECT_EQ(DriveFiles(), (std::vector<std::string>{"Holter1.evg", "Holter1.pat"})) << bytes;
        EXPECT_EQ(fs::file_size(m_drive.path() / "Holter1.evg"), static_cast<std::uintmax_t>(bytes));
        EXPECT_EQ(Records(), m_registryBefore) << bytes;
    }
}

} // namespace

namespace {

// A recording on the drive past 24 hours (a sparse file of 40 GiB) gives a
// test of its first 24 hours, copied no further, and the drive keeps the pair;
// a FIFO in the recording's place is refused without waiting on it.
TEST_F(RemovableDrive, ARecordingPast24HoursIsCutAndTheDriveKeepsIt)
{
    const fs::path evg = m_drive.path() / "Holter1.evg";
    ASSERT_TRUE(WriteFileAtomic(evg.string(), ShortRecording()));
    fs::resize_file(evg, std::uintmax_t{40} << 30);
    ASSERT_TRUE(WriteFileAtomic((m_drive.path() / "Holter1.pat").string(),
                                PatientTransferFile("Ms.Jane Roe", 51, "F")));
    ClickIdle(kIdDownloadFromPenDrive);
    EXPECT_EQ(m_user.boxes,
              (std::vector<QString>{"Data has been downloaded successfully from pendrive. ",
                                    "The recording on the drive is longer than 24 hours: the test "
                                    "keeps its first 24 hours, and the drive keeps the whole "
                                    "recording."}));
    const std::string base = NewBase();
    EXPECT_EQ(TestFiles(), (std::vector<std::string>{base + ".ecg", base + ".hol"}));
    EXPECT_EQ(fs::file_size(m_work.path() / (base + ".ecg")), std::uintmax_t{8640000} * 3);
    EXPECT_EQ(DriveFiles(), (std::vector<std::string>{"Holter1.evg", "Holter1.pat"}));
    EXPECT_EQ(fs::file_size(evg), std::uintmax_t{40} << 30);

    m_view->ShowIdleScreen();
    m_user.boxes.clear();
    const auto before = TestFiles();
    fs::remove(evg);
    ASSERT_EQ(::mkfifo(evg.c_str(), 0600), 0);
    ClickIdle(kIdDownloadFromPenDrive);
    EXPECT_EQ(m_user.boxes,
              std::vector<QString>{"Error while downloading Data from the drive. Please try again. "});
    EXPECT_EQ(TestFiles(), before);
    EXPECT_TRUE(fs::is_fifo(evg));
}

} // namespace
