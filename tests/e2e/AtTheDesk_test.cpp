// The real program in a real X window, as the user at the desk meets it: the
// download from the simulated recorder unit streaming at a serial line's pace,
// with the user slow to close "unit found" and the progress box moving under
// and after it; the import of a pair from a removable drive through the idle
// screen's File menu; a hospital name typed with characters the files cannot
// hold. Pictures of the whole screen go to e2e/desk-<size>/<test>/ in the
// build folder.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Desk.h"
#include "WorkingFolder.h"
#include "app/CMainFrame.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "app/MainMenu.h"
#include "data/COndrimaDoc.h"
#include "data/HospitalFile.h"
#include "download/CDownLoadInProgress.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "panels/CIdleScreen.h"
#include "patients/CConfigurationPanel.h"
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
constexpr int kProgressRange = 70;
// The whole day in about a dozen seconds, so that the pictures catch it on its way.
constexpr int kUnitBytesPerSecond = 2250000;
// Longer than the unit waits for a program that does not read.
constexpr int kSlowAnswerMs = 6000;

using Bytes = std::vector<std::uint8_t>;

Bytes FileBytes(const std::string& path)
{
    Bytes bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

fs::path BuildDir()
{
    return std::getenv("HOLTER_BUILD_DIR");
}

std::string ScreenName()
{
    const QSize s = QGuiApplication::primaryScreen()->size();
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

// The whole screen, as the user sees it.
QImage RootPicture()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// One picture of the progress box on its way: the bar's value then and where
// the bar lay on the screen.
struct ProgressPicture {
    QImage screen;
    int value;
    QRect bar;
    bool underMessage;
};

// How much of the bar's width, along its middle row, is not the colour of
// its empty end.
double FilledPart(const ProgressPicture& p)
{
    const QRect bar = p.bar.intersected(p.screen.rect()).adjusted(3, 0, -3, 0);
    if (bar.width() <= 0)
        return -1;
    const int y = bar.center().y();
    const QRgb empty = p.screen.pixel(bar.right(), y);
    int filled = 0;
    for (int x = bar.left(); x <= bar.right(); ++x)
        filled += p.screen.pixel(x, y) != empty;
    return static_cast<double>(filled) / bar.width();
}

class AtTheDesk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X display (run through under-x.sh)";
        ASSERT_TRUE(PrepareWorkingFolder(m_work.path(), true));
        HospitalFile hospital(false);
        hospital.SetHospitalName("City Hospital");
        hospital.SetHospitalAddress("1 Main Road");
        hospital.Doctors() = {{"Dr. Rao", "Cardiologist"}};
        ASSERT_TRUE(hospital.Save());
        CBitmapButton::SetImageFolder(QString::fromStdString((m_work.path() / "bitmaps").string()));
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const fs::path pictures = BuildDir() / "e2e" / ("desk-" + ScreenName()) / test;
        fs::create_directories(pictures);
        for (const auto& old : fs::directory_iterator(pictures))
            fs::remove(old.path());
        m_desk = std::make_unique<Desk>(pictures);
        ASSERT_TRUE(theApp.InitInstance({}));
        ASSERT_TRUE(m_desk->WaitFor(
            [] { return theApp.View() && theApp.View()->BuiltScreen() == ScreenMode::Idle; }));
        m_desk->boxes.clear();
    }
    void TearDown() override
    {
        if (theApp.MainFrame())
            theApp.ExitInstance();
        ::unsetenv(SerialRecorderPort::kDevicesVariable);
        ::unsetenv(RemovableMedia::kFoldersVariable);
    }

    bool On(ScreenMode mode) const { return theApp.View() && theApp.View()->BuiltScreen() == mode; }
    void Shoot(const std::string& name) { m_desk->Save(RootPicture(), name); }
    // The patient's details typed in, or as the transfer file brought them
    // with the doctor chosen from the list; then OK.
    void AnswerPatientDetails(const QString& name)
    {
        m_desk->OnModal([this, name](QWidget* w) {
            auto* dialog = qobject_cast<CPatientDetails*>(w);
            if (!dialog)
                return false;
            if (name.isEmpty()) {
                m_desk->Click(dialog->findChild<QComboBox*>(QStringLiteral("1027")));
                m_desk->Key(QStringLiteral("Down"));
                m_desk->Key(QStringLiteral("Return"));
            } else {
                m_desk->Click(dialog->findChild<QLineEdit*>(QStringLiteral("1003")));
                m_desk->Type(name);
                m_desk->Click(dialog->findChild<QLineEdit*>(QStringLiteral("1011")));
                m_desk->Key(QStringLiteral("ctrl+a"));
                m_desk->Type(QStringLiteral("40"));
            }
            Shoot("PatientDetails");
            m_desk->Click(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
            return true;
        });
    }

    testsupport::ScratchDir m_work;
    testsupport::CurrentDirGuard m_cd{m_work.path()};
    std::unique_ptr<Desk> m_desk;
};

TEST_F(AtTheDesk, TheProgressBoxMovesWhileUnitFoundWaitsAndAfter)
{
    RecorderUnitScript script;
    script.bytesPerSecond = kUnitBytesPerSecond;
    testsupport::RecorderUnitFixture unit(script);
    ASSERT_TRUE(unit.ok()) << unit.error();
    ::setenv(SerialRecorderPort::kDevicesVariable, unit.DevicePath().c_str(), 1);

    AnswerPatientDetails(QStringLiteral("Jane Roe"));
    // The user reads "unit found" for six seconds before pressing OK.
    m_desk->OnModal([this](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return false;
        m_desk->boxes.push_back(box->text());
        QTimer::singleShot(kSlowAnswerMs, box, [this, box] { m_desk->Click(box->defaultButton()); });
        return true;
    });
    // Pictures of the screen while the bar is part-filled: under the message and after it.
    std::vector<ProgressPicture> pictures;
    QTimer watch;
    watch.setInterval(1500);
    int under = 0, after = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CDownLoadInProgress* box = g_pDownloadProgress;
        if (!box || !box->isVisible())
            return;
        QProgressBar* bar = box->ProgressBar();
        const int value = bar->value();
        const bool underMessage = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
        if (value <= 0 || value >= kProgressRange - 2 || (underMessage ? under : after) >= 3)
            return;
        ++(underMessage ? under : after);
        pictures.push_back(
            {RootPicture(), value, QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()), underMessage});
        m_desk->Save(pictures.back().screen, underMessage ? "ProgressUnderUnitFound" : "Progress");
    });
    watch.start();

    m_desk->Click(g_pIdleScreen->Button(kIdFileNew));
    ASSERT_TRUE(m_desk->WaitFor([&] { return On(ScreenMode::FullDisclosure); }, 180));
    watch.stop();
    m_desk->ClearHandlers();
    Shoot("FullDisclosure");

    EXPECT_EQ(m_desk->boxes,
              (std::vector<QString>{"Ondrima3 unit found!!", "Data has been downloaded successfully. "}));
    EXPECT_TRUE(m_desk->unexpected.empty());
    const std::string b = FileNameOf(theApp.Document()->BuildTestFileName(""));
    EXPECT_EQ(FileSize((m_work.path() / (b + "ecg")).string()), kWholeDayEcgBytes);
    // The bar moved while the message was up, and went on after it: each
    // picture taken then shows it filled about as far as its value.
    for (const ProgressPicture& p : pictures) {
        if (p.underMessage)
            continue;
        const double expected = static_cast<double>(p.value) / kProgressRange;
        EXPECT_NEAR(FilledPart(p), expected, 0.1) << "value " << p.value;
    }
    EXPECT_GE(under, 2);
    EXPECT_GE(after, 2);
    ASSERT_FALSE(pictures.empty());
    EXPECT_LT(pictures.front().value, pictures.back().value);
}

