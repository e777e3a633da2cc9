#include "analysis/CArrhythmiaAnalyzer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/AnalysisProgress.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/PauseTimeFile.h"
#include "data/PrematurityFile.h"
#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

enum {
    kPause,
    kBigeminy,
    kTrigeminy,
    kIsolatedVe,
    kVePair,
    kVTach,
    kROnT,
    kSve,
    kSvePair,
    kSveTach,
    kBrady,
    kTachy
};

struct Beat {
    char label; // 'N', 'V' or 'X' (Noise)
    int rr;
};

// Beats laid end to end from `start`: each beat's position is the previous
// position plus the previous beat's RR.
void Fill(CBeatList& list, const std::vector<Beat>& beats, int start = 6000)
{
    int position = start;
    for (const Beat& b : beats) {
        const int cls = b.label == 'V' ? kBeatPvc : b.label == 'X' ? kBeatNoise : kBeatNormal;
        list.AddBeat(0, cls, position, b.rr, cls);
        position += b.rr;
    }
}

// Beats that each come `rr` after the one before (the first at `start`), all
// with one window length, as the beats of one block carry.
void FillSpaced(CBeatList& list, const std::vector<Beat>& beats, int window = 80, int start = 6000)
{
    int position = start;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const Beat& b = beats[i];
        if (i > 0)
            position += b.rr;
        const int cls = b.label == 'V' ? kBeatPvc : b.label == 'X' ? kBeatNoise : kBeatNormal;
        list.AddBeat(0, cls, position, window, cls);
    }
}

std::vector<Beat> Repeat(const std::string& labels, int rr)
{
    std::vector<Beat> beats;
    for (char c : labels)
        beats.push_back({c, rr});
    return beats;
}

