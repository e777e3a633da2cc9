// Beat strips, template thumbnails and median beats, probed at the pixels
// their placement predicts at the main window size of 1280 x 1024.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "EcgScreen.h"

namespace {

// These repeat the drawing code's colours by value, so a change of palette there shows up as
// failing pixels here.
constexpr Colour kTrace = Rgb(255, 255, 150);
constexpr Colour kCyan = Rgb(0, 255, 255);
constexpr Colour kMagenta = Rgb(255, 0, 255);
constexpr Colour kEvent = Rgb(255, 74, 74);
constexpr Colour kNavy = Rgb(0, 0, 128);
constexpr Colour kRed = Rgb(255, 0, 0);
// Left edges at W = 1280: 2.5, 1.5, 0.5, 5 and 4 screen centimetres.
constexpr int kStripLeft = 114;
// This and the other left edges fit 1280 / 28, about 45.7 pixels to the screen centimetre, with
// the fraction dropped: 2.5 cm is 114.28 and gives 114, 0.5 cm is 22.86 and gives 22. At another
// window width they no longer hold.
constexpr int kMedianStripLeft = 68;
constexpr int kBeatLeft = 22;
constexpr int kTemplateLeft = 228;
constexpr int kZoomLeft = 182;

// Gives the offset of table entry i from a strip's left edge, so callers add the edge themselves.
// Read it after the draw under test, because drawing can build the table. The cast turns a
// negative index into a huge one, which is why loops that pass i - 1 start at 1.
int X(const CDisplayManager& dm, int i)
{
    return dm.SampleX()[static_cast<std::size_t>(i)];
}

// Keeps the strings in drawing order, so one comparison checks wording, number and order of the
// captions at once; position, colour and font are checked on the records.
std::vector<std::string> Texts(const CanvasTextLog& log)
{
    std::vector<std::string> out;
    for (const auto& r : log.records)
        out.push_back(r.text);
    return out;
}

} // namespace

TEST(BeatSelectionStrips, TheBeatIsHighlightedFromItsFirstSampleOnEveryChannel)
{
    struct Case {
        const char* name;
        int beatStart;
        int beatLength;
        int firstEnd; // first and last sample whose segment is highlighted; -1 for none
        int lastEnd;
    };
    const int strip = 1000;
    // The beat's index in the strip is beatStart - strip: 1100 - 1000 = 100, and 20 samples end at
    // 119. A beat at index 0 has no segment ending there, so its visible part begins with the
    // segment to sample 1. A beat starting at 995 is left out whole, although its samples from
    // 1000 on would fall inside the strip.
    const Case cases[] = {
        {"inside the strip", 1100, 20, 100, 119},
        {"on the strip's first sample", 1000, 5, 0, 4},
        {"on the strip's last sample", 1799, 20, -1, -1},
        {"starting before the strip", 995, 20, -1, -1},
        {"of no length", 1100, 0, -1, -1},
    };
    // Each case gets a new screen, so a highlight left by the case before cannot pass for this
    // one's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EcgScreen s(6);
        CDisplayManager& dm = *s.dm;
        // A flat trace stays on one row per channel, so the colour at a given x is enough to tell
        // highlighted from plain.
        const auto a = Flat(800);
        const unsigned char* channels[3] = {a.data(), a.data(), a.data()};
        // The log is not handed to the manager; it collects the text of draws that follow it, so
        // it has to be constructed before the call.
        CanvasTextLog log;
        dm.DrawBeatSelectionStrips(channels, strip, c.beatStart, c.beatLength, kMagenta, 800, 1);
        const int band = dm.GetPaneRect(1).Height() / 3;
        for (int ch = 0; ch < 3; ++ch) {
            // The second channel is cyan while its neighbours share kTrace, so a mix-up of
            // channels shows in the unlit segments too.
            const Colour own = ch == 1 ? kCyan : kTrace;
            const int y = band / 2 + ch * band;
            // The pixel at x[i - 1] is the segment that ends at sample i.
            for (int i = 1; i <= 798; ++i) {
                // The test on firstEnd is needed because of the -1 marker: it makes the whole row
                // expect the channel's own colour.
                const bool lit = c.firstEnd >= 0 && i >= c.firstEnd && i <= c.lastEnd;
                ASSERT_EQ(s.Pixel(1, kStripLeft + X(dm, i - 1), y), lit ? kMagenta : own) << ch << " " << i;
            }
            EXPECT_EQ(s.Pixel(1, kStripLeft - 1, y), PaneBackgroundColour);
        }
        EXPECT_EQ(Texts(log), (std::vector<std::string>{"25.0 mm/sec", "Ch 1", "Ch 2", "Ch 3"}));
        const CanvasRect pane = dm.GetPaneRect(1);
        EXPECT_EQ(log.records[0].x, static_cast<int>(pane.Width() * 0.84f));
        EXPECT_EQ(log.records[0].colour, kCyan);
        // Record 0 is the paper speed, so channel ch has its caption at record ch + 1. Record 2 is
        // "Ch 2": 35 pixels left of the trace and 6 above that channel's baseline.
        EXPECT_EQ(log.records[2].x, kStripLeft - 35);
        EXPECT_EQ(log.records[2].y, band / 2 + band - 6);
        EXPECT_EQ(log.records[2].backgroundMode, BackgroundMode::Transparent);
        EXPECT_EQ(log.records[2].font, Canvas::DefaultFont());
    }
}

