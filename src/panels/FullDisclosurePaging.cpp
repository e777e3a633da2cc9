/*
 * Keeps the start sample of the page on show and moves it by whole page spans. The start, page
 * length and sample count are the real state; page and last page are derived, so each change of
 * the former ends in Update().
 */
#include "panels/FullDisclosurePaging.h"

#include <algorithm>

FullDisclosurePaging::FullDisclosurePaging(int minutesPerPage, int startSample, int sampleCount)
    : m_minutes(minutesPerPage > 0 ? minutesPerPage : 10), m_start(std::max(startSample, 0)),
      m_sampleCount(std::max(sampleCount, 0))
{
    Update();
}

int FullDisclosurePaging::LastPageOf(int sampleCount, int minutesPerPage)
{
    const int span = minutesPerPage * kSamplesPerMinute;
    if (sampleCount <= 0 || span <= 0)
        return 0;
    // The - 1 keeps an exactly full page from opening another: at 6000 samples a minute and 10
    // minutes a page, 60000 samples give page 0 and 60001 give page 1.
    return (sampleCount - 1) / span;
}

int FullDisclosurePaging::MinutesOfIndex(int index)
{
    switch (index) {
    case 1:
        return 20;
    case 2:
        return 30;
    case 3:
        return 60;
    default:
        return 10;
    }
}

int FullDisclosurePaging::IndexOfMinutes(int minutes)
{
    switch (minutes) {
    case 20:
        return 1;
    case 30:
        return 2;
    case 60:
        return 3;
    default:
        return 0;
    }
}

void FullDisclosurePaging::Update()
{
    m_lastPage = LastPageOf(m_sampleCount, m_minutes);
    m_page = m_start / PageSpan();
}

bool FullDisclosurePaging::Next()
{
    // A start left off a page boundary by a change of page length would put
    // the last page wholly past the recording: paging stops at the last
    // start that still holds a sample.
    if (m_page + 1 > m_lastPage || m_start + PageSpan() >= m_sampleCount)
        return false;
    m_start += PageSpan();
    Update();
    return true;
}

bool FullDisclosurePaging::Previous()
{
    // Page 0 may still start past sample 0 after a change of page length; the first step back then
    // goes to the very beginning.
    if (m_page == 0) {
        if (m_start == 0)
            return false;
        m_start = 0;
    } else {
        m_start = std::max(m_start - PageSpan(), 0);
    }
    Update();
    return true;
}

bool FullDisclosurePaging::ScrollTo(int page)
{
    page = std::clamp(page, 0, m_lastPage);
    const int before = m_start;
    // Moves by the page difference, not to page * span, to keep the offset: from 90000 with a span
    // of 60000, page 0 starts at 30000.
    m_start += (page - m_page) * PageSpan();
    // As Next: never a start past the recording's last sample.
    while (m_start >= m_sampleCount && m_start >= PageSpan())
        m_start -= PageSpan();
    m_start = std::max(m_start, 0);
    Update();
    return m_start != before;
}

void FullDisclosurePaging::SetMinutesPerPage(int minutesPerPage)
{
    m_minutes = minutesPerPage > 0 ? minutesPerPage : 10;
    Update();
}

int FullDisclosurePaging::MinuteOfRow(int row) const
{
    if (row < 0 || row >= m_minutes)
        return -1;
    // Widened so that the sum cannot overflow an int near the end of its range.
    const long long sample =
        static_cast<long long>(m_start) + static_cast<long long>(row) * kSamplesPerMinute;
    if (sample >= m_sampleCount)
        return -1;
    return static_cast<int>(sample / kSamplesPerMinute);
}
