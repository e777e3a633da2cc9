// A generated day with every event kind placed, classified through the
// program's own path: the beats against the truth, the events found against
// the events placed, kind by kind, and the figures the saved test holds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/CArrhythmiaAnalyzer.h"
#include "analysis/StExclusion.h"
#include "analysis/pvc_classification.h"
#include "classify/HeadlessClassification.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CTrendQueries.h"
#include "generator/Generator.h"
#include "support/BeatScore.h"
#include "support/EventRows.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"
#include "support/SharedData.h"

namespace {

using synth::EventKind;

struct Found {
    int start, duration;
    bool operator==(const Found&) const = default;
};

std::map<int, std::vector<Found>> EventsOf(const CArrhythmia& table)
{
    std::map<int, std::vector<Found>> events;
    for (const testsupport::EventRow& e : testsupport::EventRowsOf(table))
        events[e.type].push_back({e.start, e.duration});
    return events;
}

// The events of a saved test, and those the rules give over its beat file
// read back, which keeps no R peaks: the windows place them.
void ExpectTheBeatFileGivesTheSameEvents(const std::string& baseName)
{
    testsupport::FakeReporter reporter;
    COndrimaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(baseName + ".hol"));
    CBeatList beats;
    ASSERT_TRUE(beats.ReadBeatFile(baseName + ".bit"));
    CDataManager data;
    ASSERT_TRUE(data.OpenSampleFile(baseName + ".ecg"));
    CArrhythmia again;
    CArrhythmiaAnalyzer analyzer(doc.GetAnalysisChannel(), 20, 2.0f);
    analyzer.AnalyzeBeats(
        beats, again,
        [&data](int first, int channel, std::span<std::uint8_t> out) {
            data.ReadSamples(first, channel, out);
        },
        nullptr);
    const auto saved = EventsOf(*doc.GetArrhythmia()), readBack = EventsOf(again);
    for (int type = 0; type < CArrhythmia::kTypes; ++type) {
        const auto a = saved.find(type), b = readBack.find(type);
        EXPECT_EQ(a == saved.end() ? 0u : a->second.size(), b == readBack.end() ? 0u : b->second.size())
            << "type " << type;
        if (a != saved.end() && b != readBack.end()) {
            EXPECT_TRUE(a->second == b->second) << "type " << type;
        }
    }
}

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
        s_events = new std::map<int, std::vector<Found>>(EventsOf(*doc.GetArrhythmia()));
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

    // The detector's R peaks of the beats, in order.
    static std::vector<int> DetectedPeaks()
    {
        std::vector<int> peaks;
        for (int p : s_result->rPeaks)
            if (p >= 0)
                peaks.push_back(p);
        std::sort(peaks.begin(), peaks.end());
        return peaks;
    }

    static inline testsupport::ScratchDir* s_dir = nullptr;
    static inline synth::Recording* s_recording = nullptr;
    static inline classify::Result* s_result = nullptr;
    static inline std::map<int, std::vector<Found>>* s_events = nullptr;
};

// Today Se 99.95 % and +P 99.96 % (103663 of 103719 within 150 ms, 103705
// detected); the bounds allow about fifty beats more either way.
TEST_F(ClassifiedDay, BeatsMatchTheTruthAsWellAsToday)
{
    const std::vector<int> peaks = DetectedPeaks();
    int matched = 0;
    for (const synth::TruthBeat& b : s_recording->truth.beats) {
        const auto it = std::lower_bound(peaks.begin(), peaks.end(), b.rSample - 15);
        matched += it != peaks.end() && *it <= b.rSample + 15;
    }
    const double sensitivity = 100.0 * matched / static_cast<double>(s_recording->truth.beats.size());
    const double predictivity = 100.0 * matched / static_cast<double>(peaks.size());
    std::printf("day: %zu true beats, %zu detected, %d matched within 150 ms: Se %.2f %%, +P %.2f %%\n",
                s_recording->truth.beats.size(), peaks.size(), matched, sensitivity, predictivity);
    EXPECT_GT(sensitivity, 99.9);
    EXPECT_GT(predictivity, 99.9);
}

