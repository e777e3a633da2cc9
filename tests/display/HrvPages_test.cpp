// The four HRV pages, drawn from a beat list with known intervals through
// the beat list's histograms and pairs and the interval statistics.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "ReviewScreen.h"
#include "data/CBeatList.h"
#include "data/CDateTime.h"
#include "data/CHrvStatistics.h"
#include "platform/Numbers.h"

namespace {

using testsupport::CountColour;
using testsupport::ReviewScreen;

constexpr Colour kCyan = Rgb(0, 255, 255);
constexpr Colour kYellow = Rgb(255, 255, 150);
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBack = Rgb(66, 95, 128);

// What the review panel hands the pages, gathered from a beat list.
struct HrvData {
    std::vector<int> rrHistogram = std::vector<int>(200, 0);
    std::vector<int> normalHistogram = std::vector<int>(200, 0);
    std::vector<int> first, second;
    int pairs = 0;
    std::array<int, 24> meanRr{}, sdnn{}, ratio{}, rmssd{}, nn50{}, counts{};
    std::array<int, 8> day{};

    HrvData(CBeatList& beats, int sampleCount)
    {
        beats.ResetHRV();
        beats.BuildHourlyNN();
        beats.Build5MinNN();
        CHrvStatistics stats;
        stats.ComputeHrv(beats.GetHrvArrays(), sampleCount);
        beats.GetRRHistogram(rrHistogram.data());
        beats.GetNormalRRHistogram(normalHistogram.data());
        first.assign(static_cast<std::size_t>(std::max(1, beats.GetCount())), 0);
        second = first;
        pairs = beats.GetAllNNPairs(first.data(), second.data());
        stats.GetHourlyMeanRr(meanRr.data());
        stats.GetHourlySdnn(sdnn.data());
        stats.GetHourlyRatio(ratio.data());
        stats.GetHourlyRmssd(rmssd.data());
        stats.GetHourlyNn50(nn50.data());
        beats.GetHourlyCounts(counts.data());
        stats.GetDayFigures(day.data());
        day[6] = stats.SdnnIndex();
        day[7] = stats.Sdann();
    }
    // The indices table of these statistics, for a recording that starts at `start`.
    void DrawIndicesTable(CDisplayManager& dm, ImageCanvas& dc, const CDateTime& start) const
    {
        dm.DrawHrvIndicesTable(dc, meanRr.data(), sdnn.data(), ratio.data(), rmssd.data(), nn50.data(),
                               counts.data(), day.data(), start);
    }
};

// Two hours of Normal beats alternating 800 and 820 ms, a PVC every 50th
// beat, and a few beats of 1,200 ms (Normal, but no NN interval).
void TwoHoursOfBeats(CBeatList& beats)
{
    int position = 0;
    for (int i = 0; position < 2 * 360000; ++i) {
        int rr = i % 2 == 0 ? 80 : 82;
        int cls = kBeatNormal;
        if (i % 50 == 49) {
            cls = kBeatPvc;
            rr = 92;
        } else if (i % 500 == 250) {
            rr = 120;
        }
        beats.AddBeat(0, cls, position, rr, cls, position);
        position += rr;
    }
}

struct Page {
    ReviewScreen screen;
    QImage image;
    explicit Page(int w = 1280, int h = 1024) : screen(w, h), image(w, h, QImage::Format_RGB32)
    {
        image.fill(Qt::black);
    }
    CDisplayManager& dm() { return *screen.dm; }
    Colour Pixel(int x, int y) const { return Colour(image.pixel(x, y)); }
};

std::vector<CanvasTextRecord> Texts(const CanvasTextLog& log, const std::string& text)
{
    std::vector<CanvasTextRecord> out;
    for (const auto& r : log.records)
        if (r.text == text)
            out.push_back(r);
    return out;
}

} // namespace

