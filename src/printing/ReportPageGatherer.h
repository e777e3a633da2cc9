#pragma once

#include "printing/PrintPlan.h"
#include "printing/ReportPainter.h"

// Gathers what one planned page shows from the test: the templates of a
// Template Summary page, the marked entry of a marked-page report with its
// samples and the events overlapping its span, the strips of an Arrhythmia
// Disclosure page placed on their events.
//
// A marked entry that cannot be printed (missing, a channel outside 0..2, a
// full-disclosure length other than 10, 20, 30 or 60 minutes, a strip outside
// 1..60 s, a negative position) leaves its page blank.
class CPage;

class ReportPageGatherer {
public:
    ReportPageGatherer(const PrintSources& sources, const PrintPlan& plan) : m_sources(sources), m_plan(plan)
    {
    }

    // False when the page is to stay blank. `jobPage` counts from 1.
    bool Gather(int jobPage, ReportPage& page) const;

private:
    bool GatherTemplatePage(ReportPage& page) const;
    bool GatherOneMinutePage(ReportPage& page) const;
    bool GatherFullDisclosurePage(ReportPage& page) const;
    bool GatherArrhythmiaDisclosurePage(ReportPage& page) const;
    bool GatherOperatorStripPage(ReportPage& page) const;
    ArrhythmiaStrip PlaceStrip(int position, const std::string& label, int edited) const;

    const CPage* Marks() const;
    // The marked entry that is page `pageIndex` of the report of `kind`; -1 if none.
    int EntryOfKind(int kind, int pageIndex) const;
    std::vector<std::uint8_t> ReadSamples(int start, int count, int channel) const;
    // Every event overlapping [start, start + seconds s), sorted by start.
    void FindEvents(int start, float seconds, ReportPage& page) const;
    // The first event FindEventsInWindow reports for [start, start + 1 s).
    bool FirstEventAt(int start, int& eventStart, int& eventDuration) const;

    PrintSources m_sources;
    const PrintPlan& m_plan;
};
