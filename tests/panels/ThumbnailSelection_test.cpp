// The Ctrl/Shift selection of templates and beats, as sequences of clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/ThumbnailPages.h"
#include "panels/ThumbnailSelection.h"

namespace {

// A click counts only with bit 1 set: 1 is plain, 1+8 is Ctrl and 1+4 is Shift. Both modifiers
// (13), a missing bit 1 (0, 8) or a further bit (3, 17) give None.
TEST(ThumbnailSelection, KeyFlagsOfAClick)
{
    const struct {
        unsigned flags;
        ThumbnailClick click;
    } cases[] = {
        {1, ThumbnailClick::Plain}, {9, ThumbnailClick::Ctrl},  {5, ThumbnailClick::Shift},
        {13, ThumbnailClick::None}, {0, ThumbnailClick::None},  {8, ThumbnailClick::None},
        {3, ThumbnailClick::None},  {17, ThumbnailClick::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClickOfKeyFlags(c.flags), c.click) << c.flags;
}

// One click and the whole state expected after it, not just what changed; an anchor of -1 means
// there is none.
struct Step {
    unsigned flags;
    int item;
    std::vector<int> selected; // afterwards
    int anchor;
    bool multi;
    ThumbnailSelection::ClickResult::Action action;
};

using Action = ThumbnailSelection::ClickResult::Action;

// Plays the clicks on one selection, so each step starts from the state the step before it left.
void RunClicks(const char* name, const std::vector<Step>& steps)
{
    SCOPED_TRACE(name);
    ThumbnailSelection selection(2000);
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        const ThumbnailSelection::ClickResult r = selection.Click(ClickOfKeyFlags(s.flags), s.item);
        EXPECT_EQ(r.action, s.action);
        EXPECT_EQ(r.multiSelection, s.multi);
        EXPECT_EQ(selection.Anchor(), s.anchor);
        EXPECT_EQ(selection.SelectedCount(), static_cast<int>(s.selected.size()));
        std::vector<int> now;
        // Asks every item in ascending order, so the list compares directly with the step's and a
        // stray item far from the click is found too.
        for (int t = 0; t < selection.Capacity(); ++t)
            if (selection.IsSelected(t))
                now.push_back(t);
        EXPECT_EQ(now, s.selected);
    }
}

TEST(ThumbnailSelection, ClickSequences)
{
    // A Ctrl click moves the anchor even when it deselects: the third step leaves only 7 selected
    // with the anchor on 3. The last step empties the selection and ends multi-selection, yet the
    // anchor stays on 7.
    RunClicks("Ctrl 3, Ctrl 7, Ctrl 3, Ctrl 7", {{9, 3, {3}, 3, true, Action::Redraw},
                                                 {9, 7, {3, 7}, 7, true, Action::Redraw},
                                                 {9, 3, {7}, 3, true, Action::Redraw},
                                                 {9, 7, {}, 7, false, Action::Redraw}});
    RunClicks("Shift 5 without an anchor selects from the first",
              {{5, 5, {0, 1, 2, 3, 4, 5}, 0, true, Action::Redraw}});
    // The anchor stays on 8 through both Shift clicks, so 5 to 8 becomes 8 to 10 and items 5, 6
    // and 7 drop out.
    RunClicks("Shift extends from the last Ctrl click, either way round, and replaces the range",
              {{9, 8, {8}, 8, true, Action::Redraw},
               {5, 5, {5, 6, 7, 8}, 8, true, Action::Redraw},
               {5, 10, {8, 9, 10}, 8, true, Action::Redraw}});
    RunClicks("A plain click drops every selection and opens its item",
              {{9, 2, {2}, 2, true, Action::Redraw}, {1, 4, {}, -1, false, Action::Open}});
    RunClicks("Ctrl and Shift together do nothing",
              {{9, 2, {2}, 2, true, Action::Redraw}, {13, 6, {2}, 2, true, Action::None}});
    // With room for 2000 the valid items are 0 to 1999, so 2000 is the first one past the end.
    RunClicks("An item outside the selection's room changes nothing",
              {{9, 2000, {}, -1, false, Action::None}, {5, -1, {}, -1, false, Action::None}});
}

TEST(ThumbnailSelection, TakenSelectionIsAscendingBelowTheLimitAndCleared)
{
    ThumbnailSelection selection(2000);
    for (int t : {40, 3, 17, 25})
        selection.Toggle(t);
    // Templates 25 and 40 were selected but only 20 are in use.
    EXPECT_EQ(selection.TakeSelected(20), (std::vector<int>{3, 17}));
    // Items at or above the limit are not returned but are cleared as well: taking again with the
    // full limit finds neither 25 nor 40.
    EXPECT_EQ(selection.SelectedCount(), 0);
    EXPECT_EQ(selection.Anchor(), -1);
    EXPECT_TRUE(selection.TakeSelected(2000).empty());
}

TEST(ThumbnailSelection, ShrinkingDropsItemsAndAnAnchorPastTheEnd)
{
    ThumbnailSelection selection(57);
    selection.Toggle(10);
    selection.Toggle(50);
    // Item 10 stays. Item 50 goes, and with it the anchor, which the last Toggle had put there.
    selection.Resize(30);
    EXPECT_EQ(selection.SelectedCount(), 1);
    EXPECT_EQ(selection.Anchor(), -1);
    // The next Shift click starts from the first item again.
    selection.SelectRange(4);
    // Items 0 to 4 make five; item 10 is replaced by the range, or there would be six.
    EXPECT_EQ(selection.SelectedCount(), 5);
}

TEST(ThumbnailPages, PagesOfAList)
{
    // Pages are half-open ranges: 57 items at 28 a page make 3 pages, the last from 56 to 57. A
    // page below 0 gives the first page; one past the last gives an empty range at the count, as
    // 57 to 57.
    const struct {
        int count, perPage, page, pages, first, end;
    } cases[] = {
        {16, 15, 0, 2, 0, 15},  {16, 15, 1, 2, 15, 16}, {15, 15, 1, 1, 15, 15}, {0, 15, 0, 0, 0, 0},
        {56, 28, 1, 2, 28, 56}, {57, 28, 2, 3, 56, 57}, {57, 28, -1, 3, 0, 28}, {57, 28, 9, 3, 57, 57},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " items, page " + std::to_string(c.page));
        EXPECT_EQ(ThumbnailPageCount(c.count, c.perPage), c.pages);
        const ThumbnailPage items = ThumbnailPageItems(c.page, c.count, c.perPage);
        EXPECT_EQ(items.first, c.first);
        EXPECT_EQ(items.end, c.end);
    }
}

} // namespace
