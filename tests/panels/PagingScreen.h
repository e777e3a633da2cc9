#pragma once

#include <QApplication>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/AppScreenMode.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/CTemplate.h"
#include "display/CDisplayManager.h"
#include "display/ScreenLayout.h"
#include "panels/CControlPanel.h"
#include "panels/ScreenPanels.h"
#include "platform/FileUtil.h"
#include "support/BuiltInScreenLayout.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"
#include "support/qt/FakeViewHost.h"

// A paging screen built as the view's switch builds it, over a fake view: the
// shipped layout of the screen, a test of `minutes` minutes of samples in a
// scratch folder (its .ecg, and a .trd of one record per six seconds), the
// panel and its scroll strip.
class PagingScreen {
public:
    static constexpr int kFrame = 3;

    explicit PagingScreen(int minutes = 30, int width = 1280, int height = 1024)
    {
        doc.m_testFolder = scratch.path().string();
        doc.m_patientName = "Paging Test";
        doc.m_age = 50;
        doc.m_serialNo = 7;
        *doc.GetStartTime() = CDateTime(9, 0, 0, 1, 1, 2024, 0);
        view.document = &doc;
        view.resize(width, height);
        view.show();
        WriteSamples(minutes * 6000);
        settings = view.objects.settings.Reset(std::make_unique<CSettings>());
        beats = view.objects.beatList.Reset(std::make_unique<CBeatList>());
        templates = view.objects.templates.Reset(std::make_unique<CTemplate>());
    }
    ~PagingScreen()
    {
        AppScreenMode().SetScreenMode(ScreenMode::Idle);
        view.objects.panel.Reset();
        view.objects.strip.Reset();
        view.objects.displayManager.Reset();
        QApplication::processEvents();
    }

    // One record per six seconds with the heart rates given (the rest 70);
    // an ST elevation on channel stChannel is held over the minute of records
    // that ends with record stRecord.
    void WriteTrend(const std::vector<std::uint8_t>& rates = {}, int stRecord = -1, int stChannel = 0)
    {
        const int records = SampleCount() / 600;
        CDataManager writer;
        writer.SetDocument(&doc);
        ASSERT_TRUE(writer.CreateTrendFile(doc.BuildTestFileName("trd")));
        std::array<std::uint8_t, 83> flat{};
        flat.fill(128);
        std::array<std::uint8_t, 83> raised = flat;
        raised[48] = 160;
        for (int r = 0; r < records; ++r) {
            const std::uint8_t hr =
                r < static_cast<int>(rates.size()) ? rates[static_cast<std::size_t>(r)] : 70;
            const std::uint8_t* medians[3] = {flat.data(), flat.data(), flat.data()};
            if (r > stRecord - 10 && r <= stRecord)
                medians[stChannel] = raised.data();
            writer.AppendTrendRecord(hr, 10, 40, 48, 83, medians);
        }
        writer.CloseTrendFile();
        doc.SetTrendRecordCount(records);
    }

    // The screen of `mode` with its panel and strip; the data manager opens
    // the test's files (and its trend records when there are).
    CControlPanel* Show(ScreenMode mode)
    {
        view.screen = mode;
        AppScreenMode().SetScreenMode(mode);
        view.objects.panel.Reset();
        view.objects.strip.Reset();
        view.objects.displayManager.Reset();
        if (!g_pDataManager) {
            CDataManager* data = view.objects.dataManager.Reset(std::make_unique<CDataManager>());
            data->SetDocument(&doc);
            if (doc.GetTrendRecordCount() > 0) {
                data->AllocateTrendArrays(doc.GetTrendRecordCount());
                data->ReadTrendFile(doc.BuildTestFileName("trd"));
            }
            data->OpenSampleFile(doc.BuildTestFileName("ecg"));
        }
        const int value = ScreenModeValue(mode);
        const std::string layout = scratch.file("screen-" + std::to_string(value) + ".cfg");
        std::ofstream(layout) << FormatScreenLayout(BuiltInScreenLayout(value));
        view.objects.displayManager.Reset(
            std::make_unique<CDisplayManager>(layout, value, &view, view.size()));
        CControlPanel* panel = view.objects.panel.Reset(MakeScreenPanel(mode));
        panel->SetDocument(&doc);
        panel->Create();
        if (CControlPanel* strip = view.objects.strip.Reset(MakeScrollStrip(mode))) {
            strip->Create();
            strip->SetPosition(panel->ScrollPosition(), panel->ScrollCount());
        }
        QApplication::processEvents();
        return panel;
    }

    int SampleCount() const { return m_samples; }
    std::vector<std::uint8_t> FileBytes(const char* extension) const
    {
        std::vector<std::uint8_t> bytes;
        ReadWholeFile(doc.BuildTestFileName(extension), bytes);
        return bytes;
    }

    testsupport::FakeReporter reporter;
    testsupport::ScratchDir scratch;
    COndrimaDoc doc;
    testsupport::FakeViewHost view;
    CSettings* settings = nullptr;
    CBeatList* beats = nullptr;
    CTemplate* templates = nullptr;

private:
    // Every channel at the baseline with a spike every 80 samples (75 a
    // minute), 200, 180 and 160 high on channels 1, 2 and 3.
    void WriteSamples(int samples)
    {
        m_samples = samples;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(samples) * kFrame);
        for (int i = 0; i < samples; ++i)
            for (int c = 0; c < kFrame; ++c)
                bytes[static_cast<std::size_t>(i * kFrame + c)] =
                    static_cast<std::uint8_t>(i % 80 == 40 ? 200 - 20 * c : 128);
        ASSERT_TRUE(WriteFileAtomic(doc.BuildTestFileName("ecg"), bytes));
    }

    int m_samples = 0;
};

// The texts drawn on any canvas while `draw` runs.
inline std::vector<std::string> TextsDrawn(const std::function<void()>& draw)
{
    CanvasTextLog log;
    draw();
    std::vector<std::string> texts;
    for (const CanvasTextRecord& r : log.records)
        texts.push_back(r.text);
    return texts;
}

inline bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}
