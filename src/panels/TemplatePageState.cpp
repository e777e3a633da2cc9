#include "panels/TemplatePageState.h"

#include <algorithm>

void TemplatePageState::SetTemplateCount(int templateCount)
{
    m_pageCount = ThumbnailPageCount(templateCount, kTemplatesPerPage);
}

void TemplatePageState::SetPage(int page)
{
    // A page past the templates would put template indices beyond the set
    // (and its 2,000 slots) on the screen.
    m_page = std::clamp(page, 0, std::max(m_pageCount - 1, 0));
}

bool TemplatePageState::Next()
{
    if (m_page + 1 < m_pageCount) {
        ++m_page;
        return true;
    }
    m_page = std::max(m_pageCount - 1, 0);
    return false;
}

bool TemplatePageState::Previous()
{
    if (m_page > 0) {
        --m_page;
        return true;
    }
    m_page = 0;
    return false;
}

TemplatePageState::Typed TemplatePageState::TypePage(int number)
{
    if (number == 0)
        return Typed::Zero;
    // The page count itself is accepted, as the message's "less than" has always let it.
    if (number > m_pageCount || number < 0)
        return Typed::AbovePageCount;
    m_page = number - 1;
    return Typed::Accepted;
}

ThumbnailPage TemplatePageState::Items(int templateCount) const
{
    return ThumbnailPageItems(m_page, templateCount, kTemplatesPerPage);
}
