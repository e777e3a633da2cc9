// The widget-free rules of the paging screens: the scroll strip's mapping and
// dispatch, the page arithmetic of full disclosure and of the one-minute
// pages, the marks, the noisy minutes and the heart-rate corrections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/CMedianCalculator.h"
#include "data/AppScreenMode.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/CTemplate.h"
#include "data/Globals.h"
#include "panels/DoubleScrollRange.h"
#include "panels/FullDisclosurePaging.h"
#include "panels/HeartRateCorrection.h"
#include "panels/NoisyMinuteEdit.h"
#include "panels/OneMinutePaging.h"
#include "panels/PageEvents.h"
#include "panels/PageMarking.h"
#include "panels/ScrollStripModel.h"
#include "panels/StandardEventTable.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"
#include "support/SharedData.h"

namespace {

// The samples come at 100 a second, so a minute is 6000 of them and 24 x 60 x 6000 gives this
// length. The page lengths and positions below are reckoned in the same unit.
constexpr int kDay = 8640000; // 24 hours of samples

// ---- The scroll bar's real-valued range ---------------------------------------------

TEST(DoubleScrollRange, PinsPositionsAndMapsThemOntoTheNativeSteps)
{
    // The stored value is the position after pinning; the native one is its distance from the
    // minimum scaled to 0..32767 and cut. For 7.5 in 5..10 that is 2.5 x 32767 / 5 = 16383.5,
    // hence 16383, so the minimum has to be taken off before scaling.
    struct Case {
        double minimum, maximum, position;
        double stored;
        int native;
    } cases[] = {
        {0.0, 12.0, 30.0, 12.0, 32767}, // beyond the range: pinned to its end
        {0.0, 12.0, -1.0, 0.0, 0},      // below: to its start
        {0.0, 12.0, 6.0, 6.0, 16383},   // 6 x 32767 / 12, truncated
        {0.0, 3.0, 1.0, 1.0, 10922},    {0.0, 143.0, 143.0, 143.0, 32767}, {5.0, 10.0, 7.5, 7.5, 16383},
    };
    for (const Case& c : cases) {
        DoubleScrollRange r;
        ASSERT_TRUE(r.SetRange(c.minimum, c.maximum));
        r.SetPos(c.position);
        EXPECT_DOUBLE_EQ(r.Position(), c.stored) << c.position;
        EXPECT_EQ(r.NativeThumb(), c.native) << c.position;
    }
}

TEST(DoubleScrollRange, AnEmptyRangeIsNotStoredAndDoesNotMoveTheThumb)
{
    DoubleScrollRange r;
    r.SetRange(0.0, 12.0);
    r.SetPos(5.0);
    // A range with both ends equal has no width to scale a position by. SetRange reports false and
    // the earlier 0 to 12 stays in force together with its position.
    EXPECT_FALSE(r.SetRange(0.0, 0.0));
    EXPECT_DOUBLE_EQ(r.Maximum(), 12.0);
    EXPECT_DOUBLE_EQ(r.Position(), 5.0);

    DoubleScrollRange fresh;
    // The flag starts as true so that the check below proves SetPos wrote false into it when no
    // range has been set.
    bool moved = true;
    EXPECT_DOUBLE_EQ(fresh.SetPos(7.0, &moved), 0.0);
    EXPECT_FALSE(moved);
    EXPECT_DOUBLE_EQ(fresh.Position(), 0.0);
    // The previous position is what SetPos gives back.
    EXPECT_DOUBLE_EQ(r.SetPos(9.0), 5.0);
}

// ---- The strip's dispatch ---------------------------------------------------------------

TEST(ScrollStripModel, DispatchesLinesAndThumbByScreen)
{
    using A = ScrollStripModel::Action;
    using C = ScrollStripModel::Call;
    // Position and count are where the strip stands before the action. The track value matters for
    // ThumbTrack only; the line steps ask for the previous or next page and leave the argument at
    // 0.
    struct Case {
        int screen;
        int position, count;
        A action;
        double track;
        C::What what;
        int argument;
    } cases[] = {
        {2, 3, 23, A::LineLeft, 0, C::Previous, 0},
        {4, 3, 1439, A::LineRight, 0, C::Next, 0},
        {6, 3, 99, A::ThumbTrack, 40.2, C::ScrollTo, 40},
        // A thumb placed at page 1 of 0..3 reads back as 0.99997: still page 1.
        {2, 1, 3, A::ThumbTrack, 10922.0 / 32767 * 3, C::ScrollTo, 1},
        // The template editor's range runs to its count; its last page is count - 1.
        {8, 2, 5, A::ThumbTrack, 5.0, C::ScrollTo, 4},
        {8, 2, 5, A::ThumbTrack, 3.0, C::ScrollTo, 3},
        {2, 3, 23, A::Ignored, 0, C::Nothing, 0},
        {8, 3, 23, A::Ignored, 0, C::Nothing, 0},
    };
    for (const Case& c : cases) {
        // A model is built afresh for each row, because the screen number decides its kind and
        // with it whether a track value is held to count - 1.
        ScrollStripModel model(ScrollStripModel::KindOf(c.screen));
        model.SetPosition(c.position, c.count);
        const C call = model.OnAction(c.action, c.track);
        EXPECT_EQ(call.what, c.what) << c.screen << " " << c.track;
        EXPECT_EQ(call.argument, c.argument) << c.screen << " " << c.track;
    }
    // Screens without a strip of their own map to None, so a caller has to expect that kind as an
    // answer.
    EXPECT_EQ(ScrollStripModel::KindOf(7), ScrollStripModel::Kind::None);
    EXPECT_EQ(ScrollStripModel::KindOf(10), ScrollStripModel::Kind::None);
}

TEST(ScrollStripModel, StepsTheReviewTrendWindowWithinItsTwelveStartHours)
{
    using A = ScrollStripModel::Action;
    ScrollStripModel model(ScrollStripModel::Kind::TrendWindow);
    // The flag selects the 24-hour view and the number is the start hour. A 12-hour window may
    // start at 0 to 12, as one from hour 12 already ends at hour 24; a step beyond either end
    // therefore yields no call at all.
    model.SetTrendWindow(false, 12);
    EXPECT_EQ(model.OnAction(A::LineRight, 0).what, ScrollStripModel::Call::Nothing);
    EXPECT_EQ(model.Position(), 12);
    model.SetTrendWindow(false, 0);
    EXPECT_EQ(model.OnAction(A::LineLeft, 0).what, ScrollStripModel::Call::Nothing);
    // A strip made again from the settings at start hour 5: one line right shows hour 6.
    model.SetTrendWindow(false, 5);
    const ScrollStripModel::Call call = model.OnAction(A::LineRight, 0);
    EXPECT_EQ(call.what, ScrollStripModel::Call::TrendWindow);
    EXPECT_EQ(call.argument, 6);
    EXPECT_TRUE(call.moveThumb);
    // The thumb at the right end: start hour 12.
    EXPECT_EQ(model.OnAction(A::ThumbTrack, 12.0).argument, 12);
    // 12 -> 24 hours -> 12: the window starts again at hour 0.
    model.ToggleHours();
    EXPECT_TRUE(model.All24Hours());
    EXPECT_DOUBLE_EQ(model.RangeMaximum(), 24.0);
    model.ToggleHours();
    EXPECT_FALSE(model.All24Hours());
    // Going back to 12 hours resets the start hour rather than recalling the one shown before, and
    // the range shrinks with it, so the position cannot be left beyond the new maximum.
    EXPECT_EQ(model.Position(), 0);
    EXPECT_DOUBLE_EQ(model.RangeMaximum(), 12.0);
}

TEST(ScrollStripModel, TooltipTellsThePageOrTheClockTime)
{
    ScrollStripModel similar(ScrollStripModel::Kind::SimilarBeats);
    similar.SetPosition(2, 5);
    // Positions count from 0 and the text from 1, so position 2 reads 3. At position 5 of 5 the
    // text is held to the count, or it would name a sixth page.
    EXPECT_EQ(similar.TooltipText(nullptr, 0), "3");
    similar.SetPosition(5, 5);
    EXPECT_EQ(similar.TooltipText(nullptr, 0), "5");
    const CDateTime start(23, 45, 10, 1, 1, 2024, 0);
    ScrollStripModel pages(ScrollStripModel::Kind::Pages);
    // The position is 1 h 30 min 5 s into the recording; added to 23:45:10 this passes midnight,
    // and the text shows the clock time of the next day without a date.
    EXPECT_EQ(pages.TooltipText(&start, 90 * 6000 + 500), "01:15:15");
    EXPECT_EQ(ScrollStripModel(ScrollStripModel::Kind::TrendWindow).TooltipText(&start, 0), "");
}

// ---- Full-disclosure pages ----------------------------------------------------------------

TEST(FullDisclosurePaging, TwentyFourHoursAtEveryPageLength)
{
    // The last page is 1440 / minutes - 1, for instance 1440 / 20 - 1 = 71, because pages count
    // from 0.
    struct Case {
        int minutes, lastPage;
    } cases[] = {{10, 143}, {20, 71}, {30, 47}, {60, 23}};
    for (const Case& c : cases) {
        FullDisclosurePaging p(c.minutes, 0, kDay);
        EXPECT_EQ(p.LastPage(), c.lastPage) << c.minutes;
        // The count starts at 1 for the page already on show; each successful Next adds one more,
        // so 10-minute pages end at 144 with page 143 showing.
        int pages = 1;
        while (p.Next())
            ++pages;
        EXPECT_EQ(pages, c.lastPage + 1) << c.minutes;
        EXPECT_EQ(p.Page(), c.lastPage);
        EXPECT_EQ(p.StartSample(), c.lastPage * c.minutes * 6000);
        // Next on the last page changes nothing.
        EXPECT_FALSE(p.Next());
        EXPECT_EQ(p.Page(), c.lastPage);
    }
}

TEST(FullDisclosurePaging, LastPageHoldsTheLastSample)
{
    // The last page is the one holding sample count - 1. With 60000 samples that is sample 59999,
    // still on page 0; one more sample opens page 1. An empty recording also answers 0, not -1.
    struct Case {
        int samples, minutes, lastPage;
    } cases[] = {
        {8000000, 10, 133}, // page 133 holds the last 200 seconds
        {60000, 10, 0},     {60001, 10, 1}, {0, 10, 0}, {1, 60, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FullDisclosurePaging::LastPageOf(c.samples, c.minutes), c.lastPage) << c.samples;
}

TEST(FullDisclosurePaging, PreviousStopsAtTheFirstSample)
{
    FullDisclosurePaging first(10, 0, kDay);
    EXPECT_FALSE(first.Previous());
    EXPECT_EQ(first.StartSample(), 0);
    // A start left off a boundary by a change of length goes to 0.
    FullDisclosurePaging unaligned(60, 180000, kDay);
    // Minute 30 lies on page 0 of 60-minute pages, yet there is still something before it.
    // Previous has to go by the start sample and not the page number, and a full step back, to
    // -180000, is held to 0.
    EXPECT_EQ(unaligned.Page(), 0);
    EXPECT_TRUE(unaligned.Previous());
    EXPECT_EQ(unaligned.StartSample(), 0);
    FullDisclosurePaging later(10, 600000, kDay);
    EXPECT_TRUE(later.Previous());
    EXPECT_EQ(later.StartSample(), 540000);
    EXPECT_EQ(later.Page(), 9);
}

TEST(FullDisclosurePaging, ALengthChangeKeepsTheStartAndNeverPagesPastTheEnd)
{
    // 10 -> 20 minutes at page 3 (00:30): the same start, page by truncation.
    FullDisclosurePaging p(10, 180000, 8000000);
    p.SetMinutesPerPage(20);
    EXPECT_EQ(p.StartSample(), 180000);
    // 180000 / 120000 is 1.5, cut to page 1, although that page proper would begin at 120000. The
    // page number alone therefore does not tell the start.
    EXPECT_EQ(p.Page(), 1);
    // 60 minutes from 00:30: pages run on from 01:30; the last start holding a
    // sample is 21 pages on (7,740,000); page 22 would start past the end.
    p.SetMinutesPerPage(60);
    // Next adds a whole page to the start as it stands: 180000 + 360000 = 540000. The half-hour
    // offset is carried along and not rounded to a page boundary.
    EXPECT_TRUE(p.Next());
    EXPECT_EQ(p.StartSample(), 540000);
    while (p.Next()) {
    }
    EXPECT_EQ(p.StartSample(), 7740000);
    EXPECT_LT(p.StartSample(), 8000000);
    FullDisclosurePaging scrolled(60, 180000, 8000000);
    // By length alone the last 60-minute page is 22, but with the 180000 offset it would begin at
    // 8100000, past the 8000000 samples. ScrollTo has to settle on an earlier start with the same
    // offset, which the remainder below checks.
    scrolled.ScrollTo(scrolled.LastPage());
    EXPECT_LT(scrolled.StartSample(), 8000000);
    EXPECT_EQ(scrolled.StartSample() % 360000, 180000);
}

TEST(FullDisclosurePaging, ARowIsTheMinuteItShows)
{
    // The start is minute 30 and the page has ten rows, 0 to 9. A row outside them answers -1, so
    // a click beside the rows must be tested before the minute is used.
    FullDisclosurePaging p(10, 3 * 60000, kDay);
    EXPECT_EQ(p.MinuteOfRow(0), 30);
    EXPECT_EQ(p.MinuteOfRow(9), 39);
    EXPECT_EQ(p.MinuteOfRow(10), -1);
    EXPECT_EQ(p.MinuteOfRow(-1), -1);
    // 60-minute pages from 00:30: row 0 is minute 30, not minute 0.
    FullDisclosurePaging unaligned(60, 180000, kDay);
    EXPECT_EQ(unaligned.MinuteOfRow(0), 30);
    // Rows past the recording's end hold no minute.
    FullDisclosurePaging last(10, 130 * 6000, 133 * 6000 + 10);
    // Minute 133 has just ten samples and still counts as a minute. Row 4 would be minute 134,
    // which begins after the last sample, even though the page has room for it.
    EXPECT_EQ(last.MinuteOfRow(3), 133);
    EXPECT_EQ(last.MinuteOfRow(4), -1);
}

// ---- One-minute pages ------------------------------------------------------------------------

TEST(OneMinutePaging, TwentyFourHoursAtEveryPageLength)
{
    struct Case {
        int minutes, lastPage;
    } cases[] = {{1, 1439}, {10, 143}, {20, 71}, {30, 47}, {60, 23}};
    for (const Case& c : cases) {
        OneMinutePaging p(c.minutes, 0, kDay);
        EXPECT_EQ(p.LastPage(), c.lastPage) << c.minutes;
        // There are ten records to a minute, one per six seconds, and the index is that of the
        // last record on the page: a 10-minute page from the start gives 10 x 10 - 1 = 99.
        EXPECT_EQ(p.RecordIndex(), c.minutes * 10 - 1) << c.minutes;
        p.ScrollTo(p.LastPage());
        EXPECT_EQ(p.Position(), c.lastPage * c.minutes * 6000);
        // The last page's record is the recording's last.
        EXPECT_EQ(p.RecordIndex(), 14399) << c.minutes;
        EXPECT_FALSE(p.Next());
        EXPECT_EQ(p.Page(), c.lastPage);
        EXPECT_EQ(p.Position(), c.lastPage * c.minutes * 6000);
    }
}

TEST(OneMinutePaging, PagesStepFromThePositionAndStopAtBothEnds)
{
    OneMinutePaging first(1, 0, kDay);
    EXPECT_FALSE(first.Previous());
    EXPECT_EQ(first.Page(), 0);
    // 10-minute pages, the thumb on page 5: minutes 50 to 59.
    OneMinutePaging ten(10, 0, kDay);
    ten.ScrollTo(5);
    EXPECT_EQ(ten.Position(), 50 * 6000);
    // Page 5 ends with minute 59, so its last record is (50 + 10) x 10 - 1 = 599.
    EXPECT_EQ(ten.RecordIndex(), 599);
    // From minute 37 on one-minute pages to 10-minute pages: page 3, position kept.
    OneMinutePaging kept(1, 37 * 6000, kDay);
    kept.SetPageMinutes(10);
    EXPECT_EQ(kept.Page(), 3);
    EXPECT_EQ(kept.Position(), 37 * 6000);
    // Unlike the full-disclosure pages, a step here goes to the boundary of the next page: from
    // minute 37 on page 3 to minute 40, not to minute 47.
    EXPECT_TRUE(kept.Next());
    EXPECT_EQ(kept.Position(), 40 * 6000);
    EXPECT_EQ(OneMinutePaging::MinutesOfIndex(0), 1);
    EXPECT_EQ(OneMinutePaging::MinutesOfIndex(4), 60);
    // An index below the list falls back to one minute, so the result can still be used as a page
    // length.
    EXPECT_EQ(OneMinutePaging::MinutesOfIndex(-1), 1);
}

// ---- Marks ------------------------------------------------------------------------------------

TEST(PageMarking, TheHundredAndFirstMarkIsRefusedAndChangesNothing)
{
    CPage pages;
    // The list is filled with one-minute marks at different positions. The loop asserts each
    // result, since the refusal below means nothing unless the list is really full.
    for (int i = 0; i < CPage::kMaxPages; ++i)
        ASSERT_EQ(PageMarking::Toggle(pages, true, i * 6000, 0, 1), PageMarking::Result::Added);
    // This mark matches none of the hundred, so it needs a new entry. It is refused before
    // anything is changed, and the very same mark is accepted further down once an entry is free.
    EXPECT_EQ(PageMarking::Toggle(pages, true, 101 * 60000, 1, 10), PageMarking::Result::ListFull);
    EXPECT_EQ(pages.GetCount(), 100);
    EXPECT_STREQ(
        PageMarking::kListFullText,
        "Maximum 100 pages can be marked for printing.\nPlease delete few pages and then mark new page");
    // Unmarking one makes room.
    EXPECT_EQ(PageMarking::Toggle(pages, false, 7 * 6000, 0, 1), PageMarking::Result::Removed);
    // Removing a mark that is no longer there is reported as NotMarked and not as Removed, so the
    // caller can tell whether the list changed.
    EXPECT_EQ(PageMarking::Toggle(pages, false, 7 * 6000, 0, 1), PageMarking::Result::NotMarked);
    EXPECT_EQ(PageMarking::Toggle(pages, true, 101 * 60000, 1, 10), PageMarking::Result::Added);
}

TEST(PageMarking, ThePageLengthIsPartOfAFullDisclosureMark)
{
    CPage pages;
    // Position, channel and page length together identify the mark. The same start at 20 minutes
    // is therefore a second entry and does not replace this one.
    PageMarking::Toggle(pages, true, 60000, 0, 10);
    EXPECT_TRUE(PageMarking::IsMarked(pages, 60000, 0, 10));
    EXPECT_FALSE(PageMarking::IsMarked(pages, 60000, 0, 20));
    EXPECT_FALSE(PageMarking::IsMarked(pages, 60000, 1, 10));
    PageMarking::Toggle(pages, true, 60000, 0, 20);
    EXPECT_EQ(pages.GetCount(), 2);
    // One-minute pages are kind 4, longer ones kind 5.
    PageMarking::Toggle(pages, true, 6000, 2, 1);
    std::string comment, name;
    int position = 0, channel = 0, length = 0, edited = 0;
    // The function fills this array with list indexes and returns how many it wrote. The array
    // holds the full list, because every mark could be of one kind.
    int kinds[CPage::kMaxPages];
    EXPECT_EQ(pages.GetIndexesOfKind(CPage::kOneMinutePage, kinds), 1);
    ASSERT_TRUE(pages.GetPage(kinds[0], comment, position, channel, name, length, edited));
    EXPECT_EQ(position, 6000);
    EXPECT_EQ(channel, 2);
    EXPECT_EQ(pages.GetIndexesOfKind(CPage::kFullDisclosurePage, kinds), 2);
}

TEST(PageEvents, EveryTypeOnThePageInOrderOfStart)
{
    CArrhythmia events;
    // Type order puts the VTach (5) after the isolated VEs (3), though it starts first.
    events.InsertEvent(CArrhythmia::kVTach, 6100, 300);
    events.InsertEvent(CArrhythmia::kIsolatedVe, 6500, 60);
    events.InsertEvent(CArrhythmia::kIsolatedVe, 11000, 60);
    events.InsertEvent(CArrhythmia::kPause, 8000, 250);
    events.InsertEvent(CArrhythmia::kIsolatedVe, 13000, 60);   // next minute
    events.InsertEvent(CArrhythmia::kBradycardia, 3000, 4000); // starts before, overlaps
    PageEvents page;
    // The window is 60 seconds from sample 6000, so up to 12000. The bradycardia runs from 3000 to
    // 7000 and overlaps it; the event at 13000 starts after it. Starts and durations are parallel
    // lists and must be sorted together.
    page.Collect(events, 6000, 60);
    EXPECT_EQ(page.starts, (std::vector<int>{3000, 6100, 6500, 8000, 11000}));
    EXPECT_EQ(page.durations, (std::vector<int>{4000, 300, 60, 250, 60}));
    // Collect replaces what an earlier call gathered, so a page object can be used again without
    // the old events showing on the new page.
    page.Collect(CArrhythmia(), 0, 60);
    EXPECT_EQ(page.Count(), 0);
}

// ---- Noisy minutes ----------------------------------------------------------------------------

// The screen on show while a noisy minute is marked: the document tells the
// minutes marked before the analysis (screen 3) from those marked after.
class OnScreen {
public:
    explicit OnScreen(ScreenMode mode) : m_previous(AppScreenMode().GetScreenMode())
    {
        AppScreenMode().SetScreenMode(mode);
    }
    // A failed ASSERT returns from the test early; restoring the mode in the destructor keeps it
    // from leaking into the tests that run afterwards.
    ~OnScreen() { AppScreenMode().SetScreenMode(m_previous); }

private:
    ScreenMode m_previous;
};

TEST(NoisyMinuteEdit, MarkAndUnmarkGiveEveryBeatItsOwnClassBack)
{
    const OnScreen screen(ScreenMode::OneMinuteFromReviewTrend);
    COndrimaDoc doc;
    CBeatList beats;
    // Minute 4 holds a real Noise beat among Normal and PVC beats; its saved
    // class (the class of the beat before it) is Normal.
    const int classes[] = {kBeatNormal, kBeatPvc, kBeatNoise, kBeatNormal, kBeatPvc};
    // This beat is at 23900, 100 samples before minute 4 begins at 24000. With the one at exactly
    // 30000 it shows that the minute includes its first sample and excludes the first of the next.
    beats.AddBeat(0, kBeatNormal, 3 * 6000 + 5900, 80, kBeatNormal);
    // Beat i is at 24000 + 1000 x i and gets the class of the beat before it as its last argument.
    // For the Noise beat at i = 2 that is PVC, so giving back that argument blindly would change a
    // beat that was Noise from the start.
    for (int i = 0; i < 5; ++i)
        beats.AddBeat(0, classes[i], 4 * 6000 + i * 1000, 80, i > 0 ? classes[i - 1] : kBeatNormal);
    beats.AddBeat(0, kBeatPvc, 5 * 6000, 80, kBeatNormal);

    NoisyMinuteEdit::Mark(doc, &beats, 4, true);
    // FindNoisyPeriod answers with the index of the period holding the minute, here the first, or
    // -1 when none does. Index 0 is a hit and must not be read as false.
    EXPECT_EQ(doc.FindNoisyPeriod(4), 0);
    BeatNode b;
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(beats.GetBeat(i, b));
        EXPECT_EQ(b.beatClass, kBeatNoise) << i;
    }
    NoisyMinuteEdit::Unmark(doc, &beats, 4, true);
    EXPECT_EQ(doc.FindNoisyPeriod(4), -1);
    // List index 0 is the beat of minute 3, so the beats of the marked minute are i + 1 here.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(beats.GetBeat(i + 1, b));
        EXPECT_EQ(b.beatClass, classes[i]) << i;
    }
    // The beats either side of the minute were never touched.
    ASSERT_TRUE(beats.GetBeat(0, b));
    EXPECT_EQ(b.beatClass, kBeatNormal);
    ASSERT_TRUE(beats.GetBeat(6, b));
    EXPECT_EQ(b.beatClass, kBeatPvc);
}

