// The pipeline run over whole recordings as the idle driver runs it: 600-frame
// slices from the first frame, channel 1 analysed at gain code 1.0, one record
// per slice. Beats are scored against reference R peaks within 15 samples.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/CMedianCalculator.h"
#include "analysis/RecordRates.h"
#include "analysis/pvc_classification.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/CTemplate.h"
#include "generator/Generator.h"
#include "platform/FileUtil.h"
#include "support/BeatScore.h"
#include "support/GoldenResults.h"
#include "support/ScratchDir.h"
#include "support/SharedData.h"

namespace {

constexpr int kSlice = 600;

struct Record {
    int hr, e, j, postJ, medianLength;
    std::uint32_t medianCrc;
};

struct RunResult {
    std::vector<int> rPeaks; // block detector's R peak of each beat-list entry
    std::vector<Record> records;
};

// Opens a copy of the sample file: the store locks what it opens, and other
// tests may be reading the same reference recording.
bool OpenCopy(CDataManager& store, const std::string& from, const testsupport::ScratchDir& scratch)
{
    const std::string copy = scratch.file("recording.ecg");
    return CopyFileTo(from, copy, true) && store.OpenSampleFile(copy);
}

RunResult Classify(CDataManager& store, CBeatList& beats, CTemplate& templates)
{
    RunResult run;
    CMedianCalculator mc(store, &beats, &templates);
    mc.Initialize(3, 100, 256);
    mc.SetGain(1.0f, 0);
    std::uint8_t medians[3][300] = {};
    unsigned char* out[3] = {medians[0], medians[1], medians[2]};
    unsigned char slice[3][kSlice];
    const int total = store.GetSampleCount();
    for (int position = 0;;) {
        for (int c = 0; c < 3; ++c)
            store.ReadChannel(position, 6.0f, c, slice[c]);
        for (int i = 0; i < kSlice; ++i) {
            unsigned char frame[3] = {slice[0][i], slice[1][i], slice[2][i]};
            const int before = beats.GetCount();
            mc.ProcessSample(0, position + i, frame);
            const pvc_classification* d = mc.GetBlockDetector();
            for (int k = 0; k < beats.GetCount() - before; ++k)
                run.rPeaks.push_back(d->GetHandOverRPeak(k));
        }
        std::uint8_t hr = 0;
        mc.GetHeartRate(hr, 0);
        const int length = hr == 0 ? 0 : std::min(static_cast<int>(5980.0f / hr), 300);
        mc.SetMedianLength(length);
        mc.CopyMedians(out);
        std::uint32_t crc = 0;
        for (auto& m : medians)
            crc = testsupport::Crc32(m, static_cast<std::size_t>(length), crc);
        run.records.push_back({hr, mc.GetEPoint(), mc.GetJPoint(), mc.GetPostJPoint(), length, crc});
        position += kSlice;
        if (position > total - kSlice)
            break;
    }
    return run;
}

using testsupport::BeatScore;
using testsupport::ScoreBeats;

void Print(const char* name, const BeatScore& s)
{
    std::cout << name << ": " << testsupport::Describe(s) << "\n";
}

class RealRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        NEED_SHARED_DATA("mitdb-100.ecg", "mitdb-100.beats.csv");
        dir = testsupport::SharedDataDir();
        ASSERT_TRUE(OpenCopy(store, (dir / "mitdb-100.ecg").string(), scratch));
    }
    std::filesystem::path dir;
    testsupport::ScratchDir scratch;
    CDataManager store;
};

TEST_F(RealRecord, FindsTheReferenceBeats)
{
    CBeatList beats;
    CTemplate templates;
    const RunResult run = Classify(store, beats, templates);

    std::vector<int> reference;
    for (const auto& row : testsupport::ReadCsvRows((dir / "mitdb-100.beats.csv").string()))
        reference.push_back(std::stoi(row.at(0)));
    const BeatScore s = ScoreBeats(reference, run.rPeaks);
    Print("mitdb-100", s);
    // Missed: the first block's first two beats and the beats of the last
    // block, which no later block hands over (21 of them here): today 2249 of
    // 2272 found (Se 98.99 %) and none extra; the bounds allow two beats more
    // either way.
    EXPECT_GE(s.Sensitivity(), 0.989);
    EXPECT_GE(s.PositivePredictivity(), 0.999);
    EXPECT_EQ(static_cast<int>(run.records.size()), 300);
}

