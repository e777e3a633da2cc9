#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "CraftedReviewTest.h"
#include "data/CBeatList.h"
#include "data/CSettings.h"
#include "display/CDisplayManager.h"
#include "display/ScreenLayout.h"
#include "platform/FileUtil.h"
#include "support/BuiltInScreenLayout.h"
#include "support/qt/FakeViewHost.h"

namespace testsupport {

// A stand-in view on the review or medians screen of a crafted test: its
// panes from the shipped arrangement, the test's data objects in the
// registry, the document on the view. The screen's panel is made by the test.
class ReviewPanelHost {
public:
    ReviewPanelHost(CraftedReviewTest& test, ScreenMode screen, QSize size = QSize(1024, 768)) : m_test(test)
    {
        view.resize(size);
        view.show();
        view.screen = screen;
        view.document = &test.doc;
        const int mode = ScreenModeValue(screen);
        const std::string layout = test.dir.file("screen.cfg");
        const std::string text = FormatScreenLayout(BuiltInScreenLayout(mode));
        WriteFileAtomic(layout, std::vector<std::uint8_t>(text.begin(), text.end()));
        view.objects.settings.Reset(std::make_unique<CSettings>());
        view.objects.beatList.Reset(std::make_unique<CBeatList>());
        view.objects.dataManager.Reset(std::move(test.data));
        view.objects.displayManager.Reset(std::make_unique<CDisplayManager>(layout, mode, &view, size));
    }
    ~ReviewPanelHost()
    {
        view.objects.panel.Reset();
        view.objects.strip.Reset();
        view.objects.displayManager.Reset();
        view.objects.DestroyDataObjects();
    }

    template <typename Panel> Panel* MakePanel()
    {
        auto panel = std::make_unique<Panel>();
        Panel* raw = panel.get();
        raw->SetDocument(&m_test.doc);
        view.objects.panel.Reset(std::move(panel));
        raw->Create();
        return raw;
    }

    FakeViewHost view;

private:
    CraftedReviewTest& m_test;
};

// Acts once on the first modal dialog of type T that opens while it lives;
// the action ends the dialog.
template <typename T> class ModalDriver {
public:
    explicit ModalDriver(std::function<void(T&)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog || m_runs > 0)
                return;
            ++m_runs;
            m_act(*dialog);
        });
        m_timer.start();
    }
    int Runs() const { return m_runs; }

private:
    std::function<void(T&)> m_act;
    QTimer m_timer;
    int m_runs = 0;
};

} // namespace testsupport
