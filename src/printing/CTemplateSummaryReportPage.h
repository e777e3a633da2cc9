#pragma once

#include <cstdint>

#include "data/RecordingUnits.h"
#include "printing/ReportPainter.h"

// A page of the Template Summary Report: up to 25 templates of the test's
// template set in a 5 x 5 grid of boxes 3.0 cm wide and 5.0 cm high, each
// with the template's number over the whole report, its class name, its beat
// count and the first second of its waveform at 25 mm/s and 10 mm/mV.
class CTemplateSummaryReportPage : public ReportPainter {
public:
    static constexpr int kCellsPerPage = 25;
    static constexpr int kMaxDrawnSamples = kSamplesPerSecond; // the first second

    void PaintPage(CPrintManager& pm, const PrintSources& sources, const ReportPage& page) override;

    // The page holding templates first .. first + count - 1 of `templates`
    // (null: the grid stays empty); pageIndex counts from 0 within the report.
    static void PrintTemplateSummaryPage(CPrintManager& pm, const CTemplate* templates, int count, int first,
                                         int pageIndex, int pageCount);
    // The empty boxes of positions 1..count; none for a count of 26 or more.
    static void DrawTemplateBoxes(CPrintManager& pm, int count);
    // Fills the box at `position` (1..25). A template without beats keeps its
    // trace but shows no texts; one of fewer than two samples has no trace.
    static void DrawTemplateCell(CPrintManager& pm, int position, int templateClass, int beatCount,
                                 const std::uint8_t* waveform, int length, int number);

    // The left and top of the box at `position` (1..25), in cm.
    static void CellOrigin(int position, float& left, float& top);
    // "Normal", "PVC", "Noise", or empty for any other class.
    static const char* ClassName(int templateClass);
};
