// Every report page the program registers paints its pages, with data and
// without, and gives the device back in the state it found it in.
#include <gtest/gtest.h>

#include <vector>

#include "ReportDataFixture.h"
#include "ReportPageFixture.h"
#include "printing/ReportPainters.h"
#include "printing/ReportType.h"

namespace {

using printtest::ReportDataFixture;
using printtest::SettingsWith;

// A page of each report this set of pages has, with what it shows.
std::vector<ReportPage> PagesToPaint()
{
    std::vector<ReportPage> pages;
    // The pointer handed back is good only until the next add, since push_back may move the
    // vector's storage. Fill each page in before adding the one after it.
    auto add = [&](int type, int index, int count) {
        ReportPage p;
        p.reportType = type;
        p.pageIndex = index;
        p.pageCount = count;
        pages.push_back(p);
        return &pages.back();
    };
    add(kReportArrhythmiaSummary, 0, 2);
    add(kReportArrhythmiaSummary, 1, 2);
    for (int i = 0; i < 3; ++i)
        add(kReportHeartRateVariability, i, 3);
    ReportPage* minute = add(kReportOneMinuteDisclosure, 0, 1);
    // At 100 samples a second, the rate the 8 second strip below shows with its 800 samples, 6000
    // samples are one full minute.
    minute->samples[0].assign(6000, 150);
    minute->eventStarts = {100};
    minute->eventDurations = {300};
    ReportPage* strip = add(kReportOperatorStrip, 0, 1);
    strip->lengthSeconds = 8;
    for (auto& channel : strip->samples)
        channel.assign(800, 150);
    ReportPage* events = add(kReportArrhythmiaDisclosure, 0, 1);
    events->strips = {{600, "Bradycardia", 1, 700, 200, 700}, {-100, "Pause", 0, 50, 300, 50}};
    return pages;
}

TEST(ReportPainters, EveryPageLeavesTheDeviceAsItFoundIt)
{
    const ReportPainters painters = ReportPainters::Default();
    // Both rounds paint the same pages with the same samples and strips; what the second round
    // lacks is the sources behind them.
    for (bool withData : {true, false})
        for (const ReportPage& page : PagesToPaint()) {
            SCOPED_TRACE(std::to_string(page.reportType) + "/" + std::to_string(page.pageIndex) +
                         (withData ? " with data" : " without"));
            // Built afresh for each page, so nothing one painter leaves behind can reach the next.
            ReportDataFixture f(SettingsWith(1, 1, 1, 1));
            if (withData) {
                f.Record(2 * 6000, 140);
                f.Records(20, 70);
                for (int i = 0; i < 100; ++i)
                    f.beats.AddBeat(0, kBeatNormal, 80 * i, 80, kBeatNormal);
                f.Table().InsertEvent(CArrhythmia::kPause, 700, 200);
                f.page.doc.AddEventMark(300);
                f.page.doc.GetMarkedPages()->AddOperatorStrip(500, 3, "strip");
            }
            ReportPainter* painter = painters.Find(page.reportType);
            // Stops the test here, because the painter is dereferenced below.
            ASSERT_NE(painter, nullptr);
            Canvas& dc = *f.page.canvas;
            // The odd state comes before the snapshot: a painter that put back default settings
            // instead of the ones it found would then differ from it.
            printtest::SetOddState(dc);
            const printtest::CanvasState before(dc);
            painter->PaintPage(*f.page.pm, withData ? f.Sources() : PrintSources{}, page);
            EXPECT_EQ(printtest::CanvasState(dc), before);
        }
}

} // namespace
