// Event marks, the analysis range and the noisy periods of a test.
#include "data/COndrimaDoc.h"

#include <algorithm>

#include "data/AppScreenMode.h"
#include "data/CBeatList.h"
#include "platform/UserReporter.h"

namespace {

constexpr const char* kAttention = "Attention Please!";
constexpr const char* kNoisyListFull = "Maximum of 10 noisy periods can be marked";

} // namespace

// A full list or a position outside 0 to kMaxSamples is dropped without a message. Loading checks
// the same limits, so a mark taken here can be read back.
void COndrimaDoc::AddEventMark(int sample)
{
    if (m_eventMarkCount >= kMaxEventMarks || sample < 0 || sample > kMaxSamples)
        return;
    m_eventMarks[m_eventMarkCount++] = sample;
}

// The caller's array must have room for m_eventMarkCount entries, which can be as many as
// kMaxEventMarks.
int COndrimaDoc::GetEventMarks(int* out) const
{
    std::copy_n(m_eventMarks.begin(), m_eventMarkCount, out);
    return m_eventMarkCount;
}

void COndrimaDoc::SetAnalysisRange(int start, int end)
{
    m_analysisStart = start;
    m_analysisEnd = end;
}

void COndrimaDoc::GetAnalysisRange(int& start, int& end) const
{
    start = m_analysisStart;
    end = m_analysisEnd;
}

void COndrimaDoc::ClearNoisyPeriods()
{
    std::fill_n(m_noisyStart.begin(), m_noisyCount, -1);
    std::fill_n(m_noisyEnd.begin(), m_noisyCount, -1);
    // Zeroed only after both fills, which take their length from it.
    m_noisyCount = 0;
    m_preAnalysisNoisyCount = 0;
}

// The first preAnalysisCount entries are the ones marked before the analysis; that pointer may be
// null.
int COndrimaDoc::GetNoisyPeriods(int* starts, int* ends, int* preAnalysisCount) const
{
    std::copy_n(m_noisyStart.begin(), m_noisyCount, starts);
    std::copy_n(m_noisyEnd.begin(), m_noisyCount, ends);
    if (preAnalysisCount)
        *preAnalysisCount = m_preAnalysisNoisyCount;
    return m_noisyCount;
}

// Both edges are outside: for a period 10 to 15, minutes 11 to 14 give true and minute 10 gives
// false. FindNoisyPeriod counts the start minute in.
bool COndrimaDoc::IsInsideNoisyPeriod(int minute) const
{
    for (int i = 0; i < m_noisyCount; ++i)
        if (m_noisyStart[static_cast<std::size_t>(i)] < minute &&
            minute < m_noisyEnd[static_cast<std::size_t>(i)])
            return true;
    return false;
}

// The start belongs to the period and the end does not: 10 to 15 is found for minutes 10 to 14.
// Where periods overlap, the lowest index wins.
int COndrimaDoc::FindNoisyPeriod(int minute) const
{
    for (int i = 0; i < m_noisyCount; ++i)
        if (m_noisyStart[static_cast<std::size_t>(i)] <= minute &&
            minute < m_noisyEnd[static_cast<std::size_t>(i)])
            return i;
    return -1;
}

// Needs an index below m_noisyCount. Later entries move down one place, so their order holds and
// the freed last slot goes back to -1.
void COndrimaDoc::RemoveNoisyEntry(int i)
{
    for (int k = i; k + 1 < m_noisyCount; ++k) {
        m_noisyStart[k] = m_noisyStart[k + 1];
        m_noisyEnd[k] = m_noisyEnd[k + 1];
    }
    --m_noisyCount;
    m_noisyStart[m_noisyCount] = -1;
    m_noisyEnd[m_noisyCount] = -1;
    // The pre-analysis entries stay the first ones whatever screen changes them.
    if (i < m_preAnalysisNoisyCount)
        --m_preAnalysisNoisyCount;
}