// The placed PVCs are labelled PVC, and no other beat is: the shape of a
// beat makes PVCs only of beats unlike the normal ones.
TEST_F(ClassifiedDay, PvcsLabelledAgainstPvcsPlaced)
{
    CBeatList beats;
    ASSERT_TRUE(beats.ReadBeatFile(s_result->baseName + ".bit", nullptr));
    std::vector<int> placed, labelled;
    for (const synth::TruthBeat& b : s_recording->truth.beats)
        if (b.label == 'V')
            placed.push_back(b.rSample);
    for (int i = 0; i < beats.GetCount(); ++i) {
        BeatNode b;
        beats.GetBeat(i, b);
        if (b.beatClass == kBeatPvc && s_result->rPeaks[static_cast<std::size_t>(i)] >= 0)
            labelled.push_back(s_result->rPeaks[static_cast<std::size_t>(i)]);
    }
    const testsupport::BeatScore s = testsupport::ScoreBeats(placed, labelled);
    std::printf("day PVCs: %s\n", testsupport::Describe(s).c_str());
    EXPECT_EQ(s.matched, s.reference);
    // The bound once allowed three sinus beats at 13:30 that the detector's
    // interval tests took for PVCs: today no beat is labelled PVC that is none.
    EXPECT_EQ(s.detected, s.matched) << "beats labelled PVC that are none";
}

// The detector works in blocks of 1,000 samples: a beat next to a block's
// edge is found as often as any other, and none twice.
TEST_F(ClassifiedDay, BlockEdgesLoseNoBeatAndDoubleNone)
{
    const std::vector<int> peaks = DetectedPeaks();
    for (std::size_t i = 1; i < peaks.size(); ++i)
        EXPECT_GE(peaks[i] - peaks[i - 1], 20) << "two beats closer than 200 ms at " << peaks[i - 1];
    int atEdge = 0, missedAtEdge = 0, elsewhere = 0, missedElsewhere = 0;
    for (const synth::TruthBeat& b : s_recording->truth.beats) {
        const auto it = std::lower_bound(peaks.begin(), peaks.end(), b.rSample - 15);
        const bool found = it != peaks.end() && *it <= b.rSample + 15;
        const int fromEdge = std::min(b.rSample % 1000, 1000 - b.rSample % 1000);
        (fromEdge <= 10 ? atEdge : elsewhere) += 1;
        (fromEdge <= 10 ? missedAtEdge : missedElsewhere) += !found;
    }
    std::printf("beats within 10 samples of a block edge: %d of %d missed; elsewhere %d of %d\n",
                missedAtEdge, atEdge, missedElsewhere, elsewhere);
    EXPECT_LE(missedAtEdge * static_cast<double>(elsewhere), 3.0 * missedElsewhere * atEdge + elsewhere);
}