TEST(HrvPages, DistributionTableRowsAndBlocks)
{
    CBeatList beats;
    TwoHoursOfBeats(beats);
    HrvData d(beats, 2 * 360000);
    ASSERT_GT(d.rrHistogram[40], 0);
    // Five-digit counts in the last rows of the first four blocks, beside
    // the block rules.
    for (int i : {24, 36, 49, 74, 99})
        d.rrHistogram[static_cast<std::size_t>(i)] = 12016;
    struct Case {
        int w, h;
        double pitch; // the row pitch the page must keep inside its frame
    };
    const Case cases[] = {{1280, 1024, 0.021 * 1280}, {1024, 768, 0.021 * 1024}, {1920, 1080, 0.028 * 1080}};
    for (const Case& c : cases) {
        Page page(c.w, c.h);
        CanvasTextLog log;
        {
            ImageCanvas dc(page.image);
            page.dm().DrawRrDistributionTable(dc, d.rrHistogram.data());
        }
        auto at = [&](int i) {
            const int x = static_cast<int>(0.03 * c.w + (i / 25) * 0.2 * c.w);
            const int y = static_cast<int>(0.2 * c.h + (i % 25) * c.pitch);
            return std::make_pair(x, y);
        };
        // The count 45 px right of its class; where the widest class label is
        // wider than that, right after it, so that no digit is covered.
        int labelWidth = 0;
        {
            QImage scratch(10, 10, QImage::Format_RGB32);
            ImageCanvas measure(scratch);
            measure.SelectFont(page.dm().CaptionFont("Verdana", 3));
            labelWidth = measure.TextExtent("2480").cx;
        }
        const int offset = std::max(45, labelWidth);
        if (c.w == 1280) {
            EXPECT_GT(labelWidth, 45);
        }
        for (int i : {0, 24, 25, 40, 41, 124}) {
            const auto lower = Texts(log, std::to_string(20 * i));
            ASSERT_EQ(lower.size(), 1u) << i;
            EXPECT_EQ(std::make_pair(lower[0].x, lower[0].y), at(i)) << c.w << " class " << i;
            EXPECT_EQ(lower[0].colour, i % 2 == 0 ? kYellow : kCyan) << i;
            const auto count =
                Texts(log, "     " + std::to_string(d.rrHistogram[static_cast<std::size_t>(i)]));
            ASSERT_FALSE(count.empty()) << i;
            EXPECT_TRUE(std::any_of(count.begin(), count.end(), [&](const CanvasTextRecord& r) {
                return r.x == at(i).first + offset && r.y == at(i).second;
            })) << i;
        }
        EXPECT_TRUE(Texts(log, "2500").empty());
        // Every row inside the frame's bottom rule.
        EXPECT_LT(at(124).second + 20, static_cast<int>(0.95 * c.h)) << c.w;
        EXPECT_EQ(Texts(log, "Interval    No of").size(), 5u);
        EXPECT_EQ(page.Pixel(static_cast<int>(0.02 * c.w), static_cast<int>(0.5 * c.h)), kWhite);
        // The frame and the block rules whole, whatever the counts' boxes
        // cover (a line ends short of its last pixel).
        const int x0 = static_cast<int>(0.02 * c.w);
        for (int x : {x0, 11 * x0, 21 * x0, 31 * x0, 41 * x0, static_cast<int>(0.98 * c.w)}) {
            int broken = 0;
            for (int y = static_cast<int>(0.12 * c.h); y < static_cast<int>(0.95 * c.h); ++y)
                broken += page.Pixel(x, y) != kWhite;
            EXPECT_EQ(broken, 0) << c.w << " rule at " << x;
        }
        testsupport::SavePicture(page.image, "HrvPage1-" + std::to_string(c.w) + "x" + std::to_string(c.h));
    }
}