std::vector<Beat> Join(std::vector<Beat> a, const std::vector<Beat>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Event {
    int start, duration;
};

std::vector<Event> EventsOf(const CArrhythmia& table, int type)
{
    const int n = table.GetCount(type);
    std::vector<int> starts(n), durations(n);
    table.CopyStarts(type, starts.data());
    table.CopyDurations(type, durations.data());
    std::vector<Event> out;
    for (int i = 0; i < n; ++i)
        out.push_back({starts[i], durations[i]});
    return out;
}

class Flat {
public:
    explicit Flat(int bumpAt = -1) : m_bumpAt(bumpAt) {}
    void operator()(int from, int, std::span<std::uint8_t> out) const
    {
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = (from + static_cast<int>(i) == m_bumpAt) ? 200 : 128;
    }

private:
    int m_bumpAt;
};

struct Analysis {
    CBeatList beats;
    CArrhythmia table;
    void Analyze(int prematurity = 20, float pauseSeconds = 2.0f,
                 CArrhythmiaAnalyzer::ChannelReader reader = Flat())
    {
        CArrhythmiaAnalyzer analyzer(0, prematurity, pauseSeconds);
        analyzer.AnalyzeBeats(beats, table, reader, nullptr);
    }
    int Count(int type) const { return table.GetCount(type); }
};

// The ventricular patterns, as a table of beat sequences.
TEST(CArrhythmiaAnalyzer, VentricularPatterns)
{
    struct Case {
        const char* labels;
        int bigeminy, trigeminy, vePair, vTach, isolatedVe;
    };
    const Case cases[] = {
        {"NVNV", 1, 0, 0, 0, 0},   {"NVNVNV", 2, 0, 0, 0, 0}, {"NNVNNV", 0, 1, 0, 0, 0},
        {"NVVN", 0, 0, 1, 0, 0},   {"NVVVN", 0, 0, 0, 1, 0},  {"NVVVXVN", 0, 0, 0, 1, 0},
        {"NVVXVN", 0, 0, 0, 0, 0}, {"NNNVNN", 0, 0, 0, 0, 1}, {"NNNVNNNNNVNN", 0, 0, 0, 0, 2},
        {"NNNNNN", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Analysis run;
        Fill(run.beats, Repeat(c.labels, 80));
        run.Analyze();
        EXPECT_EQ(run.Count(kBigeminy), c.bigeminy) << c.labels;
        EXPECT_EQ(run.Count(kTrigeminy), c.trigeminy) << c.labels;
        EXPECT_EQ(run.Count(kVePair), c.vePair) << c.labels;
        EXPECT_EQ(run.Count(kVTach), c.vTach) << c.labels;
        EXPECT_EQ(run.Count(kIsolatedVe), c.isolatedVe) << c.labels;
        EXPECT_EQ(run.Count(kROnT), 0) << c.labels;
    }
}

// A PVC whose coupling interval is shorter than 90 % of the QT interval of
// the sinus beat before it (Bazett, QTc 440 ms: 44 samples at an RR of 100,
// 35.2 at 64) is an R-on-T PVC; later it lands where the T wave ends. It
// still counts as a PVC for every ventricular rule.
TEST(CArrhythmiaAnalyzer, ROnTIsAPvcBeforeTheEndOfTheTWave)
{
    struct Case {
        const char* what;
        int rr;                 // of the sinus beats
        std::vector<Beat> then; // intervals from the beat before
        int rOnT, isolatedVe, vePair, bigeminy;
    };
    const Case cases[] = {
        {"on the T wave", 100, {{'V', 38}, {'N', 162}, {'N', 100}, {'N', 100}}, 1, 1, 0, 0},
        {"on its down slope", 100, {{'V', 39}, {'N', 161}, {'N', 100}, {'N', 100}}, 1, 1, 0, 0},
        {"where it ends", 100, {{'V', 40}, {'N', 160}, {'N', 100}, {'N', 100}}, 0, 1, 0, 0},
        {"before the end of the QT", 100, {{'V', 43}, {'N', 157}, {'N', 100}, {'N', 100}}, 0, 1, 0, 0},
        {"after the T wave", 100, {{'V', 45}, {'N', 155}, {'N', 100}, {'N', 100}}, 0, 1, 0, 0},
        {"faster sinus, shorter QT", 64, {{'V', 32}, {'N', 96}, {'N', 64}, {'N', 64}}, 0, 1, 0, 0},
        {"faster sinus, on its T", 64, {{'V', 31}, {'N', 97}, {'N', 64}, {'N', 64}}, 1, 1, 0, 0},
        {"first of a pair", 100, {{'V', 38}, {'V', 60}, {'N', 140}, {'N', 100}}, 0, 0, 1, 0},
        {"in bigeminy", 100, {{'V', 38}, {'N', 162}, {'V', 38}, {'N', 162}}, 2, 0, 0, 1},
        {"after noise", 100, {{'X', 100}, {'V', 38}, {'N', 162}, {'N', 100}}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Analysis run;
        FillSpaced(run.beats, Join(Repeat("NNNNNNNNNN", c.rr), c.then));
        run.Analyze();
        EXPECT_EQ(run.Count(kROnT), c.rOnT) << c.what;
        EXPECT_EQ(run.Count(kIsolatedVe), c.isolatedVe) << c.what;
        EXPECT_EQ(run.Count(kVePair), c.vePair) << c.what;
        EXPECT_EQ(run.Count(kBigeminy), c.bigeminy) << c.what;
        EXPECT_EQ(run.Count(kSve), 0) << c.what;
    }

    Analysis one; // the event is the PVC's, with its window
    FillSpaced(one.beats, Join(Repeat("NNNNNNNNNN", 100), {{'V', 38}, {'N', 162}}), 75);
    one.Analyze();
    const auto e = EventsOf(one.table, kROnT);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].start, 6000 + 9 * 100 + 38);
    EXPECT_EQ(e[0].duration, 75);
}

// The detector's windows open 35 % of their block's mean interval before the
// R peak, so two beats of blocks with different mean intervals lie further
// apart or closer than their onsets. The coupling is that of the R peaks:
// as the detector hands them over, and in a list read back from its file
// (no peaks) as the windows place them.
TEST(CArrhythmiaAnalyzer, ROnTCouplingIsTakenFromTheRPeaks)
{
    struct Case {
        const char* what;
        int coupling;   // R peak to R peak
        int pvcMean;    // mean interval of the PVC's block
        bool withPeaks; // the detector's list, or one read back
        int rOnT;
    };
    const Case cases[] = {
        // Onsets 35 apart: R on T for the onsets, not for the R peaks.
        {"late PVC in a block of slower mean", 45, 110, true, 0},
        {"the same, read back", 45, 110, false, 0},
        // Onsets 45 apart: R on T for the R peaks only.
        {"early PVC in a block of faster mean", 38, 60, true, 1},
        {"the same, read back", 38, 60, false, 1},
    };
    for (const Case& c : cases) {
        Analysis run;
        int r = 6000 + 28; // sinus beats of a block of mean 80: onset 28 before the peak, window 80
        auto add = [&](int cls, int peak, int mean) {
            const int offset = static_cast<int>(0.35 * mean);
            const int window = offset + static_cast<int>(0.65 * mean);
            run.beats.AddBeat(0, cls, peak - offset, window, cls, c.withPeaks ? peak : -1);
        };
        for (int i = 0; i < 10; ++i, r += 100)
            add(kBeatNormal, r, 80);
        const int sinus = r - 100;
        add(kBeatPvc, sinus + c.coupling, c.pvcMean);
        add(kBeatNormal, sinus + 200, c.pvcMean);
        add(kBeatNormal, sinus + 300, c.pvcMean);
        run.Analyze();
        EXPECT_EQ(run.Count(kROnT), c.rOnT) << c.what;
    }
}

TEST(CArrhythmiaAnalyzer, EventExtentsAndBeatReferences)
{
    Analysis bigeminy;
    Fill(bigeminy.beats, {{'N', 80}, {'V', 92}, {'N', 64}, {'V', 90}}, 6000);
    bigeminy.Analyze();
    const auto b = EventsOf(bigeminy.table, kBigeminy);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].start, 6000);
    EXPECT_EQ(b[0].duration, 6236 + 90 - 6000); // to the end of the fourth beat's RR
    int first = 0, count = 0;
    bigeminy.table.CopyBeatRefs(kBigeminy, &first, &count);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 4);

    Analysis vtach;
    Fill(vtach.beats, Repeat("NVVVN", 80), 6000);
    vtach.Analyze();
    const auto v = EventsOf(vtach.table, kVTach);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].start, 6080);
    EXPECT_EQ(v[0].duration, 6320 - 6080); // to the position of the closing Normal beat
    vtach.table.CopyBeatRefs(kVTach, &first, &count);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(count, 3);

    Analysis noisyRun; // a Noise beat inside an open run counts as one of its beats
    Fill(noisyRun.beats, Repeat("NVVVXVN", 80), 6000);
    noisyRun.Analyze();
    noisyRun.table.CopyBeatRefs(kVTach, &first, &count);
    EXPECT_EQ(count, 5);

    Analysis isolated;
    Fill(isolated.beats, Repeat("NNNVNN", 80), 6000);
    isolated.Analyze();
    const auto iv = EventsOf(isolated.table, kIsolatedVe);
    ASSERT_EQ(iv.size(), 1u);
    EXPECT_EQ(iv[0].start, 6240);
    EXPECT_EQ(iv[0].duration, 80);
    isolated.table.CopyBeatRefs(kIsolatedVe, &first, &count);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(count, 1);
}