TEST_F(ClassifiedDay, EventsFoundAgainstEventsPlaced)
{
    static const char* const kTypeNames[] = {"Pause",    "Bigeminy", "Trigeminy",   "Isolated VE",
                                             "VE Pair",  "VTach",    "R on T",      "SVE",
                                             "SVE Pair", "SVE Tach", "Bradycardia", "Tachycardia"};
    std::map<std::string, int> placedOfKind;
    for (const auto& e : s_recording->truth.events)
        ++placedOfKind[synth::EventKindName(e.kind)];
    std::printf("placed:");
    for (const auto& [name, n] : placedOfKind)
        std::printf(" %s %d", name.c_str(), n);
    std::printf("\nfound: ");
    for (int type = 0; type < CArrhythmia::kTypes; ++type)
        std::printf(" %s %zu", kTypeNames[type], (*s_events)[type].size());
    std::printf("\n");

    // What the rules can find from the beat list's labels and window lengths.
    for (const auto& e : Placed(EventKind::VentricularRun))
        EXPECT_TRUE(FoundNear({5}, e.startSample, e.durationSamples)) << "VTach at " << e.startSample;
    for (const auto& e : Placed(EventKind::VePair)) {
        EXPECT_TRUE(FoundNear({4}, e.startSample, e.durationSamples)) << "VE pair at " << e.startSample;
        EXPECT_FALSE(FoundNear({5}, e.startSample, e.durationSamples))
            << "VE pair as VTach at " << e.startSample;
    }
    for (const auto& e : Placed(EventKind::Bigeminy))
        EXPECT_TRUE(FoundNear({1}, e.startSample, e.durationSamples)) << "bigeminy at " << e.startSample;
    for (const auto& e : Placed(EventKind::Trigeminy))
        EXPECT_TRUE(FoundNear({2}, e.startSample, e.durationSamples)) << "trigeminy at " << e.startSample;
    int isolatedFound = 0;
    const auto isolated = Placed(EventKind::IsolatedPvc);
    for (const auto& e : isolated)
        isolatedFound += FoundNear({3}, e.startSample, e.durationSamples);
    std::printf("isolated VEs placed %zu, found %d\n", isolated.size(), isolatedFound);
    // Today all 24 are found; one may be missed.
    EXPECT_GE(isolatedFound, static_cast<int>(isolated.size()) - 1);
    for (const auto& e : Placed(EventKind::Bradycardia))
        EXPECT_TRUE(FoundNear({10}, e.startSample, e.durationSamples)) << "bradycardia at " << e.startSample;
    // A sinus acceleration is no SVE tach: the threshold follows the rate.
    for (const auto& e : Placed(EventKind::Tachycardia)) {
        int found = 0;
        for (const Found& f : (*s_events)[11])
            found += f.start < e.startSample + e.durationSamples && f.start + f.duration > e.startSample;
        EXPECT_EQ(found, 1) << "tachycardia at " << e.startSample;
    }
    // Every SVE lies on a placed supraventricular beat: its start is the
    // onset of the beat's window, a third of an interval before its R peak.
    for (const Found& f : (*s_events)[7]) {
        bool onS = false;
        for (const synth::TruthBeat& b : s_recording->truth.beats)
            onS = onS || (b.label == 'S' && std::abs(b.rSample - f.start) <= 50);
        EXPECT_TRUE(onS) << "SVE on no placed S beat at " << f.start;
    }
    for (const auto& e : Placed(EventKind::SveRun))
        EXPECT_TRUE(FoundNear({9}, e.startSample, e.durationSamples)) << "SVE run at " << e.startSample;
    for (const Found& f : (*s_events)[9]) {
        bool placed = false;
        for (const auto& e : Placed(EventKind::SveRun))
            placed = placed ||
                     (f.start < e.startSample + e.durationSamples && f.start + f.duration > e.startSample);
        EXPECT_TRUE(placed) << "SVE tach holding no SVE beat at " << f.start;
    }
    // The pauses over the 2.0 s threshold, with their lengths; the shorter one is none.
    for (const auto& e : Placed(EventKind::Pause)) {
        const bool over = e.durationSamples > 200;
        EXPECT_EQ(FoundNear({0}, e.startSample, e.durationSamples), over) << "pause at " << e.startSample;
        for (const Found& f : (*s_events)[0]) {
            if (over && std::abs(f.start - e.startSample) < 100) {
                EXPECT_NEAR(f.duration, e.durationSamples, 10) << "pause at " << e.startSample;
            }
        }
    }
    // Every R on T lies on a placed one, and each placed one is found: the
    // detector sees its PVC apart from the sinus beat before it.
    const std::vector<int> peaks = DetectedPeaks();
    const auto peakNear = [&peaks](int sample) {
        const auto it = std::lower_bound(peaks.begin(), peaks.end(), sample - 5);
        return it != peaks.end() && *it <= sample + 5 ? *it : -1;
    };
    for (const Found& f : (*s_events)[6]) {
        bool placed = false;
        for (const auto& e : Placed(EventKind::ROnT))
            placed = placed || std::abs(e.startSample - f.start) <= 50;
        EXPECT_TRUE(placed) << "R on T at " << f.start;
    }
    const auto& truth = s_recording->truth.beats;
    for (const auto& e : Placed(EventKind::ROnT)) {
        EXPECT_TRUE(FoundNear({6}, e.startSample, e.durationSamples, 0)) << "R on T at " << e.startSample;
        const auto pvc = std::find_if(truth.begin(), truth.end(),
                                      [&e](const synth::TruthBeat& b) { return b.rSample >= e.startSample; });
        ASSERT_TRUE(pvc != truth.begin() && pvc != truth.end());
        EXPECT_GE(pvc->rSample - std::prev(pvc)->rSample, 36) << "R on T at " << e.startSample;
        const int sinusPeak = peakNear(std::prev(pvc)->rSample), pvcPeak = peakNear(pvc->rSample);
        EXPECT_TRUE(sinusPeak >= 0 && pvcPeak >= 0 && sinusPeak != pvcPeak) << "R on T at " << e.startSample;
    }
}

