/*
 * Checks generated ECG recordings against the truth that comes with them. A test sets up a
 * Scenario with a fixed seed, usually adds events through Place, calls Generate once or more, and
 * compares sample bytes, event bits, beats and events in the resulting Recording. Samples are
 * interleaved frames at 100 per second, resting at 128, with the third channel stored turned over,
 * so amplitude checks go through Upright while layout checks read the raw bytes. FindEvent and
 * BeatAt tie an event to the beats around it. The tests share no state, and those with narrow
 * tolerances first switch off noise or rate variation.
 */
#include "generator/Generator.h"

#include "platform/FileUtil.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

using namespace synth;

namespace {

// Upright value of channel c at frame i, as the sample store reads it.
int Upright(const Recording& rec, int i, int c)
{
    const int v = rec.frames[static_cast<std::size_t>(i) * kChannels + c];
    // Inversion is about 128: a stored 140 reads as 116. The modulo matters only for a stored 0,
    // which would otherwise read as 256, outside the byte range.
    return c == 2 ? (256 - v) % 256 : v;
}

// A frame is no-data only when all its channels hold 255; a single channel at 255 still counts as
// signal.
bool IsNoData(const Recording& rec, int i)
{
    for (int c = 0; c < kChannels; ++c)
        if (rec.frames[static_cast<std::size_t>(i) * kChannels + c] != 255)
            return false;
    return true;
}

// Without noise and wander the levels depend on the lead shapes and the breathing alone, which is
// what lets the callers use tolerances of a count or two.
Scenario Quiet(int frames)
{
    Scenario s = SinusScenario(frames, 5);
    s.muscleNoiseMv = 0.0;
    s.baselineWanderMv = 0.0;
    return s;
}

// Returns the first match in list order, or null. The pointer refers into t.events, so the Truth
// must outlive it and stay unchanged.
const TruthEvent* FindEvent(const Truth& t, EventKind kind)
{
    for (const TruthEvent& e : t.events)
        if (e.kind == kind)
            return &e;
    return nullptr;
}

// Index of the truth beat at sample r.
int BeatAt(const Truth& t, int r)
{
    // Only an exact sample matches, so a result of 0 or more also proves that an event starts
    // right on an R peak. Callers must rule out -1 before indexing.
    for (std::size_t i = 0; i < t.beats.size(); ++i)
        if (t.beats[i].rSample == r)
            return static_cast<int>(i);
    return -1;
}

} // namespace

