/*
 * Checks how a document keeps its noisy periods: how marking, unmarking and removing change the
 * list, what happens when it is full, and how beats get their classes back. The table test replays
 * steps on a fresh document and sets the application-wide screen mode around each step, because a
 * period marked in mode 3 counts as pre-analysis and one marked in mode 9 does not. List reads the
 * outcome back as pairs, in stored order. The last test also drives a beat list, which has to be
 * excluded by hand alongside each marking.
 */
#include "data/COndrimaDoc.h"

#include "data/AppScreenMode.h"
#include "data/CBeatList.h"
#include "support/FakeReporter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Periods = std::vector<std::pair<int, int>>;

// Sets the application-wide screen mode for one scope. The old mode is read in the initialiser
// list, before the body overwrites it, and the destructor puts it back, so no step or test passes
// its mode on to the next.
struct ScreenModeGuard {
    explicit ScreenModeGuard(int mode) : previous(AppScreenMode().GetScreenMode())
    {
        AppScreenMode().SetScreenMode(static_cast<ScreenMode>(mode));
    }
    ~ScreenModeGuard() { AppScreenMode().SetScreenMode(previous); }
    ScreenMode previous;
};

// Copies the periods into pairs that compare in one expression. The arrays have room for a full
// list, and pre, if given, receives the number of pre-analysis periods.
Periods List(const COndrimaDoc& doc, int* pre = nullptr)
{
    int starts[TestDocumentData::kMaxNoisyPeriods], ends[TestDocumentData::kMaxNoisyPeriods];
    const int n = doc.GetNoisyPeriods(starts, ends, pre);
    Periods p;
    for (int i = 0; i < n; ++i)
        p.emplace_back(starts[i], ends[i]);
    return p;
}

// One step: mark [a, b), unmark minute a (b == -1), or remove index a (b == -2).
struct Step {
    int screen;
    int a, b;
};

TEST(NoisyPeriods, MarkingUnmarkingAndRemovingAsATable)
{
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Periods want;
        // Pre-analysis periods stand first, so this is also how many leading entries of want they
        // fill: 2 for {5, 7}, {8, 10}, {20, 30} after the split.
        int wantPre;
    };
    const Case cases[] = {
        {"touching minutes merge", {{9, 10, 11}, {9, 11, 12}, {9, 9, 10}}, {{9, 12}}, 0},
        {"a bridge joins two periods", {{9, 10, 20}, {9, 30, 40}, {9, 20, 30}}, {{10, 40}}, 0},
        {"a cover takes the entry, a partial overlap is appended",
         {{9, 15, 18}, {9, 10, 20}, {9, 12, 16}},
         {{10, 20}, {12, 16}},
         0},
        {"equal periods stand side by side", {{9, 10, 20}, {9, 10, 20}}, {{10, 20}, {10, 20}}, 0},
        {"a cover absorbs what lies strictly inside",
         {{9, 2, 3}, {9, 5, 6}, {9, 12, 13}, {9, 1, 10}},
         {{1, 10}, {12, 13}},
         0},
        {"unmark inside splits", {{9, 10, 20}, {9, 15, -1}}, {{10, 15}, {16, 20}}, 0},
        {"unmark the only minute removes", {{9, 10, 11}, {9, 10, -1}}, {}, 0},
        {"unmark at either end shortens", {{9, 10, 20}, {9, 10, -1}, {9, 19, -1}}, {{11, 19}}, 0},
        {"unmark outside every period", {{9, 10, 20}, {9, 25, -1}}, {{10, 20}}, 0},
        {"after analysis no merge with a pre-analysis period",
         {{3, 5, 10}, {9, 10, 12}},
         {{5, 10}, {10, 12}},
         1},
        {"before analysis marking then unmarking leaves nothing", {{3, 5, 6}, {3, 5, -1}}, {}, 0},
        {"pre-analysis periods merge among themselves",
         {{3, 5, 6}, {3, 6, 7}, {3, 20, 21}},
         {{5, 7}, {20, 21}},
         2},
        {"a split of a pre-analysis period stays in front",
         {{3, 5, 10}, {9, 20, 30}, {4, 7, -1}},
         {{5, 7}, {8, 10}, {20, 30}},
         2},
        {"removing a pre-analysis period after analysis",
         {{3, 5, 10}, {3, 50, 60}, {9, 20, 30}, {9, 0, -2}},
         {{50, 60}, {20, 30}},
         1},
        {"empty, reversed or out-of-day periods are ignored",
         {{9, 5, 5}, {9, 8, 6}, {9, -1, 3}, {9, 1439, 1441}},
         {},
         0},
        {"the last minute of the day", {{9, 1439, 1440}}, {{1439, 1440}}, 0},
    };
    for (const Case& c : cases) {
        COndrimaDoc doc;
        for (const Step& s : c.steps) {
            // Lives for one step, so a case can mark in mode 3 and go on in mode 9.
            ScreenModeGuard mode(s.screen);
            if (s.b == -1)
                doc.UnmarkNoisyMinute(s.a);
            else if (s.b == -2)
                doc.RemoveNoisyPeriod(s.a, nullptr);
            else
                doc.MarkNoisyPeriod(s.a, s.b);
        }
        // No case expects -1, so a count that is not written back fails the test.
        int pre = -1;
        EXPECT_EQ(List(doc, &pre), c.want) << c.what;
        EXPECT_EQ(pre, c.wantPre) << c.what;
        // A start of -1 ends the stored list; a stale entry left behind by a merge or removal
        // would show here.
        EXPECT_EQ(doc.m_noisyStart[c.want.size()], -1) << c.what;
    }
}