// The ST levels follow the shifts placed and stay near 0 elsewhere: no ST
// episode (over 4 mm for two records) of any length where none was placed.
// Short ones remain where the Post J point jumps for a record or two (it keeps
// its distance from where J was found when J itself is held back).
TEST_F(ClassifiedDay, StFollowsTheShiftsPlaced)
{
    CDataManager data;
    data.AllocateTrendArrays(s_result->records);
    ASSERT_TRUE(data.ReadTrendFile(s_result->baseName + ".trd"));
    ASSERT_TRUE(data.OpenSampleFile(s_result->baseName + ".ecg"));
    CBeatList beats;
    ASSERT_TRUE(beats.ReadBeatFile(s_result->baseName + ".bit"));
    data.SetBeatList(&beats);
    TrendContext context;
    context.sampleCount = s_result->samples;
    context.stExcludedRecords = StExcludedRecords(data);
    const CTrendQueries q(data.GetTrendArrays(), context);
    const auto shifts = Placed(EventKind::StShift);
    ASSERT_FALSE(shifts.empty());
    const int settle = 60 * 100; // the medians take about a minute to follow a step
    for (const auto& e : shifts)
        for (int c = 0; c < 3; ++c) {
            if (!(e.channelMask & (1 << c)))
                continue;
            double sum = 0.0;
            int n = 0;
            for (int r = (e.startSample + settle) / 600; r < (e.startSample + e.durationSamples) / 600;
                 ++r, ++n)
                sum += q.GetRecordSt(c, r);
            ASSERT_GT(n, 0);
            std::printf("ST shift of %.1f mm at %d on channel %d reads %.2f mm\n", e.value, e.startSample,
                        c + 1, sum / n);
            EXPECT_NEAR(sum / n, e.value, 1.0) << "channel " << c + 1 << " at " << e.startSample;
        }
    std::vector<int> starts, durations;
    q.GetStEpisodes(starts, durations);
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const int from = starts[k] * 600, to = from + durations[k] * 100;
        bool placed = false;
        for (const auto& e : shifts)
            placed = placed || (from < e.startSample + e.durationSamples + settle && to > e.startSample);
        EXPECT_TRUE(placed || durations[k] < 30)
            << "ST episode at sample " << from << " for " << durations[k] << " s";
    }
    int minutes[3];
    q.GetStDeviationMinutes(minutes);
    std::printf("ST deviation minutes: %d, %d, %d\n", minutes[0], minutes[1], minutes[2]);
    for (int c = 0; c < 3; ++c)
        EXPECT_LE(minutes[c], 2) << "channel " << c + 1;

    // The extremes are the shifts placed, held for a minute: not a record of
    // noise, of the gap in the data or of a beat the detector merged.
    const auto inShift = [&](double mm, int channel, int hour, int minute) {
        const int at = (hour * 60 + minute) * synth::kSamplesPerMinute;
        for (const auto& e : shifts)
            if (e.value * mm > 0 && (e.channelMask & (1 << channel)) && at > e.startSample &&
                at <= e.startSample + e.durationSamples + synth::kSamplesPerMinute)
                return true;
        return false;
    };
    int channel = 0, hour = 0, minute = 0;
    float mm = 0.0f;
    q.FindSt(CTrendQueries::kAllChannels, CTrendQueries::StExtreme::Positive,
             CTrendQueries::TimeBase::Elapsed, &channel, &hour, &minute, &mm);
    std::printf("maximum +ve delta ST %.2f mm, channel %d, at %d:%02d\n", mm, channel + 1, hour, minute);
    EXPECT_TRUE(inShift(mm, channel, hour, minute));
    EXPECT_NEAR(mm, 2.0, 1.0);
    q.FindSt(CTrendQueries::kAllChannels, CTrendQueries::StExtreme::Negative,
             CTrendQueries::TimeBase::Elapsed, &channel, &hour, &minute, &mm);
    std::printf("maximum -ve delta ST %.2f mm, channel %d, at %d:%02d\n", mm, channel + 1, hour, minute);
    EXPECT_TRUE(inShift(mm, channel, hour, minute));
    EXPECT_NEAR(mm, -4.0, 1.0);
}

