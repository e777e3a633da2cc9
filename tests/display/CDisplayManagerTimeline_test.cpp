// The arrhythmia viewer's 24-hour event timeline, in a viewer of the main
// window's size (1280 x 1024) with the graph rectangle the viewer passes.

#include <gtest/gtest.h>

#include <algorithm>

#include "EcgScreen.h"
#include "data/CDateTime.h"

namespace {

constexpr Colour kAxis = Rgb(255, 255, 150);
constexpr Colour kCurve = Rgb(0, 255, 255);
// 0.035 / 0.705 / 0.85 / 0.96 of 1280 x 1024.
constexpr CanvasRect kGraph{44, 721, 1088, 983};
// trunc(1088 x 0.05), trunc(983 x 0.95), trunc(1280 x 22 / 28), trunc(3.5 x 1024 / 17).
constexpr int kX0 = 54;
constexpr int kY0 = 933;
constexpr int kSpan = 1005;
constexpr int kStep = 210;

int MinuteX(int m)
{
    return kX0 + m * kSpan / 1440;
}
int CountY(int c)
{
    return kY0 - c * kStep / 51;
}

struct Viewer {
    EcgScreen screen{9};
    QImage image{1280, 1024, QImage::Format_RGB32};
    CDateTime start{23, 30, 0, 31, 12, 2025, 0};

    Viewer() { image.fill(PaneBackgroundColour); }
    void Draw(int minute, unsigned char* counts, int length)
    {
        ImageCanvas dc(image);
        dc.SelectPen({PenStyle::Dot, 1, Rgb(9, 9, 9)});
        dc.MoveTo(3, 4);
        screen.dm->DrawArrhythmiaTimeline(dc, kGraph, minute, counts, length, start);
        EXPECT_EQ(dc.CurrentPen(), (Pen{PenStyle::Dot, 1, Rgb(9, 9, 9)}));
        EXPECT_EQ(dc.CurrentPosition(), (CanvasPoint{3, 4}));
    }
    Colour Pixel(int x, int y) const { return Colour(image.pixel(x, y)); }
};

} // namespace

TEST(ArrhythmiaTimeline, HourLabelsRunFromAnHourAfterTheStartAcrossMidnight)
{
    Viewer v;
    std::vector<unsigned char> counts(1440, 0);
    CanvasTextLog log;
    v.Draw(0, counts.data(), 1440);
    std::vector<std::string> texts;
    for (const auto& r : log.records)
        texts.push_back(r.text);
    // The 24th hour's label, kept inside the graph, would run into the 20th's.
    EXPECT_EQ(texts, (std::vector<std::string>{" 0", "10", "20", "30", "40", "50", "01-01-26 03:30",
                                               "01-01-26 07:30", "01-01-26 11:30", "01-01-26 15:30",
                                               "01-01-26 19:30"}));
    const int height = kGraph.Height();
    EXPECT_EQ(log.records[0].y, static_cast<int>(static_cast<float>(height) * 3.55f));
    EXPECT_EQ(log.records[5].y, static_cast<int>(static_cast<float>(height) * (3.55f - 0.155f * 5)));
    EXPECT_EQ(log.records[0].x, static_cast<int>(static_cast<float>(kGraph.Width()) * 0.01f));
    // Each hour label centred under its own tick.
    ImageCanvas measure(v.image);
    for (int k = 1; k <= 5; ++k) {
        const CanvasTextRecord& label = log.records[static_cast<std::size_t>(5 + k)];
        measure.SelectFont(label.font);
        const int labelWidth = measure.TextExtent(label.text).cx;
        const int tick = MinuteX(240 * k);
        EXPECT_NEAR(label.x + labelWidth / 2, tick, 1) << label.text;
        EXPECT_LE(label.x, tick) << label.text;
        EXPECT_GE(label.x + labelWidth, tick) << label.text;
        EXPECT_LE(label.x + labelWidth, kGraph.right) << label.text;
    }
    EXPECT_EQ(log.records[7].y, static_cast<int>(static_cast<float>(height) * 3.66f));
    EXPECT_EQ(log.records[7].colour, kAxis);
    EXPECT_EQ(log.records[7].backgroundMode, BackgroundMode::Transparent);

    // Ticks: every fourth hour 10 px in the axis colour, the others 5 px in cyan; hour 24 on minute 1439.
    EXPECT_EQ(v.Pixel(MinuteX(240), kY0 + 9), kAxis);
    EXPECT_EQ(v.Pixel(MinuteX(240), kY0 + 10), PaneBackgroundColour);
    EXPECT_EQ(v.Pixel(MinuteX(60), kY0 + 4), kCurve);
    EXPECT_EQ(v.Pixel(MinuteX(60), kY0 + 5), PaneBackgroundColour);
    EXPECT_EQ(v.Pixel(MinuteX(1439), kY0 + 9), kAxis);
    // Count ticks reach a quarter centimetre left of the axis.
    EXPECT_EQ(v.Pixel(kX0 - 10, CountY(10)), kAxis);
    EXPECT_EQ(v.Pixel(kX0 - 11, CountY(10)), PaneBackgroundColour);
    // The manager's minute table now holds the timeline's scale.
    for (int m = 0; m < 1440; ++m)
        ASSERT_EQ(v.screen.dm->TrendMinuteX()[static_cast<std::size_t>(m)], MinuteX(m)) << m;
}