TEST(NoisyPeriods, TheListHoldsAtMost1440Periods)
{
    testsupport::FakeReporter reporter;
    ScreenModeGuard mode(9);
    COndrimaDoc doc;
    // Equal periods never merge, so the list fills.
    for (int i = 0; i < TestDocumentData::kMaxNoisyPeriods; ++i)
        doc.MarkNoisyPeriod(10, 20);
    ASSERT_EQ(reporter.messages.size(), 1u); // told when the last place is taken
    EXPECT_EQ(reporter.messages[0].text, "Maximum of 10 noisy periods can be marked");
    EXPECT_EQ(reporter.messages[0].title, "Attention Please!");
    // Both calls are refused on a full list and each adds a message, which makes three; the 1440
    // entries stay as they were.
    doc.MarkNoisyPeriod(100, 101);
    doc.UnmarkNoisyMinute(15); // a split needs a free entry
    EXPECT_EQ(reporter.messages.size(), 3u);
    EXPECT_EQ(List(doc).size(), 1440u);
    EXPECT_EQ(List(doc)[0], std::make_pair(10, 20));
    doc.ClearNoisyPeriods();
    EXPECT_TRUE(List(doc).empty());
    // The last slot is checked too, because clearing has to reset the whole array and not just its
    // first entry.
    EXPECT_EQ(doc.m_noisyStart[1439], -1);
}

TEST(NoisyPeriods, RemovingRestoresBeatsNotStillCoveredByAnother)
{
    ScreenModeGuard mode(9);
    COndrimaDoc doc;
    CBeatList beats;
    // One beat per minute 0..39, classes Normal and PVC alternating.
    std::vector<int> before;
    for (int m = 0; m < 40; ++m) {
        before.push_back(m % 2 ? kBeatPvc : kBeatNormal);
        // A minute is 6000 samples, so beat m lies 100 samples into minute m and its index equals
        // its minute.
        beats.AddBeat(0, before.back(), m * 6000 + 100, 80, kBeatNormal);
    }
    doc.MarkNoisyPeriod(10, 20);
    beats.ExcludeMinutes(true, 10, 20);
    doc.MarkNoisyPeriod(15, 30); // partly overlapping: a second entry
    beats.ExcludeMinutes(true, 15, 30);
    ASSERT_EQ(List(doc), (Periods{{10, 20}, {15, 30}}));

    // Minutes 10 to 14 get their classes back; 15 to 19 stay noise because {15, 30} still covers
    // them.
    doc.RemoveNoisyPeriod(0, &beats);
    for (int m = 0; m < 40; ++m) {
        BeatNode b;
        beats.GetBeat(m, b);
        const bool covered = m >= 15 && m < 30;
        EXPECT_EQ(b.beatClass, covered ? kBeatNoise : before[m]) << m;
    }
    // The second period has moved up to index 0.
    doc.RemoveNoisyPeriod(0, &beats);
    for (int m = 0; m < 40; ++m) {
        BeatNode b;
        beats.GetBeat(m, b);
        EXPECT_EQ(b.beatClass, before[m]) << m;
    }
    EXPECT_TRUE(List(doc).empty());
}

} // namespace
