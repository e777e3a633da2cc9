#pragma once

#include "printing/ReportPainter.h"

// The Arrhythmia Summary Report, always two pages: page 1 the hour-by-hour
// table of heart rate and arrhythmia counts (24 rows whatever the length of
// the recording) over five 24-hour trends (heart rate, VE, VTach, SVE, SV
// runs per minute); page 2 six 24-hour trends of events per minute. The
// hourly figures are the arrhythmia table's, as the hourly summary editor may
// have corrected them.
class CArrhythmiaSummaryReport : public ReportPainter {
public:
    void PaintPage(CPrintManager& pm, const PrintSources& sources, const ReportPage& page) override;

    void PrintArrhythmiaSummaryPage1(CPrintManager& pm, const PrintSources& sources);
    void PrintArrhythmiaSummaryPage2(CPrintManager& pm, const PrintSources& sources);

private:
    static void DrawFurniture(CPrintManager& pm, int page);
    static void DrawHourlyTable(CPrintManager& pm, const PrintSources& sources);
    static void DrawPage1Trends(CPrintManager& pm, const PrintSources& sources);
};
