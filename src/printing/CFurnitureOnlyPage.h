#pragma once

#include "printing/ReportPainter.h"

// Stands in for a report whose page painter the program does not have: the
// page's frame, header, title, patient particulars, page number and footer,
// and no report body.
class CFurnitureOnlyPage : public ReportPainter {
public:
    void PaintPage(CPrintManager& pm, const PrintSources& sources, const ReportPage& page) override;
};