TEST_F(AtTheDesk, ThePenDriveImportFromTheIdleScreensFileMenu)
{
    testsupport::ScratchDir drive;
    const fs::path pat = drive.path() / "Holter1.pat";
    ASSERT_TRUE(WriteFileAtomic((drive.path() / "Holter1.evg").string(), testsupport::ShortRecording()));
    ASSERT_TRUE(WriteFileAtomic(pat.string(), testsupport::PatientTransferFile("Ms.Jane Roe", 51, "F")));
    ::setenv(RemovableMedia::kFoldersVariable, drive.path().c_str(), 1);

    const QAction* command = FindCommand(theApp.MainFrame()->menuBar(), kIdDownloadFromPenDrive);
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isEnabled());
    const QString item = command->text();
    bool chosen = false;
    m_desk->OnModal([&](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        if (!files)
            return false;
        chosen = true;
        Shoot("PenDriveOpen");
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        m_desk->Click(name);
        m_desk->Key(QStringLiteral("ctrl+a"));
        m_desk->Type(QString::fromStdString(pat.string()));
        m_desk->Key(QStringLiteral("Return"));
        return true;
    });
    AnswerPatientDetails({});
    QMenuBar* bar = theApp.MainFrame()->menuBar();
    for (QAction* menu : bar->actions())
        if (menu->text() == QStringLiteral("&File")) {
            m_desk->PickFromMenu(item);
            m_desk->Click(bar, bar->actionGeometry(menu).center());
        }
    ASSERT_TRUE(m_desk->WaitFor([&] { return On(ScreenMode::FullDisclosure); }, 60));
    m_desk->ClearHandlers();
    Shoot("PenDriveFullDisclosure");

    EXPECT_TRUE(chosen);
    EXPECT_EQ(m_desk->menus, std::vector<QString>{item});
    EXPECT_EQ(m_desk->boxes, std::vector<QString>{"Data has been downloaded successfully from pendrive. "});
    EXPECT_EQ(theApp.Document()->GetPatientName(), "Ms.Jane Roe");
    EXPECT_TRUE(fs::is_empty(drive.path())) << "the pair moved off the drive";
}