TEST(NoisyMinuteEdit, AMinuteAnotherPeriodStillHoldsKeepsItsBeatsAside)
{
    const OnScreen screen(ScreenMode::OneMinuteFromReview);
    COndrimaDoc doc;
    CBeatList beats;
    beats.AddBeat(0, kBeatNormal, 12 * 6000 + 100, 80, kBeatNormal);
    // Two periods over minute 12: one from the review trend, one nested in it.
    doc.MarkNoisyPeriod(10, 20);
    // Marking the period in the document is given no beat list; the beats are set aside by this
    // separate call. Both are needed to reach the state of a minute marked after the analysis.
    beats.ExcludeMinutes(true, 10, 20);
    // The second period, 12 to 13, lies inside the first, 10 to 20. The count is raised along with
    // the two fields so that the new entry belongs to the list.
    doc.m_noisyStart[1] = 12, doc.m_noisyEnd[1] = 13, doc.m_noisyCount = 2;
    NoisyMinuteEdit::Unmark(doc, &beats, 12, true);
    BeatNode b;
    ASSERT_TRUE(beats.GetBeat(0, b));
    // Whichever period was taken out, the other still holds minute 12, so the index itself does
    // not matter. The beats may go back to their own class only when no period is left over their
    // minute.
    EXPECT_GE(doc.FindNoisyPeriod(12), 0);
    EXPECT_EQ(b.beatClass, kBeatNoise);
}

