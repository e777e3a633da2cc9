/*
 * Holds the screens' shared state as plain values and converts sample counts into hours, minutes
 * and pages. The page counts first turn a page-length code into seconds and then divide, dropping
 * a partial page. The analysed-minute total and its hourly split both go through one helper, so
 * they round the same way. One PagesForSpan overload takes its sample count from the global data
 * manager; the other conversions depend on their arguments alone.
 */
#include "data/CSettings.h"

#include "data/CDataManager.h"
#include "data/Globals.h"

#include <algorithm>
#include <climits>

namespace {

// Seconds shown by one page of a page-length code; the code itself when it is
// not one of the named lengths. Code 0 means five-second screens when a
// position is turned into a screen index, twenty seconds when whole pages
// are counted (what the callers of each expect).
int SecondsPerPage(int pageLength, int secondsForCodeZero)
{
    // Codes 10, 20, 30 and 60 are minutes, so 10 gives 600 seconds, while 5 falls through to the
    // default and stays 5 seconds.
    switch (pageLength) {
    case 0:
        return secondsForCodeZero;
    case 1:
        return 60;
    case 10:
    case 20:
    case 30:
    case 60:
        return pageLength * 60; // minutes
    default:
        return pageLength; // 5 and any other number of seconds
    }
}

int WholePages(int samples, int secondsPerPage)
{
    if (secondsPerPage == 0)
        return 0;
    // The cast cuts off the fraction: 130 seconds of samples on one-minute pages give 2.
    return static_cast<int>(static_cast<float>(samples) /
                            static_cast<float>(secondsPerPage * kSamplesPerSecond));
}

} // namespace

void CSettings::GetFullDisclosurePage(int* minutesPerPage, int* startSample, int* channel) const
{
    *minutesPerPage = m_fullDisclosureMinutesPerPage;
    *startSample = m_fullDisclosureStart;
    *channel = m_fullDisclosureChannel;
}

void CSettings::GetFullDisclosurePage(int& minutesPerPage, int& startSample, int& channel) const
{
    GetFullDisclosurePage(&minutesPerPage, &startSample, &channel);
}

void CSettings::SetFullDisclosurePage(int minutesPerPage, int startSample, int channel)
{
    m_fullDisclosureMinutesPerPage = minutesPerPage;
    m_fullDisclosureStart = startSample;
    m_fullDisclosureChannel = channel;
}

int CSettings::GetTrendWindow(int* startHour) const
{
    *startHour = m_trendStartHour;
    return m_trendAll24Hours;
}

void CSettings::SetTrendWindow(int all24Hours, int startHour)
{
    m_trendAll24Hours = all24Hours;
    m_trendStartHour = startHour;
}

void CSettings::SetRecordHr(std::uint8_t heartRate, int record)
{
    if (record < 0)
        return;
    // Records beyond the array overwrite the last slot, so that slot holds whichever of them came
    // last.
    m_recordHr[static_cast<std::size_t>(std::min(record, kMaxRecords - 1))] = heartRate;
}

void CSettings::GetMinuteHrSeries(std::uint8_t* out, int records) const
{
    // Leaves out the last slot, where SetRecordHr gathers the records past the end. For 25 records
    // the loop takes 0, 10 and 20 and writes three values.
    const int end = std::min(records, kMaxRecords - 1);
    for (int r = 0, m = 0; r < end; r += 10, ++m)
        out[m] = m_recordHr[static_cast<std::size_t>(r)];
}

void CSettings::SamplesToHms(int samples, int* hours, int* minutes, int* seconds)
{
    // A remainder below one second is dropped: 3725 whole seconds become 1 hour, 2 minutes and 5
    // seconds.
    const int s = samples / kSamplesPerSecond;
    if (s < 1) {
        *hours = *minutes = *seconds = 0;
        return;
    }
    *hours = s / 3600;
    *minutes = (s - 3600 * *hours) / 60;
    *seconds = s % 60;
}

namespace {

// Analysed minutes that lie in minutes [from, to).
int AnalysedMinutesBetween(int sampleCount, int analysisStart, int from, int to)
{
    // Both bounds round down, so the minute in which analysis starts counts whole and an
    // unfinished last minute does not. A start 2.5 minutes in and a recording of 10.5 minutes give
    // minutes 2 to 9, which is 8.
    const int first = std::max(from, CSettings::SamplesToMinutes(std::max(analysisStart, 0)));
    const int end = std::min(to, CSettings::SamplesToMinutes(std::max(sampleCount, 0)));
    // An hour that ends before the analysis starts gives a negative difference: with a start in
    // minute 75, hour 0 gives 60 - 75, which becomes 0.
    return std::max(end - first, 0);
}

} // namespace

int CSettings::AnalysedMinutes(int sampleCount, int analysisStart)
{
    return AnalysedMinutesBetween(sampleCount, analysisStart, 0, INT_MAX);
}

void CSettings::AnalysedMinutesPerHour(int sampleCount, int analysisStart, int* out)
{
    int hours = 0, minutes = 0, seconds = 0;
    SamplesToHms(sampleCount, hours, minutes, seconds);
    // A recording of 2 hours 5 minutes fills three entries. Leftover seconds alone add none, as
    // they hold no whole minute.
    hours = std::min(hours + (minutes > 0 ? 1 : 0), 24);
    for (int h = 0; h < hours; ++h)
        out[h] = AnalysedMinutesBetween(sampleCount, analysisStart, 60 * h, 60 * h + 60);
}

int CSettings::ScreensForSpan(int pageLength, int samples)
{
    // Code 0 stands for 5 seconds here and 20 in PagesForSpan, so one minute gives 12 screens but
    // 3 pages.
    return WholePages(samples, SecondsPerPage(pageLength, 5));
}

int CSettings::PagesForSpan(int pageLength, int sampleCount)
{
    return WholePages(sampleCount, SecondsPerPage(pageLength, 20));
}

int CSettings::PagesForSpan(int pageLength) const
{
    return PagesForSpan(pageLength, g_pDataManager ? g_pDataManager->GetSampleCount() : 0);
}
