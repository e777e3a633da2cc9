#pragma once

#include "printing/ReportPainter.h"

// The Heart Rate Variability Report, three pages in the face of the other
// reports: the RR interval distribution as a table of 125 bins of 20 ms and as
// a histogram; the HRV indices of each hour and of the whole recording; the
// Poincare graph of successive NN intervals with the RR histograms of all
// beats and of the Normal beats. The pages print the statistics as the driver
// recomputed them for the job and compute none themselves.
class CHeartRateVariabilityReport : public ReportPainter {
public:
    void PaintPage(CPrintManager& pm, const PrintSources& sources, const ReportPage& page) override;

    void PrintHrvDistributionPage(CPrintManager& pm, const PrintSources& sources);
    void PrintHrvIndicesPage(CPrintManager& pm, const PrintSources& sources);
    void PrintHrvPoincarePage(CPrintManager& pm, const PrintSources& sources);

private:
    static void DrawFurniture(CPrintManager& pm, int page);
    static void DrawDistributionTable(CPrintManager& pm, const int* bins);
    static void DrawDistributionHistogram(CPrintManager& pm, const int* bins);
    static void DrawPoincareGraph(CPrintManager& pm, const PrintSources& sources);
    static void DrawHistogramBoxes(CPrintManager& pm);
    static void DrawHistogramBars(CPrintManager& pm, const int* bins, float top, float base);
};
