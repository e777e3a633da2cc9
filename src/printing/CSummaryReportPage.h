#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/CDateTime.h"
#include "printing/ReportPainter.h"

// The Summary Report page: the test's summary figures in five bands (rate
// dependent events and conduction; ventricular and supraventricular events;
// ST analysis; analysed and rejected minutes; comments) under the full patient
// particulars, and the date and doctor line at its foot. Every figure is the
// document's; the page works out only the two percentages and the clock times
// of the longest tachycardia runs.
class CSummaryReportPage : public ReportPainter {
public:
    // The clock the date of printing comes from; the local time by default.
    using Clock = std::function<CDateTime()>;
    explicit CSummaryReportPage(Clock now = {});

    void PaintPage(CPrintManager& pm, const PrintSources& sources, const ReportPage& page) override;
    void PrintSummaryPage(CPrintManager& pm, const PrintSources& sources);

    // A text of the page at (x, y) cm. One that follows the text before it
    // on its line keeps its first letter a blank's width clear of that text:
    // a long figure pushes it along instead of being printed over.
    struct Text {
        float x = 0.0f;
        float y = 0.0f;
        std::string text;
        bool follows = false;
    };
    // The figure lines of the body, labels and values, as the document's
    // figures give them, with the "Nil" rules.
    static std::vector<Text> FigureLines(const PrintSources& sources);
    // "      at hh:mm hrs": the recording start plus `sample`.
    static std::string RunClockText(const COndrimaDoc& doc, int sample);
    // count x 100 / total beats in single precision; 0 without beats.
    static float PercentOfBeats(int count, int totalBeats);

private:
    static void DrawFurniture(CPrintManager& pm);
    static void DrawHeadings(CPrintManager& pm);
    void DrawSignature(CPrintManager& pm, const COndrimaDoc& doc) const;

    Clock m_now;
};