TEST(Generator, SameScenarioGivesSameBytesAndSeedChangesThem)
{
    Scenario s = SinusScenario(10 * kSamplesPerMinute, 42);
    // The arguments after the kind are start sample, length in samples, number of beats, strength
    // or rate, and channel mask; those a kind has no use for stay 0 or are left off.
    s.events = {Place(EventKind::VentricularRun, 12'000, 0, 4),
                Place(EventKind::NoiseBurst, 30'000, 500, 0, 1.0), Place(EventKind::EventButton, 40'003, 9)};
    const Recording a = Generate(s);
    const Recording b = Generate(s);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(EvgBytes(a), EvgBytes(b));
    EXPECT_EQ(TruthCsv(a.truth), TruthCsv(b.truth));

    // Nothing but the seed changes, so the differing frames can only come from the generator's
    // random parts.
    s.seed = 43;
    const Recording c = Generate(s);
    EXPECT_NE(a.frames, c.frames);
}

TEST(Generator, RawRecordingIsWholeBlocksOfFramesAndEventBits)
{
    // 1,003 frames: the last block is filled up with no-data frames.
    Scenario s = SinusScenario(1003, 1);
    s.events = {Place(EventKind::EventButton, 14, 4),     // frames 14..17: across a block boundary
                Place(EventKind::EventButton, 1000, 50)}; // cut by the end
    const Recording rec = Generate(s);
    const std::vector<std::uint8_t> evg = EvgBytes(rec);
    // 1,003 frames need 126 blocks: 125 full ones and one for the last three frames. A block is 25
    // bytes, 24 of samples (8 frames of 3 channels) and one of event bits. The size is asserted
    // because the loop below indexes up to the last block.
    ASSERT_EQ(evg.size(), 126u * 25u);

    // Runs to frame 1,007, so the five fill frames are checked too: 255 on all channels and a
    // clear event bit, although the second press was asked to last until 1,050.
    for (int f = 0; f < 126 * 8; ++f) {
        const int block = f / 8, k = f % 8;
        const bool pressed = (f >= 14 && f < 18) || (f >= 1000 && f < 1003);
        // The lowest bit belongs to the block's first frame. Frame 14 is bit 6 of block 1, and
        // frame 17 is bit 1 of block 2.
        EXPECT_EQ((evg[block * 25 + 24] >> k) & 1, pressed ? 1 : 0) << "frame " << f;
        for (int c = 0; c < kChannels; ++c) {
            const std::uint8_t expected = f < 1003 ? rec.frames[f * 3 + c] : 255;
            ASSERT_EQ(evg[block * 25 + 3 * k + c], expected) << "frame " << f;
        }
    }
}

TEST(Generator, FilesHaveTheirSizes)
{
    testsupport::ScratchDir dir;
    Scenario s = SinusScenario(6000, 1);
    s.events = {Place(EventKind::Sve, 3000)};
    const Recording rec = Generate(s);
    ASSERT_TRUE(WriteEvg(dir.file("a.evg"), rec));
    ASSERT_TRUE(WriteEcg(dir.file("a.ecg"), rec));
    ASSERT_TRUE(WriteTruthCsv(dir.file("a.csv"), rec.truth));
    // The .evg file carries the event byte in each block, 6,000 / 8 = 750 blocks; the .ecg file
    // below is bare frames, three bytes each.
    EXPECT_EQ(FileSize(dir.file("a.evg")), 750 * 25);
    EXPECT_EQ(FileSize(dir.file("a.ecg")), 6000 * 3);

    std::vector<std::uint8_t> csv;
    ASSERT_TRUE(ReadWholeFile(dir.file("a.csv"), csv));
    std::istringstream lines(std::string(csv.begin(), csv.end()));
    std::string line;
    // The header has to be read off first so that the loop sees data rows only.
    std::getline(lines, line);
    EXPECT_EQ(line, "record,sample,label,duration,in_run,beats,value,channels");
    int beats = 0, events = 0;
    while (std::getline(lines, line)) {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        beats += line.rfind("beat,", 0) == 0;
        events += line.rfind("event,", 0) == 0;
    }
    EXPECT_EQ(beats, static_cast<int>(rec.truth.beats.size()));
    EXPECT_EQ(events, 1);
    const TruthEvent& e = rec.truth.events[0];
    // The start comes from the truth and not from the 3,000 asked for, since a beat event is
    // placed on an actual beat. The empty field is in_run, which an event row leaves blank.
    const std::string row =
        "event," + std::to_string(e.startSample) + ",SVE," + std::to_string(e.durationSamples) + ",,1,0,0\n";
    EXPECT_NE(TruthCsv(rec.truth).find(row), std::string::npos) << row;
}

TEST(Generator, OneMillivoltIsAbout23CountsAndChannel3IsStoredInverted)
{
    Scenario s = Quiet(3000);
    // Resets every wave of every lead, so the R waves set below are the only deflections and
    // channel 2 must stay at the resting level.
    for (LeadShape& lead : s.leads)
        lead = LeadShape{};
    s.leads[0].r = {1.0, 0, 11};
    // -0.5 mV is about -11.6 counts, so the upright value is near 116 and the stored one near 256
    // - 116 = 140.
    s.leads[2].r = {-0.5, 0, 11};
    const Recording rec = Generate(s);
    // Guards against the loop passing because there was nothing to check.
    ASSERT_GT(rec.truth.beats.size(), 10u);
    for (const TruthBeat& b : rec.truth.beats) {
        const std::size_t f = static_cast<std::size_t>(b.rSample) * 3;
        // 128 + 23.27, give or take the breathing (6 % in size, 0.04 mV of baseline).
        EXPECT_NEAR(rec.frames[f + 0], 151, 2);
        EXPECT_NEAR(rec.frames[f + 1], 128, 1);      // nothing on channel 2
        EXPECT_NEAR(rec.frames[f + 2], 128 + 12, 1); // -0.5 mV upright, stored turned over
        EXPECT_EQ(Upright(rec, b.rSample, 2), 256 - rec.frames[f + 2]);
    }
}

// Every truth beat lies on the largest deflection of its QRS, on every channel,
// with the scenario's background noise.
TEST(Generator, TruthBeatsLieOnTheQrsPeaks)
{
    Scenario s = SinusScenario(20 * kSamplesPerMinute, 9);
    s.events = {Place(EventKind::IsolatedPvc, 6'000),
                Place(EventKind::VentricularRun, 12'000, 0, 6),
                Place(EventKind::Sve, 20'000),
                Place(EventKind::SveRun, 30'000, 0, 5),
                Place(EventKind::Bigeminy, 40'000, 3000),
                Place(EventKind::Tachycardia, 60'000, 6000, 0, 140),
                Place(EventKind::StShift, 90'000, 12000, 0, -3.0)};
    const Recording rec = Generate(s);
    std::map<char, int> seen;
    for (const TruthBeat& b : rec.truth.beats) {
        // Beats this close to either end are skipped so that the search window of 6 samples each
        // way stays inside the recording.
        if (b.rSample < 10 || b.rSample + 10 >= rec.FrameCount())
            continue;
        ++seen[b.label];
        for (int c = 0; c < 2; ++c) {
            // Starting at the truth sample with a strict comparison means that a tie leaves the
            // truth in place. Distance from 128 is used so that downward peaks count as well.
            int best = b.rSample;
            for (int i = b.rSample - 6; i <= b.rSample + 6; ++i)
                if (std::abs(Upright(rec, i, c) - 128) > std::abs(Upright(rec, best, c) - 128))
                    best = i;
            EXPECT_LE(std::abs(best - b.rSample), 1)
                << b.label << " beat at " << b.rSample << " channel " << c;
        }
    }
    EXPECT_GT(seen['N'], 1000);
    // The single PVC and the run give 7, so at least four more must come from the bigeminy. The S
    // count below is exact: one single SVE and a run of five.
    EXPECT_GT(seen['V'], 10);
    EXPECT_EQ(seen['S'], 6);
}

struct PatternCase {
    const char* name;
    PlacedEvent event;
    std::string labels; // the pattern's own beats
    // Compared for the pattern's V and S beats only; the Normal beats between them are not looked
    // at.
    bool inRun;
};

// Each beat pattern yields its beats, flagged as the truth says, at the first
// beat due at its start, with the timing the rhythm rules look for.
TEST(Generator, BeatPatternsAppearInTheTruth)
{
    // A run asked for with one beat comes out with three. The bigeminy and trigeminy strings end
    // on V because the Normal beat after the last ectopic one is counted as the beat after the
    // event, not as part of it.
    const PatternCase cases[] = {
        {"isolated", Place(EventKind::IsolatedPvc, 30'000), "V", false},
        {"R on T", Place(EventKind::ROnT, 30'000), "V", false},
        {"VE pair", Place(EventKind::VePair, 30'000), "VV", true},
        {"VTach", Place(EventKind::VentricularRun, 30'000, 0, 7), "VVVVVVV", true},
        {"VTach of 3 at least", Place(EventKind::VentricularRun, 30'000, 0, 1), "VVV", true},
        {"SVE", Place(EventKind::Sve, 30'000), "S", false},
        {"SVE pair", Place(EventKind::SvePair, 30'000), "SS", true},
        {"SVE run", Place(EventKind::SveRun, 30'000, 0, 4), "SSSS", true},
        // About 1,000 samples at RR 80: 6 and 4 cycles.
        {"bigeminy", Place(EventKind::Bigeminy, 30'000, 1000), "VNVNVNVNVNV", false},
        {"trigeminy", Place(EventKind::Trigeminy, 30'000, 1000), "VNNVNNVNNV", false},
    };
    for (const PatternCase& pc : cases) {
        SCOPED_TRACE(pc.name);
        Scenario s = SinusScenario(60'000, 3);
        s.heartRateBpm = 75;
        // With no variation, 75 beats a minute gives a steady RR of 80 samples, so the interval
        // just before the pattern is a sound yardstick for its timing.
        s.hrvFraction = 0.0;
        s.events = {pc.event};
        const Recording rec = Generate(s);
        ASSERT_EQ(rec.truth.events.size(), 1u);
        const TruthEvent& e = rec.truth.events[0];
        EXPECT_EQ(e.beatCount, static_cast<int>(pc.labels.size()));
        const int first = BeatAt(rec.truth, e.startSample);
        // The timing checks below read the two beats before the pattern.
        ASSERT_GE(first, 2);
        const auto& beats = rec.truth.beats;
        // A premature beat comes ahead of the time the regular one was due, so the event may start
        // somewhat before the requested sample.
        EXPECT_GE(beats[first].rSample, 30'000 - 200);
        std::string labels;
        for (int i = first; i < first + e.beatCount; ++i) {
            labels += beats[i].label;
            if (beats[i].label != 'N') {
                EXPECT_EQ(beats[i].inRun, pc.inRun);
            }
        }
        EXPECT_EQ(labels, pc.labels);
        const TruthBeat& after = beats[first + e.beatCount];
        EXPECT_EQ(after.label, 'N');
        // The event lasts up to the R peak of the next Normal beat, so its length includes the
        // pause after the last ectopic beat.
        EXPECT_EQ(e.startSample + e.durationSamples, after.rSample);
        // The beat right after the pattern is left out here because its label was checked above.
        for (int i = 0; i < static_cast<int>(beats.size()); ++i)
            if (i < first || i > first + e.beatCount) {
                EXPECT_EQ(beats[i].label, 'N') << "beat " << i;
            }

        const int rrBefore = beats[first - 1].rSample - beats[first - 2].rSample;
        const int coupling = beats[first].rSample - beats[first - 1].rSample;
        // SVEs are premature by more than the usual 20 % setting; PVCs more still.
        EXPECT_LT(coupling, 0.8 * rrBefore);
        // For a single PVC the beats on either side must stay two regular intervals apart: 160
        // samples at RR 80, give or take 12. A coupling of 50 would thus need a pause of about
        // 110.
        if (pc.labels == "V") {
            EXPECT_NEAR(after.rSample - beats[first - 1].rSample, 2 * rrBefore, 0.15 * rrBefore)
                << "compensatory pause";
        }
    }
}

struct RhythmCase {
    const char* name;
    PlacedEvent event;
    // The limits surround 6,000 / rate: 45 a minute is an RR of about 133 samples, 130 a minute
    // about 46. The margin leaves room for the rate variation, which stays on in these cases.
    int minRr, maxRr; // every RR inside the stretch, past the ramps
};

TEST(Generator, PausesAndRateStretchesHaveTheirIntervals)
{
    Scenario base = SinusScenario(60'000, 4);
    {
        Scenario s = base;
        s.events = {Place(EventKind::Pause, 20'000, 275)};
        const Recording rec = Generate(s);
        const TruthEvent* e = FindEvent(rec.truth, EventKind::Pause);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->durationSamples, 275);
        // A pause is recorded from the R peak of the beat before it, so its length equals the RR
        // interval to the next beat.
        const int i = BeatAt(rec.truth, e->startSample);
        ASSERT_GE(i, 0);
        EXPECT_EQ(rec.truth.beats[i + 1].rSample - rec.truth.beats[i].rSample, 275);
        EXPECT_LT(e->startSample, 20'000); // the last beat before the pause was due
        EXPECT_GT(e->startSample, 20'000 - 120);
    }
    const RhythmCase cases[] = {
        {"bradycardia", Place(EventKind::Bradycardia, 12'000, 30'000, 0, 45.0), 110, 160},
        {"tachycardia", Place(EventKind::Tachycardia, 12'000, 30'000, 0, 130.0), 35, 56},
    };
    for (const RhythmCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        Scenario s = base;
        s.events = {rc.event};
        const Recording rec = Generate(s);
        const TruthEvent* e = FindEvent(rec.truth, rc.event.kind);
        ASSERT_NE(e, nullptr);
        // Unlike the beat patterns, a rate stretch keeps the exact start and length it was given
        // and is not moved to a beat.
        EXPECT_EQ(e->startSample, 12'000);
        EXPECT_EQ(e->durationSamples, 30'000);
        const auto& beats = rec.truth.beats;
        int inside = 0;
        for (std::size_t i = 1; i < beats.size(); ++i) {
            // Leaves out 2,500 samples at each end of the stretch, where the rate is still moving
            // to or from its target.
            if (beats[i].rSample < 12'000 + 2'500 || beats[i].rSample > 42'000 - 2'500)
                continue;
            const int rr = beats[i].rSample - beats[i - 1].rSample;
            EXPECT_GE(rr, rc.minRr);
            EXPECT_LE(rr, rc.maxRr);
            ++inside;
        }
        EXPECT_GT(inside, 100);
    }
}

TEST(Generator, MissingDataIsNoDataFramesWithNoBeats)
{
    Scenario s = SinusScenario(12'000, 2);
    s.events = {Place(EventKind::MissingData, 3'000, 1'234), Place(EventKind::MissingData, 11'900, 500)};
    const Recording rec = Generate(s);
    for (int i = 0; i < rec.FrameCount(); ++i) {
        // The second gap asks for 500 samples from 11,900 but only 100 are left. The comparison
        // works both ways: gap frames must be no-data, and no frame outside may look like it.
        const bool missing = (i >= 3'000 && i < 4'234) || i >= 11'900;
        ASSERT_EQ(IsNoData(rec, i), missing) << "frame " << i;
    }
    for (const TruthBeat& b : rec.truth.beats)
        EXPECT_FALSE((b.rSample >= 3'000 && b.rSample < 4'234) || b.rSample >= 11'900) << b.rSample;
    const TruthEvent* e = FindEvent(rec.truth, EventKind::MissingData);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->durationSamples, 1'234);
    EXPECT_EQ(rec.truth.events.back().durationSamples, 100); // cut at the end
}

TEST(Generator, StShiftMovesTheSegmentAfterTheQrsOnItsChannels)
{
    Scenario s = Quiet(60'000);
    // The mask 0b001 selects the first channel only, leaving the second as a control.
    s.events = {Place(EventKind::StShift, 20'000, 30'000, 0, -3.0, 0b001)};
    const Recording rec = Generate(s);
    // ST level as the analysis measures it: 80 ms after R against 60 ms before it.
    auto st = [&](const TruthBeat& b, int c) {
        // Ten millimetres stand for one millivolt, so -3 mm is a drop of about 7 counts.
        return (Upright(rec, b.rSample + 8, c) - Upright(rec, b.rSample - 6, c)) * 10.0 / kCountsPerMv;
    };
    double before[2] = {0, 0}, during[2] = {0, 0};
    int nBefore = 0, nDuring = 0;
    for (const TruthBeat& b : rec.truth.beats) {
        // Both windows keep well clear of the shift's edges at 20,000 and 50,000, so no beat from
        // a changeover enters the averages.
        if (b.rSample > 1000 && b.rSample < 19'000) {
            before[0] += st(b, 0);
            before[1] += st(b, 1);
            ++nBefore;
        } else if (b.rSample > 25'000 && b.rSample < 45'000) {
            during[0] += st(b, 0);
            during[1] += st(b, 1);
            ++nDuring;
        }
    }
    ASSERT_GT(nBefore, 10);
    ASSERT_GT(nDuring, 10);
    // Subtracting the level before the shift cancels whatever ST level the lead shape has by
    // itself.
    EXPECT_NEAR(during[0] / nDuring - before[0] / nBefore, -3.0, 0.5);
    EXPECT_NEAR(during[1] / nDuring - before[1] / nBefore, 0.0, 0.3); // a channel not in the mask
}

// The recording behind DemoECG3.dat.
TEST(Generator, DefaultDayHoldsEveryEventKind)
{
    const Recording rec = Generate(DefaultDayScenario());
    ASSERT_EQ(rec.FrameCount(), kFramesPerDay);
    EXPECT_EQ(EvgBytes(rec).size(), 27'000'000u);

    std::map<EventKind, int> kinds;
    for (const TruthEvent& e : rec.truth.events)
        ++kinds[e.kind];
    // The loop relies on EventButton being the last enumerator; a kind added after it would go
    // unchecked. Looking up a missing kind yields 0 and so fails with its name.
    for (int k = 0; k <= static_cast<int>(EventKind::EventButton); ++k)
        EXPECT_GT(kinds[static_cast<EventKind>(k)], 0) << EventKindName(static_cast<EventKind>(k));

    // Event bits exactly at the presses, no-data frames exactly in the gaps.
    int pressed = 0, expectedPressed = 0, noData = 0, expectedNoData = 0;
    // Adding up the lengths matches a count of frames only as long as events of the same kind do
    // not overlap.
    for (const TruthEvent& e : rec.truth.events) {
        if (e.kind == EventKind::EventButton)
            expectedPressed += e.durationSamples;
        if (e.kind == EventKind::MissingData)
            expectedNoData += e.durationSamples;
    }
    for (int i = 0; i < rec.FrameCount(); ++i) {
        pressed += rec.EventBit(i);
        noData += IsNoData(rec, i);
    }
    EXPECT_EQ(pressed, expectedPressed);
    EXPECT_EQ(noData, expectedNoData);
    // Over 1,440 minutes these limits mean an average rate between about 62 and 83 beats a minute.
    EXPECT_GT(rec.truth.beats.size(), 90'000u);
    EXPECT_LT(rec.truth.beats.size(), 120'000u);
}

// A burst must swamp the beats: the analysis calls a beat window with a mean
// absolute deviation above 30 counts (after its 1.3 gain) noise.
TEST(Generator, NoiseBurstsAreLoudOnEveryChannel)
{
    Scenario s = SinusScenario(12'000, 6);
    s.events = {Place(EventKind::NoiseBurst, 4'000, 4'000, 0, 2.0)};
    const Recording rec = Generate(s);
    for (int c = 0; c < kChannels; ++c) {
        // Windows of 80 samples, about one beat each, kept 100 samples inside both ends of the
        // burst.
        for (int w0 = 4'100; w0 + 80 <= 7'900; w0 += 80) {
            double mean = 0, mad = 0;
            for (int i = w0; i < w0 + 80; ++i)
                mean += Upright(rec, i, c) / 80.0;
            // Deviation is taken about the window's own mean, so a shifted baseline alone does not
            // count as loud. Before the gain of 1.3, the limit is about 23 counts, or 1 mV.
            for (int i = w0; i < w0 + 80; ++i)
                mad += std::abs(Upright(rec, i, c) - mean) / 80.0;
            EXPECT_GT(mad * 1.3, 30.0) << "channel " << c << " window at " << w0;
        }
    }
}

struct EdgeCase {
    const char* name;
    int frames;
    std::vector<PlacedEvent> events;
};

// Lengths and placements at and past the edges give whole, bounded output.
TEST(Generator, EdgePlacementsStayInsideTheRecording)
{
    // The cases cover events wholly outside the recording, events crossing an edge, and lengths
    // far beyond the end. The gap from -500 to -300 touches no frame, while the press from -10 for
    // 12 samples reaches frames 0 and 1.
    const EdgeCase cases[] = {
        {"empty", 0, {Place(EventKind::MissingData, 0, 10)}},
        {"shorter than the first beat", 20, {Place(EventKind::EventButton, 5, 100)}},
        {"stretches before the start",
         3'000,
         {Place(EventKind::MissingData, -500, 200), Place(EventKind::NoiseBurst, -100, 300, 0, 1.0),
          Place(EventKind::EventButton, -10, 12)}},
        {"stretches past the end",
         3'000,
         {Place(EventKind::MissingData, 2'990, 1'000'000'000),
          Place(EventKind::StShift, 2'000, 2'000'000'000), Place(EventKind::Pause, 2'900, 2'000'000'000)}},
        {"patterns past the end",
         3'000,
         {Place(EventKind::VentricularRun, 2'950, 0, 1'000'000),
          Place(EventKind::Bigeminy, 2'990, 1'000'000'000), Place(EventKind::Sve, 5'000)}},
    };
    for (const EdgeCase& ec : cases) {
        SCOPED_TRACE(ec.name);
        Scenario s = SinusScenario(ec.frames, 1);
        s.events = ec.events;
        const Recording rec = Generate(s);
        ASSERT_EQ(rec.FrameCount(), ec.frames);
        // One byte per started block of eight frames: 0 frames give 0 bytes, 20 give 3 and 3,000
        // give 375.
        EXPECT_EQ(rec.eventBits.size(), static_cast<std::size_t>((ec.frames + 7) / 8));
        EXPECT_EQ(EvgBytes(rec).size(), rec.eventBits.size() * 25);
        // With 0 frames no position can meet both limits, so the empty case also demands an empty
        // beat list.
        for (const TruthBeat& b : rec.truth.beats) {
            EXPECT_GE(b.rSample, 0);
            EXPECT_LT(b.rSample, ec.frames);
        }
        for (const TruthEvent& e : rec.truth.events) {
            EXPECT_GE(e.startSample, 0);
            // An event with nothing left after cutting must be absent from the truth, not listed
            // with length 0.
            EXPECT_GT(e.durationSamples, 0);
            EXPECT_LE(e.startSample + e.durationSamples, ec.frames) << EventKindName(e.kind);
        }
    }
}
