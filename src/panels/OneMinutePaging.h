#pragma once

#include "data/RecordingUnits.h"

// The page arithmetic of the one-minute disclosure screen, without the
// widgets: a page of m minutes (1, 10, 20, 30 or 60) from a sample position.
// The page index is the position divided by the page span, truncated; a page
// step puts the position on the new page's first sample, a change of page
// length keeps it where it is.
class OneMinutePaging {
public:
    OneMinutePaging(int pageMinutes, int position, int sampleCount);

    int PageMinutes() const { return m_minutes; }
    int Position() const { return m_position; }
    int Page() const { return m_page; }
    int LastPage() const { return m_lastPage; }
    int PageSpan() const { return m_minutes * kSamplesPerMinute; }
    bool IsOneMinutePage() const { return m_minutes == 1; }

    // The page-length combo: 1 to 4 give 10, 20, 30, 60 minutes, any other index 1.
    static int MinutesOfIndex(int index);

    // A step past either end keeps the index within 0 .. last page; Previous
    // from page 0 goes to the recording's first sample. True when the position moved.
    bool Next();
    bool Previous();
    void ScrollTo(int page);
    void SetPageMinutes(int minutes);
    void SetPosition(int position);

    // The trend record of the page: the last six-second record of its last minute.
    int RecordIndex() const;

private:
    void Update();

    int m_minutes;
    int m_position;
    int m_sampleCount;
    int m_page = 0;
    int m_lastPage = 0;
};
