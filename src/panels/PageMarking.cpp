/*
 * Adds or removes a disclosure page in the print list, choosing the page kind from its length in
 * minutes. Find and Toggle must agree on kind, position, channel and length, or a marked page
 * could not be found again.
 */
#include "panels/PageMarking.h"

#include "data/CPage.h"

const char* const PageMarking::kListFullText =
    "Maximum 100 pages can be marked for printing.\nPlease delete few pages and then mark new page";
const char* const PageMarking::kListFullTitle = "Attention";

int PageMarking::KindOf(int minutes)
{
    return minutes == 1 ? CPage::kOneMinutePage : CPage::kFullDisclosurePage;
}

int PageMarking::Find(CPage& pages, int position, int channel, int minutes)
{
    return pages.FindPage(KindOf(minutes), position, channel, "", minutes);
}

PageMarking::Result PageMarking::Toggle(CPage& pages, bool mark, int position, int channel, int minutes)
{
    if (mark) {
        const bool added = minutes == 1 ? pages.AddOneMinutePage(position, channel)
                                        : pages.AddFullDisclosurePage(position, channel, minutes);
        // A refused add is reported as ListFull.
        return added ? Result::Added : Result::ListFull;
    }
    const int index = Find(pages, position, channel, minutes);
    if (index < 0)
        return Result::NotMarked;
    pages.RemovePage(index);
    return Result::Removed;
}
