#include "printing/ReportPainters.h"

#include "printing/CFullDisclosureReportPage.h"
#include "printing/CStAnalysisReportPage.h"
#include "printing/CSummaryReportPage.h"
#include "printing/CTemplateSummaryReportPage.h"

void ReportPainters::Register(int reportType, std::unique_ptr<ReportPainter> painter)
{
    if (reportType >= 0 && reportType < kReportTypeCount)
        m_painters[static_cast<std::size_t>(reportType)] = std::move(painter);
}

ReportPainter* ReportPainters::Find(int reportType) const
{
    if (reportType < 0 || reportType >= kReportTypeCount)
        return nullptr;
    return m_painters[static_cast<std::size_t>(reportType)].get();
}

ReportPainters ReportPainters::Default()
{
    ReportPainters painters;
    // Each report page registers here.
    painters.Register(kReportSummary, std::make_unique<CSummaryReportPage>());
    painters.Register(kReportStAnalysis, std::make_unique<CStAnalysisReportPage>());
    painters.Register(kReportTemplateSummary, std::make_unique<CTemplateSummaryReportPage>());
    painters.Register(kReportFullDisclosure, std::make_unique<CFullDisclosureReportPage>());
    return painters;
}