// Persistence: the summary and hourly figures stored with the test are those
// its files give again when the review computes them. Whether the figures are
// right is shown by the tests against the generator's truth above.
TEST_F(ClassifiedDay, TheSavedTestKeepsTheFiguresItsFilesGiveAgain)
{
    testsupport::FakeReporter reporter;
    // The .hol as the commit left it, nothing computed on opening it.
    COndrimaDoc saved;
    ASSERT_TRUE(saved.OnOpenDocument(s_result->baseName + ".hol"));
    CBeatList beats;
    ASSERT_TRUE(beats.ReadBeatFile(s_result->baseName + ".bit"));
    // The figures of the test's files, as the review screen computes them.
    COndrimaDoc review;
    ASSERT_TRUE(review.OnOpenDocument(s_result->baseName + ".hol"));
    CDataManager data;
    data.SetDocument(&review);
    data.AllocateTrendArrays(review.GetTrendRecordCount());
    ASSERT_TRUE(data.OpenSampleFile(s_result->baseName + ".ecg"));
    ASSERT_TRUE(data.ReadTrendFile(s_result->baseName + ".trd"));
    review.ComputeAnalysisFigures(data, &beats);

    EXPECT_EQ(saved.GetTotalBeats(), beats.GetCount() - beats.GetNoiseBeatCount());
    EXPECT_GT(saved.GetTotalBeats(), 100000);
    int veTotal = 0, vePairs = 0, wantTotal = 0, wantPairs = 0;
    saved.GetVeCounts(veTotal, vePairs);
    review.GetVeCounts(wantTotal, wantPairs);
    EXPECT_EQ(veTotal, beats.CountBeatsOfClass(kBeatPvc, 0));
    EXPECT_GT(veTotal, saved.GetArrhythmia()->GetCount(CArrhythmia::kIsolatedVe));
    EXPECT_EQ(vePairs, wantPairs);
    EXPECT_EQ(saved.GetAverageHr(), review.GetAverageHr());
    EXPECT_GT(saved.GetAverageHr(), 40);
    EXPECT_EQ(saved.GetPauseCount(), review.GetPauseCount());
    EXPECT_EQ(saved.GetAnalysedMinutes(), review.GetAnalysedMinutes());
    EXPECT_EQ(saved.GetSummaryText(), review.GetSummaryText());
    EXPECT_FALSE(saved.GetSummaryText().empty());
    // The hourly table, rows of heart rates and of every type.
    for (int row = -2; row < CArrhythmia::kTypes; ++row) {
        int got[24] = {}, want[24] = {};
        const int kind = row < 0 ? 0 : 1;
        const int index = row < 0 ? row + 2 : row;
        saved.GetArrhythmia()->GetHourlyTable(index, got, kind);
        review.GetArrhythmia()->GetHourlyTable(index, want, kind);
        EXPECT_EQ(std::vector<int>(got, got + 24), std::vector<int>(want, want + 24)) << row;
    }
    int maxHr[24] = {};
    saved.GetArrhythmia()->GetHourlyTable(0, maxHr, 0);
    EXPECT_GT(maxHr[0], 40);
    // Opened for review, the test finds nothing missing.
    EXPECT_FALSE(saved.EnsureAnalysisFigures(data, &beats));
}

TEST_F(ClassifiedDay, TheBeatFileReadBackGivesTheSameEvents)
{
    ExpectTheBeatFileGivesTheSameEvents(s_result->baseName);
}

// The same on real records: 106 with PVCs in bigeminy, couplets and blocks of
// changing mean interval, 100 with its premature supraventricular beats.
TEST(ClassifiedRecord, TheBeatFileReadBackGivesTheSameEvents)
{
    for (const char* record : {"mitdb-100", "mitdb-dev/mitdb-106"}) {
        NEED_SHARED_DATA(std::string(record) + ".ecg");
        testsupport::ScratchDir dir;
        testsupport::CurrentDirGuard cd(dir.path());
        classify::Options options;
        options.sampleFile = (testsupport::SharedDataDir() / (std::string(record) + ".ecg")).string();
        options.folder = dir.file("test");
        const classify::Result result = classify::Classify(options);
        ASSERT_TRUE(result.ok) << result.error;
        SCOPED_TRACE(record);
        ExpectTheBeatFileGivesTheSameEvents(result.baseName);
    }
}

// A generated recording classified as holter-classify does it, in `dir`.
classify::Result ClassifyRecording(const synth::Recording& recording, const testsupport::ScratchDir& dir)
{
    classify::Options options;
    options.sampleFile = dir.file("generated.ecg");
    options.folder = dir.file("test");
    if (!synth::WriteEcg(options.sampleFile, recording))
        return {};
    return classify::Classify(options);
}

