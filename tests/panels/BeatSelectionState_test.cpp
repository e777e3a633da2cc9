// The beat selection screen without widgets: the gain cycle, the screen
// steps and the search for the first reference beat over a fake pipeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "panels/BeatSelectionState.h"
#include "panels/ReferenceBeatFeed.h"
#include "panels/ReferenceBeatSearch.h"

namespace {

TEST(BeatSelectionState, GainCycle)
{
    BeatSelectionState state;
    EXPECT_EQ(state.Gain(), 1.0f);
    EXPECT_EQ(state.GainCode(), 2.0f);
    const struct {
        float gain, code;
    } cycle[] = {{2, 3}, {3, 4}, {4, 5}, {5, 6}, {0.5f, 1}, {1, 2}};
    for (const auto& step : cycle) {
        state.StepGain();
        EXPECT_EQ(state.Gain(), step.gain);
        EXPECT_EQ(state.GainCode(), step.code);
    }
    // A gain outside the table stays, with code 2.0.
    state.SetGain(1.5f);
    EXPECT_EQ(state.GainCode(), 2.0f);
    state.StepGain();
    EXPECT_EQ(state.Gain(), 1.5f);
}

TEST(BeatSelectionState, ScreensStayBetweenTheReferenceBeatAndTheLast)
{
    BeatSelectionState state;
    state.SetScreenCount(20);
    state.StartAt(12345 / BeatSelectionState::kScreenSamples);
    EXPECT_EQ(state.Screen(), 15);
    EXPECT_EQ(state.Position(), 12000);
    state.Previous();
    EXPECT_EQ(state.Screen(), 15);
    EXPECT_TRUE(state.Next());
    EXPECT_EQ(state.Screen(), 16);
    for (int i = 0; i < 3; ++i)
        state.Next();
    EXPECT_FALSE(state.Next());
    EXPECT_EQ(state.Screen(), 19);

    const struct {
        int to, screen;
        bool stripBack;
    } scrolls[] = {{3, 15, true}, {17, 17, false}, {15, 15, false}, {40, 19, true}};
    for (const auto& s : scrolls) {
        EXPECT_EQ(state.ScrollTo(s.to), s.stripBack) << s.to;
        EXPECT_EQ(state.Screen(), s.screen) << s.to;
    }
}

// A pipeline that reports its first Normal beat once a chosen recording
// position has been fed.
class FakeFeed : public ReferenceBeatFeed {
public:
    FakeFeed(int samples, int normalAt) : m_samples(samples), m_normalAt(normalAt) {}

    int SampleCount() const override { return m_samples; }
    void ReadBlock(int startSample, const std::array<std::span<std::uint8_t>, 3>& channels) override
    {
        reads.push_back({startSample, static_cast<int>(channels[0].size())});
        for (const std::span<std::uint8_t>& samples : channels)
            std::fill(samples.begin(), samples.end(), 128);
    }
    void ProcessSample(int, int position, std::uint8_t*) override
    {
        fed.push_back(position);
        if (m_normalAt >= 0 && position >= m_normalAt)
            m_seen = true;
    }
    bool HasFirstNormalBeat() const override { return m_seen; }
    bool FirstNormalBeat(int& position, int& length) const override
    {
        position = m_normalAt;
        length = 72;
        return true;
    }
    void SetDetectorGain(float code, int channel) override { gains.push_back({code, channel}); }

    struct Read {
        int start, count;
    };
    std::vector<Read> reads;
    std::vector<int> fed;
    std::vector<std::pair<float, int>> gains;

private:
    int m_samples;
    int m_normalAt;
    bool m_seen = false;
};

TEST(ReferenceBeatSearch, FindsTheFirstNormalBeatAtItsRecordingPosition)
{
    FakeFeed feed(180000, 12345);
    const ReferenceBeat beat = ReferenceBeatSearch::Find(feed, 0);
    ASSERT_TRUE(beat.found);
    EXPECT_EQ(beat.position, 12345);
    EXPECT_EQ(beat.length, 72);
    // Fed from the first sample on, each sample at its place in the recording.
    ASSERT_EQ(feed.fed.size(), 12346u);
    for (std::size_t i = 0; i < feed.fed.size(); ++i)
        ASSERT_EQ(feed.fed[i], static_cast<int>(i));
    EXPECT_EQ(feed.reads.size(), 13u);
    // More than three blocks went by without a beat: the gain went up once.
    EXPECT_TRUE(beat.gainRaised);
    ASSERT_EQ(feed.gains.size(), 1u);
    EXPECT_EQ(feed.gains[0].first, 4.0f);
}

TEST(ReferenceBeatSearch, GainStaysWithinThreeBlocks)
{
    FakeFeed feed(180000, 2999);
    const ReferenceBeat beat = ReferenceBeatSearch::Find(feed, 2);
    EXPECT_TRUE(beat.found);
    EXPECT_FALSE(beat.gainRaised);
    EXPECT_TRUE(feed.gains.empty());
}

TEST(ReferenceBeatSearch, NoNormalBeatReadsTheWholeRecordingOnly)
{
    FakeFeed feed(2500, -1);
    const ReferenceBeat beat = ReferenceBeatSearch::Find(feed, 1);
    EXPECT_FALSE(beat.found);
    EXPECT_EQ(beat.position, 0);
    EXPECT_EQ(beat.length, 0);
    // The short last block is read and fed as far as the recording goes.
    ASSERT_EQ(feed.reads.size(), 3u);
    EXPECT_EQ(feed.reads[2].start, 2000);
    EXPECT_EQ(feed.reads[2].count, 500);
    EXPECT_EQ(feed.fed.size(), 2500u);
    EXPECT_EQ(feed.fed.back(), 2499);
    ASSERT_EQ(feed.gains.size(), 1u);
    EXPECT_EQ(feed.gains[0].second, 1);
}

} // namespace
