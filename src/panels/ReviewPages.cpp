/*
 * Keeps one page number for the trend pages and another for the HRV pages, both counted from 1,
 * and steps whichever the mode flag selects; a step past either end leaves the page where it is.
 */
#include "panels/ReviewPages.h"

#include <algorithm>

void ReviewPages::SetTrendPage(int page)
{
    m_trendPage = std::clamp(page, 1, kTrendPages);
}

void ReviewPages::SetHrvMode(bool on)
{
    m_hrvMode = on;
    m_hrvPage = 1;
}

void ReviewPages::Next()
{
    if (m_hrvMode)
        m_hrvPage = std::min(m_hrvPage + 1, kHrvPages);
    else
        SetTrendPage(m_trendPage + 1);
}

void ReviewPages::Previous()
{
    if (m_hrvMode)
        m_hrvPage = std::max(m_hrvPage - 1, 1);
    else
        SetTrendPage(m_trendPage - 1);
}

bool ReviewPages::PreviousEnabled() const
{
    return (m_hrvMode ? m_hrvPage : m_trendPage) > 1;
}

bool ReviewPages::NextEnabled() const
{
    return m_hrvMode ? m_hrvPage < kHrvPages : m_trendPage < kTrendPages;
}
