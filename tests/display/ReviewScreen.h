#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <QImage>
#include <QPainter>

#include "display/CDisplayManager.h"
#include "display/ScreenLayout.h"
#include "platform/FileUtil.h"
#include "platform/qt/PaneHost.h"
#include "support/BuiltInScreenLayout.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace testsupport {

// A display manager of the review screen (or another screen) on its shipped
// pane arrangement, without a message box.
struct ReviewScreen {
    FakeReporter reporter;
    ScratchDir scratch;
    std::unique_ptr<CDisplayManager> dm;

    explicit ReviewScreen(int w = 1280, int h = 1024, int mode = 9)
    {
        const std::string file = scratch.file("screen.cfg");
        const std::string text = FormatScreenLayout(BuiltInScreenLayout(mode));
        WriteFileAtomic(file, std::vector<std::uint8_t>(text.begin(), text.end()));
        dm = std::make_unique<CDisplayManager>(file, mode, nullptr, QSize(w, h));
    }
    CDisplayManager* operator->() { return dm.get(); }

    const QImage& Pane(int index) const { return dm->GetPane(index)->Image(); }
    Colour Pixel(int pane, int x, int y) const { return Colour(Pane(pane).pixel(x, y)); }

    // The main client area as the user sees it: every pane at its place.
    QImage Screenshot() const
    {
        QImage shot(dm->MainWidth(), dm->MainHeight(), QImage::Format_RGB32);
        shot.fill(Qt::black);
        QPainter p(&shot);
        for (int i = 0; i < dm->PaneCount(); ++i) {
            const CanvasRect r = dm->GetPaneWindowRect(i);
            p.drawImage(QPoint(r.left, r.top), Pane(i));
        }
        return shot;
    }
};

// Where the tests leave their pictures: output/ under the test's folder of
// the build tree.
inline void SavePicture(const QImage& image, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::current_path() / "output";
    std::filesystem::create_directories(folder);
    image.save(QString::fromStdString((folder / (name + ".png")).string()), "PNG");
}

// Pixels of one colour in a rectangle of an image.
inline int CountColour(const QImage& image, Colour colour, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = std::max(0, left); x < std::min(right, image.width()); ++x)
            n += Colour(image.pixel(x, y)) == colour;
    return n;
}

} // namespace testsupport