TEST(NoisyMinuteEdit, BeforeTheAnalysisOnlyTheDocumentChanges)
{
    COndrimaDoc doc;
    CBeatList beats;
    beats.AddBeat(0, kBeatNormal, 2 * 6000, 80, kBeatNormal);
    {
        // The inner block ends this screen's life before the later one begins, so each mark is
        // made under the mode it is meant for.
        const OnScreen screen(ScreenMode::OneMinuteFromFullDisclosure);
        NoisyMinuteEdit::Mark(doc, &beats, 2, false);
    }
    BeatNode b;
    ASSERT_TRUE(beats.GetBeat(0, b));
    EXPECT_EQ(b.beatClass, kBeatNormal);
    // The block has ended and the earlier mode is back, so the answer has to come from what the
    // document recorded at the time of marking and not from the screen on show now.
    EXPECT_TRUE(NoisyMinuteEdit::IsPreAnalysis(doc, 2));
    const OnScreen screen(ScreenMode::OneMinuteFromReviewTrend);
    NoisyMinuteEdit::Mark(doc, &beats, 7, true);
    EXPECT_FALSE(NoisyMinuteEdit::IsPreAnalysis(doc, 7));
    // Minute 3 is in no period at all. False therefore means either marked after the analysis or
    // not marked, and does not tell the two apart.
    EXPECT_FALSE(NoisyMinuteEdit::IsPreAnalysis(doc, 3));
}

