#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "WorkingFolder.h"
#include "app/CMainFrame.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "app/Globals.h"
#include "panels/CIdleScreen.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/qt/CBitmapButton.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

bool Near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// True when `image` holds `part` exactly with its top-left corner at `at`.
bool Holds(const QImage& image, const QImage& part, QPoint at)
{
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            if (image.pixel(at.x() + x, at.y() + y) != part.pixel(x, y))
                return false;
    return true;
}

TEST(IdleScreenShot, RendersPictureAndButtonsAt1280By1024)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1280, 1024))
        << "the test runs on an offscreen screen of 1280 x 1024";
    const fs::path output = fs::current_path() / "output";
    fs::create_directories(output);
    testsupport::ScratchDir dir;
    ASSERT_TRUE(PrepareWorkingFolder(dir.path(), true));
    testsupport::CurrentDirGuard cd(dir.path());
    CBitmapButton::SetImageFolder(QString::fromStdString((dir.path() / "bitmaps").string()));

    ASSERT_TRUE(theApp.InitInstance({}));
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    CMainFrame* frame = theApp.MainFrame();
    ASSERT_EQ(frame->size(), QSize(1280, 1024));
    const QImage shot =
        frame->screen()->grabWindow(frame->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), frame->size());
    EXPECT_TRUE(shot.save(QString::fromStdString((output / "IdleScreen.png").string()), "PNG"));

    // The view below the menu bar; the picture stretched over it: its sky at the top, the pane colour
    // at the bottom and the yellow trace two thirds down.
    const QPoint origin = g_pView->mapTo(frame, QPoint(0, 0));
    EXPECT_GT(origin.y(), 0);
    const QSize client = g_pView->size();
    EXPECT_TRUE(Near(shot.pixelColor(origin + QPoint(2, 2)), QColor(30, 50, 90), 6));
    EXPECT_TRUE(Near(shot.pixelColor(origin + QPoint(2, client.height() - 2)), QColor(66, 95, 128), 6));
    int traceRow = origin.y() + client.height() * 400 / 600;
    int yellow = 0;
    for (int x = 0; x < client.width(); ++x)
        for (int dy = -3; dy <= 3; ++dy)
            yellow += Near(shot.pixelColor(x, traceRow + dy), QColor(255, 255, 150), 40);
    EXPECT_GT(yellow, client.width() / 2);

    // Each main button shows its up or focus image at its place.
    const QDir bitmaps(CBitmapButton::ImageFolder());
    for (int id : {CIdleScreen::kIdDownLoadTest, CIdleScreen::kIdReAnalyseTest, CIdleScreen::kIdReviewTest,
                   CIdleScreen::kIdAppExit}) {
        CBitmapButton* button = g_pIdleScreen->Button(id);
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->Caption().toStdString());
        const QPoint at = button->mapTo(frame, QPoint(0, 0));
        const QImage up(
            bitmaps.filePath(CBitmapButton::ImageFileName(button->Caption(), CBitmapButton::Face::Up)));
        const QImage focused(
            bitmaps.filePath(CBitmapButton::ImageFileName(button->Caption(), CBitmapButton::Face::Focused)));
        ASSERT_FALSE(up.isNull());
        EXPECT_TRUE(Holds(shot, up.convertToFormat(QImage::Format_RGB32), at) ||
                    Holds(shot, focused.convertToFormat(QImage::Format_RGB32), at));
    }
    // The pen-drive buttons never show.
    EXPECT_FALSE(g_pIdleScreen->Button(CIdleScreen::kIdDownLoadFromPenDrive)->isVisible());
    EXPECT_FALSE(g_pIdleScreen->Button(CIdleScreen::kIdDownLoadToPenDrive)->isVisible());
    theApp.ExitInstance();
}

} // namespace
