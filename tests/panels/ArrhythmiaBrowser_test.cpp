// The arrhythmia viewer's state without its window: the start type, browsing,
// the strip of an event, the selection, the marks and, above all, renames,
// after each of which the viewer's copies must equal the event table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CPage.h"
#include "panels/ArrhythmiaBrowser.h"

namespace {

using Click = ThumbnailClick;

struct Event {
    int type, start, duration, firstBeat = 0, beatCount = 0;
};

void Fill(CArrhythmia& table, const std::vector<Event>& events)
{
    for (const Event& e : events) {
        ASSERT_GE(table.InsertEvent(e.type, e.start, e.duration), 0);
        table.InsertBeatRef(e.type, e.firstBeat, e.beatCount);
    }
}

// Every type of the viewer's copy against the table.
void ExpectCopiesEqualTable(const ArrhythmiaBrowser& browser, const CArrhythmia& table)
{
    for (int t = 0; t < CArrhythmia::kTypes; ++t) {
        SCOPED_TRACE(t);
        std::vector<int> starts(static_cast<std::size_t>(table.GetCount(t)));
        std::vector<int> durations(starts.size());
        table.CopyStarts(t, starts.data());
        table.CopyDurations(t, durations.data());
        EXPECT_EQ(browser.Starts(t), starts);
        EXPECT_EQ(browser.Durations(t), durations);
    }
}

TEST(ArrhythmiaBrowser, StartsOnIsolatedVeElseTheLowestTypeWithEvents)
{
    struct Case {
        std::vector<Event> events;
        int startType;
    };
    const Case cases[] = {
        {{{10, 5000, 3000}}, 10},
        {{{0, 100, 300}, {3, 900, 80}, {11, 50, 6000}}, 3},
        {{{7, 100, 80}, {2, 400, 300}, {9, 50, 500}}, 2},
    };
    for (const Case& c : cases) {
        CArrhythmia table;
        Fill(table, c.events);
        ArrhythmiaBrowser browser;
        browser.Load(table);
        EXPECT_TRUE(browser.HasEvents());
        EXPECT_EQ(browser.Type(), c.startType);
        EXPECT_EQ(browser.Index(), 0);
    }
    ArrhythmiaBrowser empty;
    empty.Load(CArrhythmia());
    EXPECT_FALSE(empty.HasEvents());
}

TEST(ArrhythmiaBrowser, BrowsingStaysWithinTheTypeAndATypeStartsAtItsFirstEvent)
{
    CArrhythmia table;
    Fill(table, {{3, 100, 80}, {3, 900, 80}, {3, 1500, 80}, {7, 300, 80}});
    ArrhythmiaBrowser browser;
    browser.Load(table);
    browser.PreviousEvent();
    EXPECT_EQ(browser.Index(), 0);
    browser.NextEvent();
    browser.NextEvent();
    browser.NextEvent();
    EXPECT_EQ(browser.Index(), 2);
    EXPECT_EQ(browser.CurrentStart(), 1500);
    browser.ShowEvent(40);
    EXPECT_EQ(browser.Index(), 2);
    EXPECT_FALSE(browser.SelectType(3)); // shown already
    EXPECT_FALSE(browser.SelectType(0)); // no events
    EXPECT_TRUE(browser.SelectType(7));
    EXPECT_EQ(browser.CurrentStart(), 300);
    EXPECT_TRUE(browser.SelectType(3));
    EXPECT_EQ(browser.Index(), 0);
}

TEST(ArrhythmiaBrowser, StripAroundTheEventAndThePauseText)
{
    struct Case {
        int start, duration, stripStart, offset, hrRecord;
    };
    const Case cases[] = {
        {0, 80, 0, 0, 1},             // at the very start: the strip starts at 0
        {150, 100, 0, 150, 1},        // less than 4 s in
        {10000, 100, 9650, 350, 17},  // centred
        {60000, 1200, 60200, 0, 101}, // longer than the strip: it starts inside the event
    };
    for (const Case& c : cases) {
        const ArrhythmiaBrowser::Strip s = ArrhythmiaBrowser::StripOf(c.start, c.duration);
        EXPECT_EQ(s.start, c.stripStart) << c.start;
        EXPECT_EQ(s.offset, c.offset) << c.start;
        EXPECT_EQ(s.hrRecord, c.hrRecord) << c.start;
    }
    EXPECT_EQ(ArrhythmiaBrowser::PauseText(12500), "Pause time 0:02:05 Hrs.");
    EXPECT_EQ(ArrhythmiaBrowser::PauseText(360000 + 6100), "Pause time 1:01:01 Hrs.");

    CArrhythmia table;
    Fill(table, {{0, 100, 12500}, {3, 900, 80}});
    ArrhythmiaBrowser browser;
    browser.Load(table);
    EXPECT_EQ(browser.PauseText(), "");
    browser.SelectType(0);
    EXPECT_EQ(browser.PauseText(), "Pause time 0:02:05 Hrs.");
}

TEST(ArrhythmiaBrowser, SelectionByClicks)
{
    CArrhythmia table;
    for (int i = 0; i < 8; ++i)
        Fill(table, {{3, 1000 * (i + 1), 80}});
    ArrhythmiaBrowser browser;
    browser.Load(table);
    auto selected = [&] {
        std::vector<int> v;
        for (int i = 0; i < 8; ++i)
            if (browser.IsSelected(i))
                v.push_back(i);
        return v;
    };
    // Shift without an anchor: from the first event to the one shown.
    browser.ShowEvent(3);
    browser.ClickEvent(Click::Shift);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(browser.SelectedCount(), 4);
    EXPECT_EQ(browser.Anchor(), 0);
    // Ctrl twice on one event: back where it was, and the anchor is there.
    browser.ShowEvent(6);
    browser.ClickEvent(Click::Ctrl);
    EXPECT_EQ(browser.SelectedCount(), 5);
    browser.ClickEvent(Click::Ctrl);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(browser.Anchor(), 6);
    // Shift with an anchor: only the range, either way round.
    browser.ShowEvent(4);
    browser.ClickEvent(Click::Shift);
    EXPECT_EQ(selected(), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(browser.SelectedCount(), 3);
    // Ctrl and Shift together do nothing; a plain click clears everything.
    browser.ClickEvent(Click::None);
    EXPECT_EQ(browser.SelectedCount(), 3);
    browser.SelectAll(true);
    EXPECT_EQ(browser.SelectedCount(), 8);
    browser.ClickEvent(Click::Plain);
    EXPECT_EQ(browser.SelectedCount(), 0);
    EXPECT_EQ(browser.Anchor(), -1);
    EXPECT_EQ(browser.EventsToMove(), (std::vector<int>{4}));
}

// The table of renames: each row acts on the loaded day and checks the copy
// against the table, the events moved, the message and what is shown after.
TEST(ArrhythmiaBrowser, RenamesKeepTheCopiesEqualToTheTable)
{
    struct Case {
        const char* name;
        std::vector<int> select; // Ctrl-clicked indexes of the start type (Isolated VE)
        int shown;               // the event shown at the move
        int target;
        int moved;
        std::vector<int> veLeft;      // starts left in Isolated VE
        std::vector<int> targetAfter; // starts of the target afterwards (types only)
    };
    const Case cases[] = {
        {"one to another type", {}, 1, 7, 1, {100, 500, 700}, {200, 300, 400}},
        {"a selection", {1, 3}, 0, 7, 2, {100, 500}, {200, 300, 400, 700}},
        {"the last in the list", {}, 3, 4, 1, {100, 300, 500}, {700, 800}},
        {"to Normal", {0, 2}, 0, 12, 2, {300, 700}, {}},
        {"into the type shown", {1, 2}, 0, 3, 0, {100, 300, 500, 700}, {100, 300, 500, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArrhythmia table;
        Fill(table, {{3, 100, 80, 0, 1},
                     {3, 300, 80, 3, 1},
                     {3, 500, 80, 6, 1},
                     {3, 700, 80, 9, 1},
                     {7, 200, 70},
                     {7, 400, 70},
                     {4, 800, 150}});
        CBeatList beats;
        for (int i = 0; i < 12; ++i)
            beats.AddBeat(0, i % 3 == 0 ? kBeatPvc : kBeatNormal, 100 * i, 80, kBeatNormal);
        ArrhythmiaBrowser browser;
        browser.Load(table);
        for (int i : c.select) {
            browser.ShowEvent(i);
            browser.ClickEvent(Click::Ctrl);
        }
        browser.ShowEvent(c.shown);
        const ArrhythmiaBrowser::RenameResult r = browser.Rename(c.target, table, &beats);
        EXPECT_EQ(r.moved, c.moved);
        EXPECT_EQ(r.message, "");
        ExpectCopiesEqualTable(browser, table);
        EXPECT_EQ(browser.Starts(3), c.veLeft);
        if (c.target < CArrhythmia::kTypes) {
            EXPECT_EQ(browser.Starts(c.target), c.targetAfter);
        }
        // A move into the type shown changes nothing, the selection included.
        EXPECT_EQ(browser.SelectedCount(), c.target == 3 ? 2 : 0);
        EXPECT_EQ(browser.MovedAny(), c.moved > 0);
        EXPECT_EQ(browser.Type(), 3);
        EXPECT_LT(browser.Index(), browser.Count(3));
        if (c.target == 12) {
            // The beats of the events moved are Normal; the events went nowhere.
            BeatNode b;
            for (int index : {0, 6}) {
                beats.GetBeat(index, b);
                EXPECT_EQ(b.beatClass, kBeatNormal) << index;
            }
            beats.GetBeat(3, b);
            EXPECT_EQ(b.beatClass, kBeatPvc);
            EXPECT_TRUE(browser.RelabelledBeats());
            int total = 0;
            for (int t = 0; t < CArrhythmia::kTypes; ++t)
                total += table.GetCount(t);
            EXPECT_EQ(total, 5);
        }
    }
}

TEST(ArrhythmiaBrowser, AFullTargetTakesWhatItHasRoomFor)
{
    CArrhythmia table;
    for (int i = 0; i < CArrhythmia::kMaxEvents - 1; ++i)
        table.InsertEvent(CArrhythmia::kSve, 1000 + i, 50);
    Fill(table, {{3, 100, 80}, {3, 300, 80}, {3, 500, 80}, {3, 700, 80}});
    ArrhythmiaBrowser browser;
    browser.Load(table);
    for (int i : {0, 2, 3}) {
        browser.ShowEvent(i);
        browser.ClickEvent(Click::Ctrl);
    }
    ArrhythmiaBrowser::RenameResult r = browser.Rename(CArrhythmia::kSve, table, nullptr);
    EXPECT_EQ(r.moved, 1);
    EXPECT_EQ(r.message,
              "Only 1 of the arrhythmias selected for editing could be renamed.\nMaximum limit has "
              "been reached for SVE.\nHence cannot rename the remaining");
    EXPECT_EQ(browser.Starts(3), (std::vector<int>{300, 500, 700}));
    EXPECT_EQ(table.GetCount(CArrhythmia::kSve), CArrhythmia::kMaxEvents);
    ExpectCopiesEqualTable(browser, table);

    // Now full: a single move is refused and nothing changes.
    browser.ShowEvent(0);
    r = browser.Rename(CArrhythmia::kSve, table, nullptr);
    EXPECT_EQ(r.moved, 0);
    EXPECT_EQ(r.message, "Maximum limit has been reached for SVE.\nHence cannot rename the arrhythmia");
    EXPECT_EQ(browser.Starts(3), (std::vector<int>{300, 500, 700}));
    ExpectCopiesEqualTable(browser, table);
    // Normal takes any number.
    browser.SelectAll(true);
    r = browser.Rename(CArrhythmia::kToNormal, table, nullptr);
    EXPECT_EQ(r.moved, 3);
    EXPECT_EQ(r.message, "");
    ExpectCopiesEqualTable(browser, table);
}

TEST(ArrhythmiaBrowser, EmptyingATypeShowsTheNextOneHoldingEventsCyclically)
{
    CArrhythmia table;
    Fill(table, {{11, 100, 6000}, {1, 5000, 900}, {5, 9000, 300}});
    ArrhythmiaBrowser browser;
    browser.Load(table);
    ASSERT_EQ(browser.Type(), 1);
    ASSERT_TRUE(browser.SelectType(11));
    ArrhythmiaBrowser::RenameResult r = browser.Rename(CArrhythmia::kToNoise, table, nullptr);
    EXPECT_TRUE(r.typeChanged);
    EXPECT_EQ(browser.Type(), 1); // 11 is followed by 0, which is empty
    EXPECT_TRUE(browser.HasEvents());
    r = browser.Rename(5, table, nullptr);
    EXPECT_TRUE(r.typeChanged);
    EXPECT_TRUE(r.targetHoldsEvents);
    EXPECT_EQ(browser.Type(), 5);
    EXPECT_EQ(browser.Count(5), 2);
    ExpectCopiesEqualTable(browser, table);
    browser.SelectAll(true);
    r = browser.Rename(CArrhythmia::kToNormal, table, nullptr);
    EXPECT_TRUE(r.typeChanged);
    EXPECT_FALSE(browser.HasEvents());
    EXPECT_EQ(browser.CurrentStart(), 0);
    EXPECT_EQ(browser.Index(), 0);
    ExpectCopiesEqualTable(browser, table);
    // Nothing more to move.
    EXPECT_EQ(browser.Rename(3, table, nullptr).moved, 0);
}

TEST(ArrhythmiaBrowser, MarksAndPrintLabels)
{
    CArrhythmia table;
    Fill(table, {{3, 100, 80}, {3, 300, 80}, {3, 500, 80}});
    ArrhythmiaBrowser browser;
    browser.Load(table, {"Run of VE", "Artefact?"});
    CPage pages;
    // Entries are stored under the type's fixed name.
    ASSERT_TRUE(browser.MarkCurrent(pages));
    EXPECT_EQ(browser.FindCurrentMark(pages), 0);
    std::string comment, label;
    int position = 0, channel = 0, length = 0, edited = 0;
    pages.GetPage(0, comment, position, channel, label, length, edited);
    EXPECT_EQ(label, "Isolated VE");
    EXPECT_EQ(position, 100);

    // Combo entry 2 is names slot 15; "Change Label" (0) is the type's own name.
    EXPECT_EQ(browser.LabelSlotOfEntry(2), 15);
    EXPECT_EQ(browser.LabelSlotOfEntry(0), 3);
    EXPECT_EQ(browser.LabelSlotOfEntry(-1), -1);
    EXPECT_EQ(browser.LabelSlotOfEntry(3), -1);
    browser.SetCurrentPrintLabel(pages, 2);
    pages.GetPage(0, comment, position, channel, label, length, edited);
    EXPECT_EQ(label, "Artefact?");
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(browser.EntryOfLabel(label), 2);
    browser.SetCurrentPrintLabel(pages, 0);
    pages.GetPage(0, comment, position, channel, label, length, edited);
    EXPECT_EQ(label, "Isolated VE");
    EXPECT_EQ(edited, 0);
    EXPECT_EQ(browser.EntryOfLabel(label), 0);

    browser.UnmarkCurrent(pages);
    EXPECT_EQ(pages.GetCount(), 0);
    EXPECT_EQ(browser.FindCurrentMark(pages), -1);

    // A full list takes no more.
    CPage full;
    for (int i = 0; i < CPage::kMaxPages; ++i)
        full.AddOneMinutePage(6000 * i, 0);
    EXPECT_FALSE(browser.MarkCurrent(full));
    EXPECT_EQ(full.GetCount(), CPage::kMaxPages);
}

TEST(ArrhythmiaBrowser, AMoveTakesOnlyTheMarksOfTheEventsItMoves)
{
    CArrhythmia table;
    Fill(table, {{3, 100, 80}, {3, 300, 80}, {3, 500, 80}});
    ArrhythmiaBrowser browser;
    browser.Load(table);
    CPage pages;
    for (int i : {0, 1, 2}) {
        browser.ShowEvent(i);
        ASSERT_TRUE(browser.MarkCurrent(pages));
    }
    // Events 0 and 2 selected while event 1 is shown: its mark stays.
    browser.ShowEvent(0);
    browser.ClickEvent(Click::Ctrl);
    browser.ShowEvent(2);
    browser.ClickEvent(Click::Ctrl);
    browser.ShowEvent(1);
    EXPECT_TRUE(browser.AnyMoveMarked(pages));
    EXPECT_EQ(browser.RemoveMarksOfMoves(pages), 2);
    EXPECT_EQ(pages.GetCount(), 1);
    EXPECT_GE(browser.FindCurrentMark(pages), 0);
    EXPECT_FALSE(browser.AnyMoveMarked(pages));
}

} // namespace
