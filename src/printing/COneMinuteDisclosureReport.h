#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "printing/ReportPainter.h"

// The One Minute Disclosure Report: one page per marked one-minute page, one
// channel in ten rows of six seconds at 25 mm/s, with the minute's start and
// end clock times, its heart rate and comment. Arrhythmia events are drawn in
// the arrhythmia pen, the patient's event marks as short heavy bars, and the
// operator-selected strips that lie wholly inside the minute are outlined.
class COneMinuteDisclosureReport : public ReportPainter {
public:
    void PaintPage(CPrintManager& pm, const PrintSources& sources, const ReportPage& page) override;

private:
    struct Rows;
    static void DrawFurniture(CPrintManager& pm, const ReportPage& page);
    static void DrawTexts(CPrintManager& pm, const PrintSources& sources, const ReportPage& page);
    static void DrawRows(CPrintManager& pm, const PrintSources& sources, const ReportPage& page,
                         const std::vector<std::uint8_t>& samples);
    static void OutlineStrip(CPrintManager& pm, const Rows& rows, int position, int start, int end);
};
