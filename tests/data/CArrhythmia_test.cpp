/*
 * Checks how CArrhythmia keeps events per type in start order, with a duration and a beat
 * reference beside each. The small helpers copy one type's lists out as vectors, so that a test
 * can compare a whole list at once, and pass a block through Archive for storing and loading.
 * Types 0 to 11 hold events, while 12 and 13 occur only as move targets that relabel beats, or as
 * a type to refuse. Starts and durations count samples, 100 to the second, which the minute, hour
 * and window limits below rest on. Adding an event takes two calls in order, InsertEvent and then
 * InsertBeatRef for the same type.
 */
#include "data/CArrhythmia.h"

#include "data/CBeatList.h"
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// CopyStarts is given no buffer size, so the vector gets its full length from GetCount before the
// copy.
std::vector<int> Starts(const CArrhythmia& a, int type)
{
    std::vector<int> v(a.GetCount(type));
    a.CopyStarts(type, v.data());
    return v;
}

std::vector<int> Durations(const CArrhythmia& a, int type)
{
    std::vector<int> v(a.GetCount(type));
    a.CopyDurations(type, v.data());
    return v;
}

// Pairs the two parallel arrays by index: entry i is the first beat and beat count of event i in
// start order.
std::vector<std::pair<int, int>> BeatRefs(const CArrhythmia& a, int type)
{
    std::vector<int> first(a.GetCount(type)), count(a.GetCount(type));
    a.CopyBeatRefs(type, first.data(), count.data());
    std::vector<std::pair<int, int>> v;
    for (std::size_t i = 0; i < first.size(); ++i)
        v.emplace_back(first[i], count[i]);
    return v;
}

// Serialize works in both directions and the archive's mode picks one, so the object can't be
// const even when it is only stored.
std::vector<std::uint8_t> Store(CArrhythmia& a)
{
    Archive ar = Archive::Storing();
    a.Serialize(ar);
    return ar.TakeBytes();
}

// The bytes are taken by value so they can be moved into the archive. An ArchiveError from a bad
// block passes through to the caller.
void Load(CArrhythmia& a, std::vector<std::uint8_t> bytes)
{
    Archive in = Archive::Loading(std::move(bytes));
    a.Serialize(in);
}

TEST(CArrhythmia, InsertKeepsStartOrderAfterEqualStarts)
{
    CArrhythmia a;
    EXPECT_EQ(a.InsertEvent(3, 500, 1), 0);
    EXPECT_EQ(a.InsertEvent(3, 300, 2), 0);
    // The return value is the position taken: the list is 300, 500 by now, and an equal start goes
    // behind the one already there, hence 2.
    EXPECT_EQ(a.InsertEvent(3, 500, 3), 2);
    EXPECT_EQ(a.InsertEvent(3, 100, 4), 0);
    EXPECT_EQ(Starts(a, 3), (std::vector<int>{100, 300, 500, 500}));
    EXPECT_EQ(Durations(a, 3), (std::vector<int>{4, 2, 1, 3}));
    // Valid types run from 0 to 11, so the numbers just outside both ends give -1.
    EXPECT_EQ(a.InsertEvent(12, 0, 1), -1);
    EXPECT_EQ(a.InsertEvent(-1, 0, 1), -1);
}

TEST(CArrhythmia, BeatReferencesStayWithTheirEvents)
{
    CArrhythmia a;
    // References inserted in time order...
    for (auto [start, first, count] : {std::tuple{1000, 10, 2}, {4000, 40, 3}, {9000, 90, 1}}) {
        a.InsertEvent(3, start, 100);
        a.InsertBeatRef(3, first, count);
    }
    // ...and an event without beats inserted before them all: every reference
    // must still stand beside its own event.
    a.InsertEvent(3, 500, 50);
    // The pair 0, 0 stands for an event without beats. It still has to be inserted, at position 0
    // like its event, so that the references of the three later events shift along with their
    // starts.
    a.InsertBeatRef(3, 0, 0);
    EXPECT_EQ(Starts(a, 3), (std::vector<int>{500, 1000, 4000, 9000}));
    EXPECT_EQ(BeatRefs(a, 3), (std::vector<std::pair<int, int>>{{0, 0}, {10, 2}, {40, 3}, {90, 1}}));

    CArrhythmia b;
    Load(b, Store(a));
    EXPECT_EQ(BeatRefs(b, 3), BeatRefs(a, 3));
    EXPECT_EQ(Starts(b, 3), Starts(a, 3));
}

// Reads the class of each beat in list order, to show which beats a move relabelled and which it
// left alone.
std::vector<int> Classes(const CBeatList& beats)
{
    std::vector<int> v;
    for (int i = 0; i < beats.GetCount(); ++i) {
        BeatNode b;
        beats.GetBeat(i, b);
        v.push_back(b.beatClass);
    }
    return v;
}