// On the day of another seed the 130 bpm tachycardia lost single sinus beats
// to the T waves between them (it was four events), and the sinus beats just
// before an SVE and an SVE pair went with them.
TEST(GeneratedDayOfSeven, FastSinusBeatsAreFoundAndTheTachycardiaIsOneEvent)
{
    testsupport::ScratchDir dir;
    testsupport::CurrentDirGuard cd(dir.path());
    const synth::Recording recording = synth::Generate(synth::DefaultDayScenario(7));
    const classify::Result result = ClassifyRecording(recording, dir);
    ASSERT_TRUE(result.ok) << result.error;
    std::vector<int> peaks;
    for (int p : result.rPeaks)
        if (p >= 0)
            peaks.push_back(p);

    testsupport::FakeReporter reporter;
    COndrimaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(result.baseName + ".hol"));
    auto events = EventsOf(*doc.GetArrhythmia());
    for (const synth::TruthEvent& placed : recording.truth.events) {
        if (placed.kind != EventKind::Tachycardia)
            continue;
        std::vector<int> inside;
        for (const synth::TruthBeat& b : recording.truth.beats)
            if (b.rSample >= placed.startSample && b.rSample < placed.startSample + placed.durationSamples)
                inside.push_back(b.rSample);
        const testsupport::BeatScore s = testsupport::ScoreBeats(inside, peaks);
        EXPECT_EQ(s.matched, s.reference) << "sinus beats of the tachycardia found";
        int overlapping = 0;
        for (const Found& f : events[CArrhythmia::kTachycardia])
            overlapping += f.start < placed.startSample + placed.durationSamples &&
                           f.start + f.duration > placed.startSample;
        EXPECT_EQ(overlapping, 1) << "tachycardia events over the one placed";
    }
    std::vector<int> sBeats;
    for (const synth::TruthBeat& b : recording.truth.beats)
        if (b.label == 'S')
            sBeats.push_back(b.rSample);
    const testsupport::BeatScore s = testsupport::ScoreBeats(sBeats, peaks);
    EXPECT_EQ(s.matched, s.reference) << "supraventricular beats found";
}

// At 60 beats a minute a PVC 360 ms after a sinus beat falls on its T wave
// (QT 440 ms) and is still seen apart from it: each is an R on T, and still
// a PVC, an isolated VE.
TEST(GeneratedROnT, IsFoundWhereTheDetectorSeesBothComplexes)
{
    testsupport::ScratchDir dir;
    testsupport::CurrentDirGuard cd(dir.path());
    synth::Scenario scenario = synth::SinusScenario(10 * synth::kSamplesPerMinute, 5);
    scenario.heartRateBpm = 60.0;
    for (int m = 1; m < 10; ++m)
        scenario.events.push_back(synth::Place(EventKind::ROnT, m * synth::kSamplesPerMinute + 1234));
    const synth::Recording recording = synth::Generate(scenario);
    const classify::Result result = ClassifyRecording(recording, dir);
    ASSERT_TRUE(result.ok) << result.error;

    testsupport::FakeReporter reporter;
    COndrimaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(result.baseName + ".hol"));
    const CArrhythmia& table = *doc.GetArrhythmia();
    const int n = table.GetCount(CArrhythmia::kROnT);
    std::vector<int> starts(static_cast<std::size_t>(n));
    table.CopyStarts(CArrhythmia::kROnT, starts.data());
    std::vector<int> placed;
    for (const auto& e : recording.truth.events)
        if (e.kind == EventKind::ROnT)
            placed.push_back(e.startSample);
    ASSERT_EQ(n, static_cast<int>(placed.size()));
    for (std::size_t i = 0; i < placed.size(); ++i)
        EXPECT_NEAR(starts[i], placed[i], 50) << "R on T " << i;
    EXPECT_EQ(table.GetCount(CArrhythmia::kIsolatedVe), n);
}

