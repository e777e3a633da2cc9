// The real program binary on a real X display, ending each way a run can
// end: a test named on the command line (as a file manager names it) that
// does not open is told and the program ends with 1; a second program on a
// working folder in use is told and ends with 1; the window manager's close
// on the idle screen ends the run with 0. No way out may crash. Pictures of
// the screen with each message go to e2e/ends-<size>/ in the build folder.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "WorkingFolder.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "platform/FileLock.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

QString Xdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    xdotool.waitForFinished(10000);
    return QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
}

// The program's windows on the screen (a search ends early when a window goes
// while it looks: it is then simply asked again).
std::vector<qulonglong> WindowsOf(qint64 pid)
{
    std::vector<qulonglong> windows;
    const QString found = Xdotool({"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "."});
    for (const QString& line : found.split('\n', Qt::SkipEmptyParts))
        windows.push_back(line.toULongLong());
    return windows;
}

QRect GeometryOf(qulonglong window)
{
    const QString shell = Xdotool({"getwindowgeometry", "--shell", QString::number(window)});
    auto value = [&](const char* key) {
        return shell.section(QString::fromLatin1(key) + '=', 1).section('\n', 0, 0).toInt();
    };
    return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
}

class TheRunEnds : public ::testing::Test {
protected:
    struct Ending {
        bool ended = false;
        QProcess::ExitStatus status = QProcess::CrashExit;
        int code = -1;
        std::vector<std::string> told; // the titles of the messages answered
    };

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X display (run through under-x.sh)";
        ASSERT_TRUE(PrepareWorkingFolder(m_work.path(), true));
        const QSize s = QGuiApplication::primaryScreen()->size();
        m_screen = QGuiApplication::primaryScreen()->geometry();
        m_pictures = fs::path(std::getenv("HOLTER_BUILD_DIR")) / "e2e" /
                     ("ends-" + std::to_string(s.width()) + "x" + std::to_string(s.height()));
        fs::create_directories(m_pictures);
    }

    // The program started in the working folder, as the desktop starts it.
    std::unique_ptr<QProcess> Start(const QStringList& arguments)
    {
        auto program = std::make_unique<QProcess>();
        program->setWorkingDirectory(QString::fromStdString(m_work.path().string()));
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program->start(QStringLiteral(HOLTER_PROGRAM), arguments);
        EXPECT_TRUE(program->waitForStarted());
        return program;
    }

    // A window of the program smaller than the screen is a message: each is
    // pictured, then answered with Return, until the program ends or, with
    // `untilMainWindow`, its main window alone is on the screen.
    Ending AnswerUntilTheEnd(QProcess& program, const std::string& name, bool untilMainWindow = false)
    {
        Ending ending;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int pictures = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (program.waitForFinished(200)) {
                ending.ended = true;
                ending.status = program.exitStatus();
                ending.code = program.exitCode();
                return ending;
            }
            bool mainWindow = false;
            bool answered = false;
            for (const qulonglong window : WindowsOf(program.processId())) {
                const QRect at = GeometryOf(window);
                if (at.width() >= m_screen.width() * 9 / 10) {
                    mainWindow = true;
                    continue;
                }
                // Placed and painted before it is pictured.
                QThread::msleep(400);
                const std::string picture = name + "-" + std::to_string(++pictures) + ".png";
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    QString::fromStdString((m_pictures / picture).string()));
                EXPECT_TRUE(m_screen.contains(at)) << name << ": a message leaves the screen";
                ending.told.push_back(Xdotool({"getwindowname", QString::number(window)}).toStdString());
                Xdotool({"windowactivate", "--sync", QString::number(window)});
                Xdotool({"key", "Return"});
                answered = true;
                break;
            }
            if (untilMainWindow && mainWindow && !answered)
                return ending;
        }
        return ending;
    }

    // A test of the working folder with its recording, on the command line by its path.
    std::string WholeTest() const
    {
        COndrimaDoc doc;
        doc.m_patientName = "Mr. John Smith";
        doc.m_age = 45;
        doc.m_sex = "M";
        doc.m_serialNo = 12;
        *doc.GetStartTime() = CDateTime(9, 5, 0, 5, 3, 2024, 0);
        doc.m_testFolder = m_work.path().string();
        EXPECT_TRUE(doc.SaveHolFile());
        std::ofstream(doc.BuildTestFileName("ecg"), std::ios::binary) << std::string(6000 * 3, '\x80');
        return doc.BuildTestFileName("hol");
    }

    testsupport::ScratchDir m_work;
    QRect m_screen;
    fs::path m_pictures;
};

// Missing (by a short or a very long path), cut short, or open in another
// program: the test's message, wholly on the screen, then the program ends
// with 1, cleanly.
TEST_F(TheRunEnds, ATestOnTheCommandLineThatDoesNotOpenIsToldAndTheProgramEndsCleanly)
{
    const std::string whole = WholeTest();
    const std::string cut = (m_work.path() / "Cut short.hol").string();
    {
        std::ifstream in(whole, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // A path of about 4,090 characters, named whole in the message.
    std::string longPath = m_work.path().string();
    while (longPath.size() < 4070)
        longPath += "/" + std::string(60, 'd');
    longPath += "/Gone.hol";
    FileLock other;
    const struct {
        const char* what;
        std::string path;
        bool held; // its recording held by another program (this one)
    } cases[] = {
        {"missing", (m_work.path() / "Gone.hol").string(), false},
        {"missing-long-path", longPath, false},
        {"cut-short", cut, false},
        {"open-elsewhere", whole, true},
    };
    for (const auto& c : cases) {
        if (c.held) {
            ASSERT_EQ(other.Hold(fs::path(whole).replace_extension(".ecg").string()), FileLock::State::kHeld);
        }
        const std::unique_ptr<QProcess> program = Start({QString::fromStdString(c.path)});
        const Ending ending = AnswerUntilTheEnd(*program, c.what);
        other.Release();
        ASSERT_TRUE(ending.ended) << c.what << ": still running";
        EXPECT_EQ(ending.status, QProcess::NormalExit) << c.what << ": it crashed";
        EXPECT_EQ(ending.code, 1) << c.what;
        // The small screen's advice first, then the test's own message.
        EXPECT_GE(ending.told.size(), 1u) << c.what;
        EXPECT_LE(ending.told.size(), 2u) << c.what;
    }
}

// A second program on the working folder is told and ends with 1; the first
// one, closed through the window manager on its idle screen, ends with 0.
TEST_F(TheRunEnds, ASecondProgramAndTheWindowManagersCloseEndCleanly)
{
    const std::unique_ptr<QProcess> first = Start({});
    const Ending started = AnswerUntilTheEnd(*first, "first", true);
    ASSERT_FALSE(started.ended) << "the first program ended";

    const std::unique_ptr<QProcess> second = Start({});
    const Ending told = AnswerUntilTheEnd(*second, "second");
    ASSERT_TRUE(told.ended);
    EXPECT_EQ(told.status, QProcess::NormalExit);
    EXPECT_EQ(told.code, 1);
    EXPECT_EQ(told.told.size(), 1u);

    std::vector<qulonglong> windows = WindowsOf(first->processId());
    ASSERT_FALSE(windows.empty());
    Xdotool({"windowactivate", "--sync", QString::number(windows.front())});
    Xdotool({"key", "alt+F4"});
    ASSERT_TRUE(first->waitForFinished(30000)) << "the close did not end the run";
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
}

} // namespace
