#include "analysis/pvc_classification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kN = pvc_classification::kBlockSize;
using Labels = std::vector<int>;

// A flat block with one-sample spikes. The detection feature of a spike has
// two equal humps, two samples either side; the earlier one wins, so the R
// peak lands two samples before the spike.
std::vector<unsigned char> SpikeBlock(const std::vector<int>& rPeaks, int height = 60,
                                      const std::vector<int>& tall = {}, int tallHeight = 100)
{
    std::vector<unsigned char> x(kN, 128);
    for (int r : rPeaks) {
        const bool isTall = std::find(tall.begin(), tall.end(), r) != tall.end();
        x[r + 2] = static_cast<unsigned char>(128 + (isTall ? tallHeight : height));
    }
    return x;
}

const std::vector<int> kRegular = {100, 180, 260, 340, 420, 500, 580, 660, 740, 820, 900};

struct HandOver {
    std::vector<int> rPeaks, onsets, ends, labels;
};

HandOver HandOverOf(const pvc_classification& pc)
{
    HandOver h;
    for (int i = 0; i < pc.GetHandOverCount(); ++i) {
        h.rPeaks.push_back(pc.GetHandOverRPeak(i));
        h.onsets.push_back(pc.GetHandOverOnset(i));
        h.ends.push_back(pc.GetHandOverEnd(i));
        h.labels.push_back(pc.GetHandOverLabel(i));
    }
    return h;
}

TEST(BlockDetector, WindowsSpanAThirdOfTheMeanIntervalBeforeEachPeak)
{
    pvc_classification pc;
    const std::vector<int> peaks = {100, 180, 260, 340, 420};
    const auto block = SpikeBlock(peaks);
    ASSERT_EQ(pc.ProcessBlock(block.data(), kN, 0), 1);
    EXPECT_EQ(pc.GetHandOverCount(), 0) << "the first block hands nothing over";

    ASSERT_EQ(pc.ProcessBlock(block.data(), kN, 1), 1);
    EXPECT_EQ(pc.RPeaks(), peaks);
    EXPECT_DOUBLE_EQ(pc.GetMeanInterval(), 80.0);
    EXPECT_EQ(pc.Onsets(), (std::vector<int>{1072, 1152, 1232, 1312, 1392}));
    EXPECT_EQ(pc.Ends(), (std::vector<int>{1152, 1232, 1312, 1392, 1472}));

    // The first block's beats, less its first two, come with the second block.
    const HandOver h = HandOverOf(pc);
    EXPECT_EQ(h.rPeaks, (std::vector<int>{260, 340, 420}));
    EXPECT_EQ(h.onsets, (std::vector<int>{232, 312, 392}));
    EXPECT_EQ(h.ends, (std::vector<int>{312, 392, 472}));
    EXPECT_EQ(h.labels, (Labels{0, 0, 0}));
    ASSERT_EQ(pc.GetPendingCount(), 5);
    EXPECT_EQ(pc.GetPendingRPeak(4), 1420);
    EXPECT_EQ(pc.GetPendingOnset(4), 1392);
    EXPECT_EQ(pc.GetPendingEnd(4), 1472);
}

