#include "analysis/BlockFeed.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/Globals.h"

namespace {

struct FedRun {
    int position;
    int count;
};

// Samples fed in runs that skip stretches of the recording (noisy slices left
// out) keep their recording positions: a run that follows on from the one
// before is no jump, and a run fed back at an earlier position is one.
TEST(BlockFeed, FedSamplesKeepTheirRecordingPositionsAcrossSkippedStretches)
{
    struct Case {
        const char* name;
        std::vector<FedRun> runs;
        std::vector<std::pair<int, int>> feedToRecording;
    };
    const std::vector<Case> cases = {
        {"one run from zero", {{0, 600}}, {{0, 0}, {599, 599}, {2000, 2000}}},
        {"one run from later", {{6000, 600}}, {{0, 6000}, {599, 6599}}},
        {"runs that follow on", {{0, 600}, {600, 600}, {1200, 1}}, {{0, 0}, {1200, 1200}}},
        {"a skipped slice", {{0, 600}, {1200, 600}}, {{599, 599}, {600, 1200}, {1199, 1799}}},
        {"two skips",
         {{0, 10}, {100, 10}, {1000, 10}},
         {{9, 9}, {10, 100}, {19, 109}, {20, 1000}, {25, 1005}}},
        {"fed back earlier", {{500, 10}, {0, 10}}, {{9, 509}, {10, 0}, {19, 9}}},
    };
    for (const Case& c : cases) {
        BlockFeed feed;
        feed.Start(false);
        for (const FedRun& run : c.runs)
            feed.NoteFeedPositions(run.position, run.count);
        for (const auto& [fed, recorded] : c.feedToRecording)
            EXPECT_EQ(feed.RecordingPosition(fed), recorded) << c.name << ", sample fed as " << fed;
    }
}

TEST(BlockFeed, StartingAgainCountsTheFeedFromZero)
{
    BlockFeed feed;
    feed.Start(false);
    feed.NoteFeedPositions(5000, 100);
    feed.Start(false);
    feed.NoteFeedPositions(0, 100);
    EXPECT_EQ(feed.RecordingPosition(50), 50);
}

// The feed publishes the detector it makes and withdraws it when it goes;
// without one it has no remainder to give.
TEST(BlockFeed, PublishesItsDetectorWhileItLives)
{
    g_pPvcClassification = nullptr;
    {
        BlockFeed feed;
        feed.Start(false);
        EXPECT_FALSE(feed.HasDetector());
        HandOver out;
        EXPECT_FALSE(feed.TakeRemainder(-1, 1 << 30, out));
        feed.Start(true);
        ASSERT_TRUE(feed.HasDetector());
        EXPECT_EQ(g_pPvcClassification, feed.Detector());
        // No block run: nothing pending, nothing dropped.
        EXPECT_FALSE(feed.TakeRemainder(-1, 1 << 30, out));
        EXPECT_TRUE(out.beats.empty());
    }
    EXPECT_EQ(g_pPvcClassification, nullptr);
}

} // namespace