// ---- Heart-rate corrections ----------------------------------------------------------------

TEST(HeartRateCorrection, TypedAndCaliperValuesAreHeldToTwentyToTwoHundredAndTwenty)
{
    using O = HeartRateCorrection::Outcome;
    // Both limits belong to the range. A value equal to the one on the page is Unchanged, which
    // lets the caller leave the stored record alone.
    struct Typed {
        int value, pageHr;
        O outcome;
    } typed[] = {{19, 72, O::Refused}, {221, 72, O::Refused},  {20, 72, O::Stored},
                 {220, 72, O::Stored}, {72, 72, O::Unchanged}, {0, 72, O::Refused}};
    for (const Typed& c : typed) {
        const HeartRateCorrection::Result r = HeartRateCorrection::Typed(c.value, c.pageHr);
        EXPECT_EQ(r.outcome, c.outcome) << c.value;
        if (c.outcome == O::Refused) {
            EXPECT_EQ(r.message, "HR value should be between 20 and 220");
        }
        if (c.outcome == O::Stored) {
            EXPECT_EQ(r.value, c.value);
        }
    }
    // The rate is 6000 divided by the RR interval in samples: 28 gives 214, while 27 gives 222 and
    // is refused. 301 gives 19.93 and is refused too, so it is not rounded up to 20. Zero and
    // negative intervals must be caught before the division.
    struct Caliper {
        int rr;
        O outcome;
        int value;
    } caliper[] = {{0, O::Refused, 0},   {-3, O::Refused, 0},  {25, O::Refused, 0},  {27, O::Refused, 0},
                   {28, O::Stored, 214}, {300, O::Stored, 20}, {301, O::Refused, 0}, {83, O::Stored, 72}};
    for (const Caliper& c : caliper) {
        const HeartRateCorrection::Result r = HeartRateCorrection::Caliper(c.rr);
        EXPECT_EQ(r.outcome, c.outcome) << c.rr;
        if (c.outcome == O::Stored) {
            EXPECT_EQ(r.value, c.value) << c.rr;
        } else {
            EXPECT_EQ(r.message,
                      "HR value should be between 20 and 220\n\n Please mark the RR interval properly");
        }
    }
    // A count is checked before it is a byte: 300 is refused, not stored as 44.
    EXPECT_EQ(HeartRateCorrection::BeatCount(300, 72).outcome, O::Refused);
    EXPECT_EQ(HeartRateCorrection::BeatCount(300, 72).message, "No of Bits are not within 20 and 220");
    EXPECT_EQ(HeartRateCorrection::BeatCount(19, 72).outcome, O::Refused);
    EXPECT_EQ(HeartRateCorrection::BeatCount(75, 72).value, 75);
    EXPECT_EQ(HeartRateCorrection::BeatCount(72, 72).outcome, O::Unchanged);
    // Records count from 0, so with 14400 of them the last valid index is 14399; an index equal to
    // the count is already outside.
    EXPECT_FALSE(HeartRateCorrection::IsCorrectableRecord(14400, 14400));
    EXPECT_FALSE(HeartRateCorrection::IsCorrectableRecord(-1, 10));
}

