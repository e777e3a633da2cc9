// The view's recorder operations end to end: the serial port on a pseudo-
// terminal with the simulated unit, the plain box and the progress box.
#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/COndrimaView.h"
#include "data/COndrimaDoc.h"
#include "download/CDownLoadInProgress.h"
#include "host/Globals.h"
#include "platform/FileUtil.h"
#include "platform/SerialRecorderPort.h"
#include "support/RecorderUnitFixture.h"
#include "support/ScratchDir.h"

namespace {

// Closes every message box that comes up, counting them.
struct BoxCloser {
    BoxCloser()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text());
                box->accept();
            }
        });
        timer.start();
    }
    QTimer timer;
    QStringList texts;
};

TEST(COndrimaViewDownload, ConnectsStoresTheVersionAndStepsTheProgressBox)
{
    testsupport::ScratchDir scratch;
    testsupport::CurrentDirGuard guard(scratch.path());
    RecorderUnitScript script;
    script.versionMinor = 123;
    testsupport::RecorderUnitFixture unit(script);
    ASSERT_TRUE(unit.ok()) << unit.error();
    ::setenv(SerialRecorderPort::kDevicesVariable, unit.DevicePath().c_str(), 1);

    // The document outlives the view that shows it, as the application's does.
    COndrimaDoc document;
    COndrimaView view;
    view.SetDocument(&document);
    BoxCloser closer;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(view.ConnectUnit()) << round;
        EXPECT_FLOAT_EQ(document.GetUnitVersion(), 6.123f);
        // Made by the download and handed to the view's owner of the registry.
        view.Objects().downloadProgress.Reset(std::make_unique<CDownLoadInProgress>());
        g_pDownloadProgress->CreateModeless();
        g_pDownloadProgress->SetProgressRange(70);
        view.DownloadProgressCount() = 0;
        EXPECT_TRUE(view.DownloadPackets(scratch.file("t.evg"))) << round;
        EXPECT_EQ(g_pDownloadProgress->ProgressBar()->value(), 68);
        EXPECT_EQ(FileSize(scratch.file("t.evg")), 27000000);
        view.DestroyAllPanels();
        EXPECT_EQ(g_pDownloadProgress, nullptr);
    }
    // Connected, then let go without a transfer: the unit is free for the next search.
    ASSERT_TRUE(view.ConnectUnit());
    view.CloseUnit();
    SerialRecorderPort probe;
    std::uint32_t count = 0;
    std::vector<RecorderDeviceInfo> list;
    probe.CreateDeviceInfoList(&count);
    probe.GetDeviceInfoList(&list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].flags, 0u);
    ASSERT_EQ(closer.texts.size(), 3);
    EXPECT_EQ(closer.texts[0], "Ondrima3 unit found!!");
    ::unsetenv(SerialRecorderPort::kDevicesVariable);
}

} // namespace