TEST(BlockDetector, ShortBlocksLoseTheHandOver)
{
    // Result of each call for a run of blocks given by their peak counts.
    struct Case {
        std::vector<int> peakCounts;
        std::vector<int> results;
        std::vector<int> handOverCounts;
    } cases[] = {
        {{5, 5}, {1, 1}, {0, 3}},
        {{4, 5, 5}, {1, 0, 1}, {0, 0, 5}}, // two left after the first block's first two: lost
        {{5, 0, 5, 5}, {1, 0, 0, 1}, {0, 0, 0, 5}},
        {{5, 1, 5, 5}, {1, 0, 0, 1}, {0, 0, 0, 5}},
        {{5, 2, 5, 5}, {1, 0, 0, 1}, {0, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        pvc_classification pc;
        for (std::size_t b = 0; b < c.peakCounts.size(); ++b) {
            const std::vector<int> peaks(kRegular.begin(), kRegular.begin() + c.peakCounts[b]);
            const auto block = SpikeBlock(peaks);
            const int result = pc.ProcessBlock(block.data(), kN, static_cast<int>(b));
            EXPECT_EQ(result, c.results[b]) << "block " << b;
            if (result == 1) {
                EXPECT_EQ(pc.GetHandOverCount(), c.handOverCounts[b]) << "block " << b;
            }
            const int expectPending = c.peakCounts[b] < 3 ? 0 : c.peakCounts[b] - (b == 0 ? 2 : 0);
            EXPECT_EQ(pc.GetPendingCount(), expectPending) << "block " << b;
        }
    }
}

TEST(BlockDetector, PrematureTallBeatIsPvcAndMovesWindowEndsOnlyInTheMainPass)
{
    pvc_classification pc;
    const auto regular = SpikeBlock(kRegular);
    pc.ProcessBlock(regular.data(), kN, 0);

    // Beat 3 premature and tall: main pass.
    const std::vector<int> early3 = {100, 180, 260, 300, 420, 500, 580, 660, 740, 820, 900};
    const auto b1 = SpikeBlock(early3, 60, {300});
    ASSERT_EQ(pc.ProcessBlock(b1.data(), kN, 1), 1);
    EXPECT_EQ(pc.Labels(), (Labels{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pc.GetMeanInterval(), 80.0);
    EXPECT_EQ(pc.Ends()[2], 1000 + 260 + 36) << "the beat before a PVC is shortened to 0.45 m";
    EXPECT_EQ(pc.Ends()[3], 1000 + 300 + 64) << "the PVC is lengthened to 0.8 m";
    EXPECT_EQ(pc.Ends()[4], 1000 + 420 + 52);

    // Beat 1 premature and tall: tested across the block boundary, windows kept.
    const std::vector<int> early1 = {100, 140, 260, 340, 420, 500, 580, 660, 740, 820, 900};
    const auto b2 = SpikeBlock(early1, 60, {140});
    ASSERT_EQ(pc.ProcessBlock(b2.data(), kN, 2), 1);
    EXPECT_EQ(pc.Labels()[1], pvc_classification::kPvc);
    EXPECT_EQ(pc.Ends()[0], 2000 + 100 + 52);
    EXPECT_EQ(pc.Ends()[1], 2000 + 140 + 52);

    // The PVC of block 1 arrives with block 2 with its changed windows.
    const HandOver h = HandOverOf(pc);
    ASSERT_EQ(h.labels.size(), 11u);
    EXPECT_EQ(h.labels[3], pvc_classification::kPvc);
    EXPECT_EQ(h.ends[2], 1296);
    EXPECT_EQ(h.ends[3], 1364);
}

TEST(BlockDetector, LargeDeviationInTheWindowIsNoiseAndKeepsItsWindow)
{
    pvc_classification pc;
    const auto regular = SpikeBlock(kRegular);
    pc.ProcessBlock(regular.data(), kN, 0);
    // A slow trapezoid of 127 counts around 420.
    auto noisy = SpikeBlock(kRegular);
    for (int j = 395; j <= 465; ++j)
        noisy[j] = static_cast<unsigned char>(
            std::max<int>(noisy[j], 128 + std::min(std::min(j - 395, 465 - j) * 10, 127)));
    ASSERT_EQ(pc.ProcessBlock(noisy.data(), kN, 1), 1);
    const std::vector<int>& r = pc.RPeaks();
    const int m = static_cast<int>(pc.GetMeanInterval());
    int noise = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (pc.Labels()[i] != pvc_classification::kNoise)
            continue;
        ++noise;
        EXPECT_GT(r[i], 380);
        EXPECT_LT(r[i], 480);
        EXPECT_EQ(pc.Ends()[i], 1000 + r[i] + static_cast<int>(0.65 * pc.GetMeanInterval())) << m;
    }
    EXPECT_GE(noise, 1);
}

TEST(BlockDetector, WindowReachingIntoThePreviousBlockIsMeasuredOnBothBlocks)
{
    pvc_classification pc;
    auto previous = SpikeBlock(kRegular);
    for (int j = 982; j < kN; ++j)
        previous[j] = 255; // a plateau over the last 18 samples
    pc.ProcessBlock(previous.data(), kN, 0);
    const auto current = SpikeBlock({10, 90, 170, 250, 330, 410, 490, 570, 650, 730, 810, 890});
    ASSERT_EQ(pc.ProcessBlock(current.data(), kN, 1), 1);
    ASSERT_EQ(pc.Onsets()[0], 1000 + 10 - 28);
    EXPECT_EQ(pc.Labels()[0], pvc_classification::kNoise) << "the plateau lies in the window of beat 0";
    EXPECT_EQ(pc.Labels()[1], pvc_classification::kNormal);
}

// A QRS at every offset around a block edge is handed over once, from
// whichever side, and no two R peaks closer than 200 ms; the beats away from
// the edge are found as before.
TEST(BlockDetector, AQrsAtABlockEdgeIsFoundOnce)
{
    constexpr int kEdge = 2 * kN; // between blocks 1 and 2
    for (const double width : {1.1, 1.6, 2.2})
        for (int offset = -8; offset <= 8; ++offset) {
            // Beats every 80 samples, one of them offset from the edge: Q, R, S
            // and T waves of a lead II beat at 10 mm a millivolt.
            std::vector<double> signal(4 * kN, 128.0);
            std::vector<int> beats;
            for (int r = kEdge + offset - 80 * 24; r < 4 * kN - 40; r += 80) {
                if (r < 10)
                    continue;
                beats.push_back(r);
                const struct {
                    double counts, at, width;
                } waves[] = {{-3, -2.8, 0.9}, {36, 0, width}, {-9, 2.6, 1.0}, {9, 27, 4.5}};
                for (int j = r - 10; j < r + 40; ++j)
                    for (const auto& w : waves)
                        signal[static_cast<std::size_t>(j)] +=
                            w.counts * std::exp(-0.5 * std::pow((j - r - w.at) / w.width, 2));
            }
            std::vector<unsigned char> x(signal.size());
            for (std::size_t j = 0; j < x.size(); ++j)
                x[j] = static_cast<unsigned char>(std::lround(signal[j]));
            pvc_classification pc;
            std::vector<int> found;
            for (int b = 0; b < 4; ++b) {
                if (pc.ProcessBlock(x.data() + b * kN, kN, b) != 1)
                    continue;
                for (int i = 0; i < pc.GetHandOverCount(); ++i)
                    found.push_back(pc.GetHandOverRPeak(i));
            }
            // Blocks 1 and 2 are handed over whole, by blocks 2 and 3.
            for (int r : beats) {
                if (r < kN + 40 || r >= 3 * kN - 40)
                    continue;
                const auto near =
                    std::count_if(found.begin(), found.end(), [&](int p) { return std::abs(p - r) <= 6; });
                EXPECT_EQ(near, 1) << "width " << width << ", offset " << offset << ": beat at " << r;
            }
            for (std::size_t i = 1; i < found.size(); ++i)
                EXPECT_GE(found[i] - found[i - 1], 20)
                    << "offset " << offset << ": " << found[i - 1] << ", " << found[i];
        }
}

TEST(BlockDetector, TestsSetTheLabelInOrderAndNoiseWins)
{
    using F = pvc_classification::BeatFeatures;
    // x, y, z, F, L, Fp, Lp, Fn, Ln, deviation, noise floor
    struct Case {
        F features;
        int before;
        int after;
        const char* why;
    } cases[] = {
        {{80, 80, 80, 10, 8, 5, 8, 5, 8, 1, 20}, 0, 0, "regular beat, large but regular"},
        {{80, 40, 120, 10, 8, 5, 8, 5, 8, 1, 20}, 0, 1, "T1 premature with compensatory pause"},
        {{80, 40, 120, 20, 8, 5, 8, 5, 8, 1, 20}, 0, 0, "T1 needs F below 2.5 L"},
        {{80, 40, 120, 8, 8, 5, 8, 5, 8, 1, 20}, 0, 0, "T1 needs F above L"},
        {{80, 80, 45, 10, 8, 5, 8, 5, 8, 1, 20}, 0, 1, "T1 short interval after"},
        {{60, 60, 160, 30, 8, 9, 8, 5, 8, 1, 20}, 0, 1, "T2 run of short intervals, neighbour large"},
        {{60, 60, 160, 30, 8, 5, 8, 5, 8, 1, 20}, 0, 0, "T2 needs a large neighbour"},
        {{160, 60, 60, 30, 8, 5, 8, 9, 8, 1, 20}, 0, 1, "T3"},
        {{80, 80, 137, 5, 8, 5, 8, 5, 8, 21, 20}, 0, 1, "T4 long pause after, deviation above floor"},
        {{80, 80, 136, 5, 8, 5, 8, 5, 8, 21, 20}, 0, 0, "T4 ratio must exceed 1.7"},
        {{80, 80, 137, 5, 8, 5, 8, 5, 8, 19, 20}, 0, 0, "T4 deviation must exceed the floor"},
        {{80, 40, 120, 10, 8, 5, 8, 5, 8, 35, 20}, 0, 2, "T5 overrides a PVC"},
        {{80, 80, 80, 5, 8, 5, 8, 5, 8, 30, 20}, 0, 0, "T5 needs more than 30"},
        {{80, 80, 80, 5, 8, 5, 8, 5, 8, 1, 20}, 1, 1, "no test clears a label"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pvc_classification::ApplyTests(c.features, c.before), c.after) << c.why;
}

// A detection feature of 1.0 with a tent at each (position, height above it).
std::vector<double> Tents(const std::vector<std::pair<int, double>>& tents)
{
    std::vector<double> c(kN, 1.0);
    for (auto [p, h] : tents) {
        c[p] += h;
        c[p - 1] += h / 2;
        c[p + 1] += h / 2;
    }
    return c;
}

TEST(BlockDetector, DominanceAndGrouping)
{
    struct Case {
        std::vector<std::pair<int, double>> tents;
        std::vector<int> dominant;
        std::vector<int> candidates;
        const char* why;
    } cases[] = {
        {{{100, 10}, {300, 5}, {325, 8}, {600, 10}, {900, 10}},
         {100, 325, 600, 900},
         {100, 325, 600, 900},
         "25 apart: the larger dominates"},
        {{{100, 20}, {120, 5}, {500, 10}, {800, 10}},
         {100, 120, 500, 800},
         {100, 500, 800},
         "the first maximum dominates no other one; grouping keeps the larger"},
        {{{100, 10}, {500, 10}, {880, 5}, {900, 20}},
         {100, 500, 880, 900},
         {100, 500, 900},
         "the last maximum dominates no other one"},
        {{{100, 10}, {400, 8}, {420, 8}, {800, 10}, {950, 10}},
         {100, 400, 420, 800, 950},
         {100, 400, 800, 950},
         "equal C: each keeps itself, the first of a group wins"},
        {{{100, 10}, {400, 5}, {430, 8}, {800, 10}, {950, 10}},
         {100, 400, 430, 800, 950},
         {100, 430, 800, 950},
         "30 apart: each its own dominant, grouped below 31"},
        {{{100, 10}, {400, 6}, {430, 7}, {459, 7}, {800, 10}, {950, 10}},
         {100, 400, 430, 459, 800, 950},
         {100, 430, 800, 950},
         "a group runs on over gaps below 30"},
        {{{100, 10}, {400, 10}, {429, 10}, {459, 10}},
         {100, 400, 429, 459},
         {100, 400},
         "an ungrouped last maximum exactly 30 after the one before is no candidate"},
        {{{500, 10}}, {500}, {}, "a single dominant maximum gives no candidate"},
        {{{100, 10}, {500, 10}}, {100, 500}, {100}, "of two, only the first"},
        {{{100, 10}, {400, 10}, {700, 0.5}, {900, 10}},
         {100, 400, 700, 900},
         {100, 400, 900},
         "below 1.8 x the mean of C"},
    };
    for (const Case& c : cases) {
        pvc_classification pc;
        const auto feature = Tents(c.tents);
        pc.SetDetectionFeatureForTest(feature.data());
        pc.FindMaximaAndCandidates();
        EXPECT_EQ(pc.DominantMaxima(), c.dominant) << c.why;
        EXPECT_EQ(pc.Candidates(), c.candidates) << c.why;
    }
}

TEST(BlockDetector, MeansMaximaAndDeviation)
{
    const double v[] = {1, 5, 3, 9, 2};
    const int list[] = {1, 3};
    EXPECT_DOUBLE_EQ(pvc_classification::MeanOf(v, list, 2, 0, 5), 7.0);
    EXPECT_DOUBLE_EQ(pvc_classification::MeanOf(v, nullptr, 0, 0, 5), 4.0);
    EXPECT_DOUBLE_EQ(pvc_classification::MaxOf(v, list, 1, 0, 5), 5.0);
    EXPECT_DOUBLE_EQ(pvc_classification::MaxOf(v, nullptr, 0, 0, 3), 5.0);
    EXPECT_NEAR(pvc_classification::MeanAbsDeviation(v, 1, 3), 20.0 / 9, 1e-12) << "both ends included";
}

// The R peaks the detector hands over for a run of blocks.
std::vector<int> HandedOverPeaks(const std::vector<unsigned char>& x, int pauseInterval = 200)
{
    pvc_classification pc;
    pc.SetPauseInterval(pauseInterval);
    std::vector<int> found;
    for (int b = 0; (b + 1) * kN <= static_cast<int>(x.size()); ++b)
        if (pc.ProcessBlock(x.data() + b * kN, kN, b) == 1)
            for (int i = 0; i < pc.GetHandOverCount(); ++i)
                found.push_back(pc.GetHandOverRPeak(i));
    return found;
}

bool Has(const std::vector<int>& peaks, int r)
{
    return std::find(peaks.begin(), peaks.end(), r) != peaks.end();
}

// A tall QRS at the end of a block is seen again at the next block's start.
// That second sight is dropped, and must not lift the next block's threshold
// over a weak beat of its own.
TEST(BlockDetector, ASecondSightOfTheLastQrsLeavesTheNextBlocksThresholdAlone)
{
    std::vector<unsigned char> x(4 * kN, 128);
    auto beat = [&](int r, int height) {
        x[static_cast<std::size_t>(r + 2)] = static_cast<unsigned char>(128 + height);
    };
    for (int r = 100; r < 1990; r += 80)
        beat(r, 20);
    x[1999] = 255; // a tall QRS on the edge of blocks 1 and 2, its R peak at 1997
    for (int r = 2077; r < 4000; r += 80)
        beat(r, r == 2397 ? 15 : r == 2637 ? 33 : 20); // a weak beat, and a taller one
    const std::vector<int> found = HandedOverPeaks(x);
    EXPECT_TRUE(Has(found, 1997)) << "the tall QRS";
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [](int p) { return p > 1990 && p < 2010; }), 1)
        << "seen once";
    EXPECT_TRUE(Has(found, 2397)) << "the weak beat";
}

// Beats every 80 samples, one of them low. A low beat is taken when the
// interval it lies in is searched again, and only then: in an interval 1.5
// times the usual or longer, or as long as a pause, and clear of the beats
// around it.
TEST(BlockDetector, LongIntervalsAreSearchedAgainForLowBeats)
{
    struct Case {
        const char* what;
        std::vector<int> missing; // beats left out of the run of beats
        int low;                  // a low beat placed
        bool found;
        int pauseInterval = 200;
        int extra = 0; // a beat placed besides
    } cases[] = {
        {"a low beat in place of one", {2397}, 2397, true},
        {"a low beat between beats in time", {}, 2437, false},
        {"a low beat between two beats missing", {2317, 2477}, 2397, true},
        {"a low beat where a T wave would be, 30 samples after a beat", {2397, 2477}, 2347, false},
        {"a low beat at the end of a block, after its last beat", {1917, 1997}, 1957, true},
        {"a low beat at the start of the next block", {1997, 2077}, 2037, true},
        {"1.5 times the usual interval is not searched", {2397}, 2377, false, 200, 2437},
        {"unless it is a pause", {2397}, 2377, true, 120, 2437},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> x(5 * kN, 128);
        for (int r = 77; r < 4990; r += 80)
            if (std::find(c.missing.begin(), c.missing.end(), r) == c.missing.end() && r != c.low)
                x[static_cast<std::size_t>(r + 2)] = 128 + 60;
        x[static_cast<std::size_t>(c.low + 2)] = 128 + 20;
        if (c.extra > 0)
            x[static_cast<std::size_t>(c.extra + 2)] = 128 + 60;
        const std::vector<int> found = HandedOverPeaks(x, c.pauseInterval);
        EXPECT_EQ(Has(found, c.low), c.found) << c.what;
        for (std::size_t i = 1; i < found.size(); ++i)
            EXPECT_GE(found[i] - found[i - 1], 20) << c.what;
    }
}

} // namespace