// One minute of one channel at 128 with a tall spike every `interval` samples.
std::vector<std::uint8_t> SpikeMinute(int interval)
{
    std::vector<std::uint8_t> minute(6000, 128);
    // Starting half an interval in keeps the spikes off the start of the minute. An interval of 83
    // puts them at 41, 124 and so on, 72 in all; 6000 leaves a single one at 3000.
    for (int i = interval / 2; i < 6000; i += interval)
        minute[static_cast<std::size_t>(i)] = 200;
    return minute;
}

TEST(HeartRateCorrection, TheBeatCountDetectsWithACalculatorOfItsOwn)
{
    // The application's calculator, with its beat list and templates, must
    // come out of a count as it went in.
    CBeatList beats;
    CTemplate templates;
    CMedianCalculator application(nullptr, &beats, &templates);
    ASSERT_TRUE(application.Initialize(3, 100, 256));
    // The pointer is read after Initialize and compared again at the end. A count that left its
    // own detector in this global would make the two differ.
    const pvc_classification* detector = g_pPvcClassification;
    ASSERT_NE(detector, nullptr);
    struct Case {
        int interval, count;
    } cases[] = {{83, 72}, {60, 100}, {6000, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(HeartRateCorrection::CountBeats(SpikeMinute(c.interval), 1.0f, 1), c.count) << c.interval;
    // A flat line has no beat, and the count must come back as 0 rather than fail for want of one.
    EXPECT_EQ(HeartRateCorrection::CountBeats(std::vector<std::uint8_t>(6000, 128), 1.0f, 0), 0);
    EXPECT_EQ(beats.GetCount(), 0);
    EXPECT_EQ(templates.GetTemplateCount(), 0);
    EXPECT_EQ(g_pPvcClassification, detector);
    EXPECT_EQ(application.TakeDetectionCount(), 0);
    // The application's calculator has been given no samples, so it has no detections to hand over
    // and its block index is still -1. Any other value would mean the counts above ran through it.
    EXPECT_EQ(application.GetBlockIndex(), -1);
}

// ---- Standard events ------------------------------------------------------------------------

TEST(StandardEventTable, PresetsChannelsAndTheSelectionOfAPosition)
{
    // From 7 on the selections go through the three channels in turn, counted from 0: 12 gives (12
    // - 7) % 3 = 2. Those below 7 belong to no channel and answer -1.
    EXPECT_EQ(StandardEventTable::ChannelOfSelection(7), 0);
    EXPECT_EQ(StandardEventTable::ChannelOfSelection(8), 1);
    EXPECT_EQ(StandardEventTable::ChannelOfSelection(12), 2);
    EXPECT_EQ(StandardEventTable::ChannelOfSelection(6), -1);
    // The text counts channels from 1 where the function above counts from 0, so selection 8 is
    // channel 1 there and Channel 2 here.
    EXPECT_STREQ(StandardEventTable::CommentPreset(8), "Max +ve Delta ST Event Channel 2 ");
    EXPECT_STREQ(StandardEventTable::CommentPreset(1), "Max HR Event");
    // Selections outside 1 to 12 give a null pointer and not an empty text, so a caller has to
    // test it before using it as a string.
    EXPECT_EQ(StandardEventTable::CommentPreset(0), nullptr);
    EXPECT_EQ(StandardEventTable::CommentPreset(13), nullptr);
    // A table of no events: every entry undetected, no selection at any position.
    const StandardEventTable none;
    for (int i = 0; i < StandardEventTable::kEvents; ++i)
        EXPECT_EQ(none.Position(i), -1);
    EXPECT_EQ(none.SelectionAt(0), 0);
    // Undetected events hold -1 as their position. Asking for -1 must not match them, or an empty
    // table would report its first event as selected.
    EXPECT_EQ(none.SelectionAt(-1), 0);
}

} // namespace

namespace {

TEST(HeartRateCorrection, TheBeatCountOfRealMinutesMatchesTheReferenceBeats)
{
    NEED_SHARED_DATA("mitdb-100.ecg", "mitdb-100.beats.csv");
    const std::filesystem::path data = testsupport::SharedDataDir();
    std::ifstream ecg(data / "mitdb-100.ecg", std::ios::binary);
    // The parentheses around the first iterator are needed: without them the line would be read as
    // the declaration of a function.
    const std::vector<char> frames((std::istreambuf_iterator<char>(ecg)), std::istreambuf_iterator<char>());
    std::ifstream csv(data / "mitdb-100.beats.csv");
    std::vector<int> beats;
    std::string line;
    // Lines that do not begin with a digit, such as a heading, are passed over, and stoi reads the
    // leading number and stops at the first other character. The cast is needed because isdigit is
    // undefined for negative char values.
    while (std::getline(csv, line))
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            beats.push_back(std::stoi(line));
    // Each frame is three bytes, one per channel, and the integer division drops an incomplete
    // minute at the end, so the copying below stays inside the data.
    const int minutes = static_cast<int>(frames.size() / 3 / 6000);
    // Without a lower bound an unreadable file would give 0 minutes, and the final comparison of 0
    // with 0 would pass.
    ASSERT_GE(minutes, 29);
    int within = 0;
    for (int m = 0; m < minutes; ++m) {
        // The minute is taken from the first byte of each frame; minute 2 starts at frame 12000,
        // byte 36000.
        std::vector<std::uint8_t> minute(6000);
        for (int i = 0; i < 6000; ++i)
            minute[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(frames[(m * 6000 + i) * 3]);
        // The range includes the first sample of the minute and excludes that of the next, so a
        // reference beat is counted in one minute only.
        const auto reference = std::count_if(beats.begin(), beats.end(),
                                             [m](int s) { return s >= m * 6000 && s < (m + 1) * 6000; });
        const int counted = HeartRateCorrection::CountBeats(minute, 1.0f, 0);
        if (std::abs(counted - static_cast<int>(reference)) <= 1)
            ++within;
    }
    // Beats straddling a minute's edge may fall either side.
    EXPECT_EQ(within, minutes);
}

} // namespace