// A 2.2-second interval with a low beat 0.6 to 0.9 s into it is no pause: the
// search for missed beats finds the low beat, also in the last samples of a
// block, which the block saw without the samples after it and the next block
// took only above its threshold (10 of the 30 low beats here, all at a
// block's end, were lost and made pauses). Intervals with no beat stay pauses.
TEST(GeneratedPause, ALowBeatInsideIsFoundAndMakesNoPause)
{
    testsupport::ScratchDir dir;
    testsupport::CurrentDirGuard cd(dir.path());
    synth::Scenario scenario = synth::SinusScenario(40 * synth::kSamplesPerMinute, 5);
    scenario.heartRateBpm = 65.0;
    for (int k = 1; k < 60; ++k)
        scenario.events.push_back(synth::Place(EventKind::Pause, k * 4000 + 960, 220));
    synth::Recording recording = synth::Generate(scenario);
    const std::vector<synth::TruthBeat>& beats = recording.truth.beats;
    std::vector<int> low, empty;
    int atBlockEnds = 0;
    for (std::size_t i = 3; i + 1 < beats.size(); ++i) {
        const int from = beats[i].rSample;
        if (beats[i + 1].rSample - from < 200)
            continue;
        if (low.size() > empty.size()) {
            empty.push_back(from);
            continue;
        }
        // A low beat in a block's last samples where 0.6 to 0.9 s reach them,
        // elsewhere spread over that time.
        int r = from + 60 + static_cast<int>(low.size() * 7 % 31);
        for (int t = from + 60; t <= from + 90; ++t)
            if (t % pvc_classification::kBlockSize >= 990 && t % pvc_classification::kBlockSize <= 997)
                r = t;
        atBlockEnds += r % pvc_classification::kBlockSize >= 990;
        // The QRS of the beat three before, at 0.4 of its size on every channel.
        const int model = beats[i - 3].rSample;
        for (int k = -15; k <= 15; ++k)
            for (int c = 0; c < synth::kChannels; ++c) {
                const auto at = [&](int frame) -> std::uint8_t& {
                    return recording.frames[static_cast<std::size_t>(frame) * synth::kChannels + c];
                };
                const double qrs = at(model + k) - at(model - 20);
                at(r + k) =
                    static_cast<std::uint8_t>(std::clamp(std::lround(at(r + k) + 0.4 * qrs), 0L, 254L));
            }
        low.push_back(r);
    }
    ASSERT_GE(low.size(), 20u);
    ASSERT_GE(atBlockEnds, 5);
    const classify::Result result = ClassifyRecording(recording, dir);
    ASSERT_TRUE(result.ok) << result.error;

    std::vector<int> peaks;
    for (int p : result.rPeaks)
        if (p >= 0)
            peaks.push_back(p);
    EXPECT_EQ(testsupport::ScoreBeats(low, peaks).matched, static_cast<int>(low.size())) << "low beats found";
    testsupport::FakeReporter reporter;
    COndrimaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(result.baseName + ".hol"));
    const auto events = EventsOf(*doc.GetArrhythmia());
    const auto pauses = events.find(CArrhythmia::kPause);
    ASSERT_NE(pauses, events.end());
    for (const Found& f : pauses->second) {
        const bool placed = std::any_of(empty.begin(), empty.end(),
                                        [&](int from) { return std::abs(f.start + 35 - from) < 20; });
        EXPECT_TRUE(placed) << "a pause at " << f.start;
    }
    EXPECT_EQ(pauses->second.size(), empty.size());
}

