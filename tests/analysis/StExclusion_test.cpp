#include "analysis/StExclusion.h"

#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "platform/FileUtil.h"

#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// The records whose medians may have taken in frames without data or a beat
// labelled Noise: from a median's length after their six seconds to a minute
// before them. A beat relabelled Normal gives its records back.
TEST(StExclusion, RecordsTouchedByMissingDataOrNoiseLeaveTheStFigures)
{
    testsupport::ScratchDir dir;
    const int n = 200;
    std::vector<std::uint8_t> frames(static_cast<std::size_t>(n) * 600 * 3, 128);
    std::fill(frames.begin() + 30000 * 3, frames.begin() + 32000 * 3, 255); // records 50..53
    frames[70000 * 3] = 255;                                                // one channel only: data
    ASSERT_TRUE(WriteFileAtomic(dir.file("rec.ecg"), frames));
    CDataManager dm;
    ASSERT_TRUE(dm.OpenSampleFile(dir.file("rec.ecg")));
    dm.AllocateTrendArrays(n);
    CBeatList beats;
    beats.AddBeat(0, kBeatNormal, 89900, 80, kBeatNormal);
    beats.AddBeat(0, kBeatNoise, 90000, 80, kBeatNoise);
    // A slice left out as noisy: a Noise entry of the slice's length, which
    // ends on a record boundary; the record after it took in its end too.
    beats.AddBeat(-1, kBeatNoise, 108000, 600, kBeatNoise);
    dm.SetBeatList(&beats);

    const auto expect = [&](std::initializer_list<std::pair<int, int>> ranges) {
        std::vector<std::uint8_t> want(n, 0);
        for (auto [from, to] : ranges)
            std::fill(want.begin() + from, want.begin() + to + 1, 1);
        return want;
    };
    EXPECT_EQ(StExcludedRecords(dm), expect({{49, 63}, {149, 160}, {179, 191}}));
    // The data manager's ST questions leave them out once it is given the rule.
    EXPECT_FALSE(dm.StQueries().IsStExcluded(150));
    UseStExclusion(dm);
    EXPECT_TRUE(dm.StQueries().IsStExcluded(150));
    EXPECT_FALSE(dm.StQueries().IsStExcluded(148));
    EXPECT_FALSE(dm.TrendQueries().IsStExcluded(150)); // the trend questions keep every record
    const int noise = 1;
    beats.RelabelBeats(1, &noise, kBeatNormal);
    EXPECT_EQ(StExcludedRecords(dm), expect({{49, 63}, {179, 191}}));
    EXPECT_FALSE(dm.StQueries().IsStExcluded(150));
}

} // namespace
