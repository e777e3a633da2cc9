// The classification screen's template pages.
#include <gtest/gtest.h>

#include "panels/TemplatePageState.h"

namespace {

TEST(TemplatePageState, SixteenTemplatesGiveASecondPageOfOne)
{
    TemplatePageState pages;
    pages.SetTemplateCount(16);
    EXPECT_EQ(pages.PageCount(), 2);
    EXPECT_FALSE(pages.HasPrevious());
    EXPECT_TRUE(pages.HasNext());
    EXPECT_TRUE(pages.Next());
    EXPECT_EQ(pages.Page(), 1);
    EXPECT_EQ(pages.Items(16).first, 15);
    EXPECT_EQ(pages.Items(16).Count(), 1);
    // Right on the last page and Left on the first change nothing.
    EXPECT_FALSE(pages.Next());
    EXPECT_EQ(pages.Page(), 1);
    EXPECT_TRUE(pages.Previous());
    EXPECT_FALSE(pages.Previous());
    EXPECT_EQ(pages.Page(), 0);
}

TEST(TemplatePageState, AStoredPageIsHeldToThePagesThereAre)
{
    const struct {
        int templates, stored, page;
    } cases[] = {{16, 7, 1}, {16, -2, 0}, {0, 3, 0}, {31, 2, 2}};
    for (const auto& c : cases) {
        TemplatePageState pages;
        pages.SetTemplateCount(c.templates);
        pages.SetPage(c.stored);
        EXPECT_EQ(pages.Page(), c.page) << c.templates << " templates, page " << c.stored;
        // No page of the screen reaches past the templates in use.
        EXPECT_LE(pages.Items(c.templates).end, c.templates);
    }
    // Without templates the steps stay on the first page.
    TemplatePageState none;
    EXPECT_FALSE(none.Next());
    EXPECT_EQ(none.Page(), 0);
}

TEST(TemplatePageState, TypedPageNumbers)
{
    const struct {
        int typed;
        TemplatePageState::Typed result;
        int page;
    } cases[] = {
        {0, TemplatePageState::Typed::Zero, 0},
        {4, TemplatePageState::Typed::AbovePageCount, 0},
        {2, TemplatePageState::Typed::Accepted, 1},
        // The page count itself is taken.
        {3, TemplatePageState::Typed::Accepted, 2},
    };
    for (const auto& c : cases) {
        TemplatePageState pages;
        pages.SetTemplateCount(40);
        EXPECT_EQ(pages.TypePage(c.typed), c.result) << c.typed;
        EXPECT_EQ(pages.Page(), c.page) << c.typed;
    }
}

} // namespace
