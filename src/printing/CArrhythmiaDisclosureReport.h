#pragma once

#include <string>

#include "printing/ReportPainter.h"

// The Arrhythmia Disclosure Report: the arrhythmia events marked for
// printing, three to a page, each an eight-second strip of all three
// channels centred on its event (the driver places it) and headed with the
// event's date, clock time, label and heart rate. The event's stretch is
// drawn in the arrhythmia pen, a bradycardia or tachycardia in a pen of its
// own.
class CArrhythmiaDisclosureReport : public ReportPainter {
public:
    void PaintPage(CPrintManager& pm, const PrintSources& sources, const ReportPage& page) override;

    // Slots 0..2 of the page take the first three strips.
    void PrintArrhythmiaDisclosurePage(CPrintManager& pm, const PrintSources& sources,
                                       std::vector<ArrhythmiaStrip> strips, int pageIndex, int pageCount);
    // One strip in slot 0, 1 or 2; `label` as it prints (an edited one already marked).
    void DrawArrhythmiaEventStrip(CPrintManager& pm, const PrintSources& sources,
                                  const ArrhythmiaStrip& strip, const std::string& label, int slot);

private:
    static void DrawStripHeading(CPrintManager& pm, const PrintSources& sources, const ArrhythmiaStrip& strip,
                                 const std::string& label, int slot);
};
