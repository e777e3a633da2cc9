/*
 * Keeps a page index and a sample position in step for a chosen page length. Update derives the
 * index from the position after a change of length or position; Next, Previous and ScrollTo go the
 * other way and derive the position from the index.
 */
#include "panels/OneMinutePaging.h"

#include <algorithm>

#include "panels/FullDisclosurePaging.h"

namespace {

// Any unlisted length becomes 1, so PageSpan is never zero when Update divides by it.
int ValidMinutes(int minutes)
{
    switch (minutes) {
    case 10:
    case 20:
    case 30:
    case 60:
        return minutes;
    default:
        return 1;
    }
}

} // namespace

OneMinutePaging::OneMinutePaging(int pageMinutes, int position, int sampleCount)
    : m_minutes(ValidMinutes(pageMinutes)), m_position(std::max(position, 0)),
      m_sampleCount(std::max(sampleCount, 0))
{
    Update();
}

int OneMinutePaging::MinutesOfIndex(int index)
{
    switch (index) {
    case 1:
        return 10;
    case 2:
        return 20;
    case 3:
        return 30;
    case 4:
        return 60;
    default:
        return 1;
    }
}

void OneMinutePaging::Update()
{
    // The page that holds the recording's last sample is the last one: a
    // recording of whole pages has no empty page after them.
    m_lastPage = FullDisclosurePaging::LastPageOf(m_sampleCount, m_minutes);
    // With 10-minute pages a position at minute 25 is on page 2; switching to 20 minutes makes it
    // page 1 with the position still at minute 25.
    m_page = m_position / PageSpan();
}

bool OneMinutePaging::Next()
{
    if (m_page + 1 > m_lastPage) {
        m_page = m_lastPage;
        return false;
    }
    ++m_page;
    m_position = m_page * PageSpan();
    return true;
}

bool OneMinutePaging::Previous()
{
    // Compares positions, not page indexes: on page 0 with the position at minute 5, the index
    // stays 0 but the position moves to 0, which counts as a move.
    const int before = m_position;
    m_page = std::max(m_page - 1, 0);
    m_position = m_page * PageSpan();
    return m_position != before;
}

void OneMinutePaging::ScrollTo(int page)
{
    m_page = std::clamp(page, 0, m_lastPage);
    m_position = m_page * PageSpan();
}

void OneMinutePaging::SetPageMinutes(int minutes)
{
    m_minutes = ValidMinutes(minutes);
    Update();
}

void OneMinutePaging::SetPosition(int position)
{
    m_position = std::max(position, 0);
    Update();
}

int OneMinutePaging::RecordIndex() const
{
    // Takes the record at the page's end, the first one after the page, and steps back one.
    return RecordOf(SamplePosition(m_position) + PageSpan()) - 1;
}
