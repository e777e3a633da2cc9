#pragma once

// What the tests that drive the real main view share: a test classified once
// for the program, the start of the view on a copy of it, the program's
// message boxes answered, and pictures of the screens.
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "WorkingFolder.h"
#include "app/CMainFrame.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "classify/HeadlessClassification.h"
#include "generator/Generator.h"
#include "host/CUserMessageBox.h"
#include "platform/UserReporter.h"
#include "platform/qt/CBitmapButton.h"

// A test made by the program's own classification.
struct ClassifiedTest {
    bool ok = false;
    std::string error;
    std::filesystem::path folder;
    std::string baseName; // file name of the test's files without extension
};

// Classifies `ecg` into `into`; the outcome goes to `test`.
inline classify::Result ClassifyInto(ClassifiedTest& test, const std::string& ecg,
                                     const std::filesystem::path& into)
{
    classify::Options options;
    options.sampleFile = ecg;
    options.folder = into.string();
    const classify::Result result = classify::Classify(options);
    test.ok = result.ok;
    test.error = result.error;
    test.baseName = std::filesystem::path(result.baseName).filename().string();
    return result;
}

// The generated day written to `folder`/day.ecg and classified into `folder`/test.
inline ClassifiedTest ClassifyGeneratedDay(const std::filesystem::path& folder)
{
    ClassifiedTest d;
    d.folder = folder;
    std::filesystem::create_directories(d.folder);
    const std::string ecg = (d.folder / "day.ecg").string();
    if (!synth::WriteEcg(ecg, synth::Generate(synth::DefaultDayScenario()), &d.error))
        return d;
    ClassifyInto(d, ecg, d.folder / "test");
    return d;
}

// Removes the folder `folder` names once every test has run.
class RemoveFolderAtEnd : public ::testing::Environment {
public:
    explicit RemoveFolderAtEnd(std::function<std::filesystem::path()> folder) : m_folder(std::move(folder)) {}
    void TearDown() override
    {
        const std::filesystem::path folder = m_folder();
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

private:
    std::function<std::filesystem::path()> m_folder;
};

// The working folder of the view with its button images.
inline bool PrepareViewFolder(const std::filesystem::path& work)
{
    if (!PrepareWorkingFolder(work, true))
        return false;
    CBitmapButton::SetImageFolder(QString::fromStdString((work / "bitmaps").string()));
    return true;
}

// The files of the test `baseName` copied from `from` into `to`.
inline void CopyTestFiles(const std::filesystem::path& from, const std::string& baseName,
                          const std::filesystem::path& to)
{
    for (const char* extension : {"hol", "ecg", "trd", "bit", "tpt"})
        std::filesystem::copy_file(from / (baseName + "." + extension), to / (baseName + "." + extension));
}

// `answer` called on every turn of the event loop, modal loops too.
inline void WatchModalUi(QTimer& watcher, std::function<void()> answer)
{
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, std::move(answer));
    watcher.start();
}

// The file chooser that picks the test `hol` from the registry.
inline COndrimaView::FileChooser RegistryTestChooser(const std::string& hol)
{
    COndrimaView::FileChooser chooser;
    chooser.registryTest = [hol] { return std::optional<std::string>(hol); };
    return chooser;
}

// A message box on show not seen before: its text noted, answered from
// `answers` (OK when empty). False when there is none. Every box lies wholly
// on the screen, over a window on show.
inline bool AnswerMessageBox(QPointer<QWidget>& lastBox, std::vector<QString>& boxes,
                             std::vector<int>& answers)
{
    auto* box = qobject_cast<CUserMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == lastBox)
        return false;
    lastBox = box;
    boxes.push_back(box->Text());
    EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()))
        << box->Text().toStdString() << " leaves the screen";
    EXPECT_TRUE(box->parentWidget() && box->parentWidget()->window()->isVisible())
        << box->Text().toStdString() << " has no window under it";
    int answer = kResultOk;
    if (!answers.empty()) {
        answer = answers.front();
        answers.erase(answers.begin());
    }
    box->done(answer);
    return true;
}

// Where the pictures of the screens go, in the build folder.
inline std::filesystem::path ScreensFolder()
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOLTER_BUILD_DIR")) / "screens";
    std::filesystem::create_directories(folder);
    return folder;
}

// The screen's size as the pictures' names carry it: "1280x1024".
inline std::string ScreenSizeName()
{
    const QSize size = QGuiApplication::primaryScreen()->size();
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The events the last step posted, handled.
inline void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The main frame as the screen shows it, to screens/<name>-<size>.png.
inline void ShootMainFrame(const std::string& name)
{
    Settle();
    CMainFrame* frame = theApp.MainFrame();
    const QImage shot = frame->screen()->grabWindow(frame->winId()).toImage();
    shot.save(QString::fromStdString((ScreensFolder() / (name + "-" + ScreenSizeName() + ".png")).string()));
}
