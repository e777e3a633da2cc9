#pragma once

#include "printing/ReportPainter.h"

// The Operator Selected Strip Report: one page per strip the operator dragged
// out, all three channels of it, each stretched over 17 cm, with the strip's
// label, clock time and heart rate. Arrhythmia events are drawn in the
// arrhythmia pen, the patient's event marks as short heavy bars.
class COperatorStripReport : public ReportPainter {
public:
    void PaintPage(CPrintManager& pm, const PrintSources& sources, const ReportPage& page) override;

private:
    static void DrawFurniture(CPrintManager& pm, const ReportPage& page);
    static void DrawTexts(CPrintManager& pm, const PrintSources& sources, const ReportPage& page);
    static void DrawChannels(CPrintManager& pm, const PrintSources& sources, const ReportPage& page);
};
