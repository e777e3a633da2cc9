// The interval statistics of two classified recordings against the same
// figures made from their true beats: the generated day against its truth,
// the reference recording against its reference beats. The true figures are
// made here in the plain way: an NN interval is the distance between two
// successive Normal beats, 610..1,000 ms, in the hour of the later one.
// Supraventricular beats are Normal beats to the analysis, so they are here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/BeatStatistics.h"
#include "classify/HeadlessClassification.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "generator/Generator.h"
#include "support/GoldenResults.h"
#include "support/ScratchDir.h"
#include "support/SharedData.h"

namespace {

constexpr int kHour = 360000;

struct TrueBeat {
    int position;
    bool normal;
};

struct HourFigures {
    int count = 0;
    double mean = 0.0, rmssd = 0.0;
};

std::vector<HourFigures> TrueFigures(const std::vector<TrueBeat>& beats)
{
    std::vector<double> sum(24, 0.0), squares(24, 0.0);
    std::vector<int> differences(24, 0);
    std::vector<HourFigures> hours(24);
    int lastNN = 0; // the NN interval that ended at the beat before, or 0
    for (std::size_t i = 1; i < beats.size(); ++i) {
        const int rr = beats[i].position - beats[i - 1].position;
        const int hour = beats[i].position / kHour;
        const bool nn = beats[i].normal && beats[i - 1].normal && rr > 60 && rr <= 100 && hour < 24;
        if (nn) {
            ++hours[hour].count;
            sum[hour] += rr * 10.0;
            if (lastNN > 0 && beats[i - 1].position / kHour == hour) {
                squares[hour] += (rr - lastNN) * 10.0 * (rr - lastNN) * 10.0;
                ++differences[hour];
            }
        }
        lastNN = nn ? rr : 0;
    }
    for (int h = 0; h < 24; ++h) {
        if (hours[h].count > 0)
            hours[h].mean = sum[h] / hours[h].count;
        if (differences[h] > 0)
            hours[h].rmssd = std::sqrt(squares[h] / differences[h]);
    }
    return hours;
}

struct Classified {
    testsupport::ScratchDir dir;
    CDataManager data;
    CBeatList beats;

    void Open(const std::string& ecg)
    {
        classify::Options options;
        options.sampleFile = ecg;
        options.folder = dir.file("test");
        const classify::Result result = classify::Classify(options);
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_TRUE(data.OpenSampleFile(result.baseName + ".ecg"));
        ASSERT_TRUE(beats.ReadBeatFile(result.baseName + ".bit"));
        RecomputeBeatStatistics(data, beats);
    }
};

// Every hour with intervals: mean NN within 1 % and rMSSD within `rmssdSlack`
// ms of the true beats' figures.
void ExpectHoursNearTheTruth(const char* name, Classified& test, const std::vector<TrueBeat>& truth,
                             double rmssdSlack)
{
    const std::vector<HourFigures> want = TrueFigures(truth);
    int counts[24], mean[24], rmssd[24], nn50[24];
    test.beats.GetHourlyCounts(counts);
    test.data.GetHourlyMeanRr(mean);
    test.data.GetHourlyRmssd(rmssd);
    test.data.GetHourlyNn50(nn50);
    int hours = 0;
    for (int h = 0; h < 24; ++h) {
        if (want[h].count == 0)
            continue;
        ++hours;
        std::printf("%s hour %2d: NN %5d / %5d, mean %4d / %6.1f ms, rMSSD %3d / %5.1f ms, NN50 %d\n", name,
                    h, counts[h], want[h].count, mean[h], want[h].mean, rmssd[h], want[h].rmssd, nn50[h]);
        EXPECT_NEAR(mean[h], want[h].mean, 0.01 * want[h].mean) << name << " hour " << h;
        EXPECT_NEAR(rmssd[h], want[h].rmssd, rmssdSlack) << name << " hour " << h;
    }
    EXPECT_GT(hours, 0) << name;
}

} // namespace

TEST(HrvOnRecordings, GeneratedDayAgainstItsTruth)
{
    Classified test;
    const synth::Recording recording = synth::Generate(synth::DefaultDayScenario());
    const std::string ecg = test.dir.file("day.ecg");
    ASSERT_TRUE(synth::WriteEcg(ecg, recording));
    ASSERT_NO_FATAL_FAILURE(test.Open(ecg));

    std::vector<TrueBeat> truth;
    for (const synth::TruthBeat& b : recording.truth.beats)
        truth.push_back({b.rSample, b.label != 'V'});
    // The sample step and the placement of the beat add a few ms.
    ExpectHoursNearTheTruth("day", test, truth, 6.0);

    // The day's pauses of 1.6, 2.2 and 3.5 s in their 20 ms classes.
    std::vector<int> bins(200, 0);
    test.beats.GetRRHistogram(bins.data());
    for (int ms : {1600, 2200, 3500}) {
        const int b = ms / 20;
        EXPECT_GE(bins[b - 1] + bins[b] + bins[b + 1], 1) << ms << " ms";
    }
}

TEST(HrvOnRecordings, ReferenceRecordingAgainstItsReferenceBeats)
{
    NEED_SHARED_DATA("mitdb-100.ecg", "mitdb-100.beats.csv");
    const auto dir = testsupport::SharedDataDir();
    Classified test;
    ASSERT_NO_FATAL_FAILURE(test.Open((dir / "mitdb-100.ecg").string()));

    std::vector<TrueBeat> truth;
    for (const auto& row : testsupport::ReadCsvRows((dir / "mitdb-100.beats.csv").string()))
        truth.push_back({std::stoi(row.at(0)), row.at(1) == "N" || row.at(1) == "A"});
    // The detector places this record's beats 2 samples either side of the
    // reference, as the QRS's shape moves its slope feature's peak; the
    // statistics measure from the QRS's apex, or rMSSD would read 56 ms.
    ExpectHoursNearTheTruth("mitdb-100", test, truth, 6.0);
}