TEST(CArrhythmia, MovesKeepCountsOrderAndBeatReferences)
{
    constexpr int N = kBeatNormal, V = kBeatPvc, Z = kBeatNoise;
    struct Case {
        const char* what;
        int start, from, to;
        std::vector<int> fromStarts, toStarts;
        std::vector<std::pair<int, int>> fromRefs, toRefs;
        std::vector<int> classes;
    };
    // Fixture: type 3 holds (100: beats 1), (123456: beats 4..5), (300000: beats 8);
    // type 7 holds (50: no beats), (200000: beats 6).
    const Case cases[] = {
        {"VE to SVE, placed by start",
         123456,
         3,
         7,
         {100, 300000},
         {50, 123456, 200000},
         {{1, 1}, {8, 1}},
         {{0, 0}, {4, 2}, {6, 1}},
         {N, V, N, N, V, V, N, N, V}},
        {"SVE without beats to VE",
         50,
         7,
         3,
         {200000},
         {50, 100, 123456, 300000},
         {{6, 1}},
         {{0, 0}, {1, 1}, {4, 2}, {8, 1}},
         {N, V, N, N, V, V, N, N, V}},
        {"to Normal relabels its beats",
         123456,
         3,
         12,
         {100, 300000},
         {},
         {{1, 1}, {8, 1}},
         {},
         {N, V, N, N, N, N, N, N, V}},
        {"to Noise relabels its beats",
         123456,
         3,
         13,
         {100, 300000},
         {},
         {{1, 1}, {8, 1}},
         {},
         {N, V, N, N, Z, Z, N, N, V}},
        {"no event at that start",
         123457,
         3,
         7,
         {100, 123456, 300000},
         {50, 200000},
         {{1, 1}, {4, 2}, {8, 1}},
         {{0, 0}, {6, 1}},
         {N, V, N, N, V, V, N, N, V}},
    };
    // Each case builds its own events and beats, since a move changes both.
    for (const Case& c : cases) {
        CArrhythmia a;
        CBeatList beats;
        // Nine beats, indexed 0 to 8. The V beats at 1, 4, 5 and 8 are the ones the three type 3
        // events refer to.
        for (int cls : {N, V, N, N, V, V, N, N, V})
            beats.AddBeat(0, cls, beats.GetCount() * 80, 80, N);
        for (auto [type, start, first, count] : {std::tuple{3, 100, 1, 1},
                                                 {3, 123456, 4, 2},
                                                 {3, 300000, 8, 1},
                                                 {7, 50, 0, 0},
                                                 {7, 200000, 6, 1}}) {
            a.InsertEvent(type, start, 100);
            a.InsertBeatRef(type, first, count);
        }
        // The event is found by its exact start, so 123457 matches nothing and both lists stay as
        // they were. Between stored types the beat classes don't change; only targets 12 and 13
        // rewrite them, for beats 4 and 5 here.
        a.MoveEvent(c.start, c.from, c.to, &beats);
        EXPECT_EQ(Starts(a, c.from), c.fromStarts) << c.what;
        EXPECT_EQ(BeatRefs(a, c.from), c.fromRefs) << c.what;
        // Targets 12 and 13 keep no event list, so there is nothing to read back for them.
        if (c.to < 12) {
            EXPECT_EQ(Starts(a, c.to), c.toStarts) << c.what;
            EXPECT_EQ(BeatRefs(a, c.to), c.toRefs) << c.what;
            EXPECT_EQ(Durations(a, c.to), std::vector<int>(c.toStarts.size(), 100)) << c.what;
        }
        EXPECT_EQ(Classes(beats), c.classes) << c.what;
    }
}

TEST(CArrhythmia, TypeHoldsAtMost21600Events)
{
    CArrhythmia a;
    // Rising starts put each event at the end, so the returned position equals i. ASSERT stops at
    // the first mismatch instead of reporting thousands.
    for (int i = 0; i < CArrhythmia::kMaxEvents; ++i)
        ASSERT_EQ(a.InsertEvent(0, i, 300), i);
    EXPECT_EQ(a.InsertEvent(0, 5, 999), -1);
    a.InsertBeatRef(0, 77, 7); // belongs to the refused insert: dropped
    EXPECT_EQ(a.GetCount(0), CArrhythmia::kMaxEvents);
    std::vector<int> first(CArrhythmia::kMaxEvents), count(CArrhythmia::kMaxEvents);
    a.CopyBeatRefs(0, first.data(), count.data());
    // The events were inserted without references, so a 77 anywhere would mean the refused
    // insert's reference had landed on another event.
    for (int i = 0; i < CArrhythmia::kMaxEvents; ++i)
        ASSERT_EQ(first[i], 0);
    EXPECT_EQ(a.GetCount(1), 0);
    EXPECT_EQ(a.InsertEvent(1, 5, 1), 0); // other types are not affected
    // A move into a full type drops the event there.
    a.MoveEvent(5, 1, 0, nullptr);
    EXPECT_EQ(a.GetCount(1), 0);
    EXPECT_EQ(a.GetCount(0), CArrhythmia::kMaxEvents);
}

