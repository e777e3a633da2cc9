// The ST Analysis Report page at 300 pixels per inch over a small store: the
// reference beats with their fiducial marks and basal level, the episode
// table with its totals, the trends clipped to +-4 mm and a short recording's
// flat tail, the time labels across midnight, and a store, beat or range that
// is shorter or emptier than the page expects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ReportPageFixture.h"
#include "Shots.h"
#include "data/CDataManager.h"
#include "platform/Archive.h"
#include "printing/CStAnalysisReportPage.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

using namespace printtest;

constexpr int kDpi = 300;
constexpr int kMedianLength = 10; // E 0, J 1, Post J 9: 80 ms after J

// Trend bytes of n records whose channel c has ST of `delta(c, r)` counts
// (10 / 23.27 mm each).
std::vector<std::uint8_t> TrendBytes(int n, const std::function<int(int, int)>& delta)
{
    Archive ar = Archive::Storing();
    ar.WriteFloat(6.5f);
    for (int r = 0; r < n; ++r) {
        ar.WriteU8(70);
        ar.WriteU8(0);
        ar.WriteU8(1);
        ar.WriteU8(9);
        ar.WriteU16(kMedianLength);
        for (int s = 0; s < kMedianLength; ++s)
            for (int c = 0; c < 3; ++c)
                ar.WriteU8(static_cast<std::uint8_t>(s == 9 ? 128 + delta(c, r) : 128));
    }
    return ar.TakeBytes();
}

// A test of `frames` frames with a flat recording of `level` and `records`
// trend records.
struct StTest {
    StTest(int frames, int records, const std::function<int(int, int)>& delta, std::uint8_t level = 151,
           const CPrintSettings& settings = Options(0))
        : sheet(kDpi, settings)
    {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(frames) * 3, level);
        const std::string ecg = dir.file("st.ecg");
        FILE* f = std::fopen(ecg.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        data.SetDocument(&sheet.doc);
        data.OpenSampleFile(ecg);
        data.AllocateTrendArrays(records);
        Archive in = Archive::Loading(TrendBytes(records, delta));
        EXPECT_EQ(data.LoadRecords(in), "");
        data.ComputeStLevels();
    }
    PrintSources Sources() { return {&sheet.doc, &data}; }
    void Paint()
    {
        CStAnalysisReportPage page;
        page.PaintPage(*sheet.pm, Sources(), ReportPage{});
    }
    testsupport::ScratchDir dir;
    testsupport::FakeReporter quiet;
    PrintPage sheet;
    CDataManager data;
};

// The text logged at (x, y) cm, or "(none)".
std::string TextAt(const CanvasTextLog& log, const CPrintManager& pm, float x, float y)
{
    for (const CanvasTextRecord& r : log.records)
        if (r.x == pm.CmToPixelsX(x) && r.y == pm.CmToPixelsY(y))
            return r.text;
    return "(none)";
}

TEST(StAnalysisPage, EpisodeTableWithItsTotals)
{
    // Channel 1: 11 records at -1.29 mm (one 1-2 min episode) and 52 at -2.15
    // (one 5+ min); channel 2: 25 at -3.0 (2-5 min); channel 3 none.
    StTest t(3000, 400, [](int c, int r) {
        if (c == 0 && r >= 10 && r < 21)
            return -3;
        if (c == 0 && r >= 100 && r < 152)
            return -5;
        if (c == 1 && r >= 200 && r < 225)
            return -7;
        return 0;
    });
    CanvasTextLog log;
    t.Paint();
    const CPrintManager& pm = *t.sheet.pm;
    for (int c = 0; c < 3; ++c) {
        const float y = 12.2f + 0.8f * static_cast<float>(c);
        EXPECT_EQ(TextAt(log, pm, 0.3f, y), "Ch " + std::to_string(c + 1));
        for (int b = 0; b < 3; ++b) {
            int shortCount = 0, mediumCount = 0, longCount = 0;
            const int episodes =
                t.data.StQueries().CountStBandEpisodes(c, b, &shortCount, &mediumCount, &longCount);
            const float x = 1.6f + 0.9f * static_cast<float>(b);
            EXPECT_EQ(TextAt(log, pm, x, y), std::to_string(t.data.StQueries().GetStBandMinutes(c, b)))
                << c << b;
            EXPECT_EQ(TextAt(log, pm, x + 3.65f, y), std::to_string(episodes));
            EXPECT_EQ(TextAt(log, pm, x + 7.3f, y), std::to_string(shortCount));
            EXPECT_EQ(TextAt(log, pm, x + 10.95f, y), std::to_string(mediumCount));
            EXPECT_EQ(TextAt(log, pm, x + 14.6f, y), std::to_string(longCount));
        }
    }
    // The totals of the row's three bands.
    EXPECT_EQ(TextAt(log, pm, 7.95f, 12.2f), "2");
    EXPECT_EQ(TextAt(log, pm, 11.6f, 12.2f), "1");
    EXPECT_EQ(TextAt(log, pm, 18.9f, 12.2f), "1");
    EXPECT_EQ(TextAt(log, pm, 15.25f, 13.0f), "1");
    EXPECT_EQ(TextAt(log, pm, 7.95f, 13.8f), "0");
    EXPECT_EQ(TextAt(log, pm, 4.3f, 12.2f), std::to_string(t.data.StQueries().GetStBandMinutes(0, 0) +
                                                           t.data.StQueries().GetStBandMinutes(0, 1)));
    for (const char* heading : {"Total Ischemic", "Time (mins)", "Number Of", "5+ min", "Severity", "in mm"})
        EXPECT_NE(Logged(log, heading), nullptr) << heading;
}

