// The first screens a user sees, at the screen size the offscreen platform is
// given (800 x 480, 1024 x 768 and 1280 x 1024 in three runs): the first-run
// advice and the idle screen, written as PNGs into the build folder.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "WorkingFolder.h"
#include "app/CMainFrame.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "host/Globals.h"
#include "panels/CIdleScreen.h"
#include "patients/CInstallationDialog.h"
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

QString SizeName()
{
    const QSize s = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// Where the tests leave the pictures of the screens: screens/ in the build folder.
fs::path OutputFolder()
{
    const fs::path output = fs::path(std::getenv("HOLTER_BUILD_DIR")) / "screens";
    fs::create_directories(output);
    return output;
}

// What the advice shows, checked while it is up: every line whole, the check
// box's label whole and its own, the buttons clear of it.
void CheckAdvice(CInstallationDialog* advice)
{
    advice->grab().save(QString::fromStdString((OutputFolder() / "").string()) + "FirstRunAdvice-" +
                        SizeName() + ".png");
    const QRect inside = advice->rect();
    for (QLabel* line : advice->AdviceLines()) {
        SCOPED_TRACE(line->text().toStdString());
        const int needed = line->fontMetrics().horizontalAdvance(line->text());
        EXPECT_LE(needed, line->contentsRect().width());
        const QRect onDialog(line->mapTo(advice, QPoint(0, 0)), line->size());
        EXPECT_TRUE(inside.contains(onDialog));
    }
    QCheckBox* box = advice->DoNotShowBox();
    EXPECT_GE(box->width(), box->sizeHint().width());
    const QRect boxRect(box->mapTo(advice, QPoint(0, 0)), box->size());
    EXPECT_TRUE(inside.contains(boxRect));
    for (QPushButton* button : {advice->ConfigureButton(), advice->OkButton()}) {
        const QRect r(button->mapTo(advice, QPoint(0, 0)), button->size());
        EXPECT_FALSE(r.intersects(boxRect)) << button->text().toStdString();
        EXPECT_TRUE(inside.contains(r)) << button->text().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    // A click on the label ticks the box, and another takes the tick away.
    const QPoint onLabel(box->sizeHint().width() - 6, box->height() / 2);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, onLabel);
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, onLabel);
    EXPECT_FALSE(box->isChecked());
}

TEST(IdleScreenShot, FirstRunAdviceAndIdleScreenFitTheScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    testsupport::ScratchDir dir;
    ASSERT_TRUE(PrepareWorkingFolder(dir.path(), false));
    testsupport::CurrentDirGuard cd(dir.path());
    CBitmapButton::SetImageFolder(QString::fromStdString((dir.path() / "bitmaps").string()));

    int advices = 0;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* advice = qobject_cast<CInstallationDialog*>(modal); advice && advices == 0) {
            ++advices;
            CheckAdvice(advice);
            advice->OkButton()->click();
        } else if (modal) {
            // The small-screen warning at 800 x 480.
            static_cast<QDialog*>(modal)->done(1);
        }
    });
    watcher.start();
    ASSERT_TRUE(theApp.InitInstance({}));
    watcher.stop();
    EXPECT_EQ(advices, 1);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();

    CMainFrame* frame = theApp.MainFrame();
    // The frame takes the screen whatever manages the windows.
    ASSERT_EQ(frame->size(), screen);
    const QImage shot =
        frame->screen()->grabWindow(frame->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), frame->size());
    EXPECT_TRUE(shot.save(
        QString::fromStdString((OutputFolder() / "").string()) + "IdleScreen-" + SizeName() + ".png", "PNG"));

    // The view below the menu bar; the picture stretched over it: its sky at the top, the pane colour
    // at the bottom and the yellow trace two thirds down.
    COndrimaView* view = theApp.View();
    const QPoint origin = view->mapTo(frame, QPoint(0, 0));
    EXPECT_GT(origin.y(), 0);
    const QSize client = view->size();
    EXPECT_TRUE(Near(shot.pixelColor(origin + QPoint(2, 2)), QColor(30, 50, 90), 6));
    EXPECT_TRUE(Near(shot.pixelColor(origin + QPoint(2, client.height() - 2)), QColor(66, 95, 128), 6));
    int traceRow = origin.y() + client.height() * 400 / 600;
    int yellow = 0;
    for (int x = 0; x < client.width(); ++x)
        for (int dy = -3; dy <= 3; ++dy)
            yellow += Near(shot.pixelColor(x, traceRow + dy), QColor(255, 255, 150), 40);
    EXPECT_GT(yellow, client.width() / 2);

    // The four main buttons and the focus holder stand apart inside the view;
    // each shows its up or focus image, scaled down where the window is small.
    const QDir bitmaps(CBitmapButton::ImageFolder());
    std::vector<QRect> placed;
    for (int id : {int{kIdFileNew}, CIdleScreen::kIdReAnalyseTestButton, CIdleScreen::kIdReviewTestButton,
                   int{kIdAppExit}, CIdleScreen::kIdFocus}) {
        CBitmapButton* button = g_pIdleScreen->Button(id);
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->Caption().toStdString());
        const QRect r(button->mapTo(view, QPoint(0, 0)), button->size());
        EXPECT_TRUE(view->rect().contains(r));
        for (const QRect& other : placed)
            EXPECT_FALSE(r.intersects(other));
        placed.push_back(r);
        const QImage up(
            bitmaps.filePath(CBitmapButton::ImageFileName(button->Caption(), CBitmapButton::Face::Up)));
        const QImage focused(
            bitmaps.filePath(CBitmapButton::ImageFileName(button->Caption(), CBitmapButton::Face::Focused)));
        ASSERT_FALSE(up.isNull());
        if (button->width() == up.width()) {
            const QPoint at = button->mapTo(frame, QPoint(0, 0));
            EXPECT_TRUE(Holds(shot, up.convertToFormat(QImage::Format_RGB32), at) ||
                        Holds(shot, focused.convertToFormat(QImage::Format_RGB32), at));
        } else {
            EXPECT_LT(button->width(), up.width());
        }
    }
    // The pen-drive buttons never show.
    EXPECT_FALSE(g_pIdleScreen->Button(kIdDownloadFromPenDrive)->isVisible());
    EXPECT_FALSE(g_pIdleScreen->Button(CIdleScreen::kIdDownLoadToPenDrive)->isVisible());
    theApp.ExitInstance();
}

} // namespace