TEST(TemplateEditorStrip, HighlightsAtMost52SamplesWithoutClearingThePane)
{
    EcgScreen s(8);
    CDisplayManager& dm = *s.dm;
    {
        // Navy is not a colour this strip draws with, so navy left between the traces shows that
        // the pane was not cleared. The block destroys the canvas before the strip is drawn.
        auto dc = dm.OpenPaneCanvas(1);
        dc->FillRect(dm.GetPaneRect(1), kNavy);
    }
    const auto a = Flat(800);
    const unsigned char* channels[3] = {a.data(), a.data(), a.data()};
    CanvasTextLog log;
    // From sample 100 a length of 80 would reach sample 179; the limit of 52 ends the highlight at
    // 151. A segment ending at sample i shows at x[i - 1], so the lit columns run from x[99] to
    // x[150] and the probes sit on both sides of each end.
    dm.DrawTemplateEditorStrip(channels, 0, 100, 80, kEvent, 800);
    const int band = dm.GetPaneRect(1).Height() / 3;
    for (int ch = 0; ch < 3; ++ch) {
        const int y = band / 2 + ch * band;
        EXPECT_EQ(s.Pixel(1, kStripLeft + X(dm, 98), y), kTrace);
        EXPECT_EQ(s.Pixel(1, kStripLeft + X(dm, 99), y), kEvent);
        EXPECT_EQ(s.Pixel(1, kStripLeft + X(dm, 150), y), kEvent);
        EXPECT_EQ(s.Pixel(1, kStripLeft + X(dm, 151), y), kTrace);
        EXPECT_EQ(s.Pixel(1, kStripLeft + X(dm, 400), y + 5), kNavy);
    }
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"Ch 1", "Ch 2", "Ch 3"}));
    // There is no speed caption here, so "Ch 2" is record 1. It stands 40 pixels left and on the
    // baseline itself, unlike the 35 and 6 of the beat selection strips.
    EXPECT_EQ(log.records[1].x, kStripLeft - 40);
    EXPECT_EQ(log.records[1].y, band / 2 + band);
}