TEST(HrvPages, HistogramBarsTicksAndTheFrameTop)
{
    Page page;
    const int w = 1280, h = 1024;
    std::vector<int> histogram(200, 0);
    histogram[40] = 5000;  // 800 ms
    histogram[41] = 20000; // above the frame
    histogram[124] = 1000;
    histogram[125] = 9999; // 2,500 ms: on no page
    CanvasTextLog log;
    {
        ImageCanvas dc(page.image);
        page.dm().DrawRrHistogram(dc, histogram.data());
    }
    const int hl = static_cast<int>(0.2 * w), hr = static_cast<int>(0.7 * w);
    const int ht = static_cast<int>(0.12 * h), hb = static_cast<int>(0.9 * h);
    const int xs = (hr - hl) / 14, ys = (hb - ht) / 16;
    auto barX = [&](int i) { return static_cast<int>(hl + (20.0f * i / 1000.0f) * xs / 0.2f); };
    // 5,000 intervals rise 5 grid steps; 20,000 stop at the frame's top.
    EXPECT_EQ(page.Pixel(barX(40), hb - 5 * ys), kCyan);
    EXPECT_NE(page.Pixel(barX(40), hb - 5 * ys - 1), kCyan);
    EXPECT_EQ(page.Pixel(barX(41) + 1, ht), kCyan);
    EXPECT_NE(page.Pixel(barX(41) + 1, ht - 1), kCyan);
    EXPECT_EQ(page.Pixel(barX(124), hb - ys), kCyan);
    EXPECT_EQ(CountColour(page.image, kCyan, barX(125), ht, hr, hb), 0);
    // The frame in the canvas's own black pen, the time ticks yellow.
    EXPECT_EQ(page.Pixel(hl, (ht + hb) / 2), Rgb(0, 0, 0));
    EXPECT_EQ(page.Pixel(hl + 3 * xs, hb + 2), kYellow);
    std::vector<std::string> ticks;
    for (const auto& r : log.records)
        if (r.y == hb + 5 && r.text.size() == 3 && r.text[1] == '.')
            ticks.push_back(r.text);
    EXPECT_EQ(ticks, (std::vector<std::string>{"0.2", "0.6", "1.0", "1.4", "1.8", "2.2", "2.6"}));
    EXPECT_EQ(Texts(log, "15000").size(), 1u);
    EXPECT_EQ(Texts(log, " 1000").size(), 1u);
    EXPECT_EQ(Texts(log, "Length RR Interval(seconds)").size(), 1u);
    testsupport::SavePicture(page.image, "HrvPage2-1280x1024");
}

