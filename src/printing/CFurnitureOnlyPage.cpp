#include "printing/CFurnitureOnlyPage.h"

#include "printing/CPrintManager.h"
#include "printing/ReportType.h"

namespace {

// How each report frames its page.
enum class Frame { kWholePage, kWholePageWithRule, kHeaderBox, kHeaderBoxWithRule };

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

void DrawFrame(CPrintManager& pm, Frame frame)
{
    const bool whole = frame == Frame::kWholePage || frame == Frame::kWholePageWithRule;
    pm.DrawBox(CPrintManager::kFrameLeft, CPrintManager::kFrameTop, CPrintManager::kFrameRight,
               whole ? CPrintManager::kFrameBottom : CPrintManager::kHeaderRule, true);
    if (frame == Frame::kWholePageWithRule || frame == Frame::kHeaderBoxWithRule)
        pm.DrawLine(CPrintManager::kFrameLeft, CPrintManager::kHeaderRule, CPrintManager::kFrameRight,
                    CPrintManager::kHeaderRule, false);
}

// The paper speed a strip page prints; 0 gives "25 mm / sec"; below 0 none.
float SpeedOf(const ReportPage& page)
{
    switch (page.reportType) {
    case kReportOneMinuteDisclosure:
    case kReportArrhythmiaDisclosure:
        return 0.0f;
    case kReportOperatorStrip:
        return page.lengthSeconds > 0 ? 17.0f / static_cast<float>(page.lengthSeconds) * 10.0f : -1.0f;
    default:
        return -1.0f;
    }
}

} // namespace

void CFurnitureOnlyPage::PaintPage(CPrintManager& pm, const PrintSources&, const ReportPage& page)
{
    const bool summary = page.reportType == kReportSummary;
    const bool fullDisclosure = page.reportType == kReportFullDisclosure;
    if (fullDisclosure)
        pm.SetMinutesPerPage(page.minutes);
    pm.SetFullDisclosure(fullDisclosure);

    DrawFrame(pm, FrameOf(page.reportType));
    pm.DrawHospitalHeader(summary);
    pm.DrawReportTitle(page.reportType);
    pm.DrawPatientParticulars(summary);
    if (!summary)
        pm.DrawRecordingDate();
    if (page.reportType == kReportOneMinuteDisclosure || fullDisclosure)
        pm.DrawChannelLabel(page.channel);
    pm.DrawPageNumber(page.pageIndex + 1, page.pageCount);
    if (const float speed = SpeedOf(page); speed >= 0.0f)
        pm.DrawSpeedLabel(speed);
    pm.DrawFooter();
    pm.SetFullDisclosure(false);
}
