#pragma once

#include <array>
#include <memory>

#include "printing/ReportPainter.h"
#include "printing/ReportType.h"

// The painter of each ReportType. A report without one prints its page
// furniture only (CFurnitureOnlyPage).
class ReportPainters {
public:
    ReportPainters() = default;
    ReportPainters(ReportPainters&&) = default;
    ReportPainters& operator=(ReportPainters&&) = default;

    // Replaces the painter of `reportType`; types outside 0..9 are ignored.
    void Register(int reportType, std::unique_ptr<ReportPainter> painter);
    // The painter of `reportType`, or null.
    ReportPainter* Find(int reportType) const;

    // Every report page the program has, each under its ReportType.
    static ReportPainters Default();

private:
    std::array<std::unique_ptr<ReportPainter>, kReportTypeCount> m_painters;
};
