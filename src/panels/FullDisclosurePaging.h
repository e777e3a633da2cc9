#pragma once

#include "data/RecordingUnits.h"

// The page arithmetic of the full-disclosure screen, without the widgets: a
// page is minutesPerPage one-minute rows from startSample. The start is not
// moved onto a page boundary by a change of page length, so pages keep the
// offset it leaves; the page index is the start divided by the page span,
// truncated.
class FullDisclosurePaging {
public:
    FullDisclosurePaging(int minutesPerPage, int startSample, int sampleCount);

    int MinutesPerPage() const { return m_minutes; }
    int StartSample() const { return m_start; }
    int Page() const { return m_page; }
    int LastPage() const { return m_lastPage; }
    int PageSpan() const { return m_minutes * kSamplesPerMinute; }

    // The index of the page that holds the last sample: every page from 0 to
    // it holds samples (0 for an empty recording).
    static int LastPageOf(int sampleCount, int minutesPerPage);
    // The page-length combo's index and back: 0 10, 1 20, 2 30, 3 60 minutes.
    static int MinutesOfIndex(int index);
    static int IndexOfMinutes(int minutes);

    // Each returns true when the page moved.
    bool Next();
    bool Previous();
    // To page `page` of the strip, keeping the start's offset within a page.
    bool ScrollTo(int page);
    // A new page length from the same start.
    void SetMinutesPerPage(int minutesPerPage);

    // The minute of row `row` of the page on show (rows are one minute each);
    // -1 for a row that holds no sample of the recording.
    int MinuteOfRow(int row) const;

private:
    void Update();

    int m_minutes;
    int m_start;
    int m_sampleCount;
    int m_page = 0;
    int m_lastPage = 0;
};