TEST(HrvPages, IndicesTableFromTheStatistics)
{
    CBeatList beats;
    TwoHoursOfBeats(beats);
    const HrvData d(beats, 2 * 360000);
    ASSERT_GT(d.meanRr[0], 800); // 800 and 820 ms in turn
    ASSERT_GT(d.sdnn[0], 0);
    Page page;
    CanvasTextLog log;
    {
        ImageCanvas dc(page.image);
        d.DrawIndicesTable(page.dm(), dc, CDateTime(23, 30, 0, 14, 3, 2024, 0));
    }
    // Rows at 0.14 H + 40 + h x 0.028 H, each labelled by the end of its
    // hour counted from 23:30, as the printed table labels it; the
    // header's two lines take more than 40 pixels where the font is taller.
    QImage scratch(10, 10, QImage::Format_RGB32);
    ImageCanvas measure(scratch);
    measure.SelectFont(page.dm().CaptionFont("Verdana", 3));
    const int headerStep = std::max(20, measure.TextExtent("24Hours").cy + 2);
    float labelY = 0.14f * 1024 + static_cast<float>(2 * headerStep);
    const char* times[] = {"00:30 hrs", "01:30 hrs", "02:30 hrs"};
    for (int hour = 0; hour < 3; ++hour, labelY += 0.028f * 1024) {
        const auto t = Texts(log, times[hour]);
        ASSERT_EQ(t.size(), 1u) << hour;
        EXPECT_EQ(t[0].x, static_cast<int>(0.05 * 1280));
        EXPECT_EQ(t[0].y, static_cast<int>(labelY));
        EXPECT_EQ(t[0].colour, hour % 2 == 0 ? kYellow : kCyan);
    }
    EXPECT_EQ(Texts(log, "23:30 hrs").size(), 1u); // 24 rows whatever the length
    // Each column shows what the statistics gave for the hour, under its
    // heading, which stands at its fraction of W or a space right of the
    // heading before it where that one reaches further.
    const int rowY = static_cast<int>(0.14f * 1024 + static_cast<float>(2 * headerStep));
    const int headerY = static_cast<int>(0.14 * 1024);
    const auto headingX = [&](const char* heading) {
        const auto found =
            std::find_if(log.records.begin(), log.records.end(),
                         [&](const CanvasTextRecord& r) { return r.text == heading && r.y == headerY; });
        return found == log.records.end() ? -1 : found->x;
    };
    struct Col {
        const char* heading;
        double fraction;
        int hour0, day;
    };
    const Col cols[] = {{"NORMAL RR", 0.175, d.counts[0], d.day[0]},
                        {"MEAN RR", 0.275, d.meanRr[0], d.day[1]},
                        {"SDNN", 0.4, d.sdnn[0], d.day[2]},
                        {"Triangle", 0.5, d.ratio[0], d.day[3]},
                        {"rMSSD", 0.615, d.rmssd[0], d.day[4]},
                        {"NN50", 0.69, d.nn50[0], d.day[5]},
                        {"SDNN5", 0.8, -1, d.day[6]},
                        {"SDANN5", 0.9, -1, d.day[7]}};
    const auto day = Texts(log, "24Hours");
    ASSERT_EQ(day.size(), 1u);
    // Two letters' room at least between headings: one space would read as
    // "NORMAL RR MEAN RR".
    int previousEnd = 0;
    const int gap = measure.TextExtent("XX").cx;
    for (const Col& c : cols) {
        const int x = headingX(c.heading);
        EXPECT_EQ(x, std::max(static_cast<int>(c.fraction * 1280), previousEnd + gap)) << c.heading;
        previousEnd = x + std::max(measure.TextExtent(c.heading).cx, measure.TextExtent("Index").cx);
        const auto drawnAt = [&](int value, int y) {
            return std::any_of(log.records.begin(), log.records.end(), [&](const CanvasTextRecord& r) {
                return r.text == StrFormat("%4d", value) && r.x == x && r.y == y;
            });
        };
        if (c.hour0 >= 0) {
            EXPECT_TRUE(drawnAt(c.hour0, rowY)) << c.heading;
        }
        EXPECT_TRUE(drawnAt(c.day, day[0].y)) << c.heading << " 24-hour row";
    }
    EXPECT_EQ(d.counts[2], 0);
    testsupport::SavePicture(page.image, "HrvPage3-1280x1024");
}