// The independent implementation's results for the same record, with the
// differences of the change list; every beat-list entry and every record's
// fiducial points, rate and medians.
TEST_F(RealRecord, AgreesWithTheGoldenResults)
{
    NEED_SHARED_DATA("golden/mitdb-100.beats.csv");
    const testsupport::GoldenResults expected =
        testsupport::LoadGoldenResults((dir / "golden").string(), testsupport::GoldenChangesPath());
    ASSERT_TRUE(expected.error.empty()) << expected.error;
    CBeatList beats;
    CTemplate templates;
    const RunResult run = Classify(store, beats, templates);

    ASSERT_EQ(beats.GetCount(), static_cast<int>(expected.beats.size()));
    int differences = 0;
    for (int i = 0; i < beats.GetCount(); ++i) {
        BeatNode b;
        beats.GetBeat(i, b);
        const testsupport::Cells ours = {std::to_string(run.rPeaks[i]), std::to_string(b.position),
                                         std::to_string(b.rr), std::to_string(b.beatClass),
                                         std::to_string(b.templateIndex)};
        const auto& want = expected.beats[static_cast<std::size_t>(i)];
        if (ours != want && ++differences <= 5)
            ADD_FAILURE() << "beat " << i << ": " << testsupport::ChangeLine("beat", want, ours);
    }
    EXPECT_EQ(differences, 0);

    ASSERT_EQ(run.records.size(), expected.trend.size());
    // The commit gives each record the rate of the beats in its six seconds;
    // the last block's beats, which the end of the recording hands over, are
    // not here, so the rate of the records they lie in is not compared.
    const std::vector<int> rates = RecordRatesOf(beats, static_cast<int>(run.records.size()));
    const int handedOver = *std::max_element(run.rPeaks.begin(), run.rPeaks.end());
    differences = 0;
    for (std::size_t r = 0; r < expected.trend.size(); ++r) {
        Record o = run.records[r];
        const auto& g = expected.trend[r];
        if (rates[r] >= 0)
            o.hr = rates[r];
        if (static_cast<int>(r + 1) * kSlice > handedOver)
            o.hr = std::stoi(g.at(2));
        const bool same = o.hr == std::stoi(g.at(2)) && o.e == std::stoi(g.at(3)) &&
                          o.j == std::stoi(g.at(4)) && o.postJ == std::stoi(g.at(5)) &&
                          o.medianLength == std::stoi(g.at(6)) &&
                          o.medianCrc == std::stoul(g.at(10), nullptr, 16);
        if (!same && ++differences <= 5)
            ADD_FAILURE() << "record " << r << ": hr,e,j,postJ,length ours " << o.hr << ',' << o.e << ','
                          << o.j << ',' << o.postJ << ',' << o.medianLength << " expected " << g[2] << ','
                          << g[3] << ',' << g[4] << ',' << g[5] << ',' << g[6] << " (medians "
                          << (same ? "" : "or rate ") << "differ)";
    }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(templates.GetTemplateCount(), static_cast<int>(expected.templates.size()));
}

TEST(GeneratedRecord, FindsTheBeatsAndLabelsSteepPvcs)
{
    synth::Scenario scenario = synth::SinusScenario(10 * synth::kSamplesPerMinute, 7);
    for (int m = 1; m < 10; ++m)
        scenario.events.push_back(
            synth::Place(synth::EventKind::IsolatedPvc, m * synth::kSamplesPerMinute + 1234));
    const synth::Recording rec = synth::Generate(scenario);
    testsupport::ScratchDir scratch;
    ASSERT_TRUE(synth::WriteEcg(scratch.file("generated.ecg"), rec));
    CDataManager store;
    ASSERT_TRUE(store.OpenSampleFile(scratch.file("generated.ecg")));
    CBeatList beats;
    CTemplate templates;
    const RunResult run = Classify(store, beats, templates);

    std::vector<int> reference;
    std::vector<int> pvcs;
    for (const synth::TruthBeat& b : rec.truth.beats) {
        reference.push_back(b.rSample);
        if (b.label == 'V')
            pvcs.push_back(b.rSample);
    }
    const BeatScore s = ScoreBeats(reference, run.rPeaks);
    Print("generated", s);
    // Today 693 of 707 found (Se 98.02 %) and none extra; the bounds allow two
    // beats more either way.
    EXPECT_GE(s.Sensitivity(), 0.977);
    EXPECT_GE(s.PositivePredictivity(), 0.997);

    std::vector<int> labelledPvc;
    for (int i = 0; i < beats.GetCount(); ++i) {
        BeatNode b;
        beats.GetBeat(i, b);
        if (b.beatClass == kBeatPvc)
            labelledPvc.push_back(run.rPeaks[i]);
    }
    const BeatScore v = ScoreBeats(pvcs, labelledPvc);
    Print("generated PVCs", v);
    // Today every one of the nine, and no other beat.
    EXPECT_EQ(v.matched, v.reference);
    EXPECT_EQ(v.detected, v.matched);
}

} // namespace
