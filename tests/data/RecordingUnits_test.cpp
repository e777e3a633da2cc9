#include "data/RecordingUnits.h"

#include "data/CDateTime.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

// A position and a count do not stand in for each other, nor add up to
// nonsense: positions differ by a count and move by one.
static_assert(!std::is_convertible_v<int, SamplePosition>);
static_assert(!std::is_convertible_v<SamplePosition, int>);
template <typename A, typename B>
concept Addable = requires(A a, B b)
{
    a + b;
};
static_assert(!Addable<SamplePosition, SamplePosition> && Addable<SamplePosition, int>);
static_assert(std::is_same_v<decltype(SamplePosition(9) - SamplePosition(2)), int>);
static_assert(SamplePosition(9) - 2 == SamplePosition(7) && SamplePosition(2) + 7 > SamplePosition(8));
// The single-precision forms divide by the float they always divided by.
static_assert(kCountsPerCmFloat == 23.272728f);

TEST(RecordingUnits, APositionLiesInItsSecondRecordMinuteHourAndClockTime)
{
    struct Case {
        int sample, second, record, minute, hour;
        const char* clock; // from 09:00:00
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, "09:00:00"},
        {99, 0, 0, 0, 0, "09:00:00"},
        {100, 1, 0, 0, 0, "09:00:01"},
        {599, 5, 0, 0, 0, "09:00:05"},
        {600, 6, 1, 0, 0, "09:00:06"},
        {5999, 59, 9, 0, 0, "09:00:59"},
        {6000, 60, 10, 1, 0, "09:01:00"},
        {359999, 3599, 599, 59, 0, "09:59:59"},
        {360000, 3600, 600, 60, 1, "10:00:00"},
        {8639999, 86399, 14399, 1439, 23, "08:59:59"},
        {8640000, 86400, 14400, 1440, 24, "09:00:00"},
        {-1, 0, 0, 0, 0, "09:00:00"}, // before the start: the start
        {-600, -6, -1, 0, 0, "09:00:00"},
    };
    const CDateTime start(9, 0, 0, 15, 1, 2024, 0);
    for (const Case& c : cases) {
        const SamplePosition p(c.sample);
        EXPECT_EQ(SecondOf(p), c.second) << c.sample;
        EXPECT_EQ(RecordOf(p), c.record) << c.sample;
        EXPECT_EQ(MinuteOf(p), c.minute) << c.sample;
        EXPECT_EQ(HourOf(p), c.hour) << c.sample;
        EXPECT_EQ(ClockAt(start, p).FormatTime(), c.clock) << c.sample;
        if (c.sample >= 0) {
            EXPECT_LE(RecordStart(c.record), p);
            EXPECT_GT(RecordStart(c.record + 1), p);
            EXPECT_LE(MinuteStart(c.minute), p);
            EXPECT_GT(MinuteStart(c.minute + 1), p);
            EXPECT_LE(HourStart(c.hour), p);
            EXPECT_GT(HourStart(c.hour + 1), p);
        }
    }
    EXPECT_EQ(ClockAt(start, SamplePosition(8640000)).Day(), 16);
    EXPECT_EQ(kRecordsPerDay, 14400);
    EXPECT_EQ(kMinutesPerDay, 1440);
}

// TZ is pinned to Europe/London. On 27 October 2024 01:00-02:00 happens
// twice (BST, then GMT): 00:30 BST plus 40 min is 01:10 BST, plus 1 h 40 min
// the second 01:10 (GMT) and plus 2 h 40 min 02:10 GMT. On 31 March 2024
// 01:00 GMT jumps to 02:00 BST.
TEST(RecordingUnits, TheClockOfASamplePositionIsTheStartPlusTheElapsedTime)
{
    struct Case {
        CDateTime start;
        int samples;
        const char* clock;
    };
    const CDateTime autumn(0, 30, 0, 27, 10, 2024, 0);
    const CDateTime spring(0, 30, 0, 31, 3, 2024, 0);
    const Case cases[] = {
        {CDateTime(10, 0, 50, 5, 3, 2024, 0), 2000, "10:01:10"},
        {CDateTime(23, 59, 59, 31, 12, 2024, 0), 100, "00:00:00"},
        {spring, 20 * 60 * 100, "00:50:00"},
        {spring, 40 * 60 * 100, "02:10:00"},
        {spring, (3600 + 600) * 100, "02:40:00"},
        {autumn, 40 * 60 * 100, "01:10:00"},
        {autumn, (3600 + 40 * 60) * 100, "01:10:00"},
        {autumn, (2 * 3600 + 40 * 60) * 100, "02:10:00"},
        {autumn, (2 * 3600 + 40 * 60 + 30) * 100, "02:10:30"},
        {CDateTime(9, 0, 0, 15, 1, 2024, 0), 99, "09:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClockAt(c.start, SamplePosition(c.samples)).FormatTime(), c.clock)
            << c.start.FormatDate() << c.start.FormatTime() << " + " << c.samples;
    // Every minute of either night from 00:30: in autumn 01:00-01:59 reads
    // twice, in spring 01:00-01:59 never.
    for (int m = 0; m < 4 * 60; ++m) {
        const int autumnClock = m < 90 ? 30 + m : m - 30;
        const int springClock = m < 30 ? 30 + m : m + 90;
        for (const auto& [start, clock] : {std::pair{autumn, autumnClock}, {spring, springClock}}) {
            const std::string expected = StrFormat("%02d:%02d:00", clock / 60, clock % 60);
            ASSERT_EQ(ClockAt(start, SamplePosition(m * 6000)).FormatTime(), expected)
                << start.FormatDate() << "minute " << m;
        }
    }
    EXPECT_EQ(ClockAt(CDateTime(23, 59, 59, 31, 12, 2024, 0), SamplePosition(100)).Year(), 2025);
    EXPECT_EQ(ClockAt(CDateTime(10, 0, 0, 5, 3, 2024, 250), SamplePosition(100)).Millisecond(), 250);
    const CDateTime none(0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(ClockAt(none, SamplePosition(366100)), none);
}

TEST(RecordingUnits, CountsAndStLevelsInMillimetres)
{
    // 256 counts are 11 cm; the levels are the exact floats the trend store,
    // the median editor and the ST report have always shown.
    EXPECT_EQ(CountsToMm(256), 110.0f);
    EXPECT_EQ(CountsToMm(-256), -110.0f);
    EXPECT_EQ(CountsToMm(1), 0x1.b8p-2f); // 0.4296875
    struct Case {
        std::uint8_t postJ, e;
        float mm;
    };
    const Case cases[] = {
        {140, 128, 5.15625f},                                               // 12 x 10 / 23.272728
        {128, 140, -5.15625f},   {128, 128, 0.0f}, {151, 128, 0x1.3c4p+3f}, // 9.8828125
        {255, 0, 0x1.b648p+6f},                                             // 109.570312
        {0, 255, -0x1.b648p+6f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StLevelMm(c.postJ, c.e), c.mm) << int(c.postJ) << " - " << int(c.e);
}