TEST(ArrhythmiaTimeline, CountsAreCutAt50InTheCallersArray)
{
    Viewer v;
    std::vector<unsigned char> counts(1440, 0);
    const unsigned char given[] = {0, 49, 50, 51, 200, 255};
    const unsigned char kept[] = {0, 49, 50, 50, 50, 50};
    for (int i = 0; i < 6; ++i)
        counts[static_cast<std::size_t>(300 + 10 * i)] = given[i];
    counts[100] = 200;
    v.Draw(720, counts.data(), 1440);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(counts[static_cast<std::size_t>(300 + 10 * i)], kept[i]) << i;
    EXPECT_EQ(counts[100], 50);
    EXPECT_EQ(v.Pixel(MinuteX(100), CountY(50)), kCurve);
    EXPECT_EQ(v.Pixel(MinuteX(100), CountY(50) - 1), PaneBackgroundColour);
    // The marker of minute 720: 3 cm up from the time axis.
    EXPECT_EQ(v.Pixel(MinuteX(720), kY0 - 100), kCurve);
    EXPECT_EQ(v.Pixel(MinuteX(720), kY0 - 179), kCurve);
    EXPECT_EQ(v.Pixel(MinuteX(720), kY0 - 180), PaneBackgroundColour);
}

TEST(ArrhythmiaTimeline, TheCurveEndsAtMinute1439AndTheMarkerOfMinute0StandsOnTheAxis)
{
    struct Case {
        int minute;
        Colour atAxis; // the count axis at x0, 100 px up
    };
    const Case cases[] = {{0, kCurve}, {-5, kAxis}, {1440, kAxis}, {1 << 30, kAxis}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minute);
        Viewer v;
        std::vector<unsigned char> counts(1440, 0);
        counts[1439] = 50;
        v.Draw(c.minute, counts.data(), 1440);
        EXPECT_EQ(v.Pixel(kX0, kY0 - 100), c.atAxis);
        EXPECT_EQ(v.Pixel(MinuteX(1439), CountY(50) + 1), kCurve);
        EXPECT_EQ(v.Pixel(MinuteX(1439) + 1, CountY(50) + 1), PaneBackgroundColour);
        EXPECT_EQ(v.Pixel(MinuteX(1439) + 1, kY0 - 50), PaneBackgroundColour);
        EXPECT_EQ(v.Pixel(MinuteX(700), kY0), kCurve);
    }
}

TEST(ArrhythmiaTimeline, AShortOrMissingCountArrayReadsNoFurther)
{
    Viewer v;
    std::vector<unsigned char> counts(100, 0);
    counts[50] = 250;
    v.Draw(0, counts.data(), 100);
    EXPECT_EQ(counts[50], 50);
    EXPECT_EQ(v.Pixel(MinuteX(50), CountY(50)), kCurve);
    EXPECT_EQ(v.Pixel(MinuteX(700), kY0), kCurve);

    Viewer none;
    none.Draw(0, nullptr, 1440);
    EXPECT_EQ(none.Pixel(MinuteX(700), kY0), kCurve);
}

// On a smaller screen the last label, kept inside the graph, would run into
// the one before it: it is left out, and no two labels overlap.
TEST(ArrhythmiaTimeline, NoHourLabelRunsIntoTheOneBeforeIt)
{
    EcgScreen screen{9};
    QImage image{1024, 768, QImage::Format_RGB32};
    image.fill(PaneBackgroundColour);
    const CanvasRect graph{35, 541, 870, 737}; // the viewer's fractions of 1024 x 768
    std::vector<unsigned char> counts(1440, 0);
    CanvasTextLog log;
    {
        ImageCanvas dc(image);
        screen.dm->DrawArrhythmiaTimeline(dc, graph, 0, counts.data(), 1440,
                                          CDateTime{23, 30, 0, 31, 12, 2025, 0});
    }
    ImageCanvas measure(image);
    std::vector<std::pair<int, int>> spans;
    for (const auto& r : log.records)
        if (r.text.find(':') != std::string::npos) {
            measure.SelectFont(r.font);
            spans.emplace_back(r.x, r.x + measure.TextExtent(r.text).cx);
        }
    ASSERT_GE(spans.size(), 4u);
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_LT(spans[i - 1].second, spans[i].first) << "label " << i;
    for (const auto& s : spans)
        EXPECT_LE(s.second, graph.right);
}
