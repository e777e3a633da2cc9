#include "analysis/HeartRate.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "analysis/BlockFeed.h"
#include "analysis/PerSampleDetector.h"
#include "generator/Generator.h"

namespace {

constexpr int kFs = 100;

// The block stage of a calculator: feed and rate, no per-sample detection.
struct BlockStage {
    BlockFeed feed;
    HeartRate rate;
    PerSampleDetector unfed;
    HandOver handOver;
    BlockStage()
    {
        feed.Start(true);
        rate.Reset(kFs);
        unfed.Reset(kFs, 256);
    }
    // Channel 1 of frames [from, to) fed at their positions, or, with
    // `asIfFollowing`, as if they followed on from what was fed before.
    void Feed(const synth::Recording& rec, int from, int to, bool asIfFollowing = false)
    {
        feed.NoteFeedPositions(asIfFollowing ? fedUpTo : from, to - from);
        fedUpTo = (asIfFollowing ? fedUpTo : from) + (to - from);
        for (int p = from; p < to; ++p)
            Push(rec.frames[static_cast<std::size_t>(p) * 3]);
    }
    void Push(unsigned char sample)
    {
        if (feed.Push(sample)) {
            feed.EndBlock(1.0f, handOver);
            rate.FollowBlockBeats(feed);
        }
    }
    int Rate()
    {
        std::uint8_t hr = 0;
        ok = rate.Get(hr, 0, true, unfed);
        return hr;
    }
    int fedUpTo = 0;
    bool ok = false;
};

synth::Recording SteadyRhythm(int frames)
{
    synth::Scenario scenario = synth::SinusScenario(frames, 5);
    scenario.heartRateBpm = 75.0;
    scenario.hrvFraction = 0.0;
    return synth::Generate(scenario);
}

// The block detector's beats give the rate on their own, and a block without
// beats leaves none, whatever the rate was.
TEST(HeartRate, FollowsTheBlockBeatsAndABlockWithoutBeatsLeavesNone)
{
    const synth::Recording rec = SteadyRhythm(3 * synth::kSamplesPerMinute);
    BlockStage stage;
    stage.Feed(rec, 0, 2 * synth::kSamplesPerMinute);
    EXPECT_NEAR(stage.rate.BeatMean(), 80.0f, 2.0f);
    EXPECT_NEAR(stage.Rate(), 75, 2);
    EXPECT_TRUE(stage.ok);

    stage.feed.NoteFeedPositions(stage.fedUpTo, 2 * BlockFeed::kBlockSize);
    for (int i = 0; i < 2 * BlockFeed::kBlockSize; ++i)
        stage.Push(128);
    EXPECT_EQ(stage.rate.BeatMean(), 0.0f);
    EXPECT_EQ(stage.Rate(), 0);
    EXPECT_FALSE(stage.ok);
}

// The interval between beats on either side of a stretch left out of the
// feed is no interval of the rhythm: fed as if the stretch were not there, it
// would count short.
TEST(HeartRate, AnIntervalOverAStretchLeftOutOfTheFeedIsNone)
{
    const synth::Recording rec = SteadyRhythm(3 * synth::kSamplesPerMinute);
    // Inside the interval after a beat near the end of the seventh block, so
    // that few intervals follow it there to step the mean back.
    int r = 0;
    for (const synth::TruthBeat& beat : rec.truth.beats)
        if ((r = beat.rSample) >= 6800)
            break;
    const int skipFrom = r + 30, skipTo = r + 70;
    const int blockEnd = 7000 + (skipTo - skipFrom); // the seventh block's last sample fed
    BlockStage whole, skipped, joined;
    whole.Feed(rec, 0, 7000);
    skipped.Feed(rec, 0, skipFrom);
    skipped.Feed(rec, skipTo, blockEnd);
    joined.Feed(rec, 0, skipFrom);
    joined.Feed(rec, skipTo, blockEnd, true);
    ASSERT_EQ(whole.feed.BlockIndex(), 6);
    ASSERT_EQ(skipped.feed.BlockIndex(), 6);
    EXPECT_NEAR(skipped.rate.BeatMean(), whole.rate.BeatMean(), 0.5f);
    EXPECT_LT(joined.rate.BeatMean(), whole.rate.BeatMean() - 1.0f);
}

} // namespace
