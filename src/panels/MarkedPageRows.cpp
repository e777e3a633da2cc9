/*
 * Turns a report's marked pages, or the document's noisy periods, into row texts paired with the
 * list index each row stands for. MarkedPages maps the report to a page kind, collects the
 * matching entries and labels them through ClockText, while NoisyPeriods adds minute offsets to
 * the recording start. Both vectors grow together, so one subscript fits both.
 */
#include "panels/MarkedPageRows.h"

#include <array>

#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/RecordingUnits.h"
#include "platform/Numbers.h"

namespace MarkedPageRows {

const char* const kReportTitles[kReports] = {"Arrhythmia Disclosure", "One Minute", "Full Disclosure",
                                             "Operator Selected Strip"};

int KindOfReport(int report)
{
    static constexpr int kKinds[kReports] = {CPage::kArrhythmiaEvent, CPage::kOneMinutePage,
                                             CPage::kFullDisclosurePage, CPage::kOperatorStrip};
    // A report outside 0..3 gives -1, which MarkedPages turns into an empty result.
    return report >= 0 && report < kReports ? kKinds[report] : -1;
}

std::string ClockText(const CDateTime& recordingStart, int samples, bool withSeconds)
{
    // Cuts the formatted time by character count: "09:05:30" stays whole at 8 and becomes "09:05"
    // at 5.
    return ClockAt(recordingStart, SamplePosition(samples)).FormatTime().substr(0, withSeconds ? 8 : 5);
}

Rows MarkedPages(const CPage& pages, int report, const CDateTime& recordingStart)
{
    Rows rows;
    const int kind = KindOfReport(report);
    if (kind < 0)
        return rows;
    // GetIndexesOfKind is given no capacity, so the array has room for a full page list.
    std::array<int, CPage::kMaxPages> indexes{};
    const int n = pages.GetIndexesOfKind(kind, indexes.data());
    for (int k = 0; k < n; ++k) {
        std::string comment, name;
        int position = 0, channel = 0, length = 0, edited = 0;
        // An entry that cannot be read is skipped before either vector grows, which keeps them
        // parallel.
        if (!pages.GetPage(indexes[static_cast<std::size_t>(k)], comment, position, channel, name, length,
                           edited))
            continue;
        const bool strip = kind == CPage::kOperatorStrip;
        const std::string time = ClockText(recordingStart, position, strip);
        if (kind == CPage::kArrhythmiaEvent)
            rows.texts.push_back(StrFormat("%s  %s", time.c_str(), name.c_str()));
        else if (strip && !name.empty())
            rows.texts.push_back(StrFormat("%s  of  %d  seconds  %s", time.c_str(), length, name.c_str()));
        else if (strip)
            rows.texts.push_back(StrFormat("%s  of  %d  seconds", time.c_str(), length));
        else
            rows.texts.push_back(StrFormat("%s  of %d Minutes", time.c_str(), length));
        // Stores the list index rather than k, because entries of other kinds may lie between:
        // matches at 1 and 4 become rows 0 and 1.
        rows.indexes.push_back(indexes[static_cast<std::size_t>(k)]);
    }
    return rows;
}

namespace {

// "date time" of the recording start plus `minutes`, from a fresh copy of the
// start each time so that no daylight-saving step is carried from one to the next.
std::string DateAndTime(const CDateTime& recordingStart, int minutes)
{
    CDateTime clock = recordingStart;
    clock.AddMinutes(minutes);
    return clock.FormatDate(false) + " " + clock.FormatHourMinute(true);
}

} // namespace

Rows NoisyPeriods(const COndrimaDoc& document)
{
    Rows rows;
    const CDateTime* start = document.GetStartTime();
    if (!start)
        return rows;
    std::array<int, TestDocumentData::kMaxNoisyPeriods> starts{}, ends{};
    int before = 0;
    // The arrays are filled from the first period, including those marked before the analysis;
    // with before = 2 and n = 5, rows 0..2 carry indexes 2, 3 and 4.
    const int n = document.GetNoisyPeriods(starts.data(), ends.data(), &before);
    rows.firstListed = before;
    for (int i = before; i < n; ++i) {
        rows.texts.push_back(DateAndTime(*start, starts[static_cast<std::size_t>(i)]) + " - " +
                             DateAndTime(*start, ends[static_cast<std::size_t>(i)]));
        rows.indexes.push_back(i);
    }
    return rows;
}

} // namespace MarkedPageRows
