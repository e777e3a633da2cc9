/*
 * Collects the data for one page of a print job. Gather looks the page up in the plan, resets the
 * ReportPage and branches on the report type; marked-page reports then go from the page index
 * through EntryOfKind to a marked entry, check it, and load its samples, no-data flags and events.
 * Arrhythmia strips are instead placed on the event found at the marked position. A false result
 * at any stage means the page stays blank. The plan is held by reference and must outlive the
 * gatherer.
 */
#include "printing/ReportPageGatherer.h"

#include <algorithm>
#include <numeric>

#include "data/CArrhythmia.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/CTemplate.h"
#include "data/RecordingUnits.h"
#include "printing/ReportText.h"

namespace {

constexpr int kTemplatesPerPage = 25;
constexpr int kStripsPerPage = 3;

struct Entry {
    std::string comment;
    int position = 0;
    int channel = 0;
    std::string label;
    // The unit depends on the kind of entry: minutes for a full-disclosure page, seconds for an
    // operator strip.
    int length = 0;
    int edited = 0;
};

bool ReadEntry(const CPage* marks, int index, Entry& e)
{
    // The index is passed on as it is, including the -1 with which EntryOfKind reports no entry;
    // GetPage's result decides whether the entry counts.
    return marks && marks->GetPage(index, e.comment, e.position, e.channel, e.label, e.length, e.edited);
}

bool ValidChannel(int channel)
{
    return channel >= 0 && channel <= 2;
}

} // namespace

bool ReportPageGatherer::Gather(int jobPage, ReportPage& page) const
{
    if (jobPage < 1 || jobPage > m_plan.Total())
        return false;
    // jobPage counts over the whole job, while planned.pageIndex counts within its own report; the
    // latter selects templates and marked entries.
    const PrintPlan::Page& planned = m_plan.Pages()[static_cast<std::size_t>(jobPage - 1)];
    // Starting from an empty page keeps strips and events of an earlier page out, since the
    // gathering functions append to those lists.
    page = ReportPage{};
    page.reportType = planned.reportType;
    page.pageIndex = planned.pageIndex;
    page.pageCount = m_plan.PageCount(planned.reportType);
    switch (planned.reportType) {
    case kReportSummary:
        // The text is built only when there is none yet, so an existing summary text is printed as
        // it stands.
        if (m_sources.document && m_sources.document->GetSummaryText().empty())
            m_sources.document->BuildSummaryText(m_sources.dataManager);
        return true;
    // These reports need nothing beyond the page numbers set above.
    case kReportArrhythmiaSummary:
    case kReportStAnalysis:
    case kReportHeartRateVariability:
        return true;
    case kReportTemplateSummary:
        return GatherTemplatePage(page);
    case kReportOneMinuteDisclosure:
        return GatherOneMinutePage(page);
    case kReportFullDisclosure:
        return GatherFullDisclosurePage(page);
    case kReportArrhythmiaDisclosure:
        return GatherArrhythmiaDisclosurePage(page);
    case kReportOperatorStrip:
        return GatherOperatorStripPage(page);
    default:
        return false;
    }
}

bool ReportPageGatherer::GatherTemplatePage(ReportPage& page) const
{
    const int total = m_sources.templates ? m_sources.templates->GetTemplateCount() : 0;
    page.firstTemplate = kTemplatesPerPage * page.pageIndex;
    // With 60 templates, page index 2 starts at 50 and gets min(25, 10) = 10. Index 3 would give
    // -15, which the test below turns into a blank page.
    page.templateCount = std::min(kTemplatesPerPage, total - page.firstTemplate);
    return page.templateCount > 0;
}

const CPage* ReportPageGatherer::Marks() const
{
    return m_sources.document ? m_sources.document->GetMarkedPages() : nullptr;
}

int ReportPageGatherer::EntryOfKind(int kind, int pageIndex) const
{
    const CPage* marks = Marks();
    if (!marks)
        return -1;
    int indexes[CPage::kMaxPages];
    const int n = marks->GetIndexesOfKind(kind, indexes);
    // pageIndex counts only the entries of this kind, and the value returned is the entry's index
    // among all marked pages.
    return pageIndex >= 0 && pageIndex < n ? indexes[pageIndex] : -1;
}

std::vector<std::uint8_t> ReportPageGatherer::ReadSamples(int start, int count, int channel) const
{
    // Samples the store cannot give print as the flat baseline.
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(std::max(0, count)), kSampleBaseline);
    if (m_sources.dataManager)
        m_sources.dataManager->ReadSamples(start, channel, samples);
    return samples;
}

void ReportPageGatherer::FindEvents(int start, float seconds, ReportPage& page) const
{
    const CArrhythmia* table = m_sources.arrhythmia;
    if (!table)
        return;
    // Room for every event of the table, so that none of a page's is dropped.
    int capacity = 0;
    // The counts of all types together are an upper bound for the events in any window, so the
    // arrays below are large enough whatever the span.
    for (int type = 0; type < CArrhythmia::kTypes; ++type)
        capacity += table->GetCount(type);
    if (capacity == 0)
        return;
    std::vector<int> starts(static_cast<std::size_t>(capacity));
    std::vector<int> durations(static_cast<std::size_t>(capacity));
    const int n = table->FindEventsInWindow(start, seconds, starts.data(), durations.data(), capacity);
    // Sorting indexes rather than the starts keeps each duration with its event: starts {900, 100}
    // with durations {50, 20} give the order {1, 0}, hence 100/20 and then 900/50. Events with
    // equal starts keep the order in which the table reported them.
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return starts[static_cast<std::size_t>(a)] < starts[static_cast<std::size_t>(b)];
    });
    for (int i : order) {
        page.eventStarts.push_back(starts[static_cast<std::size_t>(i)]);
        page.eventDurations.push_back(durations[static_cast<std::size_t>(i)]);
    }
}

