/*
 * Prints a page with no body: the report type picks the frame, the paper speed and whether a
 * channel is named, and the print manager draws the rest.
 */
#include "printing/CFurnitureOnlyPage.h"

#include "printing/CPrintManager.h"
#include "printing/ReportType.h"

namespace {

using Frame = CPrintManager::PageFurniture::Frame;

// How each report frames its page.
Frame FrameOf(int reportType)
{
    switch (reportType) {
    case kReportSummary:
        return Frame::kWholePage;
    case kReportStAnalysis:
    case kReportHeartRateVariability:
        return Frame::kHeaderBox;
    case kReportArrhythmiaDisclosure:
        return Frame::kHeaderBoxWithRule;
    default:
        return Frame::kWholePageWithRule;
    }
}

// The paper speed a strip page prints; 0 gives "25 mm / sec"; below 0 none.
float SpeedOf(const ReportPage& page)
{
    switch (page.reportType) {
    case kReportOneMinuteDisclosure:
    case kReportArrhythmiaDisclosure:
        return 0.0f;
    case kReportOperatorStrip:
        // The strip fills 17 cm whatever its length, so 10 s gives 17 / 10 * 10 = 17 mm per
        // second; testing the length first avoids a division by zero.
        return page.lengthSeconds > 0 ? 17.0f / static_cast<float>(page.lengthSeconds) * 10.0f : -1.0f;
    default:
        return -1.0f;
    }
}

} // namespace

void CFurnitureOnlyPage::PaintPage(CPrintManager& pm, const PrintSources&, const ReportPage& page)
{
    const bool fullDisclosure = page.reportType == kReportFullDisclosure;
    // The page length is passed on before the furniture is drawn, and for this report only.
    if (fullDisclosure)
        pm.SetMinutesPerPage(page.minutes);
    pm.SetFullDisclosure(fullDisclosure);

    const bool channel = page.reportType == kReportOneMinuteDisclosure || fullDisclosure;
    pm.DrawPageFurniture({.reportType = page.reportType,
                          .frame = FrameOf(page.reportType),
                          .page = page.pageIndex + 1,
                          .pageCount = page.pageCount,
                          .channel = channel ? page.channel : -1,
                          .speed = SpeedOf(page)});
    // The flag is kept in the print manager, which outlives this page, so it must not stay set for
    // the next one.
    pm.SetFullDisclosure(false);
}