TEST_F(AtTheDesk, AHospitalNameTheFilesCannotHoldIsRefusedAtItsField)
{
    const Bytes before = FileBytes("Hospital.dat");
    QString refusal;
    m_desk->OnModal([&](QWidget* w) {
        auto* box = qobject_cast<CUserMessageBox*>(w);
        if (!box || !box->Text().contains(QStringLiteral("cannot store")))
            return false;
        refusal = box->Text();
        Shoot("CharactersRefused");
        m_desk->Click(box->Button(CUserMessageBox::kIdOk));
        return true;
    });
    bool stayed = false, closed = false;
    m_desk->OnModal([&](QWidget* w) {
        auto* sheet = qobject_cast<CConfigurationPanel*>(w);
        if (!sheet)
            return false;
        auto* name = sheet->HospitalPage().findChild<QLineEdit*>(QStringLiteral("1000"));
        m_desk->Click(name);
        m_desk->Key(QStringLiteral("ctrl+a"));
        // Pasted: the server's keyboard has no keys for these letters.
        QGuiApplication::clipboard()->setText(QStringLiteral("Ville 中文"));
        m_desk->Key(QStringLiteral("ctrl+v"));
        m_desk->Click(sheet->OkButton());
        stayed = sheet->isVisible() && name->text() == QStringLiteral("Ville 中文");
        m_desk->Key(QStringLiteral("ctrl+a"));
        QGuiApplication::clipboard()->setText(QStringLiteral("Ville é"));
        m_desk->Key(QStringLiteral("ctrl+v"));
        Shoot("CharactersMended");
        m_desk->Click(sheet->OkButton());
        closed = !sheet->isVisible();
        if (!closed)
            sheet->reject();
        return true;
    });
    QMenuBar* bar = theApp.MainFrame()->menuBar();
    for (QAction* command : bar->actions())
        if (command->text() == QStringLiteral("&Configure"))
            m_desk->Click(bar, bar->actionGeometry(command).center());
    ASSERT_TRUE(m_desk->WaitFor([] { return !QApplication::activeModalWidget(); }, 30));
    m_desk->ClearHandlers();

    EXPECT_TRUE(stayed) << "the sheet stays open on what was typed";
    EXPECT_TRUE(closed);
    EXPECT_EQ(refusal.toStdString(),
              "The hospital name contains characters the program cannot store: 中 (U+4E2D), 文 (U+6587). "
              "Please use Western European letters.");
    EXPECT_TRUE(m_desk->boxes.empty());
    const Bytes after = FileBytes("Hospital.dat");
    EXPECT_NE(after, before);
    const Bytes kept = {7, 'V', 'i', 'l', 'l', 'e', ' ', 0xE9}; // its length, then the name in Windows-1252
    EXPECT_NE(std::search(after.begin(), after.end(), kept.begin(), kept.end()), after.end());
}

} // namespace
