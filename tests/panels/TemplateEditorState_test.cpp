// The similar-beats screen without widgets: pages of 28 beats, one beat
// alone, Back, and a template that loses beats under the screen.
#include <gtest/gtest.h>

#include "panels/TemplateEditorState.h"

namespace {

TEST(TemplateEditorState, PagesOfTwentyEightBeats)
{
    const struct {
        int beats, pages, lastPageBeats;
    } cases[] = {{56, 2, 28}, {57, 3, 1}, {1, 1, 1}, {28, 1, 28}};
    for (const auto& c : cases) {
        TemplateEditorState state;
        state.Start(c.beats);
        EXPECT_EQ(state.PageCount(), c.pages) << c.beats;
        EXPECT_EQ(state.ScrollCount(), c.pages) << c.beats;
        state.ScrollTo(c.pages - 1);
        EXPECT_EQ(state.PageItems().Count(), c.lastPageBeats) << c.beats;
        // Next on the last page changes nothing; Previous on the first neither.
        state.Next();
        EXPECT_EQ(state.Page(), c.pages - 1) << c.beats;
        state.ScrollTo(0);
        state.Previous();
        EXPECT_EQ(state.Page(), 0) << c.beats;
    }
}

TEST(TemplateEditorState, BackFromOneBeatShowsItsPageWithTheBeatMarked)
{
    TemplateEditorState state;
    state.Start(57);
    state.ShowBeat(30);
    EXPECT_FALSE(state.IsPageMode());
    EXPECT_EQ(state.ScrollCount(), 57);
    EXPECT_EQ(state.ScrollPosition(), 30);
    state.Next();
    state.Previous();
    EXPECT_EQ(state.CurrentBeat(), 30);
    state.Selection().Toggle(31);
    EXPECT_FALSE(state.GoBack());
    EXPECT_TRUE(state.IsPageMode());
    EXPECT_EQ(state.Page(), 1);
    // Beat 30 is thumbnail 2 of page 1 (pane 4).
    EXPECT_EQ(30 - state.PageItems().first + 2, 4);
    EXPECT_TRUE(state.IsMarked(30));
    EXPECT_FALSE(state.IsMarked(31));
    EXPECT_EQ(state.Selection().SelectedCount(), 0);
    // Back on the pages leaves the screen.
    EXPECT_TRUE(state.GoBack());
}

TEST(TemplateEditorState, BeatsLeavingTheTemplateShrinkWhatIsShown)
{
    const struct {
        bool pageMode;
        int at, left, page, beat;
        bool pageModeAfter;
    } cases[] = {
        // Three beats relabelled at once under the last beat shown alone.
        {false, 56, 54, 0, 53, false},
        // The last page goes.
        {true, 2, 50, 1, 0, true},
        // Every beat goes: an empty page.
        {false, 10, 0, 0, 0, true},
        {true, 1, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        TemplateEditorState state;
        state.Start(57);
        if (c.pageMode)
            state.ScrollTo(c.at);
        else
            state.ShowBeat(c.at);
        state.Refresh(c.left);
        EXPECT_EQ(state.IsPageMode(), c.pageModeAfter);
        EXPECT_EQ(state.Page(), c.page);
        EXPECT_EQ(state.CurrentBeat(), c.beat);
        EXPECT_LE(state.PageItems().end, c.left);
        EXPECT_EQ(state.Selection().Capacity(), c.left);
    }
    // No beats: nothing to page to and no beat to show.
    TemplateEditorState empty;
    empty.Start(0);
    empty.Next();
    empty.ShowBeat(0);
    EXPECT_TRUE(empty.IsPageMode());
    EXPECT_EQ(empty.Page(), 0);
    EXPECT_EQ(empty.PageItems().Count(), 0);
}

} // namespace
