/*
 * Turns the ticked reports into one flat list of job pages. Build walks the report types in
 * ascending order, asks PagesFor for each ticked one's length, and stores both the count and that
 * many entries. The plan copies the selection and keeps no pointer to the marks, so later changes
 * to either do not alter it.
 */
#include "printing/PrintPlan.h"

#include "data/CPage.h"

namespace {

int CountOfKind(const CPage* marks, int kind)
{
    if (!marks)
        return 0;
    int indexes[CPage::kMaxPages];
    return marks->GetIndexesOfKind(kind, indexes);
}

int CeilDiv(int n, int d)
{
    // Rounds up, so a partly filled page counts: 26 templates at 25 a page give (26 + 24) / 25 =
    // 2. Zero or less gives no page.
    return n <= 0 ? 0 : (n + d - 1) / d;
}

} // namespace

int PrintPlan::PagesFor(int reportType, int templateCount, const CPage* marks)
{
    switch (reportType) {
    case kReportSummary:
    case kReportStAnalysis:
        return 1;
    case kReportArrhythmiaSummary:
        return 2;
    case kReportTemplateSummary:
        return CeilDiv(templateCount, 25);
    case kReportOneMinuteDisclosure:
        return CountOfKind(marks, CPage::kOneMinutePage);
    case kReportFullDisclosure:
        return CountOfKind(marks, CPage::kFullDisclosurePage);
    case kReportArrhythmiaDisclosure:
        return CeilDiv(CountOfKind(marks, CPage::kArrhythmiaEvent), 3);
    case kReportHeartRateVariability:
        return 3;
    case kReportOperatorStrip:
        return CountOfKind(marks, CPage::kOperatorStrip);
    default:
        return 0;
    }
}

PrintPlan PrintPlan::Build(const Selection& selection, int templateCount, const CPage* marks)
{
    PrintPlan plan;
    plan.m_selection = selection;
    for (int type = 0; type < kReportTypeCount; ++type) {
        // A report not ticked keeps the zero its count was initialised with.
        if (!selection[static_cast<std::size_t>(type)])
            continue;
        const int count = PagesFor(type, templateCount, marks);
        plan.m_counts[static_cast<std::size_t>(type)] = count;
        for (int index = 0; index < count; ++index)
            plan.m_pages.push_back({type, index});
    }
    return plan;
}

int PrintPlan::PageCount(int reportType) const
{
    // A type outside the range gives 0 instead of reading past the array.
    return reportType >= 0 && reportType < kReportTypeCount ? m_counts[static_cast<std::size_t>(reportType)]
                                                            : 0;
}

bool PrintPlan::IsSelected(int reportType) const
{
    return reportType >= 0 && reportType < kReportTypeCount &&
           m_selection[static_cast<std::size_t>(reportType)];
}
