// The three Heart Rate Variability pages on beat lists made in code: where
// each bin and figure prints, bars clipped at their boxes, the hourly rows'
// clock labels, the whole-recording row as the statistics give it, the
// Poincare dots, and a test without beats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportDataFixture.h"
#include "analysis/BeatStatistics.h"
#include "platform/Numbers.h"
#include "printing/CHeartRateVariabilityReport.h"
#include "printing/ReportType.h"

namespace {

using printtest::CountLogged;
using printtest::ReportDataFixture;
using printtest::TextAt;

constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kWhite = Rgb(255, 255, 255);

void Paint(ReportDataFixture& f, int pageIndex, const PrintSources& sources)
{
    ReportPage page;
    page.reportType = kReportHeartRateVariability;
    page.pageIndex = pageIndex;
    page.pageCount = 3;
    CHeartRateVariabilityReport().PaintPage(*f.page.pm, sources, page);
}

// `n` Normal beats of one RR (samples) from `position` on.
int AddBeats(CBeatList& beats, int n, int rr, int position = 0)
{
    for (int i = 0; i < n; ++i, position += rr)
        beats.AddBeat(0, kBeatNormal, position, rr, kBeatNormal, position);
    return position;
}

TEST(HrvDistributionPage, EachBinPrintsInItsColumnAndRowAndTallBarsStopAtTheBox)
{
    ReportDataFixture f;
    int at = AddBeats(f.beats, 3, 48);      // bin 24: 480 ms
    at = AddBeats(f.beats, 1, 50, at);      // bin 25
    at = AddBeats(f.beats, 2, 249, at);     // bin 124: 2480 ms
    at = AddBeats(f.beats, 16000, 80, at);  // bin 40, above the top grid line
    at = AddBeats(f.beats, 20000, 100, at); // bin 50, taller than the box
    AddBeats(f.beats, 5, 300, at);          // bin 150: only on page 3
    CanvasTextLog log;
    Paint(f, 0, f.Sources());
    CPrintManager& pm = *f.page.pm;
    const float w = 19.7f / 5.0f;
    auto cell = [&](int b, float dx) {
        return TextAt(log, pm.CmToPixelsX(static_cast<float>(b / 25) * w + dx),
                      pm.CmToPixelsY(3.55f + 0.42f * static_cast<float>(b % 25)));
    };
    struct Bin {
        int bin;
        const char *bound, *count;
    };
    for (const Bin& b : {Bin{0, "0   ", "0    "}, Bin{24, "480 ", "3    "}, Bin{25, "500 ", "1    "},
                         Bin{40, "800 ", "16000"}, Bin{50, "1000", "20000"}, Bin{124, "2480", "2    "}}) {
        EXPECT_EQ(cell(b.bin, 0.18f), b.bound) << b.bin;
        EXPECT_EQ(cell(b.bin, 2.5f), b.count) << b.bin;
    }
    EXPECT_EQ(CountLogged(log, "3000"), 0);
    EXPECT_EQ(CountLogged(log, "15000"), 1);
    EXPECT_EQ(CountLogged(log, "Page 1 of 3"), 1);

    // Bars: 0.1 cm at the bin's lower bound, 1,000 intervals to 0.72 cm.
    const float d = 19.7f / 13.0f;
    const int x40 = pm.CmToPixelsX(0.1f * 40 * d);
    const int top40 = pm.CmToPixelsY(26.5f - 16000 * 0.72f / 1000.0f);
    EXPECT_TRUE(f.Near(x40 + 5, top40, kBlack, 1));
    EXPECT_EQ(f.Pixel(x40 + 5, top40 - 4), kWhite);
    // 20,000 intervals stop at the box's top edge: the bar's side reaches it, nothing above.
    const int x50 = pm.CmToPixelsX(0.1f * 50 * d);
    EXPECT_TRUE(f.Near(x50, pm.CmToPixelsY(14.75f), kBlack, 1));
    EXPECT_EQ(f.CountIn(x50 - 2, pm.CmToPixelsY(14.7f) - 12, x50 + 3, pm.CmToPixelsY(14.7f) - 3, kBlack), 0);
}

TEST(HrvIndicesPage, HourlyRowsByTheirEndTimeAndTheRecordingRowAsTheStatisticsGiveIt)
{
    ReportDataFixture f;
    f.StartAt(23, 30, 0);
    const int samples = 2 * 360000 + 10 * 6000; // two hours and ten minutes
    f.Record(samples);
    int next = 0;
    while (next < samples - 200) {
        next = AddBeats(f.beats, 1, 75, next);
        next = AddBeats(f.beats, 1, 85, next);
    }
    AddBeats(f.beats, 1, 75, next); // closes the last 850 ms interval
    RecomputeBeatStatistics(f.data, f.beats);
    CanvasTextLog log;
    Paint(f, 1, f.Sources());
    CPrintManager& pm = *f.page.pm;
    const float columns[6] = {3.4f, 5.4f, 7.9f, 9.9f, 12.4f, 13.9f};
    auto at = [&](float x, float y) { return TextAt(log, pm.CmToPixelsX(x), pm.CmToPixelsY(y)); };

    int hourly[6][24];
    f.beats.GetHourlyCounts(hourly[0]);
    f.data.GetHourlyMeanRr(hourly[1]);
    f.data.GetHourlySdnn(hourly[2]);
    f.data.GetHourlyRatio(hourly[3]);
    f.data.GetHourlyRmssd(hourly[4]);
    f.data.GetHourlyNn50(hourly[5]);
    ASSERT_GT(hourly[0][2], 0);
    for (int h : {0, 1, 2, 3, 23}) {
        const float y = 4.5f + 0.5f * static_cast<float>(h);
        // Labelled by the hour's end: 00:30 for 23:30 to 00:30.
        EXPECT_EQ(at(0.5f, y), StrFormat("%02d:30 hrs", (24 + h) % 24)) << h;
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(at(columns[c], y), StrFormat("%4d", hourly[c][h])) << h << " " << c;
    }
    EXPECT_EQ(at(0.5f + 0.0f, 4.5f + 3 * 0.5f), "03:30 hrs");
    EXPECT_EQ(at(3.4f, 4.5f + 3 * 0.5f), "   0");

    int day[8];
    f.data.GetHrvDayRow(day);
    const float y = 4.5f + 24 * 0.5f + 0.2f;
    EXPECT_EQ(at(0.5f, y), "24Hours");
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(at(columns[c], y), StrFormat("%4d", day[c])) << c;
    // The whole recording's intervals: the three hours' count, and their
    // 750 and 850 ms alternating about a mean of 800.
    EXPECT_EQ(day[0], hourly[0][0] + hourly[0][1] + hourly[0][2]);
    EXPECT_EQ(day[5], hourly[5][0] + hourly[5][1] + hourly[5][2]);
    EXPECT_EQ(day[1], 800);
    EXPECT_EQ(day[2], 50);
    // The 24-hour row inside the box, under a rule: the sides pass beside
    // it, the rule runs between it and the last hour, the foot below it.
    for (float side : {0.4f, 19.3f})
        EXPECT_TRUE(f.Near(pm.CmToPixelsX(side), pm.CmToPixelsY(y + 0.2f), kBlack)) << side;
    const int textTop = pm.CmToPixelsY(y);
    const int ruleX = pm.CmToPixelsX(19.0f);
    EXPECT_EQ(f.CountIn(ruleX, pm.CmToPixelsY(4.5f + 23 * 0.5f + 0.4f), ruleX + 1, textTop, kBlack), 1);
    EXPECT_EQ(f.CountIn(ruleX, textTop, ruleX + 1, pm.CmToPixelsY(y + 0.4f), kBlack), 0);
    EXPECT_TRUE(f.Near(ruleX, pm.CmToPixelsY(17.3f), kBlack));
    EXPECT_EQ(at(15.9f, y), StrFormat("%4d", f.data.sdnnIndex));
    EXPECT_EQ(at(17.9f, y), StrFormat("%4d", f.data.sdann));
    EXPECT_GT(f.data.sdnnIndex, 0);
    EXPECT_EQ(CountLogged(log, "HEART RATE VARIABILITY INDICES"), 1);
    // The page's own texts in the face of the other reports.
    for (const CanvasTextRecord& r : log.records)
        EXPECT_EQ(r.font.face, "Arial") << r.text;
    // Each caption over its own column, whatever the face's widths.
    struct Caption {
        float x;
        const char *line1, *line2;
    };
    for (const Caption& c : {Caption{0.5f, "TIME", "ENDING"}, Caption{3.4f, "NORMAL RR", "(none)"},
                             Caption{5.4f, "MEAN RR", "(none)"}, Caption{7.9f, "SDNN", "Index"},
                             Caption{9.9f, "Triangle", "Index"}, Caption{12.4f, "rMSSD", "Index"},
                             Caption{13.9f, "NN50", "Count"}, Caption{15.9f, "SDNN5", "Index"},
                             Caption{17.9f, "SDANN5", "Index"}}) {
        EXPECT_EQ(at(c.x, 3.6f), c.line1);
        EXPECT_EQ(at(c.x, 4.0f), c.line2) << c.line1;
    }
}

TEST(HrvPoincarePage, DotsWhereThePairsPutThemAndBarsClippedAtTheirBoxes)
{
    ReportDataFixture f;
    // NN pairs (800, 900) and (900, 800), then 30,000 beats of 500 ms and
    // 26,000 of 3 s, which are no NN intervals.
    int at = AddBeats(f.beats, 1, 80);
    at = AddBeats(f.beats, 1, 90, at);
    at = AddBeats(f.beats, 1, 80, at);
    at = AddBeats(f.beats, 30000, 50, at);
    AddBeats(f.beats, 26000, 300, at);
    Paint(f, 2, f.Sources());
    CPrintManager& pm = *f.page.pm;
    for (auto [a, b] : {std::pair{800, 900}, std::pair{900, 800}}) {
        const float x = 1.4f + a / 200.0f;
        const float y = 12.5f - b / 200.0f;
        // The top of a small ring from (x, y) to 0.08 cm right and down.
        EXPECT_TRUE(f.Near(pm.CmToPixelsX(x + 0.04f), pm.CmToPixelsY(y), kBlack, 1)) << a << " " << b;
        EXPECT_EQ(f.Pixel(pm.CmToPixelsX(x + 0.04f), pm.CmToPixelsY(y + 0.04f)), kWhite) << a << " " << b;
    }
    EXPECT_EQ(f.CountIn(pm.CmToPixelsX(6.0f), pm.CmToPixelsY(4.0f), pm.CmToPixelsX(7.0f),
                        pm.CmToPixelsY(5.0f), kBlack),
              0);
    struct Bar {
        int bin;
        float top, base;
        bool reachesBox;
    };
    for (const Bar& b : {Bar{25, 14.0f, 20.0f, true}, Bar{150, 14.0f, 20.0f, false},
                         Bar{25, 20.8f, 26.8f, true}, Bar{150, 20.8f, 26.8f, false}}) {
        const int x = pm.CmToPixelsX(1.5f + 20.0f * b.bin * 0.44f / 100.0f);
        // Above the plot's top line (0.5 cm under the box's top edge) only when clipped.
        const int betweenLines = pm.CmToPixelsY(b.top + 0.15f);
        EXPECT_EQ(f.Near(x, betweenLines, kBlack, 1), b.reachesBox) << b.bin << " " << b.top;
        EXPECT_TRUE(f.Near(x, pm.CmToPixelsY(b.base - 1.0f), kBlack, 1)) << b.bin << " " << b.top;
    }
}

TEST(HrvPages, ATestWithoutBeatsPrintsZerosAxesAndNoMarks)
{
    for (bool withObjects : {true, false}) {
        SCOPED_TRACE(withObjects);
        ReportDataFixture f;
        const PrintSources sources = withObjects ? f.Sources() : PrintSources{};
        CanvasTextLog log;
        Paint(f, 0, sources);
        EXPECT_EQ(CountLogged(log, "0    "), 125);
        CPrintManager& pm = *f.page.pm;
        // No bars under the lowest grid line.
        EXPECT_EQ(f.CountIn(pm.CmToPixelsX(19.7f / 13.0f), pm.CmToPixelsY(25.85f), pm.CmToPixelsX(19.6f),
                            pm.CmToPixelsY(26.45f), kBlack),
                  0);
        Paint(f, 1, sources);
        EXPECT_EQ(CountLogged(log, "   0"), 24 * 6 + 8);
        Paint(f, 2, sources);
        EXPECT_EQ(CountLogged(log, "RRn+1"), 1);
        // No dots on either side of the line of identity.
        EXPECT_EQ(f.CountIn(pm.CmToPixelsX(2.0f), pm.CmToPixelsY(4.0f), pm.CmToPixelsX(5.0f),
                            pm.CmToPixelsY(7.0f), kBlack),
                  0);
        EXPECT_EQ(f.CountIn(pm.CmToPixelsX(7.0f), pm.CmToPixelsY(10.0f), pm.CmToPixelsX(10.0f),
                            pm.CmToPixelsY(12.4f), kBlack),
                  0);
        EXPECT_EQ(CountLogged(log, "Page 3 of 3"), 1);
    }
}

} // namespace