TEST(CArrhythmia, LongestEventsAndPauseCount)
{
    CArrhythmia a;
    // Starts at -1 so that the 0 expected afterwards proves the method writes its output even when
    // there are no events.
    int start = -1;
    EXPECT_EQ(a.GetLongestPause(start), 0.0f);
    EXPECT_EQ(start, 0);
    float vt = -1, svt = -1;
    int vtStart = -1, svtStart = -1;
    a.GetLongestRuns(vt, svt, vtStart, svtStart);
    EXPECT_EQ(vt, 0.0f);
    EXPECT_EQ(svt, 0.0f);
    EXPECT_EQ(vtStart, 0);
    EXPECT_EQ(svtStart, 0);

    a.InsertEvent(0, 100, 250);
    a.InsertEvent(0, 900, 251);
    a.InsertEvent(0, 2000, 251); // equal longest: the first wins
    // A pause counts as long only above 250 samples: 250 is left out, both 251s are in.
    EXPECT_EQ(a.CountLongPauses(), 2);
    EXPECT_FLOAT_EQ(a.GetLongestPause(start), 2.51f);
    EXPECT_EQ(start, 900);

    a.InsertEvent(5, 7000, 300);
    a.InsertEvent(9, 100, 120);
    a.InsertEvent(9, 200, 80);
    a.GetLongestRuns(vt, svt, vtStart, svtStart);
    // Reported run lengths are half a second more than the stored duration: 300 samples give 3.5
    // s, and 120 give 1.7 s.
    EXPECT_FLOAT_EQ(vt, 3.5f);
    EXPECT_EQ(vtStart, 7000);
    EXPECT_FLOAT_EQ(svt, 1.7f);
    EXPECT_EQ(svtStart, 100);
}

TEST(CArrhythmia, WindowOverlapIsBoundedByCapacity)
{
    CArrhythmia a;
    // It ends at 5000 + 2000 = 7000, past the window start at 6000.
    a.InsertEvent(5, 5000, 2000); // starts before the window, lasts into it
    a.InsertEvent(0, 6000, 10);
    a.InsertEvent(0, 12000, 10);  // starts at the window end: outside
    a.InsertEvent(3, 4000, 2000); // ends exactly at the window start: outside
    a.InsertEvent(7, 11999, 1);
    int starts[8], durations[8];
    // The length is cut to whole seconds: 60.9 s gives 6000 + 60 * 100 = 12000 as the end. With
    // the fraction kept the end would be 12090, and the event at 12000 would be found too.
    ASSERT_EQ(a.FindEventsInWindow(6000, 60.9f, starts, durations, 8), 3);
    EXPECT_EQ(starts[0], 6000); // type 0 first
    EXPECT_EQ(starts[1], 5000);
    EXPECT_EQ(durations[1], 2000);
    EXPECT_EQ(starts[2], 11999);
    // The same three events match, but the arrays are said to hold two, so the search stops there.
    EXPECT_EQ(a.FindEventsInWindow(6000, 60.0f, starts, durations, 2), 2);
}

TEST(CArrhythmia, HourAndMinuteBoundaries)
{
    CArrhythmia a;
    // An hour is 360000 samples and a minute 6000, so these four starts lie on either side of the
    // first hour and first minute limits.
    a.InsertEvent(2, 359999, 10);
    a.InsertEvent(2, 360000, 10);
    a.InsertEvent(2, 6000, 10);
    a.InsertEvent(2, 5999, 10);
    const std::uint8_t maxHr[24] = {120, 130}, minHr[24] = {50, 55};
    // 1 h 1 min of samples: two hours are counted.
    a.ComputeHourlyCounts(366000, maxHr, minHr);
    int row[24];
    a.GetHourlyTable(2, row, 1);
    // Starts 5999, 6000 and 359999 fall in hour 0, and 360000 opens hour 1.
    EXPECT_EQ(row[0], 3);
    EXPECT_EQ(row[1], 1);
    // With a last argument of 0 the table holds heart rates instead of event counts: row 0 the
    // maxima, row 1 the minima.
    a.GetHourlyTable(0, row, 0);
    EXPECT_EQ(row[0], 120);
    EXPECT_EQ(row[1], 130);
    a.GetHourlyTable(1, row, 0);
    EXPECT_EQ(row[1], 55);
    // 1 h and 59 s: the seconds do not add an hour.
    a.ComputeHourlyCounts(365900, maxHr, minHr);
    a.GetHourlyTable(2, row, 1);
    EXPECT_EQ(row[1], 0);

    std::uint8_t minutes[CArrhythmia::kMinutes];
    // 366000 samples are exactly 61 whole minutes, so minute 60 is still counted. One sample fewer
    // leaves it incomplete and its count 0.
    a.GetMinuteCounts(2, minutes, 366000);
    EXPECT_EQ(minutes[0], 1);
    EXPECT_EQ(minutes[1], 1);
    EXPECT_EQ(minutes[59], 1);
    EXPECT_EQ(minutes[60], 1);
    a.GetMinuteCounts(2, minutes, 365999); // minute 60 is not whole
    EXPECT_EQ(minutes[60], 0);

    int edited[24] = {};
    edited[5] = 42;
    // The whole row of 24 is replaced, so hour 0 reads 0 afterwards and not its computed count.
    a.SetHourlyTable(2, edited, 1);
    a.GetHourlyTable(2, row, 1);
    EXPECT_EQ(row[5], 42);
    EXPECT_EQ(row[0], 0);
}