struct Counts {
    int sve, svePair, sveTach, brady, tachy, pause;
    bool operator==(const Counts&) const = default;
};

Counts CountsOf(const Analysis& run)
{
    return {run.Count(kSve),   run.Count(kSvePair), run.Count(kSveTach),
            run.Count(kBrady), run.Count(kTachy),   run.Count(kPause)};
}

std::ostream& operator<<(std::ostream& os, const Counts& c)
{
    return os << "SVE " << c.sve << ", pair " << c.svePair << ", tach " << c.sveTach << ", brady " << c.brady
              << ", tachy " << c.tachy << ", pause " << c.pause;
}

std::vector<Beat> Intervals(const std::vector<int>& intervals)
{
    std::vector<Beat> beats;
    for (int rr : intervals)
        beats.push_back({'N', rr});
    return beats;
}

// The rate rules read each beat's interval from the beat before, not the
// window length its block gives every beat (80 here). Ten beats at 80 first:
// average RR 80, so with prematurity 20 the threshold is 64.
TEST(CArrhythmiaAnalyzer, RateRulesSeeEachBeatsOwnInterval)
{
    std::vector<int> ramp;
    for (int i = 0; i <= 30; ++i)
        ramp.push_back(80 - (80 - 46) * i / 30);
    struct Case {
        const char* what;
        std::vector<Beat> after;
        Counts want;
    };
    const Case cases[] = {
        {"a premature beat", Intervals({80, 80, 52, 104, 80}), {1, 0, 0, 0, 0, 0}},
        {"two premature beats", Intervals({80, 55, 55, 110, 80, 80}), {0, 1, 0, 0, 0, 0}},
        {"a pause inside a block", Intervals({350, 80}), {0, 0, 0, 0, 0, 1}},
        {"an abrupt run", Join(Intervals({48, 48, 48, 48}), Intervals({80, 80})), {0, 0, 1, 0, 0, 0}},
        {"a sinus acceleration", Join(Intervals(ramp), Intervals({46, 46, 80})), {0, 0, 0, 0, 1, 0}},
        {"a slow stretch", Intervals({120, 120, 120, 120, 80, 80}), {0, 0, 0, 1, 0, 0}},
        {"two slow beats", Intervals({120, 120, 80, 80}), {0, 0, 0, 0, 0, 0}},
        {"a gap in the recording", Intervals({3000, 80, 80, 80}), {0, 0, 0, 0, 0, 0}},
        {"a long stretch after noise", Join({{'X', 80}}, Intervals({350, 80, 80})), {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Analysis run;
        FillSpaced(run.beats, Join(Repeat("NNNNNNNNNN", 80), c.after));
        run.Analyze();
        EXPECT_EQ(CountsOf(run), c.want) << c.what;
    }

    // The same beat among the first eight finds nothing.
    Analysis early;
    FillSpaced(early.beats, Intervals({80, 80, 80, 52, 104, 80}));
    early.Analyze();
    EXPECT_EQ(early.Count(kSve), 0);
}

// The average RR that prematurity is judged against is the sinus rhythm's:
// the intervals around ectopic beats and pauses do not raise it. Sinus at
// 56 (107 a minute) after ten beats at 56: T = 44.
TEST(CArrhythmiaAnalyzer, SveAverageLeavesOutEctopicBeatsAndPauses)
{
    std::vector<Beat> bigeminy;
    for (int i = 0; i < 12; ++i)
        bigeminy = Join(bigeminy, {{'V', 30}, {'N', 90}});
    std::vector<Beat> sves;
    for (int i = 0; i < 6; ++i)
        sves = Join(sves, Intervals({56, 56, 40, 72}));
    const std::vector<Beat> sinus = Intervals({56, 56, 56, 56, 56, 56, 56, 56});
    struct Case {
        const char* what;
        std::vector<Beat> then;
        int sve, sveTach;
    };
    const Case cases[] = {
        {"sinus after bigeminy", Join(bigeminy, sinus), 0, 0},
        {"sinus after a pause", Join(Intervals({250}), sinus), 0, 0},
        {"sinus after a lost beat", Join(Intervals({112}), sinus), 0, 0},
        {"premature beats one after another", sves, 6, 0},
    };
    for (const Case& c : cases) {
        Analysis run;
        FillSpaced(run.beats, Join(Repeat("NNNNNNNNNN", 56), c.then), 56);
        run.Analyze();
        EXPECT_EQ(run.Count(kSve), c.sve) << c.what;
        EXPECT_EQ(run.Count(kSveTach), c.sveTach) << c.what;
    }

    // A lasting change of rhythm is taken in after eight intervals: from 60
    // to 95, whereupon a beat at 68 is premature.
    Analysis slower;
    std::vector<int> intervals(24, 95);
    intervals.insert(intervals.end(), {68, 120, 95, 95});
    FillSpaced(slower.beats, Join(Repeat("NNNNNNNNNN", 60), Intervals(intervals)), 60);
    slower.Analyze();
    EXPECT_EQ(slower.Count(kSve), 1);
}

// A tachycardia is faster than 100 a minute: a run of beats premature to the
// average RR at a slower rate is none.
TEST(CArrhythmiaAnalyzer, SveTachycardiaIsFasterThan100AMinute)
{
    struct Case {
        int rr, sveTach;
    };
    for (const Case& c : {Case{70, 0}, Case{61, 0}, Case{60, 1}, Case{48, 1}}) {
        Analysis run;
        FillSpaced(run.beats,
                   Join(Repeat("NNNNNNNNNN", 100), Join(Repeat("NNNNNN", c.rr), Intervals({100, 100}))));
        run.Analyze();
        EXPECT_EQ(run.Count(kSveTach), c.sveTach) << c.rr;
    }
}

TEST(CArrhythmiaAnalyzer, RateEventExtents)
{
    const int tenth = 6000 + 9 * 80; // the tenth beat at 80
    Analysis sve;
    FillSpaced(sve.beats, Join(Repeat("NNNNNNNNNN", 80), Intervals({80, 52, 104, 80})));
    sve.Analyze();
    const auto s = EventsOf(sve.table, kSve);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].start, tenth + 80 + 52);
    EXPECT_EQ(s[0].duration, 52);

    Analysis pair;
    FillSpaced(pair.beats, Join(Repeat("NNNNNNNNNN", 80), Intervals({80, 55, 55, 110, 80, 80})));
    pair.Analyze();
    const auto p = EventsOf(pair.table, kSvePair);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].start, tenth + 80 + 55);
    EXPECT_EQ(p[0].duration, 110);

    // An early beat two beats after a PVC is timed against its compensatory
    // pause: no SVE (106's V beat after a couplet, shaped like the Normal).
    Analysis afterPvc;
    FillSpaced(afterPvc.beats, Join(Repeat("NNNNNNNNNN", 80),
                                    {{'V', 50}, {'N', 110}, {'N', 52}, {'N', 104}, {'N', 80}, {'N', 80}}));
    afterPvc.Analyze();
    EXPECT_EQ(afterPvc.Count(kSve), 0);

    // A detection between two beats in time, its two intervals together about
    // one RR, is an artefact: neither an SVE nor, with the beat after it, a
    // pair.
    for (const std::vector<int>& extra :
         {std::vector<int>{80, 40, 45, 80, 80, 80}, {80, 35, 45, 80, 80, 80}}) {
        Analysis artefact;
        FillSpaced(artefact.beats, Join(Repeat("NNNNNNNNNN", 80), Intervals(extra)));
        artefact.Analyze();
        EXPECT_EQ(artefact.Count(kSve) + artefact.Count(kSvePair), 0) << extra[1] << " + " << extra[2];
    }

    Analysis tach; // from the first short beat to the end of the last one's interval
    FillSpaced(tach.beats, Join(Repeat("NNNNNNNNNN", 80), Intervals({48, 48, 48, 48, 80, 80})));
    tach.Analyze();
    const auto t = EventsOf(tach.table, kSveTach);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].start, tenth + 48);
    EXPECT_EQ(t[0].duration, 4 * 48);

    Analysis stricter; // 40 % prematurity: T = 48, so the same run is not premature enough
    FillSpaced(stricter.beats, Join(Repeat("NNNNNNNNNN", 80), Intervals({48, 48, 48, 48, 80, 80})));
    stricter.Analyze(40);
    EXPECT_EQ(stricter.Count(kSveTach), 0);

    Analysis brady;
    FillSpaced(brady.beats, Join(Repeat("NNNNNNNNNN", 80), Intervals({120, 120, 120, 120, 80})));
    brady.Analyze();
    const auto b = EventsOf(brady.table, kBrady);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].start, tenth + 120);
    EXPECT_EQ(b[0].duration, 3 * 120 + 120);

    Analysis tachy;
    FillSpaced(tachy.beats, Intervals({50, 50, 50, 50, 50, 80, 80}), 50);
    tachy.Analyze();
    const auto y = EventsOf(tachy.table, kTachy);
    ASSERT_EQ(y.size(), 1u);
    EXPECT_EQ(y[0].start, 6000);
    EXPECT_EQ(y[0].duration, 5 * 50); // the first beat takes its window length

    Analysis bigeminy; // Normal beats after PVCs open no bradycardia run at a normal rate
    FillSpaced(bigeminy.beats, Repeat("NVNVNVNVNVN", 100), 100);
    bigeminy.Analyze();
    EXPECT_EQ(bigeminy.Count(kBrady), 0);
}

