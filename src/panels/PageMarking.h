#pragma once

class CPage;

// Marking a page of the disclosure screens for printing: a one-minute page
// (MarkedPageKind 4) or a page of several minutes (kind 5, whose length is
// part of its identity, so a page marked at 10 minutes per page is another
// entry than the same start at 20).
class PageMarking {
public:
    enum class Result { Added, ListFull, Removed, NotMarked };

    // "Maximum 100 pages can be marked for printing.\nPlease delete few pages and then mark new page"
    static const char* const kListFullText;
    static const char* const kListFullTitle;

    // The entry of the page in `pages`, or -1.
    static int Find(CPage& pages, int position, int channel, int minutes);
    static bool IsMarked(CPage& pages, int position, int channel, int minutes)
    {
        return Find(pages, position, channel, minutes) >= 0;
    }
    // Marks (`mark`) or unmarks the page; a full list adds nothing.
    static Result Toggle(CPage& pages, bool mark, int position, int channel, int minutes);
    static int KindOf(int minutes);
};
