#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "display/CDisplayManager.h"
#include "display/ScreenLayout.h"
#include "platform/qt/PaneHost.h"
#include "support/BuiltInScreenLayout.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

// A display manager of one screen over a main client area, built from the
// screen's shipped layout written to a scratch folder, with helpers to probe
// and save what it draws.
class EcgScreen {
public:
    explicit EcgScreen(int mode, int width = 1280, int height = 1024)
    {
        const std::string file = m_scratch.file("screen.cfg");
        std::ofstream(file) << FormatScreenLayout(BuiltInScreenLayout(mode));
        dm = std::make_unique<CDisplayManager>(file, mode, nullptr, QSize(width, height));
    }

    QImage& Image(int pane) { return dm->GetPane(pane)->Image(); }
    Colour Pixel(int pane, int x, int y) { return Colour(Image(pane).pixel(x, y)); }

    // The main client area as a user sees it: every pane at its place, but
    // those from firstHidden to lastHidden (panes on top of each other, of
    // which the screen shows one set).
    QImage Composite(int firstHidden = -1, int lastHidden = -1) const
    {
        QImage out(dm->MainWidth(), dm->MainHeight(), QImage::Format_RGB32);
        out.fill(PaneBackgroundColour);
        for (int i = 0; i < dm->PaneCount(); ++i) {
            if (i >= firstHidden && i <= lastHidden)
                continue;
            const CanvasRect r = dm->GetPaneWindowRect(i);
            const QImage& pane = dm->GetPane(i)->Image();
            for (int y = 0; y < pane.height() && r.top + y < out.height(); ++y)
                for (int x = 0; x < pane.width() && r.left + x < out.width(); ++x)
                    out.setPixel(r.left + x, r.top + y, pane.pixel(x, y));
        }
        return out;
    }

    // Saves a picture into the build folder's output/display for a person to look at.
    static void Save(const QImage& image, const std::string& name)
    {
        const char* build = std::getenv("HOLTER_BUILD_DIR");
        const std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "output" / "display";
        std::filesystem::create_directories(dir);
        image.save(QString::fromStdString((dir / (name + ".png")).string()), "PNG");
    }

    std::unique_ptr<CDisplayManager> dm;

private:
    testsupport::FakeReporter m_reporter;
    testsupport::ScratchDir m_scratch;
};

// Samples of one value, in a buffer of exactly the size asked, so a read past
// its end is caught under the address sanitizer.
inline std::vector<unsigned char> Flat(int count, unsigned char value = 128)
{
    return std::vector<unsigned char>(static_cast<std::size_t>(count), value);
}
