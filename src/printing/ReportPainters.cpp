#include "printing/ReportPainters.h"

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
    // Each report page registers here, e.g.
    //   painters.Register(kReportSummary, std::make_unique<CSummaryReportPage>());
    return painters;
}