TEST(CArrhythmiaAnalyzer, PauseNeedsAFlatStretchAndItsThreshold)
{
    const auto beats = Join(Repeat("NNNNNNNNNN", 100), Intervals({350, 100}));
    const int pauseBeat = 6000 + 9 * 100 + 350;

    Analysis flat;
    FillSpaced(flat.beats, beats, 100);
    flat.Analyze(20, 2.0f);
    const auto p = EventsOf(flat.table, kPause);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].start, pauseBeat - 350); // from the beat before
    EXPECT_EQ(p[0].duration, 350);

    Analysis bumpy; // a complex in the second half of the stretch
    FillSpaced(bumpy.beats, beats, 100);
    bumpy.Analyze(20, 2.0f, Flat(pauseBeat - 350 + 250));
    EXPECT_EQ(bumpy.Count(kPause), 0);

    Analysis early; // in the first half, past the QRS before, as well
    FillSpaced(early.beats, beats, 100);
    early.Analyze(20, 2.0f, Flat(pauseBeat - 350 + 60));
    EXPECT_EQ(early.Count(kPause), 0);

    Analysis ownQrs; // the QRS of the beat before is its own
    FillSpaced(ownQrs.beats, beats, 100);
    ownQrs.Analyze(20, 2.0f, Flat(pauseBeat - 350 + 40));
    EXPECT_EQ(ownQrs.Count(kPause), 1);

    Analysis longThreshold; // 3.0 s needs more than 300 samples
    FillSpaced(longThreshold.beats, Join(Repeat("NNNNNNNNNN", 100), Intervals({300, 100})), 100);
    longThreshold.Analyze(20, 3.0f);
    EXPECT_EQ(longThreshold.Count(kPause), 0);
}

