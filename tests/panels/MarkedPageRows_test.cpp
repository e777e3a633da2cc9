// The rows of the marked page editor: each report's entries with their clock
// times and wording, and the noisy periods marked after the analysis.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/AppScreenMode.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "panels/MarkedPageRows.h"

namespace {

// 2 h 5 min 40 s into the recording.
constexpr int kAt = (2 * 3600 + 5 * 60 + 40) * 100;

TEST(MarkedPageRows, EachReportListsItsEntriesInListOrder)
{
    const CDateTime start(9, 0, 0, 15, 1, 2024, 0);
    CPage pages;
    pages.AddFullDisclosurePage(kAt, 0, 30);
    pages.AddOperatorStrip(kAt, 10, "strip");
    pages.AddArrhythmiaPage("VTach", 6000 * 75);
    pages.AddOneMinutePage(6000 * 61, 1);
    pages.AddArrhythmiaPage("Isolated VE", 6000 * 3);
    pages.SetPrintLabel(4, "Run of VE");
    pages.AddOperatorStrip(kAt + 1000, 5, "");
    struct Case {
        int report;
        std::vector<std::string> rows;
        std::vector<int> indexes;
    };
    const Case cases[] = {
        {0, {"10:15  VTach", "09:03  Run of VE"}, {2, 4}},
        {1, {"10:01  of 1 Minutes"}, {3}},
        {2, {"11:05  of 30 Minutes"}, {0}},
        // A strip shows its label where it has one.
        {3, {"11:05:40  of  10  seconds  strip", "11:05:50  of  5  seconds"}, {1, 5}},
    };
    for (const Case& c : cases) {
        const MarkedPageRows::Rows rows = MarkedPageRows::MarkedPages(pages, c.report, start);
        EXPECT_EQ(rows.texts, c.rows) << c.report;
        EXPECT_EQ(rows.indexes, c.indexes) << c.report;
    }
    EXPECT_TRUE(MarkedPageRows::MarkedPages(CPage(), 0, start).texts.empty());
    EXPECT_STREQ(MarkedPageRows::kReportTitles[0], "Arrhythmia Disclosure");
}

// A row without seconds shows the same clock time as one with them, cut: the
// seconds of the start and of the position add up to the next minute here.
TEST(MarkedPageRows, ARowWithoutSecondsCutsTheSameClockTime)
{
    const CDateTime start(9, 0, 30, 15, 1, 2024, 0);
    CPage pages;
    pages.AddFullDisclosurePage(kAt, 0, 30);
    pages.AddOperatorStrip(kAt, 10, "strip");
    EXPECT_EQ(MarkedPageRows::MarkedPages(pages, 2, start).texts,
              std::vector<std::string>{"11:06  of 30 Minutes"});
    EXPECT_EQ(MarkedPageRows::MarkedPages(pages, 3, start).texts,
              std::vector<std::string>{"11:06:10  of  10  seconds  strip"});
}

class ScreenModeSet : public ScreenModeHost {
public:
    ScreenMode GetScreenMode() const override { return mode; }
    void SetScreenMode(ScreenMode m) override { mode = m; }
    ScreenMode mode = ScreenMode::OneMinuteFromFullDisclosure;
};

TEST(MarkedPageRows, NoisyPeriodsAfterThoseMarkedBeforeTheAnalysis)
{
    ScreenModeSet screen;
    ScreenModeHost* previous = SetScreenModeHost(&screen);
    COndrimaDoc doc;
    *doc.GetStartTime() = CDateTime(22, 30, 0, 15, 1, 2024, 0);
    // Before the analysis, on the one-minute screen of full disclosure.
    doc.MarkNoisyPeriod(10, 12);
    screen.mode = ScreenMode::Review;
    EXPECT_TRUE(MarkedPageRows::NoisyPeriods(doc).texts.empty());
    doc.MarkNoisyPeriod(40, 45);
    doc.MarkNoisyPeriod(80, 100); // 23:50 to 00:10 the next day
    const MarkedPageRows::Rows rows = MarkedPageRows::NoisyPeriods(doc);
    EXPECT_EQ(rows.texts, (std::vector<std::string>{"15-01-2024  11-10 pm - 15-01-2024  11-15 pm",
                                                    "15-01-2024  11-50 pm - 16-01-2024  12-10 am"}));
    EXPECT_EQ(rows.indexes, (std::vector<int>{1, 2}));
    EXPECT_EQ(rows.firstListed, 1);
    SetScreenModeHost(previous);
}

} // namespace