TEST(StAnalysisPage, TrendsAreClippedAndAShortRecordingEndsOnTheZeroLine)
{
    // TrendY: 1 mm of ST is 0.4 cm of paper, elevation up, clipped to +-4.
    PrintPage sheet(kDpi);
    const CPrintManager& pm = *sheet.pm;
    const int zero = pm.CmToPixelsY(17.7f);
    struct Case {
        float mm;
        int y;
    } const cases[] = {
        {0.0f, zero},
        {1.0f, zero - pm.CmToPixelsY(0.4f)},
        {-2.0f, zero + pm.CmToPixelsY(0.8f)},
        {6.0f, zero - pm.CmToPixelsY(1.6f)},
        {-5.2f, zero + pm.CmToPixelsY(1.6f)},
        {4.0f, zero - pm.CmToPixelsY(1.6f)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStAnalysisReportPage::TrendY(pm, 17.7f, c.mm), c.y) << c.mm;

    // Twenty hours at +2.15 mm on channel 1, +10 mm on channel 2.
    StTest t(3000, 12000, [](int c, int) { return c == 0 ? 5 : c == 1 ? 23 : 0; });
    t.Paint();
    t.sheet.image.save(QString::fromStdString(ShotPath("StAnalysisPage.png")));
    const CPrintManager& p = *t.sheet.pm;
    const auto& x = t.sheet.pm->MinuteXTable();
    auto inkAcross = [&](int y, int fromMinute, int toMinute) {
        return CountColour(t.sheet, x[static_cast<std::size_t>(fromMinute)], y,
                           x[static_cast<std::size_t>(toMinute)], y + 1, kInk);
    };
    const int width = x[1300] - x[1200];
    const float level = 5 * 10 / 23.272728f;
    // Channel 1 at its level before minute 1200, on the 0 line from there:
    // the 2-unit pen lies one row above the dotted 0 line, solid.
    EXPECT_EQ(inkAcross(CStAnalysisReportPage::TrendY(p, 17.7f, level) - 1, 100, 1100), x[1100] - x[100]);
    EXPECT_EQ(inkAcross(p.CmToPixelsY(17.7f) - 1, 1210, 1300), x[1300] - x[1210]);
    EXPECT_LT(inkAcross(p.CmToPixelsY(17.7f) - 1, 100, 1100), width);
    // Channel 2's 10 mm lies on its +4 line.
    EXPECT_EQ(inkAcross(CStAnalysisReportPage::TrendY(p, 21.7f, 4.0f) - 1, 100, 1100), x[1100] - x[100]);
}

TEST(StAnalysisPage, TimeLabelsEveryFourHoursAcrossMidnight)
{
    StTest t(3000, 10, [](int, int) { return 0; });
    *t.sheet.doc.GetStartTime() = CDateTime(22, 15, 0, 3, 7, 2023, 0);
    CanvasTextLog log;
    t.Paint();
    const CPrintManager& pm = *t.sheet.pm;
    const char* const expected[6][2] = {{"03-07-2023 ", "22:15 hrs"}, {"04-07-2023 ", "02:15 hrs"},
                                        {"04-07-2023 ", "06:15 hrs"}, {"04-07-2023 ", "10:15 hrs"},
                                        {"04-07-2023 ", "14:15 hrs"}, {"04-07-2023 ", "18:15 hrs"}};
    for (int k = 0; k <= 5; ++k) {
        const float x = 1.5f + 3.0f * static_cast<float>(k);
        EXPECT_EQ(TextAt(log, pm, x, 15.1f), expected[k][0]) << k;
        EXPECT_EQ(TextAt(log, pm, x, 15.45f), expected[k][1]) << k;
    }
}

TEST(StAnalysisPage, ReferenceBeatsAreTwoCentimetresWideWithTheirMarks)
{
    for (int length : {80, 120}) {
        StTest t(
            3000, 10, [](int, int) { return 0; }, 151);
        t.sheet.doc.SetAnalysisRange(1000, 1000 + length);
        CanvasTextLog log;
        t.Paint();
        const CPrintManager& pm = *t.sheet.pm;
        const int y = pm.CmToPixelsY(5.3f) - pm.AmplitudeTable()[151];
        const int left = pm.CmToPixelsX(2.0f);
        const int drawn = CountColour(t.sheet, left, y, pm.CmToPixelsX(5.0f), y + 1, kInk);
        EXPECT_NEAR(drawn, PixelsFor(2.0, kDpi), 4) << length;
        // E at sample 0 and Post J at 9: marks 50 units either side of the trace.
        EXPECT_EQ(t.sheet.Pixel(left, y - 40), kInk) << length;
        EXPECT_EQ(t.sheet.Pixel(left, y + 40), kInk) << length;
        const int postJ = left + pm.XTable()[9];
        EXPECT_EQ(t.sheet.Pixel(postJ, y - 40), kInk) << length;
        EXPECT_NE(t.sheet.Pixel(left + pm.XTable()[20], y - 40), kInk) << length;
        // A flat beat: no ST shift; Post J 80 ms after J.
        EXPECT_EQ(TextAt(log, pm, 2.0f, 7.8f), "Basal ST Level : 0.00 mm");
        EXPECT_EQ(TextAt(log, pm, 8.0f, 8.15f), "at 80 ms Post J");
        EXPECT_EQ(TextAt(log, pm, 14.0f, 3.05f), "ST Reference Beat");
        EXPECT_NE(Logged(log, "10 mm/mV,       25 mm/sec"), nullptr);
    }
}

TEST(StAnalysisPage, BeatsStoresAndRangesShorterThanThePageExpects)
{
    // The basal level reads only samples of the beat; 255 is a noisy record's point.
    const std::vector<std::uint8_t> beat = {128, 130, 133};
    struct Case {
        int e, postJ;
        const char* text;
    } const cases[] = {
        {0, 2, "Basal ST Level : 2.15 mm"},
        {0, 3, "Basal ST Level : -- mm"},
        {255, 255, "Basal ST Level : -- mm"},
        {-1, 2, "Basal ST Level : -- mm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStAnalysisReportPage::BasalStText(beat, c.e, c.postJ), c.text) << c.e << " " << c.postJ;
    EXPECT_EQ(CStAnalysisReportPage::BasalStText({}, 0, 0), "Basal ST Level : -- mm");
    EXPECT_EQ(CStAnalysisReportPage::PostJOffsetText(255), "at -- ms Post J");
    EXPECT_EQ(CStAnalysisReportPage::PostJOffsetText(40), "at 40 ms Post J");

    // A beat of two samples: Post J (9) lies past it; no store at all; a store
    // without records; a reversed range past the recording's end.
    struct Page {
        const char* what;
        int records;
        bool store;
        int start, end;
        const char* basal;
        const char* offset;
    } const pages[] = {
        {"two-sample beat", 10, true, 1000, 1002, "Basal ST Level : -- mm", "at 80 ms Post J"},
        {"no store", 10, false, 1000, 1080, "Basal ST Level : -- mm", "at -- ms Post J"},
        {"no records", 0, true, 1000, 1080, "Basal ST Level : -- mm", "at -- ms Post J"},
        {"no range", 10, true, 0, 0, "Basal ST Level : -- mm", "at 80 ms Post J"},
        {"past the end", 10, true, 9000, 2900, "Basal ST Level : 0.00 mm", "at 80 ms Post J"},
    };
    for (const Page& p : pages) {
        StTest t(3000, p.records, [](int, int) { return 0; });
        t.sheet.doc.SetAnalysisRange(p.start, p.end);
        SetOddState(t.sheet.pm->DC());
        const CanvasState before(t.sheet.pm->DC());
        CanvasTextLog log;
        CStAnalysisReportPage page;
        page.PaintPage(*t.sheet.pm, p.store ? t.Sources() : PrintSources{&t.sheet.doc}, ReportPage{});
        EXPECT_EQ(CanvasState(t.sheet.pm->DC()), before) << p.what;
        EXPECT_EQ(TextAt(log, *t.sheet.pm, 2.0f, 7.8f), p.basal) << p.what;
        EXPECT_EQ(TextAt(log, *t.sheet.pm, 2.0f, 8.15f), p.offset) << p.what;
        EXPECT_NE(Logged(log, "ST Analysis Report"), nullptr) << p.what;
        EXPECT_EQ(TextAt(log, *t.sheet.pm, 1.6f, 12.2f), "0") << p.what;
    }
}

} // namespace