bool ReportPageGatherer::GatherOneMinutePage(ReportPage& page) const
{
    Entry e;
    // The entry is checked before any sample is read, so a refused one costs no access to the
    // store.
    if (!ReadEntry(Marks(), EntryOfKind(CPage::kOneMinutePage, page.pageIndex), e) ||
        !ValidChannel(e.channel) || e.position < 0)
        return false;
    page.position = e.position;
    page.channel = e.channel;
    page.comment = e.comment;
    page.edited = e.edited;
    // A one-channel page keeps its samples in slot 0 whichever channel was marked; page.channel
    // tells which one it is.
    page.samples[0] = ReadSamples(e.position, kSamplesPerMinute, e.channel);
    page.noData = NoDataFrames(m_sources.dataManager, e.position, kSamplesPerMinute);
    FindEvents(e.position, 60.0f, page);
    return true;
}

bool ReportPageGatherer::GatherFullDisclosurePage(ReportPage& page) const
{
    Entry e;
    if (!ReadEntry(Marks(), EntryOfKind(CPage::kFullDisclosurePage, page.pageIndex), e) ||
        !ValidChannel(e.channel) || e.position < 0)
        return false;
    // e.length multiplies the sample count below, so this check also bounds the size of the
    // buffer.
    if (e.length != 10 && e.length != 20 && e.length != 30 && e.length != 60)
        return false;
    page.position = e.position;
    page.channel = e.channel;
    page.minutes = e.length;
    page.samples[0] = ReadSamples(e.position, e.length * kSamplesPerMinute, e.channel);
    page.noData = NoDataFrames(m_sources.dataManager, e.position, e.length * kSamplesPerMinute);
    FindEvents(e.position, static_cast<float>(e.length) * 60.0f, page);
    return true;
}

bool ReportPageGatherer::GatherOperatorStripPage(ReportPage& page) const
{
    Entry e;
    // The channel is not checked here because the strip shows all three.
    if (!ReadEntry(Marks(), EntryOfKind(CPage::kOperatorStrip, page.pageIndex), e) || e.position < 0 ||
        e.length < 1 || e.length > 60)
        return false;
    page.position = e.position;
    page.lengthSeconds = e.length;
    page.label = e.label;
    page.edited = e.edited;
    for (int c = 0; c < 3; ++c)
        page.samples[static_cast<std::size_t>(c)] = ReadSamples(e.position, e.length * kSamplesPerSecond, c);
    page.noData = NoDataFrames(m_sources.dataManager, e.position, e.length * kSamplesPerSecond);
    FindEvents(e.position, static_cast<float>(e.length), page);
    return true;
}

bool ReportPageGatherer::FirstEventAt(int start, int& eventStart, int& eventDuration) const
{
    if (!m_sources.arrhythmia)
        return false;
    int s = 0;
    int d = 0;
    // With room for one event, only the first one reported is taken. The outputs stay untouched
    // when there is none, and PlaceStrip relies on that.
    if (m_sources.arrhythmia->FindEventsInWindow(start, 1.0f, &s, &d, 1) < 1)
        return false;
    eventStart = s;
    eventDuration = d;
    return true;
}

ArrhythmiaStrip ReportPageGatherer::PlaceStrip(int position, const std::string& label, int edited) const
{
    ArrhythmiaStrip strip;
    strip.label = label;
    strip.edited = edited;
    int s = 0;
    int d = 0;
    if (FirstEventAt(position, s, d)) {
        strip.clockSample = s;
    } else {
        // The marked event is gone (relabelled since it was marked): the strip
        // stays on the marked position rather than the recording's start.
        s = position;
        // With no duration, the strip is centred on the marked position itself.
        d = 0;
        strip.clockSample = position;
    }
    // Eight seconds centred on the middle of the event.
    strip.stripStart = s - 400 + d / 2;
    // An event at 5000 lasting 60 samples gives a strip start of 5000 - 400 + 30 = 4630, so the
    // middle of the 800 samples is 5030, the middle of the event. These two values are the
    // fallback: they stand when the lookup below finds nothing.
    strip.eventStart = s;
    strip.eventDuration = d;
    // An event meeting the window's first second is the one coloured; the
    // clock keeps the marked event's time.
    FirstEventAt(strip.stripStart, strip.eventStart, strip.eventDuration);
    // stripStart is returned unclamped: an event at 100 lasting 60 gives -270.
    return strip;
}

bool ReportPageGatherer::GatherArrhythmiaDisclosurePage(ReportPage& page) const
{
    const CPage* marks = Marks();
    if (!marks)
        return false;
    int indexes[CPage::kMaxPages];
    const int n = marks->GetIndexesOfKind(CPage::kArrhythmiaEvent, indexes);
    const int first = kStripsPerPage * page.pageIndex;
    // With 7 marked events, page index 2 starts at 6 and holds one strip.
    for (int k = first; k < std::min(first + kStripsPerPage, n); ++k) {
        Entry e;
        // An entry that cannot be read is skipped without moving up one from the next page, so a
        // page may hold fewer than three strips.
        if (ReadEntry(marks, indexes[k], e))
            page.strips.push_back(PlaceStrip(e.position, e.label, e.edited));
    }
    return !page.strips.empty();
}