TEST(StripInPane, DrawsTheBufferUnderItsMedianFromTheMediansScreensLeftEdge)
{
    EcgScreen s(10);
    CDisplayManager& dm = *s.dm;
    const auto whole = Flat(800);
    const auto part = Flat(100);
    // The red passed here is not the trace's colour: the probes below expect kTrace.
    dm.DrawStripInPane(7, whole.data(), kRed, 800);
    dm.DrawStripInPane(8, part.data(), kRed, 100);
    // The table of the medians screen is built by the first strip: 800 samples over 20 cm.
    EXPECT_EQ(X(dm, 799), 912);
    // The same row is used for pane 8, so the test relies on panes 7 and 8 being equally high.
    const int y = dm.GetPaneRect(7).Height() / 2;
    EXPECT_EQ(s.Pixel(7, kMedianStripLeft, y), kTrace);
    EXPECT_EQ(s.Pixel(7, kMedianStripLeft - 1, y), PaneBackgroundColour);
    // 912 pixels over 799 steps is about 1.14 a sample, so neighbouring entries fall in different
    // columns and a trace one sample too long or too short is noticed. The full strip's last lit
    // column is x[797]; the 100-sample buffer, placed by the same table and not stretched, stops
    // at x[98].
    EXPECT_EQ(s.Pixel(7, kMedianStripLeft + X(dm, 797), y), kTrace);
    EXPECT_EQ(s.Pixel(7, kMedianStripLeft + X(dm, 798), y), PaneBackgroundColour);
    EXPECT_EQ(s.Pixel(8, kMedianStripLeft + X(dm, 98), y), kTrace);
    EXPECT_EQ(s.Pixel(8, kMedianStripLeft + X(dm, 99), y), PaneBackgroundColour);
}