// A run still open after the last beat ends there, as a closing beat would
// have ended it.
TEST(CArrhythmiaAnalyzer, RunsOpenAtTheEndAreWritten)
{
    Analysis closed, open;
    Fill(closed.beats, Repeat("NNNNNNNNNNVVVVN", 80));
    Fill(open.beats, Repeat("NNNNNNNNNNVVVV", 80));
    closed.Analyze();
    open.Analyze();
    const auto a = EventsOf(closed.table, kVTach), b = EventsOf(open.table, kVTach);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].start, a[0].start);
    EXPECT_EQ(b[0].duration, a[0].duration);
    int firstA = 0, countA = 0, firstB = 0, countB = 0;
    closed.table.CopyBeatRefs(kVTach, &firstA, &countA);
    open.table.CopyBeatRefs(kVTach, &firstB, &countB);
    EXPECT_EQ(firstB, firstA);
    EXPECT_EQ(countB, 4);
    EXPECT_EQ(countA, 4);

    struct Case {
        const char* what;
        std::vector<Beat> after;
        int type, start, duration;
    };
    const int tenth = 6000 + 9 * 80;
    const Case cases[] = {
        {"SVE tach", Intervals({48, 48, 48, 48}), kSveTach, tenth + 48, 4 * 48},
        {"bradycardia", Intervals({120, 120, 120, 120}), kBrady, tenth + 120, 4 * 120},
        {"tachycardia", Intervals({56, 56, 56, 56}), kTachy, tenth + 56, 4 * 56},
    };
    for (const Case& c : cases) {
        Analysis run;
        FillSpaced(run.beats, Join(Repeat("NNNNNNNNNN", 80), c.after));
        run.Analyze(c.type == kTachy ? 40 : 20); // 40 %: the fast beats are no SVE tach
        const auto e = EventsOf(run.table, c.type);
        ASSERT_EQ(e.size(), 1u) << c.what;
        EXPECT_EQ(e[0].start, c.start) << c.what;
        EXPECT_EQ(e[0].duration, c.duration) << c.what;
    }
}

