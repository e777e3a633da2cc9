// The trend of real and generated recordings against the beats of the same
// analysis: each six-second record's heart rate against the beats handed over
// in it, and its ST against the sinus beats' (see TrendAgreement.h).
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "classify/HeadlessClassification.h"
#include "classify/TrendAgreement.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "generator/Generator.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"
#include "support/SharedData.h"

namespace {

double Percent(int part, int whole)
{
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

struct Classified {
    classify::Result result;
    classify::TrendAgreement agreement;
};

Classified ClassifyAndMeasure(const std::string& ecg, const testsupport::ScratchDir& dir,
                              const std::vector<classify::ReferenceBeat>& reference, float gainCode = 1.0f)
{
    testsupport::CurrentDirGuard cd(dir.path());
    classify::Options options;
    options.sampleFile = ecg;
    options.folder = dir.file("test");
    options.gainCode = gainCode;
    Classified c{classify::Classify(options), {}};
    // A record's rate is measured against the reference beats where there are
    // some: the beats the analysis kept leave gaps where it labelled Noise.
    std::vector<int> beats;
    for (const classify::ReferenceBeat& b : reference)
        beats.push_back(b.sample);
    if (c.result.ok)
        c.agreement = classify::MeasureTrendAgreement(
            c.result.baseName,
            reference.empty() ? classify::HandedOverPeaks(c.result.baseName, c.result.rPeaks) : beats,
            reference);
    return c;
}

// The Summary's least heart rate, as the review computes it.
int SummaryMinimumHr(const std::string& baseName)
{
    testsupport::FakeReporter reporter;
    COndrimaDoc doc;
    CDataManager data;
    CBeatList beats;
    if (!classify::OpenForReview(baseName, doc, data, beats))
        return -1;
    std::uint8_t hr = 0;
    int hour = 0, minute = 0;
    doc.GetMinHr(hr, hour, minute);
    return hr;
}

// The rate follows the beats even where the per-sample detector misses them
// (121's small QRS), no record with beats is without one unless Noise
// breaks every interval in it (four of 105's), and the medians
// stand for the sinus beats, their ST within a millimetre of that of the
// sinus beats (106's PVCs, half of them labelled Normal, do not pull them).
// Each record's rate is that of the beats in its six seconds (106's bigeminy
// as well); where a beat labelled Noise breaks the intervals, it is that of
// the intervals left (105's noisy stretches). J stands at the end of the QRS
// of the median, not up to 50 ms past it (on 106 that put Post J on the
// upstroke of the T wave: ST within 1 mm in 88 % of records, now 98 %).
TEST(RealRecordTrend, FollowsTheBeatsAndTheSinusSt)
{
    struct Case {
        const char* record;
        double rateAgreePercent, stAgreePercent;
        int minimumHr;
        // Records with beats and no rate: the first, before any block, and
        // those whose beats have Noise between them (no interval is trusted).
        int withoutRate;
    } cases[] = {
        {"mitdb-100", 99.0, 95.0, 70, 1},           {"mitdb-dev/mitdb-105", 95.0, 88.0, 75, 4},
        {"mitdb-dev/mitdb-106", 97.5, 95.0, 50, 1}, // 98.0: records with one of its 10 missed beats
        {"mitdb-dev/mitdb-114", 95.0, 85.0, 50, 1}, {"mitdb-dev/mitdb-121", 99.0, 95.0, 55, 1},
    };
    for (const Case& c : cases) {
        const std::string ecg = std::string(c.record) + ".ecg", beats = std::string(c.record) + ".beats.csv";
        NEED_SHARED_DATA(ecg, beats);
        const auto data = testsupport::SharedDataDir();
        testsupport::ScratchDir dir;
        std::vector<classify::ReferenceBeat> reference;
        std::string error;
        ASSERT_TRUE(classify::ReadReferenceBeats((data / beats).string(), reference, &error)) << error;
        const Classified run = ClassifyAndMeasure((data / ecg).string(), dir, reference);
        ASSERT_TRUE(run.result.ok) << run.result.error;
        const classify::TrendAgreement& a = run.agreement;
        ASSERT_TRUE(a.error.empty()) << a.error;
        const double rate = Percent(a.rateAgree, a.rateRecords), st = Percent(a.stAgree[0], a.stRecords[0]);
        const int minimum = SummaryMinimumHr(run.result.baseName);
        const double j = Percent(a.jNearQrsEnd, a.qrsEndRecords);
        std::printf("%s: rate within 5 bpm in %.1f %% of %d records, ST within 1 mm in %.1f %% of %d, "
                    "%d records with beats without a rate, least HR %d, J within 20 ms of the QRS end "
                    "in %.1f %% of %d\n",
                    c.record, rate, a.rateRecords, st, a.stRecords[0], a.beatsWithoutRate, minimum, j,
                    a.qrsEndRecords);
        EXPECT_GE(j, 95.0) << c.record;
        EXPECT_GE(a.qrsEndRecords, a.rateRecords * 9 / 10)
            << c.record << ": medians without an end of the QRS";
        EXPECT_GE(rate, c.rateAgreePercent) << c.record;
        EXPECT_GE(st, c.stAgreePercent) << c.record;
        EXPECT_LE(a.beatsWithoutRate, c.withoutRate) << c.record;
        EXPECT_GE(minimum, c.minimumHr) << c.record;
    }
}

// Generated sinus rhythm at 72 a minute whose ST is flat: with a small QRS
// (the per-sample detector sees it through the gain twice and misses beats)
// and with runs of bigeminy, every record's rate agrees with its beats, where
// the rate steps with the bigeminy as well, and their ST stays within a
// millimetre of 0.
TEST(GeneratedTrend, FollowsTheBeatsWithASmallQrsAndWithPvcs)
{
    struct Case {
        const char* name;
        float gainCode;
        bool bigeminy;
    } cases[] = {{"small QRS", 0.4f, false}, {"bigeminy", 1.0f, true}};
    for (const Case& c : cases) {
        testsupport::ScratchDir dir;
        synth::Scenario scenario = synth::SinusScenario(20 * synth::kSamplesPerMinute, 11);
        scenario.heartRateBpm = 72.0;
        if (c.bigeminy)
            for (int m = 2; m < 20; m += 4)
                scenario.events.push_back(
                    synth::Place(synth::EventKind::Bigeminy, m * synth::kSamplesPerMinute, 2 * 6000));
        const synth::Recording recording = synth::Generate(scenario);
        const std::string ecg = dir.file("generated.ecg");
        ASSERT_TRUE(synth::WriteEcg(ecg, recording));
        const Classified run = ClassifyAndMeasure(ecg, dir, {}, c.gainCode);
        ASSERT_TRUE(run.result.ok) << run.result.error;
        const classify::TrendAgreement& a = run.agreement;
        ASSERT_TRUE(a.error.empty()) << a.error;
        int flat = 0, worst = 0;
        for (std::size_t r = 2; r < a.records.size(); ++r) {
            flat += std::abs(a.records[r].st[0]) <= 1.0f;
            if (std::abs(a.records[r].st[0]) > std::abs(a.records[static_cast<std::size_t>(worst)].st[0]))
                worst = static_cast<int>(r);
        }
        const double st = Percent(flat, static_cast<int>(a.records.size()) - 2);
        std::printf(
            "%s: rate within 5 bpm in %d of %d records (worst %.1f bpm), ST within 1 mm of 0 in %.1f %% "
            "(worst %+.2f mm)\n",
            c.name, a.rateAgree, a.rateRecords, a.worstRate, st,
            a.records[static_cast<std::size_t>(worst)].st[0]);
        EXPECT_EQ(a.rateAgree, a.rateRecords) << c.name;
        EXPECT_LE(a.beatsWithoutRate, 1) << c.name;
        EXPECT_GE(st, 95.0) << c.name;
    }
}

} // namespace