// Joins the new period to one it touches or encloses, then lets the grown entry absorb others.
// With 10-15 and 20-25 stored, marking 15-20 first makes 10-20, then takes in 20-25 and leaves the
// single entry 10-25.
void COndrimaDoc::MarkNoisyPeriod(int startMinute, int endMinute)
{
    const int a = startMinute;
    const int b = endMinute;
    // An empty or reversed period would be refused when the test is read again.
    if (a < 0 || a >= b || b > kMinutesPerDay)
        return;
    if (m_noisyCount >= kMaxNoisyPeriods) {
        Reporter().Report(kNoisyListFull, kAttention, kButtonsOk);
        return;
    }
    const bool preAnalysis = AppScreenMode().GetScreenMode() == ScreenMode::OneMinuteFromFullDisclosure;
    // Periods marked after the analysis never merge with those marked before it.
    const int i0 = preAnalysis ? 0 : m_preAnalysisNoisyCount;
    int merged = -1;
    int i = i0;
    while (i < m_noisyCount) {
        int& s = m_noisyStart[i];
        int& e = m_noisyEnd[i];
        if (merged < 0) {
            if (e == a)
                e = b;
            else if (s == b)
                s = a;
            else if (a < s && b > e) {
                s = a;
                e = b;
            } else {
                ++i;
                continue;
            }
            merged = i;
            // The scan starts over because the grown entry may now touch or enclose one already
            // passed. It still ends: the first merge happens once, and each later restart follows
            // a removal.
            i = i0;
            continue;
        }
        if (i == merged) {
            ++i;
            continue;
        }
        if (e == m_noisyStart[merged])
            m_noisyStart[merged] = s;
        else if (s == m_noisyEnd[merged])
            m_noisyEnd[merged] = e;
        else if (!(m_noisyStart[merged] < s && m_noisyEnd[merged] > e)) {
            ++i;
            continue;
        }
        // Entry i is absorbed; its minutes stay noisy inside the merged entry.
        RemoveNoisyEntry(i);
        // Removing an entry below the merged one shifts that one down, so its index must follow.
        if (i < merged)
            --merged;
        i = i0;
    }
    if (merged >= 0)
        return;
    m_noisyStart[m_noisyCount] = a;
    m_noisyEnd[m_noisyCount] = b;
    ++m_noisyCount;
    if (preAnalysis)
        ++m_preAnalysisNoisyCount;
    if (m_noisyCount == kMaxNoisyPeriods)
        Reporter().Report(kNoisyListFull, kAttention, kButtonsOk);
}

// Takes the one minute from m to m + 1 out of the first period that holds it. Minute 12 of 10-15
// leaves 10-12 and 13-15; minute 10 leaves 11-15.
void COndrimaDoc::UnmarkNoisyMinute(int minute)
{
    const int m = minute;
    for (int i = 0; i < m_noisyCount; ++i) {
        const int s = m_noisyStart[i];
        const int e = m_noisyEnd[i];
        if (s == m && e == m + 1) {
            RemoveNoisyEntry(i);
        } else if (s == m && e > m + 1) {
            m_noisyStart[i] = m + 1;
        } else if (s < m && e == m + 1) {
            m_noisyEnd[i] = m;
        } else if (s < m && e > m + 1) {
            // Only a split needs another slot, so a full list refuses just this case.
            if (m_noisyCount >= kMaxNoisyPeriods) {
                Reporter().Report(kNoisyListFull, kAttention, kButtonsOk);
                return;
            }
            // Runs from the end downwards so that no entry is overwritten before it has been
            // copied up.
            for (int k = m_noisyCount; k > i + 1; --k) {
                m_noisyStart[k] = m_noisyStart[k - 1];
                m_noisyEnd[k] = m_noisyEnd[k - 1];
            }
            m_noisyEnd[i] = m;
            m_noisyStart[i + 1] = m + 1;
            m_noisyEnd[i + 1] = e;
            ++m_noisyCount;
            // Both halves of a pre-analysis period count as pre-analysis, which keeps those
            // entries together at the front.
            if (i < m_preAnalysisNoisyCount)
                ++m_preAnalysisNoisyCount;
        } else {
            continue;
        }
        return;
    }
}

void COndrimaDoc::RemoveNoisyPeriod(int index, CBeatList* beatList)
{
    if (index < 0 || index >= m_noisyCount)
        return;
    // The beat list is corrected while the entry is still stored; after the removal, index would
    // name another period.
    if (AppScreenMode().GetScreenMode() != ScreenMode::OneMinuteFromFullDisclosure && beatList) {
        const int s = m_noisyStart[index];
        const int e = m_noisyEnd[index];
        beatList->ExcludeMinutes(false, s, e);
        // Periods may overlap: minutes another period still covers stay excluded.
        for (int j = 0; j < m_noisyCount; ++j) {
            // The part both periods share: taking away 10-20 while 15-25 remains excludes 15-20
            // again.
            const int from = std::max(s, m_noisyStart[j]);
            const int to = std::min(e, m_noisyEnd[j]);
            if (j != index && from < to)
                beatList->ExcludeMinutes(true, from, to);
        }
    }
    RemoveNoisyEntry(index);
}
