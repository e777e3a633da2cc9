#pragma once

#include <array>
#include <vector>

#include "printing/ReportType.h"

class CPage;

// The numbered pages of one print job: each job page is a page of one report,
// numbered within its report. Job page n (from 1) is entry n - 1.
class PrintPlan {
public:
    struct Page {
        int reportType = 0;
        int pageIndex = 0;
        bool operator==(const Page&) const = default;
    };
    using Selection = std::array<int, kReportTypeCount>;

    PrintPlan() = default;
    // The pages of the ticked reports in ReportType order: Summary 1,
    // Arrhythmia Summary 2, ST Analysis 1, Template Summary ceil(templates /
    // 25), One Minute and Full Disclosure one per marked page of their kind,
    // Arrhythmia Disclosure ceil(marked events / 3), Heart Rate Variability 3,
    // 20 Seconds Disclosure none, Operator Selected Strip one per marked strip.
    // `marks` may be null (no marked pages). The list has no upper limit.
    static PrintPlan Build(const Selection& selection, int templateCount, const CPage* marks);

    const std::vector<Page>& Pages() const { return m_pages; }
    int Total() const { return static_cast<int>(m_pages.size()); }
    // Pages planned for `reportType`; 0 for one not ticked.
    int PageCount(int reportType) const;
    const Selection& GetSelection() const { return m_selection; }
    bool IsSelected(int reportType) const;

private:
    static int PagesFor(int reportType, int templateCount, const CPage* marks);

    Selection m_selection{};
    std::array<int, kReportTypeCount> m_counts{};
    std::vector<Page> m_pages;
};
