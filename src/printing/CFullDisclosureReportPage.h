#pragma once

#include <string>

#include "printing/ReportPainter.h"

class CDateTime;

// A page of the Full Disclosure Report: one marked full-disclosure page of
// 10, 20, 30 or 60 minutes of one channel, a minute per row over 17 cm with
// its clock time at the left, the stretches inside arrhythmia events in the
// arrhythmia pen and the operator-selected strips lying wholly inside the page
// outlined with a heavy pen.
class CFullDisclosureReportPage : public ReportPainter {
public:
    void PaintPage(CPrintManager& pm, const PrintSources& sources, const ReportPage& page) override;

    // The rows of a page in printer pixels: row r's baseline, its band the
    // baseline +- half.
    struct Rows {
        int height = 0;
        int half = 0;
        int top = 0;
        int Baseline(int row) const { return top + half + row * height; }
        int Top(int row) const { return Baseline(row) - half; }
        int Bottom(int row) const { return Baseline(row) + half; }
    };
    static Rows RowsOf(const CPrintManager& pm, int minutes);

private:
    // What the labels of one page have written so far.
    struct LabelState {
        std::string firstDate;
        bool laterDateWritten = false;
    };
    static void DrawFurniture(CPrintManager& pm, const ReportPage& page);
    static void DrawRowLabel(CPrintManager& pm, const Rows& rows, int row, const CDateTime& pageClock,
                             LabelState& state);
    static void DrawStripOutline(CPrintManager& pm, const Rows& rows, int pageStart, int start, int end);
};
