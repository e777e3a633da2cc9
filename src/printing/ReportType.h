#pragma once

// The reports of a printed set, in the order a job prints them. The values
// are stored (print titles in PrnSettings.dat, the selector's flags).
enum ReportType {
    kReportSummary = 0,
    kReportArrhythmiaSummary = 1,
    kReportStAnalysis = 2,
    kReportTemplateSummary = 3,
    kReportOneMinuteDisclosure = 4,
    kReportFullDisclosure = 5,
    kReportArrhythmiaDisclosure = 6,
    kReportHeartRateVariability = 7,
    kReportTwentySecondDisclosure = 8, // never offered
    kReportOperatorStrip = 9,
};

constexpr int kReportTypeCount = 10;
