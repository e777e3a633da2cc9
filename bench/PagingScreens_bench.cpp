// A page turn of the paging screens through their panels, on a generated day
// at a main window of 1280 x 1024: the next page read from the sample store
// and drawn with its header, counter and clock times. Targets: a 60-minute
// full-disclosure page and a one-minute page (with its events and heart
// rate), each under 16 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <QApplication>

#include "BenchSupport.h"
#include "data/CArrhythmia.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/Globals.h"
#include "display/CDisplayManager.h"
#include "generator/Generator.h"
#include "host/Globals.h"
#include "panels/CFullDisclosureControlPanel.h"
#include "panels/COneMinuteDisclosure.h"
#include "platform/qt/PaneHost.h"
#include "support/BuiltInScreenLayout.h"

namespace {

// A day's test in a folder of its own, with the objects a paging screen reads.
class DayScreen {
public:
    explicit DayScreen(int mode) : m_folder(bench::ScratchFolder() / "paging")
    {
        std::filesystem::create_directories(m_folder);
        m_doc.m_testFolder = m_folder.string();
        m_doc.m_patientName = "Bench";
        *m_doc.GetStartTime() = CDateTime(9, 0, 0, 1, 1, 2024, 0);
        synth::WriteEcg(m_doc.BuildTestFileName("ecg"), synth::Generate(synth::DefaultDayScenario()));
        m_data.SetDocument(&m_doc);
        m_data.OpenSampleFile(m_doc.BuildTestFileName("ecg"));
        // A day of trend records and an isolated VE every five seconds.
        m_data.AllocateTrendArrays(14400);
        for (int start = 250; start < m_data.GetSampleCount(); start += 500)
            m_doc.GetArrhythmia()->InsertEvent(CArrhythmia::kIsolatedVe, start, 60);
        g_pDataManager = &m_data;
        g_pSettings = &m_settings;
        m_display = std::make_unique<CDisplayManager>(bench::WriteLayout(mode, m_folder), mode, nullptr,
                                                      QSize(1280, 1024));
        g_pDisplayManager = m_display.get();
    }
    ~DayScreen()
    {
        g_pDisplayManager = nullptr;
        g_pDataManager = nullptr;
        g_pSettings = nullptr;
        m_data.CloseSampleFile();
        std::filesystem::remove_all(m_folder);
    }
    COndrimaDoc& Doc() { return m_doc; }
    CSettings& Settings() { return m_settings; }

private:
    std::filesystem::path m_folder;
    bench::SilentReporter m_reporter;
    COndrimaDoc m_doc;
    CDataManager m_data;
    CSettings m_settings;
    std::unique_ptr<CDisplayManager> m_display;
};

template <typename Panel> void TurnPages(benchmark::State& state, Panel& panel)
{
    for (auto _ : state) {
        if (panel.GetPage() == panel.GetPageCount())
            panel.ScrollToPage(0);
        else
            panel.NextPage();
        benchmark::DoNotOptimize(g_pDisplayManager->GetPane(1)->Image().constBits());
    }
}

void BM_FullDisclosurePageTurn60Minutes(benchmark::State& state)
{
    DayScreen day(2);
    day.Settings().SetFullDisclosurePage(60, 0, 0);
    QWidget view;
    view.resize(1280, 1024);
    CFullDisclosureControlPanel panel(&view);
    panel.SetDocument(&day.Doc());
    panel.Create();
    TurnPages(state, panel);
}
BENCHMARK(BM_FullDisclosurePageTurn60Minutes)->Unit(benchmark::kMillisecond);

void BM_OneMinutePageTurn(benchmark::State& state)
{
    DayScreen day(4);
    QWidget view;
    view.resize(1280, 1024);
    COneMinuteDisclosure panel(&view);
    panel.SetMode(4);
    panel.SetDocument(&day.Doc());
    panel.Create();
    TurnPages(state, panel);
}
BENCHMARK(BM_OneMinutePageTurn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
