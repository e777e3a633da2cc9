// The review screens' rules without their widgets: the zoom levels of the
// medians screen, the median editor's arrow rules and ST level, the page
// steps of the review panel and the standard-event table.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "CraftedReviewTest.h"
#include "panels/FiducialPoints.h"
#include "panels/MedianZoomTree.h"
#include "panels/ReviewPages.h"
#include "panels/StandardEventTable.h"
#include "platform/Numbers.h"

namespace {

constexpr int kDay = 8'640'000;

// ---- Zoom levels ----------------------------------------------------------------

TEST(MedianZoomTree, ADayHasFiveLevelsOfTheSteps)
{
    const MedianZoomTree zoom(kDay);
    ASSERT_EQ(zoom.Levels(), 5);
    const int steps[] = {1'439'866, 239'977, 39'996, 6'666, 1'111};
    for (int level = 0; level < 5; ++level)
        EXPECT_EQ(zoom.Step(level), steps[level]) << level;
    // Slots stand at the ends of their intervals, lowered to multiples of 6.
    EXPECT_EQ(zoom.SlotPositions(),
              (std::array<int, 6>{1'439'862, 2'879'730, 4'319'598, 5'759'460, 7'199'328, 8'639'196}));
}

TEST(MedianZoomTree, LevelsFollowTheRecordingLength)
{
    struct Case {
        int samples, levels, step0;
    };
    for (const Case c : {Case{0, 1, 0}, Case{799, 1, 0}, Case{800, 1, 0}, Case{36'800, 1, 6'000},
                         Case{36'806, 2, 6'001}, Case{180'600, 2, 29'966}, Case{720'000, 3, 119'866}}) {
        const MedianZoomTree zoom(c.samples);
        EXPECT_EQ(zoom.Levels(), c.levels) << c.samples;
        EXPECT_EQ(zoom.Step(0), c.step0) << c.samples;
        for (int k = 0; k < 6; ++k)
            EXPECT_GE(zoom.SlotPosition(k), 0) << c.samples;
    }
    // Shorter than a strip: every slot at the start.
    EXPECT_EQ(MedianZoomTree(500).SlotPositions(), (std::array<int, 6>{}));
}

TEST(MedianZoomTree, ZoomIntoTheFourthMedianShowsSixPointsFortyMinutesApartInsideIt)
{
    MedianZoomTree zoom(kDay);
    ASSERT_TRUE(zoom.CanZoomIn());
    ASSERT_TRUE(zoom.ZoomInto(3));
    EXPECT_EQ(zoom.Level(), 1);
    EXPECT_EQ(zoom.Offset(), 3 * 1'439'866);
    const auto slots = zoom.SlotPositions();
    for (int k = 0; k < 6; ++k) {
        EXPECT_GT(slots[static_cast<std::size_t>(k)], 4'319'598);
        EXPECT_LE(slots[static_cast<std::size_t>(k)], 4 * 1'439'866);
        if (k > 0) {
            EXPECT_NEAR(slots[static_cast<std::size_t>(k)] - slots[static_cast<std::size_t>(k - 1)],
                        40 * 6000, 30);
        }
    }
    // Out again: the day's six slots.
    ASSERT_TRUE(zoom.ZoomOut());
    EXPECT_EQ(zoom.Offset(), 0);
    EXPECT_EQ(zoom.SlotPosition(3), 5'759'460);
}

TEST(MedianZoomTree, TheDeepestAndTheTopLevelStop)
{
    MedianZoomTree zoom(kDay);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(zoom.ZoomInto(5)) << i;
    EXPECT_EQ(zoom.Level(), 4);
    // A fifth zoom is "ZoomIn Complete." and stays at the fifth level.
    EXPECT_FALSE(zoom.CanZoomIn());
    const int offset = zoom.Offset();
    EXPECT_FALSE(zoom.ZoomInto(2));
    EXPECT_EQ(zoom.Level(), 4);
    EXPECT_EQ(zoom.Offset(), offset);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(zoom.ZoomOut());
    EXPECT_EQ(zoom.Offset(), 0);
    // Out at the top is "Zoom Out Complete." and keeps the offset.
    EXPECT_FALSE(zoom.ZoomOut());
    EXPECT_EQ(zoom.Level(), 0);
    EXPECT_EQ(zoom.Offset(), 0);
}

// Any sequence of zoom steps and picks, slots off the six included, stays
// inside the level table and the recording (the sanitizer run reads past no array).
TEST(MedianZoomTree, NoSequenceLeavesTheTableOrTheRecording)
{
    std::mt19937 random(24);
    for (const int samples : {kDay, 180'600, 40'000, 700}) {
        MedianZoomTree zoom(samples);
        for (int step = 0; step < 5000; ++step) {
            switch (random() % 3) {
            case 0:
                zoom.ZoomInto(static_cast<int>(random() % 10) - 2);
                break;
            case 1:
                zoom.ZoomOut();
                break;
            default:
                zoom.CanZoomIn();
                break;
            }
            ASSERT_GE(zoom.Level(), 0);
            ASSERT_LT(zoom.Level(), zoom.Levels());
            ASSERT_EQ(zoom.Depth(), zoom.Level());
            ASSERT_GE(zoom.Offset(), 0);
            for (int k = 0; k < 6; ++k) {
                ASSERT_GE(zoom.SlotPosition(k), 0);
                ASSERT_LE(zoom.SlotPosition(k), samples);
                const MedianZoomTree::RecordRange range = zoom.EditRange(k);
                ASSERT_LE(range.first, range.last);
                ASSERT_GE(range.first, 0);
            }
        }
    }
}

TEST(MedianZoomTree, AnEditCoversTheRecordsOfItsInterval)
{
    MedianZoomTree zoom(kDay);
    struct Case {
        int slot, first, last;
    };
    // Level 0: slot 0 from the first record, slot 3 from the record after slot 2's.
    for (const Case c : {Case{0, 0, 1'439'862 / 600 - 1}, Case{3, 4'319'598 / 600, 5'759'460 / 600 - 1},
                         Case{5, 7'199'328 / 600, 8'639'196 / 600 - 1}}) {
        const MedianZoomTree::RecordRange range = zoom.EditRange(c.slot);
        EXPECT_EQ(range.first, c.first) << c.slot;
        EXPECT_EQ(range.last, c.last) << c.slot;
    }
    // Two levels down, slot 0's interval begins at the offset, not at the recording's start.
    ASSERT_TRUE(zoom.ZoomInto(2));
    ASSERT_TRUE(zoom.ZoomInto(4));
    const int offset = 2 * 1'439'866 + 4 * 239'977;
    ASSERT_EQ(zoom.Offset(), offset);
    const MedianZoomTree::RecordRange range = zoom.EditRange(0);
    EXPECT_EQ(range.first, (offset - offset % 6) / 600);
    EXPECT_EQ(range.last, zoom.SlotPosition(0) / 600 - 1);
    EXPECT_EQ(zoom.EditRange(1).first, zoom.SlotPosition(0) / 600);
}

// ---- Arrow rules of the median editor ------------------------------------------

TEST(FiducialPoints, ArrowRules)
{
    using P = FiducialPoints::Point;
    constexpr int kLater = -1;
    constexpr int kEarlier = +1;
    struct Case {
        const char* what;
        FiducialPoints before;
        P point;
        int delta;
        int count;
        FiducialPoints after;
    };
    const Case cases[] = {
        {"J later pushes Post J", {10, 20, 28}, P::J, kLater, 100, {10, 21, 29}},
        {"J earlier pulls Post J", {10, 20, 28}, P::J, kEarlier, 100, {10, 19, 27}},
        {"J later stops at the median's end", {10, 60, 99}, P::J, kLater, 100, {10, 60, 99}},
        {"J earlier stops one after E", {10, 11, 20}, P::J, kEarlier, 100, {10, 11, 20}},
        {"Post J later up to J + 30", {10, 20, 49}, P::PostJ, kLater, 100, {10, 20, 50}},
        {"Post J later stops at J + 30", {10, 20, 50}, P::PostJ, kLater, 100, {10, 20, 50}},
        {"Post J later stops at the median's end", {10, 80, 99}, P::PostJ, kLater, 100, {10, 80, 99}},
        {"Post J earlier stops one after J", {10, 20, 21}, P::PostJ, kEarlier, 100, {10, 20, 21}},
        {"E later passes J", {20, 20, 28}, P::E, kLater, 100, {21, 20, 28}},
        {"E earlier stops at 0", {0, 20, 28}, P::E, kEarlier, 100, {0, 20, 28}},
        {"E later stops at the median's end", {99, 20, 28}, P::E, kLater, 100, {99, 20, 28}},
        // A median of 300 samples: no index passes the byte it is kept in.
        {"E later stops at 255", {255, 20, 28}, P::E, kLater, 300, {255, 20, 28}},
        {"J later stops when Post J is at 255", {10, 230, 255}, P::J, kLater, 300, {10, 230, 255}},
        {"Post J later stops at 255", {10, 250, 255}, P::PostJ, kLater, 300, {10, 250, 255}},
        {"J earlier never takes Post J below 0", {0, 1, 0}, P::J, kEarlier, 300, {0, 1, 0}},
        {"an empty median moves nothing", {10, 20, 28}, P::E, kLater, 0, {10, 20, 28}},
    };
    for (const Case& c : cases) {
        FiducialPoints p = c.before;
        const bool moved = p.Spin(c.point, c.delta, c.count);
        EXPECT_EQ(p, c.after) << c.what;
        EXPECT_EQ(moved, !(c.before == c.after)) << c.what;
    }
}

TEST(FiducialPoints, PostJHeldThirtySamplesBehindJReadsThreeHundredMilliseconds)
{
    FiducialPoints p{10, 20, 28};
    for (int i = 0; i < 40; ++i)
        p.Spin(FiducialPoints::Point::PostJ, -1, 200);
    EXPECT_EQ(p.postJ, 50);
    EXPECT_EQ(StrFormat("%3d %s", p.PostJOffsetMs(), "ms Post J"), "300 ms Post J");
}

TEST(FiducialPoints, StLevelIsPostJOverEInMillimetres)
{
    std::array<std::uint8_t, 800> median{};
    median.fill(128);
    median[28] = 140;
    median[40] = 100;
    EXPECT_NEAR((FiducialPoints{10, 20, 28}.StLevelMm(median.data(), 60)), 5.156f, 0.001f);
    EXPECT_NEAR((FiducialPoints{10, 20, 40}.StLevelMm(median.data(), 60)), -12.031f, 0.001f);
    // The same number the trend store works out: float arithmetic of the amplitude scale.
    EXPECT_EQ((FiducialPoints{10, 20, 28}.StLevelMm(median.data(), 60)), 12 * 10.0f / 23.272728f);
    // A point past the median has nothing to measure.
    EXPECT_EQ((FiducialPoints{10, 20, 70}.StLevelMm(median.data(), 60)), 0.0f);
    EXPECT_EQ((FiducialPoints{60, 20, 28}.StLevelMm(median.data(), 60)), 0.0f);
}

// ---- Review pages ------------------------------------------------------------------

TEST(ReviewPages, StepsStopAtTheEndsAndTheButtonsFollow)
{
    ReviewPages pages;
    struct Step {
        char key; // n next, p previous, h HRV on, t HRV off
        bool hrv;
        int page;
        bool previous, next;
    };
    const Step steps[] = {
        {'p', false, 1, false, true}, {'n', false, 2, true, true},  {'n', false, 3, true, false},
        {'n', false, 3, true, false}, {'h', true, 1, false, true},  {'n', true, 2, true, true},
        {'n', true, 3, true, true},   {'n', true, 4, true, false},  {'n', true, 4, true, false},
        {'p', true, 3, true, true},   {'t', false, 3, true, false}, {'h', true, 1, false, true},
    };
    for (const Step& s : steps) {
        switch (s.key) {
        case 'n':
            pages.Next();
            break;
        case 'p':
            pages.Previous();
            break;
        default:
            pages.SetHrvMode(s.key == 'h');
            break;
        }
        EXPECT_EQ(pages.IsHrvMode(), s.hrv) << s.key;
        EXPECT_EQ(s.hrv ? pages.HrvPage() : pages.TrendPage(), s.page) << s.key;
        EXPECT_EQ(pages.PreviousEnabled(), s.previous) << s.key;
        EXPECT_EQ(pages.NextEnabled(), s.next) << s.key;
    }
    // The HRV pages never turn the trend page.
    EXPECT_EQ(pages.TrendPage(), 3);
    pages.SetTrendPage(9);
    EXPECT_EQ(pages.TrendPage(), 3);
    pages.SetTrendPage(0);
    EXPECT_EQ(pages.TrendPage(), 1);
}

// ---- Standard events --------------------------------------------------------------

TEST(StandardEventTable, MinuteRules)
{
    // The end of minute 0 is minute 0, not -6,000.
    EXPECT_EQ(StandardEventTable::MinuteEndingAt(0, 1), 0);
    EXPECT_EQ(StandardEventTable::MinuteEndingAt(0, 0), 0);
    EXPECT_EQ(StandardEventTable::MinuteEndingAt(2, 5), 124 * 6000);
    EXPECT_EQ(StandardEventTable::MinuteHolding(12'345), 12'000);
    EXPECT_EQ(StandardEventTable::MinuteHolding(-5), 0);
    EXPECT_STREQ(StandardEventTable::Name(0), "Max HR");
    EXPECT_STREQ(StandardEventTable::Name(5), "Longest SVTach");
    EXPECT_STREQ(StandardEventTable::Name(11), "Max -ve delta ST Ch3");
    EXPECT_STREQ(StandardEventTable::Name(12), "");
}

TEST(StandardEventTable, EntriesFromTheRecordsAndTheEvents)
{
    // Two hours; heart rate highest in the first minute, lowest in minute 50;
    // channel 1 raised in minutes 30..39, channel 3 lowered in minute 70;
    // an ST episode starting at record 105 (minute 10); channel 2 never above 0.
    testsupport::CraftedReviewTest test(1200, [](int r, testsupport::CraftedRecord& rec) {
        const int minute = r / 10;
        rec.hr = minute == 0 ? 150 : minute == 50 ? 40 : 72;
        if (minute >= 30 && minute < 40)
            rec.stCounts[0] = 6;
        if (minute == 33)
            rec.stCounts[0] = 8;
        if (minute == 70)
            rec.stCounts[2] = -7;
        if (r >= 105 && r < 125)
            rec.stCounts[1] = -12;
    });
    CArrhythmia events;
    StandardEventTable table;
    table.Locate(*test.data, events);
    EXPECT_EQ(table.Position(0), 0);
    EXPECT_EQ(table.Position(1), 50 * 6000);
    EXPECT_EQ(table.Position(2), 10 * 6000);
    // No pause or run.
    EXPECT_EQ(table.Position(3), -1);
    EXPECT_EQ(table.Position(4), -1);
    EXPECT_EQ(table.Position(5), -1);
    EXPECT_EQ(table.Position(6), 33 * 6000);
    EXPECT_EQ(table.Position(7), -1);
    EXPECT_EQ(table.Position(8), -1);
    EXPECT_EQ(table.Position(9), -1);
    EXPECT_EQ(table.Position(10), 10 * 6000);
    EXPECT_EQ(table.Position(11), 70 * 6000);

    ASSERT_GE(events.InsertEvent(0, 12'345, 300), 0);        // a pause
    ASSERT_GE(events.InsertEvent(5, 61'000, 500), 0);        // VTach
    ASSERT_GE(events.InsertEvent(9, 6000 * 95 + 1, 400), 0); // SVE tach
    table.Locate(*test.data, events);
    EXPECT_EQ(table.Position(3), 12'000);
    EXPECT_EQ(table.Position(4), 60'000);
    EXPECT_EQ(table.Position(5), 95 * 6000);
}

} // namespace