TEST(CArrhythmia, MinuteCountsSaturateAtAByte)
{
    CArrhythmia a;
    for (int i = 0; i < 300; ++i)
        a.InsertEvent(3, i, 1);
    std::uint8_t minutes[CArrhythmia::kMinutes];
    a.GetMinuteCounts(3, minutes, 6000);
    // All 300 starts lie in minute 0; a count that wrapped would read 300 - 256 = 44.
    EXPECT_EQ(minutes[0], 255);
}

// A block of the given version, written field by field as old files have it.
std::vector<std::uint8_t> OldBlock(float version)
{
    Archive ar = Archive::Storing();
    ar.WriteFloat(version);
    // The twelve counts come first, then the events: only type 4 has one, starting at 700 and
    // lasting 30.
    for (int t = 0; t < 12; ++t)
        ar.WriteInt(t == 4 ? 1 : 0);
    ar.WriteInt(700);
    ar.WriteInt(30);
    if (version >= 3.0f) {
        // Twelve rows of 24 hours, type by type, so index 4 * 24 is hour 0 of type 4. The 48 heart
        // rates follow, the hourly maxima first.
        for (int i = 0; i < 12 * 24; ++i)
            ar.WriteInt(i == 4 * 24 ? 1 : 0);
        for (int i = 0; i < 48; ++i)
            ar.WriteInt(i == 0 ? 111 : 0);
    }
    if (version >= 4.0f) {
        ar.WriteInt(17);
        ar.WriteInt(2);
    }
    return ar.TakeBytes();
}

TEST(CArrhythmia, BlockVersionGates)
{
    // 2.5 has neither tables nor references, 3.5 has tables only, and 4.0 is the first with both.
    // What a version lacks must read as 0, and AtEnd shows that no field was skipped or read
    // twice.
    for (float version : {2.5f, 3.5f, 4.0f, 6.5f}) {
        CArrhythmia a;
        Archive in = Archive::Loading(OldBlock(version));
        a.Serialize(in);
        EXPECT_TRUE(in.AtEnd()) << version;
        EXPECT_EQ(Starts(a, 4), std::vector<int>{700}) << version;
        int row[24];
        a.GetHourlyTable(4, row, 1);
        EXPECT_EQ(row[0], version >= 3.0f ? 1 : 0) << version;
        a.GetHourlyTable(0, row, 0);
        EXPECT_EQ(row[0], version >= 3.0f ? 111 : 0) << version;
        EXPECT_EQ(BeatRefs(a, 4)[0], (version >= 4.0f ? std::pair{17, 2} : std::pair{0, 0})) << version;
    }
    CArrhythmia empty;
    // Version 4 bytes, counts 12 * 4 = 48, hourly table 288 * 4 = 1152, heart rates 48 * 4 = 192:
    // together 1396. Without events, no further bytes are stored.
    EXPECT_EQ(Store(empty).size(), 1396u);
}

TEST(CArrhythmia, LoadRefusesImpossibleValues)
{
    // Writes two events at most, whatever the count claims, and ends there without the tables that
    // version 6.5 calls for.
    const auto block = [](int count, int start) {
        Archive ar = Archive::Storing();
        ar.WriteFloat(6.5f);
        for (int t = 0; t < 12; ++t)
            ar.WriteInt(t == 0 ? count : 0);
        for (int i = 0; i < std::max(count, 0) && i < 2; ++i) {
            ar.WriteInt(start);
            ar.WriteInt(10);
        }
        return ar.TakeBytes();
    };
    for (auto [count, start] : {std::pair{21601, 0}, {-1, 0}, {1, -5}, {2, 0}}) {
        CArrhythmia a;
        Archive in = Archive::Loading(block(count, start));
        EXPECT_THROW(a.Serialize(in), ArchiveError) << count << " " << start; // {2, 0} is cut short
    }
}

} // namespace
