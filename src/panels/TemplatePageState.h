#pragma once

#include "panels/ThumbnailPages.h"

// The template pages of the classification screen, 15 thumbnails a page: the
// page on show, the page count that grows with the templates, the steps of
// the page buttons and arrows and the check of a typed page number.
class TemplatePageState {
public:
    static constexpr int kTemplatesPerPage = 15;

    // The page count for `templateCount` templates; the page stays.
    void SetTemplateCount(int templateCount);
    int PageCount() const { return m_pageCount; }
    int Page() const { return m_page; }
    // Any stored page is held to the pages there are (the first when there is none).
    void SetPage(int page);

    // One page on or back. True when the page changed, to be stored and
    // drawn; at either end the page stays and nothing is drawn.
    bool Next();
    bool Previous();
    bool HasPrevious() const { return m_page > 0; }
    bool HasNext() const { return m_page < m_pageCount - 1; }

    // A page number typed by the user (1 for the first page): 0 and numbers
    // above the page count are refused; an accepted one becomes the page.
    enum class Typed { Accepted, Zero, AbovePageCount };
    Typed TypePage(int number);

    // The templates of the page on show out of `templateCount`.
    ThumbnailPage Items(int templateCount) const;

private:
    int m_pageCount = 0;
    int m_page = 0;
};