TEST(CArrhythmiaAnalyzer, MinuteGapsAndTheLastMinute)
{
    // N N at minute 10, then V N N N at minute 12: the first beat after the gap
    // still meets the old history, then the history is reset.
    Analysis gap;
    gap.beats.AddBeat(0, kBeatNormal, 60000, 80, kBeatNormal);
    gap.beats.AddBeat(0, kBeatPvc, 60080, 80, kBeatPvc);
    gap.beats.AddBeat(0, kBeatNormal, 60160, 80, kBeatNormal);
    gap.beats.AddBeat(0, kBeatPvc, 72000, 80, kBeatPvc); // completes V N V N with the old beats
    gap.beats.AddBeat(0, kBeatNormal, 72080, 80, kBeatNormal);
    gap.beats.AddBeat(0, kBeatNormal, 72160, 80, kBeatNormal);
    gap.Analyze();
    EXPECT_EQ(gap.Count(kBigeminy), 1);
    EXPECT_EQ(gap.Count(kROnT), 0); // the reset code is tested by no rule
    EXPECT_EQ(gap.Count(kIsolatedVe), 0);

    Analysis back; // a beat of an earlier minute is skipped
    back.beats.AddBeat(0, kBeatNormal, 60000, 80, kBeatNormal);
    back.beats.AddBeat(0, kBeatPvc, 54000, 80, kBeatPvc);
    back.beats.AddBeat(0, kBeatNormal, 60160, 80, kBeatNormal);
    back.beats.AddBeat(0, kBeatPvc, 60240, 80, kBeatPvc);
    back.Analyze();
    EXPECT_EQ(back.Count(kBigeminy), 0);

    Analysis late; // minute 1441 and later are skipped
    int position = 1441 * 6000;
    for (char c : std::string("NVNVNV")) {
        late.beats.AddBeat(0, c == 'V' ? kBeatPvc : kBeatNormal, position, 80, kBeatNormal);
        position += 80;
    }
    late.Analyze();
    EXPECT_EQ(late.Count(kBigeminy), 0);
}