// Half an hour of sinus rhythm with no ST shift but a 20-second gap in the
// data and three minutes of motion noise, whose beats the labeller takes
// for Normal as often as for Noise: the medians that took them in give
// no ST extreme, no ST minute and no ST episode; the trend lines keep their
// records.
TEST(GeneratedGapAndNoise, GiveNoStFigures)
{
    testsupport::ScratchDir dir;
    testsupport::CurrentDirGuard cd(dir.path());
    synth::Scenario scenario = synth::SinusScenario(30 * synth::kSamplesPerMinute, 9);
    scenario.events.push_back(
        synth::Place(EventKind::MissingData, 10 * synth::kSamplesPerMinute + 1500, 2000));
    scenario.events.push_back(
        synth::Place(EventKind::NoiseBurst, 20 * synth::kSamplesPerMinute + 2500, 18000, 0, 1.0));
    const classify::Result result = ClassifyRecording(synth::Generate(scenario), dir);
    ASSERT_TRUE(result.ok) << result.error;

    testsupport::FakeReporter reporter;
    COndrimaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(result.baseName + ".hol"));
    CDataManager data;
    data.SetDocument(&doc);
    data.AllocateTrendArrays(doc.GetTrendRecordCount());
    ASSERT_TRUE(data.OpenSampleFile(result.baseName + ".ecg"));
    ASSERT_TRUE(data.ReadTrendFile(result.baseName + ".trd"));
    CBeatList beats;
    ASSERT_TRUE(beats.ReadBeatFile(result.baseName + ".bit"));
    data.SetBeatList(&beats);

    int channel = 0, hour = 0, minute = 0;
    float positive = 0.0f, negative = 0.0f;
    data.FindMaxPositiveStElapsed(&channel, &hour, &minute, &positive);
    data.FindMaxNegativeStElapsed(&channel, &hour, &minute, &negative);
    std::printf("ST extremes with a gap and noise: %+.2f mm, %+.2f mm\n", positive, negative);
    EXPECT_LT(positive, 1.0f);
    EXPECT_GT(negative, -1.0f);
    int minutes[3];
    data.StQueries().GetStDeviationMinutes(minutes);
    EXPECT_EQ(std::vector<int>(minutes, minutes + 3), std::vector<int>(3, 0));
    std::vector<int> starts, durations;
    EXPECT_EQ(data.StQueries().GetStEpisodes(starts, durations), 0);

    // The records themselves stay as the analysis wrote them: the noise's
    // beats are labelled Noise and leave the medians, and with them the
    // records' ST, where the beats before them left it.
    const std::vector<std::uint8_t> excluded = StExcludedRecords(data);
    const auto count = std::count(excluded.begin(), excluded.end(), 1);
    EXPECT_GT(count, 4);
    EXPECT_LT(count, 60);
    TrendContext all;
    all.sampleCount = result.samples;
    const CTrendQueries q(data.GetTrendArrays(), all);
    for (const auto extreme : {CTrendQueries::StExtreme::Positive, CTrendQueries::StExtreme::Negative}) {
        float mm = 0.0f;
        q.FindSt(CTrendQueries::kAllChannels, extreme, CTrendQueries::TimeBase::Elapsed, &channel, &hour,
                 &minute, &mm);
        EXPECT_LT(std::abs(mm), 1.0f) << "the noise moves no median";
    }
    EXPECT_EQ(excluded[100 + 2], 1) << "the gap's record";
    EXPECT_EQ(excluded[200 + 10], 1) << "a record of the noise";
}

// The beat selection screen starts the analysis at gain code 2.0 and its Gain
// button goes up to 6.0: the runs of the day (three, five and eight PVCs) were
// lost to noise at 2.0, as the detector weighed its window deviations in the
// raised samples. Every gain the screen raises a recording by gives the same
// labels and finds every run.
TEST(GeneratedRuns, TheGainOfTheBeatSelectionChangesNoLabel)
{
    testsupport::ScratchDir dir;
    testsupport::CurrentDirGuard cd(dir.path());
    synth::Scenario scenario = synth::SinusScenario(12 * synth::kSamplesPerMinute, 3);
    scenario.heartRateBpm = 72.0;
    for (const auto& [minute, beats] : {std::pair{2, 3}, {6, 5}, {9, 8}})
        scenario.events.push_back(
            synth::Place(EventKind::VentricularRun, minute * synth::kSamplesPerMinute, 0, beats));
    const synth::Recording recording = synth::Generate(scenario);
    const std::string ecg = dir.file("runs.ecg");
    ASSERT_TRUE(synth::WriteEcg(ecg, recording));
    std::vector<int> labelsAtOne;
    for (const float gainCode : {1.0f, 2.0f, 3.0f}) {
        SCOPED_TRACE(gainCode);
        classify::Options options;
        options.sampleFile = ecg;
        options.folder = dir.file("gain" + std::to_string(static_cast<int>(gainCode)));
        options.gainCode = gainCode;
        const classify::Result result = classify::Classify(options);
        ASSERT_TRUE(result.ok) << result.error;
        CBeatList beats;
        ASSERT_TRUE(beats.ReadBeatFile(result.baseName + ".bit", nullptr));
        std::vector<int> labels;
        for (int i = 0; i < beats.GetCount(); ++i) {
            BeatNode b;
            beats.GetBeat(i, b);
            labels.push_back(b.position * 16 + b.beatClass);
        }
        if (labelsAtOne.empty())
            labelsAtOne = labels;
        EXPECT_TRUE(labels == labelsAtOne) << "beats or labels differ from those at gain code 1.0";
        std::vector<classify::Event> events;
        ASSERT_TRUE(classify::ReadEvents(result.baseName, events, nullptr));
        for (const synth::TruthEvent& run : recording.truth.events) {
            const bool found = std::any_of(events.begin(), events.end(), [&run](const classify::Event& e) {
                return e.type == CArrhythmia::kVTach && e.start < run.startSample + run.durationSamples &&
                       e.start + e.duration > run.startSample;
            });
            EXPECT_TRUE(found) << "the run of " << run.beatCount << " at " << run.startSample;
        }
    }
}

} // namespace
