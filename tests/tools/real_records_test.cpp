// The real records with reference beats, classified through the program's own
// path: the beats found, the PVCs labelled and the SVE events against the
// reference, and the faults these records show.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "classify/HeadlessClassification.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "support/BeatScore.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"
#include "support/SharedData.h"

namespace {

using testsupport::ClassifiedBeat;
using testsupport::ClassifiedEvent;
using testsupport::RecordScore;

struct Classified {
    std::vector<ClassifiedBeat> beats;
    std::vector<ClassifiedEvent> events;
    RecordScore score;
    int templates = 0;
};

// Each record classified once, in a folder without threshold files.
const Classified& ClassifiedRecord(const std::string& name)
{
    static std::map<std::string, Classified> done;
    static testsupport::ScratchDir dir;
    if (const auto it = done.find(name); it != done.end())
        return it->second;
    Classified& c = done[name];
    const std::string record = (testsupport::SharedDataDir() / name).string();
    testsupport::CurrentDirGuard cd(dir.path());
    classify::Options options;
    options.sampleFile = record + ".ecg";
    options.folder = dir.file(name.substr(name.rfind('/') + 1));
    const classify::Result result = classify::Classify(options);
    EXPECT_TRUE(result.ok) << result.error;
    c.templates = result.templates;
    CBeatList beats;
    EXPECT_TRUE(beats.ReadBeatFile(result.baseName + ".bit", nullptr));
    for (int i = 0; i < beats.GetCount(); ++i) {
        BeatNode b;
        beats.GetBeat(i, b);
        c.beats.push_back({result.rPeaks[static_cast<std::size_t>(i)], b.position, b.beatClass});
    }
    testsupport::FakeReporter reporter;
    std::vector<classify::Event> events;
    EXPECT_TRUE(classify::ReadEvents(result.baseName, events, nullptr));
    for (const classify::Event& e : events)
        c.events.push_back({e.type, e.start, e.duration});
    c.score = testsupport::ScoreClassification(testsupport::ReadReferenceBeats(record + ".beats.csv"),
                                               c.beats, c.events);
    return c;
}

// The beats found against the reference stay where the search for missed
// beats left them (each at or above what the detector found without it):
// every bound is today's figure, rounded down.
TEST(RealRecords, BeatSensitivityAndPredictivityHoldTodaysFigures)
{
    const struct {
        const char* name;
        double sensitivity, predictivity;
    } records[] = {
        {"mitdb-100", 0.996, 0.9995},            // today 99.60 %, 100.00 %
        {"mitdb-dev/mitdb-105", 0.986, 0.986},   // today 98.60 %, 98.68 %
        {"mitdb-dev/mitdb-106", 0.995, 0.9995},  // today 99.51 %, 100.00 %
        {"mitdb-dev/mitdb-114", 0.99, 0.995},    // today 99.10 %, 99.73 %
        {"mitdb-dev/mitdb-121", 0.9945, 0.9994}, // today 99.46 %, 99.95 %
    };
    for (const auto& r : records) {
        NEED_SHARED_DATA(std::string(r.name) + ".ecg", std::string(r.name) + ".beats.csv");
        const RecordScore& s = ClassifiedRecord(r.name).score;
        std::printf("%-20s beats %s; PVCs %s; SVE events %d, %d on V beats; templates %d\n", r.name,
                    testsupport::Describe(s.beats).c_str(), testsupport::Describe(s.pvcs).c_str(),
                    s.sveEvents, s.sveOnV, ClassifiedRecord(r.name).templates);
        std::printf("%-20s VE pairs %d (%d off V; couplets %d of %d), VTach %d (%d off V), R on T %d (%d off "
                    "V), SVE %d, SVE pairs %d, SVE tach %d, pauses %d\n",
                    r.name, s.events[CArrhythmia::kVePair], s.vePairsOffV, s.coupletsFound, s.couplets,
                    s.events[CArrhythmia::kVTach], s.vTachsOffV, s.events[CArrhythmia::kROnT], s.rOnTsOffV,
                    s.events[CArrhythmia::kSve], s.events[CArrhythmia::kSvePair],
                    s.events[CArrhythmia::kSveTach], s.events[CArrhythmia::kPause]);
        EXPECT_GE(s.beats.Sensitivity(), r.sensitivity) << r.name;
        EXPECT_GE(s.beats.PositivePredictivity(), r.predictivity) << r.name;
    }
}

// Three low beats in a row (R peaks at 85029, 85102 and 85174, 0.7 s apart)
// were lost to the block's threshold and made a pause of 2.86 s.
TEST(RealRecords, LowBeatsOfALongIntervalAreFoundAgain)
{
    NEED_SHARED_DATA("mitdb-dev/mitdb-105.ecg", "mitdb-dev/mitdb-105.beats.csv");
    const Classified& c = ClassifiedRecord("mitdb-dev/mitdb-105");
    for (const int reference : {85029, 85102, 85174}) {
        bool found = false;
        for (const ClassifiedBeat& b : c.beats)
            found = found || (b.rPeak >= 0 && std::abs(b.rPeak - reference) <= testsupport::kBeatMatchWindow);
        EXPECT_TRUE(found) << "the beat at " << reference;
    }
    for (const ClassifiedEvent& e : c.events)
        EXPECT_FALSE(e.type == CArrhythmia::kPause && e.start < 85300 && e.start + e.duration > 84900)
            << "a pause at " << e.start << " of " << e.duration;
}

// The ventricular beats of this record are too small for the detector's own
// PVC tests: their shape has to tell them, or the SVE rule takes them for
// premature supraventricular beats. Its couplets and bigeminy fill whole
// minutes, where most intervals are a PVC's coupling: measured against those,
// a couplet's second PVC came in time and its shape made it Normal. Today 515
// of its 520 V beats are PVCs and no other beat is (Se 99.04 %, +P 100 %), and
// 93 of its 95 couplets are VE pairs (of the two others one ends in noise and
// one with the record); the bounds allow about one beat fewer. At most a tenth
// of its SVE events stand on V beats (today 0 of 4).
TEST(RealRecords, VentricularBeatsShapedUnlikeTheNormalKeepTodaysPvcFigures)
{
    NEED_SHARED_DATA("mitdb-dev/mitdb-106.ecg", "mitdb-dev/mitdb-106.beats.csv");
    const RecordScore& s = ClassifiedRecord("mitdb-dev/mitdb-106").score;
    EXPECT_GE(s.pvcs.Sensitivity(), 0.99) << testsupport::Describe(s.pvcs);
    EXPECT_GE(s.pvcs.PositivePredictivity(), 0.996) << testsupport::Describe(s.pvcs);
    EXPECT_GE(s.coupletsFound, 93) << "of " << s.couplets << " couplets";
    EXPECT_EQ(s.vePairsOffV, 0);
    EXPECT_LE(10 * s.sveOnV, s.sveEvents) << s.sveOnV << " of " << s.sveEvents << " SVE events on V beats";
}

// mitdb-105's noise moves the baseline under many beats: their shape is the
// noise's and should make neither a PVC (the detector's own PVCs stay as they
// are) nor a template of its own, of which a technician would have to review
// dozens. Today 39 of its 41 V beats are PVCs and one other beat is (Se
// 95.12 %, +P 97.50 %): the bounds allow one false PVC more and no V beat
// fewer. Each record's templates stay at most one over today's count.
TEST(RealRecords, NoisyBeatsKeepTodaysPvcFiguresAndTemplateCounts)
{
    NEED_SHARED_DATA("mitdb-dev/mitdb-105.ecg", "mitdb-dev/mitdb-105.beats.csv");
    const RecordScore& s = ClassifiedRecord("mitdb-dev/mitdb-105").score;
    EXPECT_GE(s.pvcs.Sensitivity(), 0.95) << testsupport::Describe(s.pvcs);
    EXPECT_GE(s.pvcs.PositivePredictivity(), 0.95) << testsupport::Describe(s.pvcs);
    for (const auto& [name, today] :
         {std::pair{"mitdb-100", 4}, std::pair{"mitdb-dev/mitdb-105", 17},
          std::pair{"mitdb-dev/mitdb-106", 27}, std::pair{"mitdb-dev/mitdb-114", 12},
          std::pair{"mitdb-dev/mitdb-121", 11}}) {
        NEED_SHARED_DATA(std::string(name) + ".ecg", std::string(name) + ".beats.csv");
        EXPECT_LE(ClassifiedRecord(name).templates, today + 1) << name;
    }
}

// mitdb-114's QRS is about as large as its T wave, in sinus rhythm at 54-77
// bpm with 43 V beats, one couplet and no run: a T wave read as a beat after
// every QRS made PVCs of the beats and ventricular runs of the rhythm. Today
// all 43 V beats are PVCs and five other beats are (+P 89.58 %): the bounds
// allow one beat more either way; the one couplet is found and no other.
TEST(RealRecords, TWavesOfASmallQrsKeepTodaysBeatAndPvcFigures)
{
    NEED_SHARED_DATA("mitdb-dev/mitdb-114.ecg", "mitdb-dev/mitdb-114.beats.csv");
    const RecordScore& s = ClassifiedRecord("mitdb-dev/mitdb-114").score;
    EXPECT_GE(s.beats.Sensitivity(), 0.99) << testsupport::Describe(s.beats);
    EXPECT_GE(s.beats.PositivePredictivity(), 0.995) << testsupport::Describe(s.beats);
    EXPECT_GE(s.pvcs.Sensitivity(), 0.97) << testsupport::Describe(s.pvcs);
    EXPECT_GE(s.pvcs.PositivePredictivity(), 0.875) << testsupport::Describe(s.pvcs);
    EXPECT_EQ(s.events[CArrhythmia::kVTach], 0);
    EXPECT_LE(s.events[CArrhythmia::kVePair], 1);
    EXPECT_EQ(s.rOnTsOffV, 0);
}

// mitdb-105's noisy minutes hold no ventricular pair or run, no
// supraventricular pair or run and no pause: beats the analysis cannot trust
// start none.
TEST(RealRecords, NoisyBeatsStartNoEctopicPairsRunsOrPauses)
{
    NEED_SHARED_DATA("mitdb-dev/mitdb-105.ecg", "mitdb-dev/mitdb-105.beats.csv");
    const RecordScore& s = ClassifiedRecord("mitdb-dev/mitdb-105").score;
    for (const int type : {CArrhythmia::kVePair, CArrhythmia::kVTach, CArrhythmia::kSvePair,
                           CArrhythmia::kSveTach, CArrhythmia::kPause})
        EXPECT_EQ(s.events[static_cast<std::size_t>(type)], 0) << "events of type " << type;
}

// mitdb-100 has one V beat and 33 atrial premature beats: the shape makes no
// PVC of them, and its one V beat is its one PVC. mitdb-121 has one V beat;
// its one other PVC today is a detection 24 samples before a beat in noise,
// labelled by its intervals since the beat after it is found again.
TEST(RealRecords, PrematureBeatsOfNormalShapeAddNoPvcToTodays)
{
    for (const auto& [name, falsePvcs] : {std::pair{"mitdb-100", 0}, std::pair{"mitdb-dev/mitdb-121", 1}}) {
        NEED_SHARED_DATA(std::string(name) + ".ecg", std::string(name) + ".beats.csv");
        const testsupport::BeatScore& pvcs = ClassifiedRecord(name).score.pvcs;
        EXPECT_EQ(pvcs.matched, pvcs.reference) << name << ": " << testsupport::Describe(pvcs);
        EXPECT_LE(pvcs.detected - pvcs.matched, falsePvcs) << name << ": " << testsupport::Describe(pvcs);
    }
}

} // namespace
