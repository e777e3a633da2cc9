// The printed trace: which samples lie inside events, the pen of each line,
// and that a trace never reads past its samples or its x table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include <QImage>

#include "platform/qt/Canvas.h"
#include "printing/PrintedTrace.h"

namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kRed = Rgb(255, 0, 0);

TEST(PrintedTrace, EventsCoverTheirSamples)
{
    struct Case {
        const char* what;
        std::vector<int> starts, durations;
        bool endIncluded;
        std::vector<int> inside, outside;
    } const cases[] = {
        {"end excluded", {10}, {5}, false, {10, 14}, {9, 15}},
        {"end included", {10}, {5}, true, {10, 15}, {9, 16}},
        // A long event that began first still covers after a short one ends.
        {"overlapping", {0, 5}, {100, 2}, false, {0, 6, 7, 50, 99}, {100}},
        {"out of order", {50, 10}, {5, 5}, false, {12, 52}, {20, 49, 55}},
        {"before the stretch", {-500}, {510}, false, {0, 9}, {10}},
        {"no duration", {10}, {0}, false, {}, {10}},
        // A longer start list counts as far as the durations go.
        {"lists of unequal length", {10, 20}, {5}, false, {10}, {20}},
        {"none", {}, {}, false, {}, {0, 10}},
    };
    for (const Case& c : cases) {
        PrintedTrace::EventSweep sweep(c.starts, c.durations, c.endIncluded);
        std::vector<int> asked = c.inside;
        asked.insert(asked.end(), c.outside.begin(), c.outside.end());
        std::sort(asked.begin(), asked.end());
        for (int s : asked) {
            const bool expected = std::find(c.inside.begin(), c.inside.end(), s) != c.inside.end();
            EXPECT_EQ(sweep.Covers(s), expected) << c.what << " at " << s;
        }
    }
}

struct Surface {
    Surface() : image(200, 100, QImage::Format_RGB32), canvas((image.fill(Qt::white), image))
    {
        for (int i = 0; i < 100; ++i)
            x.push_back(2 * i);
        for (int v = 0; v < 256; ++v)
            amplitude[static_cast<std::size_t>(v)] = v - 128;
    }
    Colour At(int px, int py) const { return image.pixel(px, py) | 0xFF000000u; }
    QImage image;
    ImageCanvas canvas;
    std::vector<int> x;
    std::array<int, 256> amplitude{};
};

TEST(PrintedTrace, TheLineToASampleInsideAnEventTakesTheMarkedPen)
{
    Surface s;
    std::vector<std::uint8_t> flat(60, 128);
    const Pen normal{PenStyle::Solid, 1, kBlack};
    const Pen marked{PenStyle::Solid, 1, kRed};
    const Pen before{PenStyle::Solid, 5, Rgb(0, 255, 0)};
    s.canvas.SelectPen(before);
    PrintedTrace::EventSweep events({1020}, {10}, false);
    PrintedTrace trace(s.canvas, s.x, s.amplitude);
    trace.DrawMarked(flat.data(), 60, 0, 50, 1000, events, normal, marked);
    // Sample j lies at x = 2 j; the line to sample 20 (position 1020, from
    // x 38) is the first red one, the line to sample 30 (from x 58) the first
    // black one after it.
    EXPECT_EQ(s.At(37, 50), kBlack);
    EXPECT_EQ(s.At(38, 50), kRed);
    EXPECT_EQ(s.At(57, 50), kRed);
    EXPECT_EQ(s.At(58, 50), kBlack);
    EXPECT_EQ(s.At(117, 50), kBlack);
    EXPECT_EQ(s.At(119, 50), kWhite); // 60 samples end at x 118
    EXPECT_EQ(s.canvas.CurrentPen(), before);
}

TEST(PrintedTrace, NeverReadsPastTheSamplesOrTheTable)
{
    Surface s;
    s.canvas.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
    PrintedTrace trace(s.canvas, s.x, s.amplitude);
    EXPECT_EQ(trace.Drawable(500), 100);
    EXPECT_EQ(trace.Drawable(-3), 0);
    // More samples than the table: the table's 100 are drawn, to x 198.
    std::vector<std::uint8_t> many(500, 128);
    trace.Draw(many.data(), 500, 0, 20);
    EXPECT_EQ(s.At(197, 20), kBlack);
    // Fewer samples than the table: the trace stops with them.
    std::vector<std::uint8_t> few(10, 128);
    trace.Draw(few.data(), static_cast<int>(few.size()), 0, 40);
    EXPECT_EQ(s.At(17, 40), kBlack);
    EXPECT_EQ(s.At(19, 40), kWhite);
    // One sample, none, or no buffer draw nothing.
    PrintedTrace::EventSweep none({}, {}, false);
    trace.Draw(few.data(), 1, 0, 60);
    trace.Draw(nullptr, 10, 0, 60);
    trace.DrawMarked(nullptr, 10, 0, 60, 0, none, Pen{}, Pen{});
    trace.DrawMarked(few.data(), 0, 0, 60, 0, none, Pen{}, Pen{});
    for (int px = 0; px < 200; ++px)
        EXPECT_EQ(s.At(px, 60), kWhite) << px;
}

TEST(PrintedTrace, FitsATraceIntoItsBandKeepingItsPeaks)
{
    // One pixel a count about 128; a band from y 100 to y 200, its middle preferred.
    std::array<int, 256> amplitude{};
    for (int v = 0; v < 256; ++v)
        amplitude[static_cast<std::size_t>(v)] = v - 128;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> samples, noData;
        float gain;
        int baseline;
    } const cases[] = {
        {"fits at its place", {128, 168, 98}, {}, 1.0f, 150},
        {"a tall R wave moves the baseline down", {128, 208, 118}, {}, 1.0f, 180},
        {"a deep S wave moves it up", {128, 138, 38}, {}, 1.0f, 110},
        // 157 counts fit 100 pixels at 0.6 (76 up, 18 down), not at 0.7 (88 and 21).
        {"too tall at 1.0", {128, 255, 98}, {}, 0.6f, 176},
        {"samples without data do not count", {128, 255, 0, 138}, {0, 1, 1, 0}, 1.0f, 150},
        {"none", {}, {}, 1.0f, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PrintedTrace::Fit fit =
            PrintedTrace::FitToBand(amplitude, c.samples.data(), static_cast<int>(c.samples.size()),
                                    c.noData.empty() ? nullptr : c.noData.data(), 150, 100, 200);
        EXPECT_FLOAT_EQ(fit.gain, c.gain);
        EXPECT_EQ(fit.baseline, c.baseline);
        EXPECT_EQ(fit.amplitude[208], static_cast<int>(80.0f * c.gain));
    }
}

} // namespace