TEST(TemplateBeat, TakesSixAndAQuarterCentimetresOfSamplesAndHighlightsAtMost52)
{
    struct Case {
        float speed;
        // 800 samples over 20 cm at 2.5 cm/s make 100 samples a second, hence 6.25 x 100 / speed:
        // 625 / 2.5 = 250 gives 248, and 625 / 5 = 125 gives 123.
        int lastVertex; // trunc(625 / speed) - 2
        Colour highlight;
        Colour trace;
    };
    // The third case differs from the first in the highlight alone: with a magenta highlight the
    // rest of the beat is expected in cyan, with kEvent in kTrace.
    const Case cases[] = {
        {2.5f, 248, kEvent, kTrace},
        {5.0f, 123, kEvent, kTrace},
        {2.5f, 248, kMagenta, kCyan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EcgScreen s(8);
        CDisplayManager& dm = *s.dm;
        // The speed must be set before the draw, since it decides how many samples are taken.
        dm.SetPaperSpeed(c.speed);
        const auto beat = Flat(250);
        // The buffer starts at sample 1000 and the highlight at 1010, so at index 10. Its length
        // of 80 is cut to 52, indices 10 to 61, which light x[9] to x[60].
        dm.DrawTemplateBeat(5, beat.data(), 1000, 1010, 80, c.highlight, 250);
        // The row comes from pane 2's height although the beat is drawn in pane 5: thumbnails
        // share one baseline, here 14 pixels below the middle.
        const int y = dm.GetPaneRect(2).Height() / 2 + 14;
        EXPECT_EQ(s.Pixel(5, kBeatLeft + X(dm, 8), y), c.trace);
        EXPECT_EQ(s.Pixel(5, kBeatLeft + X(dm, 9), y), c.highlight);
        EXPECT_EQ(s.Pixel(5, kBeatLeft + X(dm, 60), y), c.highlight);
        EXPECT_EQ(s.Pixel(5, kBeatLeft + X(dm, 61), y), c.trace);
        // The line's end pixel is not painted, so the last lit column is the one before
        // lastVertex.
        EXPECT_EQ(s.Pixel(5, kBeatLeft + X(dm, c.lastVertex - 1), y), c.trace);
        EXPECT_EQ(s.Pixel(5, kBeatLeft + X(dm, c.lastVertex), y), PaneBackgroundColour);
    }
}

TEST(TemplateBeat, ASlowPaperTakesNoMoreThanTheBuffer)
{
    EcgScreen s(8);
    CDisplayManager& dm = *s.dm;
    dm.SetPaperSpeed(1.0f); // 625 samples meant, 250 in the buffer
    const auto beat = Flat(250);
    dm.DrawTemplateBeat(2, beat.data(), 0, 0, 0, kEvent, 250);
    const int y = dm.GetPaneRect(2).Height() / 2 + 14;
    EXPECT_EQ(s.Pixel(2, kBeatLeft + X(dm, 100), y), kTrace);
    // Entry 260 lies past the buffer's 250 samples; a trace here would mean that memory behind the
    // buffer had been read.
    EXPECT_EQ(s.Pixel(2, kBeatLeft + X(dm, 260), y), PaneBackgroundColour);
}

TEST(ClassificationStrip, SpreadsTheWaveformOverItsOwnScaleAndHighlightsFromTheIndex)
{
    struct Case {
        const char* name;
        int startIndex;
        int highlightIndex;
        int sampleCount;
        // Zero is turned into the pane's background when compared, so black itself cannot be an
        // expected colour.
        std::function<Colour(int)> segment; // colour of the segment leaving sample p, 0 for none
    };
    // In the 20-sample buffer the last sample is 19 and no segment leaves it, hence p < 19. A
    // start of 52 in a buffer of 52 leaves nothing to draw.
    const Case cases[] = {
        {"selected template", 0, 0, 52, [](int) { return kMagenta; }},
        {"highlight from sample 10", 0, 10, 52, [](int p) { return p >= 10 ? kMagenta : kTrace; }},
        {"a 20-sample buffer", 0, 0, 20, [](int p) { return p < 19 ? kMagenta : Colour(0); }},
        {"a start past the buffer", 52, 0, 52, [](int) { return Colour(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EcgScreen s(7);
        CDisplayManager& dm = *s.dm;
        const auto wave = Flat(c.sampleCount);
        dm.DrawClassificationStrip(9, wave.data(), c.startIndex, c.highlightIndex, 52, kMagenta,
                                   c.sampleCount);
        const int y = dm.GetPaneRect(2).Height() / 2;
        // 52 samples over 1.3 cm (59 px); vertex k at (k - 1) x 59 / 52.
        for (int p = 1; p <= 50; ++p) {
            const Colour want = c.segment(p);
            // Multiplying before the integer division keeps the scale: p = 27 gives 26 x 59 / 52 =
            // 29, while 59 / 52 taken first would be 1 and give 26.
            ASSERT_EQ(s.Pixel(9, kTemplateLeft + (p - 1) * 59 / 52, y), want ? want : PaneBackgroundColour)
                << p;
        }
        EXPECT_EQ(s.Pixel(9, kTemplateLeft + 50 * 59 / 52, y), PaneBackgroundColour);
        EXPECT_EQ(s.Pixel(9, kTemplateLeft - 1, y), PaneBackgroundColour);
    }
}

// A template is drawn whole inside its thumbnail's outline at every screen
// size: a beat that fits around half the pane's height as it is, a tall one
// moved up or down at the screen's gain, and one taller than the pane scaled
// down to the first tenth that fits, which the call returns.
TEST(ClassificationStrip, ATemplateIsDrawnWholeInsideItsThumbnail)
{
    // Samples 11, 13, 15, 17 and 19 take the high value and sample 25 the low one; the rest stay
    // at 128. With low under 128 and high over it, these two are the extremes found further down.
    const auto wave = [](int low, int high) {
        std::vector<unsigned char> w(52, 128);
        for (int i = 10; i < 20; ++i)
            w[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i % 2 ? high : 128);
        w[25] = static_cast<unsigned char>(low);
        return w;
    };
    struct Case {
        const char* name;
        std::vector<unsigned char> samples;
        // True demands scaling at all three sizes. False demands nothing: whether such a beat fits
        // is worked out from the room measured in its pane.
        bool scaled;
    };
    const Case cases[] = {
        {"a normal beat of 1 mV", wave(118, 151), false},
        {"a tall R wave of 2.5 mV", wave(120, 186), false},
        {"a deep PVC of 4 mV", wave(35, 150), false},
        {"noise over the whole range", wave(0, 255), true},
    };
    for (const auto& [w, h] : {std::pair{800, 458}, {1024, 745}, {1280, 1003}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " " << c.name);
            EcgScreen s(7, w, h);
            CDisplayManager& dm = *s.dm;
            // The highlight starts at 0 and covers all 52 samples, so the whole beat is magenta
            // and its extent can be found by colour.
            const float gain = dm.DrawClassificationStrip(3, c.samples.data(), 0, 0, 52, kMagenta, 52);
            const QImage& pane = s.Image(3);
            // These start values mean that nothing was found. Without magenta, bottom stays -1 and
            // the assertion below stops the test before the extents are compared.
            int top = pane.height(), bottom = -1;
            for (int y = 0; y < pane.height(); ++y)
                for (int x = 0; x < pane.width(); ++x)
                    if (Colour(pane.pixel(x, y)) == kMagenta) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            const CanvasRect inside = dm.PaneInside(3);
            ASSERT_GE(bottom, 0);
            EXPECT_GE(top, inside.top);
            EXPECT_LT(bottom, inside.bottom);
            // The bottom is exclusive, and room is the distance between the first and last usable
            // rows: an inside from 1 to 101 has rows 1 to 100 and a room of 99.
            const int room = inside.bottom - 1 - inside.top;
            const int* a = dm.Amplitude().data();
            const auto [lo, hi] = std::minmax_element(c.samples.begin(), c.samples.end());
            const int full = a[*hi] - a[*lo]; // the extent at the screen's gain
            if (full <= room) {
                EXPECT_FLOAT_EQ(gain, 1.0f);
                EXPECT_EQ(bottom - top, full);
                // Around half of pane 2's height where it fits there.
                const int half = dm.GetPaneRect(2).Height() / 2;
                // Where either end would leave the thumbnail the beat has been moved, so its top
                // row is not predicted and just the unchanged extent is checked.
                if (half - a[*hi] >= inside.top && half - a[*lo] < inside.bottom) {
                    EXPECT_EQ(top, half - a[*hi]);
                }
            } else {
                EXPECT_LT(gain, 1.0f);
                EXPECT_GE(gain, 0.1f);
                // The next tenth up would not have fitted.
                EXPECT_GT(static_cast<float>(full) * (gain + 0.1f), static_cast<float>(room - 2));
            }
            // Ensures that the scaling branch is really taken; if each wave fitted, the checks in
            // it would be skipped unnoticed.
            if (c.scaled) {
                EXPECT_LT(gain, 1.0f) << "noise at full range is taller than any thumbnail";
            }
        }
    }
}

TEST(MedianBeat, FiducialTicksStandAtTheirVerticesAndIndexZeroHasNone)
{
    struct Case {
        unsigned char e, j, postJ;
        std::set<int> ticks;
    };
    // Vertex k stands at x[k - 1], so index 0 has no column to stand in. Three equal indices fall
    // on one tick.
    const Case cases[] = {
        {20, 30, 40, {20, 30, 40}},
        {0, 30, 40, {30, 40}},
        {1, 1, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e);
        EcgScreen s(10);
        CDisplayManager& dm = *s.dm;
        const auto median = Flat(100);
        CanvasTextLog log;
        dm.DrawMedianBeat(3, median.data(), 100, c.e, c.j, c.postJ, -1.25f);
        const int y = dm.GetPaneRect(1).Height() / 2 + 10;
        for (int k = 1; k < 100; ++k) {
            const int x = kBeatLeft + X(dm, k - 1);
            // Five pixels above the baseline the flat trace is out of the way, so cyan here can
            // come from a tick alone. A tick runs from y - 10 to y + 9, 20 pixels.
            ASSERT_EQ(s.Pixel(3, x, y - 5), c.ticks.count(k) ? kCyan : PaneBackgroundColour) << k;
            if (c.ticks.count(k)) {
                EXPECT_EQ(s.Pixel(3, x, y - 10), kCyan);
                EXPECT_EQ(s.Pixel(3, x, y + 9), kCyan);
                EXPECT_EQ(s.Pixel(3, x, y + 10), PaneBackgroundColour);
                EXPECT_EQ(s.Pixel(3, x, y - 11), PaneBackgroundColour);
            }
        }
        // In the last case a tick stands in this same column, so the trace has to win where the
        // two cross.
        EXPECT_EQ(s.Pixel(3, kBeatLeft, y), kTrace);
        ASSERT_EQ(log.records.size(), 1u);
        EXPECT_EQ(log.records[0].text, "ST -1.25");
        EXPECT_EQ(log.records[0].colour, kTrace);
        const CanvasRect pane = dm.GetPaneRect(3);
        EXPECT_EQ(log.records[0].x, static_cast<int>(pane.Width() * 0.5f));
        EXPECT_EQ(log.records[0].y, static_cast<int>(pane.Height() * 0.75f));
    }
}

TEST(MedianBeat, ALengthOfZeroShowsNoiseAndNoTrace)
{
    EcgScreen s(10);
    CDisplayManager& dm = *s.dm;
    const auto median = Flat(300);
    CanvasTextLog log;
    // The buffer does hold samples; it is the length of 0 that selects the caption.
    dm.DrawMedianBeat(1, median.data(), 0, 20, 30, 40, 0.0f);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].text, "Noise");
    EXPECT_EQ(log.records[0].colour, kCyan);
    EXPECT_EQ(log.records[0].font, dm.CaptionFont("Verdana", 4));
    const QImage& image = s.Image(1);
    // The whole pane is searched, since a stray trace need not lie on the usual baseline.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(Colour(image.pixel(x, y)), kTrace) << x << "," << y;
}

TEST(MedianBeat, AMedianLongerThanTheTableStopsAtItsEnd)
{
    EcgScreen s(10);
    CDisplayManager& dm = *s.dm;
    const auto median = Flat(5000);
    // The table has 800 entries, so a loop run by the median's length of 5000 would read far past
    // it. The table must not grow to suit the median either.
    dm.DrawMedianBeat(1, median.data(), 5000, 200, 250, 255, 0.5f);
    EXPECT_EQ(dm.SampleX().size(), 800u);
    EXPECT_EQ(s.Pixel(1, kBeatLeft, dm.GetPaneRect(1).Height() / 2 + 10), kTrace);
}

TEST(ZoomedMedian, DrawsOnTheDialogAtTwiceTheGainWithRedTicks)
{
    EcgScreen s(10);
    CDisplayManager& dm = *s.dm;
    dm.SetGain(2.0f);
    dm.SetPaperSpeed(5.0f);
    QImage image(900, 700, QImage::Format_RGB32);
    image.fill(DialogBackgroundColour);
    auto median = Flat(150);
    median[60] = 138; // a[138] = 51 at 120 px per cm
    CanvasTextLog log;
    {
        ImageCanvas dc(image);
        // An odd pen is selected first to show that the call puts the caller's pen back.
        dc.SelectPen({PenStyle::Solid, 1, Rgb(9, 9, 9)});
        dm.DrawZoomedMedian({0, 0, 900, 700}, dc, median.data(), 150, 20, 60, 100, 0.75f);
        EXPECT_EQ(dc.CurrentPen().colour, Rgb(9, 9, 9));
    }
    // Stops here if the amplitude differs, because the probe at vertex 60 is built on this 51.
    ASSERT_EQ(dm.Amplitude()[138], 51);
    // The trace is placed by the main window's width of 1280, 1280 x 4 / 17 = 301.2, while the
    // caption below follows the dialog's own 900 x 700.
    const int base = 301; // trunc(W x 4 / 17)
    auto x = [&](int k) { return kZoomLeft + X(dm, k - 1); };
    EXPECT_EQ(Colour(image.pixel(kZoomLeft, base)), kNavy);
    EXPECT_EQ(Colour(image.pixel(x(20), base - 15)), kRed);
    EXPECT_EQ(Colour(image.pixel(x(20), base + 14)), kRed);
    EXPECT_EQ(Colour(image.pixel(x(20), base + 15)), DialogBackgroundColour);
    // Ticks are centred on their sample, not on the baseline: vertex 60 is raised by 51, so its
    // tick begins 15 pixels above that point.
    EXPECT_EQ(Colour(image.pixel(x(60), base - 51 - 15)), kRed);
    EXPECT_EQ(Colour(image.pixel(x(100), base - 8)), kRed);
    EXPECT_EQ(Colour(image.pixel(x(99), base - 8)), DialogBackgroundColour);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].text, "ST Level:  0.75");
    EXPECT_EQ(log.records[0].x, static_cast<int>(900 * 0.65f));
    EXPECT_EQ(log.records[0].y, static_cast<int>(700 * 0.49f));
    EXPECT_EQ(log.records[0].colour, kNavy);
}
