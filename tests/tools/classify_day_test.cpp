// A generated day with every event kind placed, classified through the
// program's own path: the beats against the truth, and the events found
// against the events placed, kind by kind.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "classify/HeadlessClassification.h"
#include "data/CArrhythmia.h"
#include "data/COndrimaDoc.h"
#include "generator/Generator.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

using synth::EventKind;

struct Found {
    int start, duration;
};

class ClassifiedDay : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new testsupport::ScratchDir;
        testsupport::CurrentDirGuard cd(s_dir->path());
        s_recording = new synth::Recording(synth::Generate(synth::DefaultDayScenario()));
        const std::string ecg = s_dir->file("day.ecg");
        ASSERT_TRUE(synth::WriteEcg(ecg, *s_recording));
        classify::Options options;
        options.sampleFile = ecg;
        options.folder = s_dir->file("test");
        s_result = new classify::Result(classify::Classify(options));
        ASSERT_TRUE(s_result->ok) << s_result->error;

        testsupport::FakeReporter reporter;
        COndrimaDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(s_result->baseName + ".hol"));
        const CArrhythmia& table = *doc.GetArrhythmia();
        s_events = new std::map<int, std::vector<Found>>;
        for (int type = 0; type < CArrhythmia::kTypes; ++type) {
            const int n = table.GetCount(type);
            std::vector<int> starts(static_cast<std::size_t>(n)), durations(static_cast<std::size_t>(n));
            table.CopyStarts(type, starts.data());
            table.CopyDurations(type, durations.data());
            for (int i = 0; i < n; ++i)
                (*s_events)[type].push_back(
                    {starts[static_cast<std::size_t>(i)], durations[static_cast<std::size_t>(i)]});
        }
    }
    static void TearDownTestSuite()
    {
        delete s_events;
        delete s_result;
        delete s_recording;
        delete s_dir;
    }

    // Whether an event of one of `types` overlaps [start, start + duration), with `slack` samples either
    // side.
    static bool FoundNear(std::initializer_list<int> types, int start, int duration, int slack = 100)
    {
        for (int type : types)
            for (const Found& f : (*s_events)[type])
                if (f.start < start + duration + slack && f.start + f.duration > start - slack)
                    return true;
        return false;
    }
    static std::vector<synth::TruthEvent> Placed(EventKind kind)
    {
        std::vector<synth::TruthEvent> out;
        for (const auto& e : s_recording->truth.events)
            if (e.kind == kind)
                out.push_back(e);
        return out;
    }

    static inline testsupport::ScratchDir* s_dir = nullptr;
    static inline synth::Recording* s_recording = nullptr;
    static inline classify::Result* s_result = nullptr;
    static inline std::map<int, std::vector<Found>>* s_events = nullptr;
};

TEST_F(ClassifiedDay, BeatsMatchTheTruth)
{
    std::vector<int> peaks;
    for (int p : s_result->rPeaks)
        if (p >= 0)
            peaks.push_back(p);
    std::sort(peaks.begin(), peaks.end());
    int matched = 0;
    for (const synth::TruthBeat& b : s_recording->truth.beats) {
        const auto it = std::lower_bound(peaks.begin(), peaks.end(), b.rSample - 15);
        matched += it != peaks.end() && *it <= b.rSample + 15;
    }
    const double sensitivity = 100.0 * matched / static_cast<double>(s_recording->truth.beats.size());
    const double predictivity = 100.0 * matched / static_cast<double>(peaks.size());
    std::printf("day: %zu true beats, %zu detected, %d matched within 150 ms: Se %.2f %%, +P %.2f %%\n",
                s_recording->truth.beats.size(), peaks.size(), matched, sensitivity, predictivity);
    EXPECT_GT(sensitivity, 99.0);
    EXPECT_GT(predictivity, 99.5);
}

TEST_F(ClassifiedDay, EventsFoundAgainstEventsPlaced)
{
    static const char* const kTypeNames[] = {"Pause",    "Bigeminy", "Trigeminy",   "Isolated VE",
                                             "VE Pair",  "VTach",    "R on T",      "SVE",
                                             "SVE Pair", "SVE Tach", "Bradycardia", "Tachycardia"};
    std::map<std::string, int> placed;
    for (const auto& e : s_recording->truth.events)
        ++placed[synth::EventKindName(e.kind)];
    std::printf("placed:");
    for (const auto& [name, n] : placed)
        std::printf(" %s %d", name.c_str(), n);
    std::printf("\nfound: ");
    for (int type = 0; type < CArrhythmia::kTypes; ++type)
        std::printf(" %s %zu", kTypeNames[type], (*s_events)[type].size());
    std::printf("\n");

    // What the rules can find from the beat list's labels and window lengths.
    for (const auto& e : Placed(EventKind::VentricularRun))
        EXPECT_TRUE(FoundNear({5}, e.startSample, e.durationSamples)) << "VTach at " << e.startSample;
    for (const auto& e : Placed(EventKind::VePair))
        EXPECT_TRUE(FoundNear({4, 5}, e.startSample, e.durationSamples)) << "VE pair at " << e.startSample;
    for (const auto& e : Placed(EventKind::Bigeminy))
        EXPECT_TRUE(FoundNear({1}, e.startSample, e.durationSamples)) << "bigeminy at " << e.startSample;
    for (const auto& e : Placed(EventKind::Trigeminy))
        EXPECT_TRUE(FoundNear({2}, e.startSample, e.durationSamples)) << "trigeminy at " << e.startSample;
    int isolatedFound = 0;
    const auto isolated = Placed(EventKind::IsolatedPvc);
    for (const auto& e : isolated)
        isolatedFound += FoundNear({3}, e.startSample, e.durationSamples);
    EXPECT_GE(isolatedFound, static_cast<int>(isolated.size()) * 9 / 10);
    for (const auto& e : Placed(EventKind::Bradycardia))
        EXPECT_TRUE(FoundNear({10}, e.startSample, e.durationSamples)) << "bradycardia at " << e.startSample;
    // A sudden rise to a fast rate is premature against the average RR the
    // SVE threshold follows, so the rules see it as an SVE tach, which keeps
    // the tachycardia rule closed while it runs.
    for (const auto& e : Placed(EventKind::Tachycardia))
        EXPECT_TRUE(FoundNear({9, 11}, e.startSample, e.durationSamples))
            << "tachycardia at " << e.startSample;
    // No event from a class the beat list never holds.
    EXPECT_TRUE((*s_events)[6].empty());
}

} // namespace