TEST(CArrhythmiaAnalyzer, RuleCountStopsBelowTheTableLimit)
{
    Analysis run;
    std::string labels;
    for (int i = 0; i < 21700; ++i)
        labels += "NV";
    Fill(run.beats, Repeat(labels, 80));
    run.Analyze();
    EXPECT_EQ(run.Count(kBigeminy), 21599);
}

TEST(CArrhythmiaAnalyzer, ProgressStepsOncePerHundredth)
{
    struct Counter : AnalysisProgress {
        int inits = 0, steps = 0;
        void InitProgressRange() override { ++inits; }
        void StepProgress() override { ++steps; }
    } progress;
    CBeatList beats;
    Fill(beats, Repeat(std::string(1000, 'N'), 80));
    CArrhythmia table;
    CArrhythmiaAnalyzer analyzer(0, 20, 2.0f);
    analyzer.AnalyzeBeats(beats, table, Flat(), &progress);
    EXPECT_EQ(progress.inits, 1);
    EXPECT_EQ(progress.steps, 100);
}

TEST(CArrhythmiaAnalyzer, ThresholdFilesAreReadFromTheCurrentFolder)
{
    testsupport::ScratchDir dir;
    testsupport::CurrentDirGuard cd(dir.path());
    PauseTimeFile pause;
    pause.SetIndex(3);
    ASSERT_TRUE(pause.Save());
    PrematurityFile prematurity;
    prematurity.SetPercent(40);
    ASSERT_TRUE(prematurity.Save());

    // With 40 % and 3.0 s from the files, the run below is not premature and RR 250 is no pause.
    const std::vector<Beat> pattern =
        Join(Repeat("NNNNNNNNNN", 80), Join(Repeat("NNNNN", 58), Intervals({80, 250, 80})));
    Analysis run;
    FillSpaced(run.beats, pattern);
    CArrhythmiaAnalyzer fromFiles(0);
    fromFiles.AnalyzeBeats(run.beats, run.table, Flat(), nullptr);
    EXPECT_EQ(run.Count(kSveTach), 0);
    EXPECT_EQ(run.Count(kPause), 0);

    // Damaged files give the defaults, 20 % and 2.0 s, and say so.
    ASSERT_TRUE(WriteFileAtomic(PrematurityFile::kFileName, {40, 0}));
    ASSERT_TRUE(WriteFileAtomic(PauseTimeFile::kFileName, {0, 0, 0xD0, 0x40, 9, 0, 0, 0}));
    testsupport::FakeReporter reporter;
    Analysis defaults;
    FillSpaced(defaults.beats, pattern);
    CArrhythmiaAnalyzer fromDamaged(0);
    fromDamaged.AnalyzeBeats(defaults.beats, defaults.table, Flat(), nullptr);
    EXPECT_GT(defaults.Count(kSveTach), 0);
    EXPECT_EQ(defaults.Count(kPause), 1);
    ASSERT_EQ(reporter.messages.size(), 2u);
    EXPECT_NE(reporter.messages[0].text.find("Prematurity.dat cannot be read"), std::string::npos);
    EXPECT_NE(reporter.messages[1].text.find("a pause time of 2.0 sec."), std::string::npos);
}

} // namespace