// Each heading stands over its column's values, and the 24-hour row lies in
// the frame below a separator that crosses no text, at every screen size.
TEST(HrvPages, IndicesTableHeadingsOverTheirValuesAtEverySize)
{
    CBeatList beats;
    TwoHoursOfBeats(beats);
    const HrvData d(beats, 2 * 360000);
    for (const auto& [w, h] : {std::pair{1280, 1024}, {1024, 718}, {800, 430}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Page page(w, h);
        CanvasTextLog log;
        {
            ImageCanvas dc(page.image);
            d.DrawIndicesTable(page.dm(), dc, CDateTime(23, 30, 0, 14, 3, 2024, 0));
        }
        QImage scratch(10, 10, QImage::Format_RGB32);
        ImageCanvas measure(scratch);
        measure.SelectFont(page.dm().CaptionFont("Verdana", 3));
        const int textHeight = measure.TextExtent("24Hours").cy;
        const int headerStep = std::max(20, textHeight + 2);
        const int firstRow = static_cast<int>(0.14f * h + static_cast<float>(2 * headerStep));
        const auto at = [&](const std::string& text, int y) {
            for (const auto& r : log.records)
                if (r.text == text && r.y == y)
                    return r.x;
            return -1;
        };
        const std::pair<const char*, int> columns[] = {{"NORMAL RR", d.counts[0]}, {"MEAN RR", d.meanRr[0]},
                                                       {"SDNN", d.sdnn[0]},        {"Triangle", d.ratio[0]},
                                                       {"rMSSD", d.rmssd[0]},      {"NN50", d.nn50[0]}};
        // The second heading line below the first, whatever the font.
        EXPECT_GE(at("ENDING", static_cast<int>(0.14 * h) + headerStep), 0);
        EXPECT_GT(headerStep, textHeight);
        for (const auto& [heading, value] : columns) {
            const int x = at(heading, static_cast<int>(0.14 * h));
            EXPECT_GE(x, 0) << heading;
            EXPECT_EQ(at(StrFormat("%4d", value), firstRow), x) << heading;
        }
        const auto day = Texts(log, "24Hours");
        const auto last = Texts(log, "23:30 hrs");
        ASSERT_EQ(day.size(), 1u);
        ASSERT_EQ(last.size(), 1u);
        // The separator: white across a value column, in the gap between the
        // last hour's row and the 24-hour row, not under their texts' boxes.
        const int valueX = static_cast<int>(0.3 * w);
        int separator = -1;
        for (int y = last[0].y + 1; y < day[0].y; ++y)
            if (page.Pixel(valueX, y) == kWhite)
                separator = y;
        EXPECT_GT(separator, last[0].y) << "no separator above the 24-hour row";
        // The frame's bottom line below the 24-hour row.
        const int tx0 = static_cast<int>(0.04 * w);
        int bottom = -1;
        for (int y = day[0].y + 1; y < h; ++y)
            if (page.Pixel(tx0 + 2, y) == kWhite)
                bottom = y;
        EXPECT_GT(bottom, day[0].y + 8) << "the 24-hour row is not inside the frame";
        // Both sides whole from the top line to the bottom one, beside the
        // 24-hour row's boxes too.
        const int ty0 = static_cast<int>(0.12 * h);
        int tx1 = w - 1;
        while (tx1 > 0 && page.Pixel(tx1, ty0) != kWhite)
            --tx1;
        for (int x : {tx0, tx1}) {
            int broken = 0;
            for (int y = ty0; y < bottom; ++y)
                broken += page.Pixel(x, y) != kWhite;
            EXPECT_EQ(broken, 0) << "side at " << x;
        }
        testsupport::SavePicture(page.image, "HrvPage3-" + std::to_string(w) + "x" + std::to_string(h));
    }
}

// Every pair lands where the axes' own ticks say, on a square graph whose
// diagonal is the line of equal intervals, whatever the screen's shape and
// whatever size the display reports.
TEST(HrvPages, PoincareDotsOnTheAxesScale)
{
    struct Case {
        int w, h;
        int rrN, rrN1;
        int stepsAcross, stepsUp; // ticks of 200 ms from the origin
    };
    const Case cases[] = {{1280, 1024, 1000, 1000, 5, 5},
                          {1280, 1024, 600, 1400, 3, 7},
                          {800, 430, 1000, 1000, 5, 5},
                          {800, 430, 800, 600, 4, 3},
                          {1024, 718, 1800, 200, 9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " (" << c.rrN << ", " << c.rrN1 << ")");
        const int xl = static_cast<int>(0.065 * c.w), xr = static_cast<int>(0.45 * c.w);
        const int yt = static_cast<int>(0.12 * c.h), yb = static_cast<int>(0.65 * c.h);
        const int s = std::min(xr - xl, yb - yt) / 10;
        Page page(c.w, c.h);
        const int rrN[] = {c.rrN};
        const int rrN1[] = {c.rrN1};
        {
            ImageCanvas dc(page.image);
            dc.SetSizeMm(5, 270);
            page.dm().DrawPoincareGraph(dc, 1, rrN, rrN1, nullptr);
        }
        // The dot: a plus of the cyan pen around one pixel of the canvas's white brush.
        const int x = xl + c.stepsAcross * s, y = yb - c.stepsUp * s;
        EXPECT_EQ(page.Pixel(x + 1, y + 1), kWhite);
        for (const auto& [px, py] : {std::pair{x + 1, y}, {x, y + 1}, {x + 2, y + 1}, {x + 1, y + 2}})
            EXPECT_EQ(page.Pixel(px, py), kCyan) << px << "," << py;
        // The tick of the first interval on its axis.
        EXPECT_EQ(page.Pixel(x, yb + 2), kYellow);
        // The diagonal ends at the top of the square graph, ten steps up and across.
        EXPECT_EQ(page.Pixel(xl + 10 * s - 1, yb - 10 * s + 1), kWhite);
    }
}

TEST(HrvPages, PoincareAxesLabelsAndTheNormalHistogram)
{
    const int w = 1280, h = 1024;
    Page page(w, h);
    std::vector<int> normal(200, 0);
    normal[45] = 3000;
    CanvasTextLog log;
    {
        ImageCanvas dc(page.image);
        page.dm().DrawPoincareGraph(dc, 0, nullptr, nullptr, normal.data());
    }
    const int xl = static_cast<int>(0.065 * w), xr = static_cast<int>(0.45 * w);
    const int yt = static_cast<int>(0.12 * h), yb = static_cast<int>(0.65 * h);
    // A square of ten steps on both axes, as the room allows.
    const int s = std::min(xr - xl, yb - yt) / 10;
    const int top = yb - 10 * s;
    EXPECT_EQ(page.Pixel(xl, (top + yb) / 2), kWhite);
    EXPECT_EQ(page.Pixel((xl + xr) / 2, yb), kWhite);
    EXPECT_EQ(page.Pixel(xl + 5 * s, yb + 2), kYellow); // RRn tick
    // An RRn+1 tick lies under the box of its label, drawn after it.
    EXPECT_EQ(page.Pixel(xl - 2, top + 3 * s), kBack);
    std::vector<std::pair<std::string, int>> rrnLabels;
    for (const auto& r : log.records)
        if (r.y == yb + 10)
            rrnLabels.emplace_back(r.text, r.x);
    const std::vector<std::pair<std::string, int>> expected = {
        {"200", xl + s - 15},      {"600", xl + 3 * s - 15},  {"1000", xl + 5 * s - 15},
        {"1400", xl + 7 * s - 15}, {"1800", xl + 9 * s - 15}, {"RRn", xl + 10 * s}};
    EXPECT_EQ(rrnLabels, expected);
    std::vector<std::pair<std::string, int>> rrn1Labels;
    for (const auto& r : log.records)
        if (r.x == static_cast<int>(0.05 * xl))
            rrn1Labels.emplace_back(r.text, r.y);
    ASSERT_EQ(rrn1Labels.size(), 9u);
    for (int j = 1; j <= 9; ++j)
        EXPECT_EQ(rrn1Labels[static_cast<std::size_t>(j - 1)],
                  std::make_pair(StrFormat("%4d", 2000 - 200 * j), top + j * s - 8));
    for (const char* text :
         {"PoinCare Graph", "Normal RR histogram", "RRn", "RRn+1", "RR Interval", "(secs)"})
        EXPECT_EQ(Texts(log, text).size(), 1u) << text;
    // The RRn+1 caption ends left of its axis.
    {
        QImage scratch(10, 10, QImage::Format_RGB32);
        ImageCanvas measure(scratch);
        measure.SelectFont(page.dm().CaptionFont("Verdana", 3));
        const auto caption = Texts(log, "RRn+1");
        ASSERT_EQ(caption.size(), 1u);
        EXPECT_LT(caption[0].x + measure.TextExtent("RRn+1").cx, xl);
        EXPECT_EQ(caption[0].y, top);
    }
    // No pairs: no dot inside the graph.
    EXPECT_EQ(CountColour(page.image, kCyan, xl + 1, yt, xr, yb), 0);
    // The Normal histogram: ticks 0.2 .. 2.2, a bar for the 900-ms class.
    const int hl = static_cast<int>(0.5 * w), hr = static_cast<int>(0.97 * w);
    const int ht = static_cast<int>(0.12 * h), hb = static_cast<int>(0.9 * h);
    const int xs = (hr - hl) / 14, ys = (hb - ht) / 16;
    std::vector<std::string> ticks;
    for (const auto& r : log.records)
        if (r.y == hb + 5 && r.text.size() == 3 && r.text[1] == '.')
            ticks.push_back(r.text);
    EXPECT_EQ(ticks, (std::vector<std::string>{"0.2", "0.6", "1.0", "1.4", "1.8", "2.2"}));
    const int barX = static_cast<int>(hl + 0.9f * xs / 0.2f);
    EXPECT_EQ(page.Pixel(barX, hb - 3 * ys), kCyan);
    EXPECT_NE(page.Pixel(barX, hb - 3 * ys - 1), kCyan);
    EXPECT_EQ(Texts(log, " 5000")[0].x, hl + 5);
}

TEST(HrvPages, ATestWithoutBeats)
{
    CBeatList beats;
    const HrvData d(beats, 0);
    ASSERT_EQ(d.pairs, 0);
    Page page;
    CanvasTextLog log;
    {
        ImageCanvas dc(page.image);
        page.dm().DrawRrDistributionTable(dc, d.rrHistogram.data());
        EXPECT_EQ(Texts(log, "     0").size(), 125u);
        page.dm().DrawRrHistogram(dc, d.rrHistogram.data());
        EXPECT_EQ(CountColour(page.image, kCyan, 0, static_cast<int>(0.12 * 1024), 1280, 1024), 0); // no bar
        d.DrawIndicesTable(page.dm(), dc, CDateTime(8, 0, 0, 1, 6, 2024, 0));
        EXPECT_EQ(Texts(log, "   0").size(), 24u * 6 + 8);
        EXPECT_EQ(Texts(log, "24Hours").size(), 1u);
        page.dm().DrawPoincareGraph(dc, d.pairs, d.first.data(), d.second.data(), d.normalHistogram.data());
    }
    testsupport::SavePicture(page.image, "HrvPage4-empty-1280x1024");
}

TEST(HrvPages, CountsAndPairsOutOfTheirRange)
{
    // A negative pair count or missing arrays draw no dot; intervals far off
    // the page land nowhere; missing histograms and hourly arrays read as 0.
    Page page;
    const int huge[] = {INT_MAX, -INT_MAX, 1000};
    {
        ImageCanvas dc(page.image);
        dc.SetSizeMm(360, 270);
        page.dm().DrawPoincareGraph(dc, -4, huge, huge, nullptr);
        page.dm().DrawPoincareGraph(dc, 3, huge, nullptr, nullptr);
        page.dm().DrawPoincareGraph(dc, 3, huge, huge, nullptr);
        page.dm().DrawRrDistributionTable(dc, nullptr);
        page.dm().DrawRrHistogram(dc, nullptr);
        page.dm().DrawHrvIndicesTable(dc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      CDateTime(8, 0, 0, 1, 6, 2024, 0));
    }
    SUCCEED();
}

TEST(HrvPages, PicturesOfADayAtThreeScreenSizes)
{
    CBeatList beats;
    TwoHoursOfBeats(beats);
    const HrvData d(beats, 2 * 360000);
    const std::pair<int, int> sizes[] = {{800, 480}, {1024, 768}, {1280, 1024}};
    for (const auto& [w, h] : sizes) {
        Page page(w, h);
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        ImageCanvas dc(page.image);
        page.dm().DrawRrDistributionTable(dc, d.rrHistogram.data());
        testsupport::SavePicture(page.image, "HrvPage1-" + size);
        page.dm().DrawRrHistogram(dc, d.rrHistogram.data());
        testsupport::SavePicture(page.image, "HrvPage2-" + size);
        d.DrawIndicesTable(page.dm(), dc, CDateTime(9, 37, 0, 1, 6, 2024, 0));
        testsupport::SavePicture(page.image, "HrvPage3-" + size);
        page.dm().DrawPoincareGraph(dc, d.pairs, d.first.data(), d.second.data(), d.normalHistogram.data());
        testsupport::SavePicture(page.image, "HrvPage4-" + size);
        EXPECT_GT(CountColour(page.image, kCyan, 0, 0, w, h), 50) << size;
    }
}
