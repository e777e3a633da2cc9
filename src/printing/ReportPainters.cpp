/*
 * Keeps one painter per report type in an array indexed by that type and owns them all. Default
 * fills it with the program's report pages, and Find then hands out plain pointers that stay valid
 * only while the painter remains registered.
 */
#include "printing/ReportPainters.h"

#include "printing/CArrhythmiaDisclosureReport.h"
#include "printing/CArrhythmiaSummaryReport.h"
#include "printing/CFullDisclosureReportPage.h"
#include "printing/CHeartRateVariabilityReport.h"
#include "printing/COneMinuteDisclosureReport.h"
#include "printing/COperatorStripReport.h"
#include "printing/CStAnalysisReportPage.h"
#include "printing/CSummaryReportPage.h"
#include "printing/CTemplateSummaryReportPage.h"

void ReportPainters::Register(int reportType, std::unique_ptr<ReportPainter> painter)
{
    // Registering a type again destroys its earlier painter, and with it the target of any pointer
    // Find gave out. A painter for a type out of range is destroyed when the call returns.
    if (reportType >= 0 && reportType < kReportTypeCount)
        m_painters[static_cast<std::size_t>(reportType)] = std::move(painter);
}

ReportPainter* ReportPainters::Find(int reportType) const
{
    if (reportType < 0 || reportType >= kReportTypeCount)
        return nullptr;
    // A type in range that nothing was registered for also gives null, so callers must test the
    // result.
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
    painters.Register(kReportArrhythmiaSummary, std::make_unique<CArrhythmiaSummaryReport>());
    painters.Register(kReportOneMinuteDisclosure, std::make_unique<COneMinuteDisclosureReport>());
    painters.Register(kReportArrhythmiaDisclosure, std::make_unique<CArrhythmiaDisclosureReport>());
    painters.Register(kReportHeartRateVariability, std::make_unique<CHeartRateVariabilityReport>());
    painters.Register(kReportOperatorStrip, std::make_unique<COperatorStripReport>());
    // The painters are held by unique_ptr, so the set can be moved but not copied.
    return painters;
}
