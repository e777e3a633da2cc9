// The ECG pages: the multi-row disclosure page, the one-minute page and the
// arrhythmia viewer's three-channel strip, probed at the pixels their geometry
// predicts at the main window size of 1280 x 1024.

#include <gtest/gtest.h>

#include <set>

#include "EcgScreen.h"

namespace {

constexpr Colour kTrace = Rgb(255, 255, 150);
constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kEvent = Rgb(255, 74, 74);
constexpr Colour kCyan = Rgb(0, 255, 255);
constexpr Colour kNavy = Rgb(0, 0, 128);
// At W = 1280: the page's left edges and the one-minute page's sample-to-x table (1142 px over 1000 samples).
constexpr int kPageLeft = 13;
constexpr int kOneMinuteLeft = 22;
constexpr int kStripLeft = 73;

int X(const CDisplayManager& dm, int k)
{
    return dm.SampleX()[static_cast<std::size_t>(k)];
}

} // namespace

TEST(DisclosurePage, RowsAmplitudesAndEventMarksFollowTheRowCount)
{
    struct Case {
        int rows;
        int markHalfLength;
        int amplitudeOf150; // a[150] with 60 px per cm scaled by the row count's factor
    };
    const Case cases[] = {{10, 20, 28}, {20, 15, 14}, {30, 10, 14}, {60, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        for (int mode : {2, 4, 5}) {
            EcgScreen s(mode);
            CDisplayManager& dm = *s.dm;
            dm.SetRowsPerPage(c.rows);
            ASSERT_EQ(dm.Amplitude()[150], c.amplitudeOf150) << mode;
            const int first = 360000;
            const int markedRow = c.rows - 1;
            const int markedColumn = 3000;
            const std::vector<int> marks{first - 1, first + markedRow * 6000 + markedColumn,
                                         first + c.rows * 6000};
            const auto page = Flat(c.rows * 6000, 150);
            dm.DrawDisclosurePage(page.data(), c.rows, 0, first, nullptr, nullptr, kCyan, c.rows * 6000,
                                  marks.data(), static_cast<int>(marks.size()));
            for (int r = 0; r < c.rows; ++r) {
                const int y = dm.RowBaseY()[static_cast<std::size_t>(r)] - c.amplitudeOf150;
                ASSERT_EQ(s.Pixel(1, kPageLeft, y), kTrace) << r;
                ASSERT_EQ(s.Pixel(1, kPageLeft + X(dm, 5000), y), kTrace) << r;
                ASSERT_EQ(s.Pixel(1, kPageLeft - 1, y), PaneBackgroundColour) << r;
            }
            // One mark on the page: two pixels wide, half-length above and below its sample.
            const int mx = kPageLeft + X(dm, markedColumn);
            const int my = dm.RowBaseY()[static_cast<std::size_t>(markedRow)] - c.amplitudeOf150;
            const int h = c.markHalfLength;
            EXPECT_EQ(s.Pixel(1, mx, my - h), kRed);
            EXPECT_EQ(s.Pixel(1, mx - 1, my - h), kRed);
            EXPECT_EQ(s.Pixel(1, mx, my + h - 1), kRed);
            EXPECT_EQ(s.Pixel(1, mx, my - h - 1), PaneBackgroundColour);
            EXPECT_EQ(s.Pixel(1, mx, my + h), PaneBackgroundColour);
            EXPECT_EQ(s.Pixel(1, mx + 1, my - h), PaneBackgroundColour);
            EXPECT_EQ(s.Pixel(1, mx - 2, my - h), PaneBackgroundColour);
        }
    }
}

TEST(DisclosurePage, ABufferShorterThanThePageDrawsOnlyItsSamples)
{
    EcgScreen s(2);
    CDisplayManager& dm = *s.dm;
    dm.SetRowsPerPage(10);
    const int held = 2 * 6000 + 100; // the last page of a recording
    const auto page = Flat(held, 128);
    dm.DrawDisclosurePage(page.data(), 10, 0, 0, nullptr, nullptr, kCyan, held, nullptr, 0);
    auto base = [&](int r) { return dm.RowBaseY()[static_cast<std::size_t>(r)]; };
    EXPECT_EQ(s.Pixel(1, kPageLeft + X(dm, 5000), base(1)), kTrace);
    EXPECT_EQ(s.Pixel(1, kPageLeft + X(dm, 50), base(2)), kTrace);
    EXPECT_EQ(s.Pixel(1, kPageLeft + X(dm, 200), base(2)), PaneBackgroundColour);
    EXPECT_EQ(s.Pixel(1, kPageLeft + X(dm, 50), base(3)), PaneBackgroundColour);

    // No buffer at all: the pane is only cleared.
    dm.DrawDisclosurePage(nullptr, 10, 0, 0, nullptr, nullptr, kCyan, 60000, nullptr, 0);
    EXPECT_EQ(s.Pixel(1, kPageLeft + X(dm, 5000), base(1)), PaneBackgroundColour);
}

TEST(OneMinutePage, RunsHighlightExactlyTheirPositions)
{
    struct Case {
        const char* name;
        int firstPosition;
        std::vector<int> starts;
        std::vector<int> lengths;
        std::set<int> highlighted; // page offsets 0 .. 49 and 990 .. 1009
    };
    auto range = [](int from, int to, std::set<int> into = {}) {
        for (int p = from; p <= to; ++p)
            into.insert(p);
        return into;
    };
    const Case cases[] = {
        {"two runs", 0, {5, 30}, {10, 5}, range(30, 34, range(5, 14))},
        {"page starting later", 6000, {6005, 6030}, {10, 5}, range(30, 34, range(5, 14))},
        {"a run inside another", 0, {5, 8}, {10, 2}, range(5, 14)},
        {"not ascending: the forward walk keeps the first", 0, {30, 5}, {5, 10}, range(30, 34)},
        {"across two rows", 0, {995}, {10}, range(995, 1004)},
        {"runs before the page", 6000, {0, 100}, {10, 50}, {}},
        {"an empty run", 0, {5, 30}, {0, 5}, range(30, 34)},
        {"a negative length", 0, {5}, {-10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EcgScreen s(4);
        CDisplayManager& dm = *s.dm;
        dm.SetRowsPerPage(1);
        const auto page = Flat(6000);
        dm.DrawOneMinutePage(page.data(), c.firstPosition, static_cast<int>(c.starts.size()), c.starts.data(),
                             c.lengths.data(), kEvent, false, 0, 6000, nullptr, 0);
        // One pixel per sample at least on this page: the pixel at x[p] is the segment leaving p.
        for (int p : range(990, 1009, range(0, 49))) {
            if (p % 1000 == 999)
                continue; // a row's last sample starts no segment
            const int row = p / 1000;
            const Colour expected = c.highlighted.count(p) ? kEvent : kTrace;
            ASSERT_EQ(
                s.Pixel(1, kOneMinuteLeft + X(dm, p % 1000), dm.SixRowBaseY()[static_cast<std::size_t>(row)]),
                expected)
                << p;
        }
    }
}

TEST(OneMinutePage, TheSecondRowStartsWithSample1000OverTheGrid)
{
    for (bool grid : {false, true}) {
        EcgScreen s(3);
        CDisplayManager& dm = *s.dm;
        auto page = Flat(6000);
        page[1000] = 148; // a[148] = 51 at 60 px per cm
        const std::vector<int> marks{2500};
        dm.DrawOneMinutePage(page.data(), 0, 0, nullptr, nullptr, kCyan, grid, 0, 6000, marks.data(), 1);
        const int b0 = dm.SixRowBaseY()[0];
        const int b1 = dm.SixRowBaseY()[1];
        ASSERT_EQ(dm.Amplitude()[148], 51);
        EXPECT_EQ(s.Pixel(1, kOneMinuteLeft, b1 - 51), kTrace);
        EXPECT_NE(s.Pixel(1, kOneMinuteLeft, b0 - 51), kTrace);
        // The mark of sample 2500 (row 2, column 500): 40 px up and down.
        const int b2 = dm.SixRowBaseY()[2];
        EXPECT_EQ(s.Pixel(1, kOneMinuteLeft + X(dm, 500), b2 - 40), kRed);
        EXPECT_EQ(s.Pixel(1, kOneMinuteLeft + X(dm, 500), b2 + 39), kRed);
        EXPECT_NE(s.Pixel(1, kOneMinuteLeft + X(dm, 500), b2 + 40), kRed);
        // Grid lines every 3 px from the pane's left up to the last sample's x; none to the right of it.
        EXPECT_EQ(s.Pixel(1, 3, 1), grid ? Rgb(128, 128, 128) : PaneBackgroundColour);
        EXPECT_EQ(s.Pixel(1, 1, 1), PaneBackgroundColour);
        const int gridRight = kOneMinuteLeft + X(dm, 999);
        for (int x = gridRight + 1; x < gridRight + 7; ++x)
            EXPECT_EQ(s.Pixel(1, x, 1), PaneBackgroundColour) << x;
    }
}

TEST(OneMinutePage, MarksInAnyOrderAreDrawnOnce)
{
    EcgScreen sorted(3);
    EcgScreen unordered(3);
    const auto page = Flat(6000);
    const std::vector<int> inOrder{-7, 10, 1500, 1500, 5999, 6000};
    const std::vector<int> shuffled{6000, 1500, -7, 5999, 10, 1500};
    sorted.dm->DrawOneMinutePage(page.data(), 0, 0, nullptr, nullptr, kCyan, true, 0, 6000, inOrder.data(),
                                 6);
    unordered.dm->DrawOneMinutePage(page.data(), 0, 0, nullptr, nullptr, kCyan, true, 0, 6000,
                                    shuffled.data(), 6);
    EXPECT_EQ(sorted.Image(1), unordered.Image(1));
    const int b5 = sorted.dm->SixRowBaseY()[5];
    EXPECT_EQ(sorted.Pixel(1, kOneMinuteLeft + X(*sorted.dm, 999), b5 - 40), kRed);
}

TEST(ArrhythmiaStrip, SamplesOffTheStripLieOnItsEdgesAndTheEventIsHighlighted)
{
    EcgScreen s(9);
    CDisplayManager& dm = *s.dm;
    const std::vector<int> reviewTable = dm.SampleX();
    QImage image(1000, 300, QImage::Format_RGB32);
    image.fill(Rgb(1, 2, 3));
    const auto high = Flat(800, 255);
    const auto flat = Flat(800, 128);
    const auto low = Flat(800, 0);
    const unsigned char* channels[3] = {high.data(), flat.data(), low.data()};
    CanvasTextLog log;
    {
        ImageCanvas dc(image);
        dc.SelectPen({PenStyle::Solid, 1, Rgb(9, 9, 9)});
        dc.MoveTo(17, 18);
        dm.DrawArrhythmiaStrip(dc, {0, 0, 1000, 300}, channels, 100, 50, kEvent, 72, true, true, 800);
        EXPECT_EQ(dc.CurrentPen().colour, Rgb(9, 9, 9));
        EXPECT_EQ(dc.CurrentPosition(), (CanvasPoint{17, 18}));
    }
    // The strip's scale: 800 samples over 20 cm (914 px at W = 1280).
    auto x = [](int i) { return kStripLeft + i * 914 / 800; };
    EXPECT_EQ(Colour(image.pixel(x(400), 0)), kTrace);
    EXPECT_EQ(Colour(image.pixel(x(400), 299)), kTrace);
    // The segments ending at samples 100 .. 149 in the event's colour.
    const int b1 = 100 + 50;
    EXPECT_EQ(Colour(image.pixel(x(98), b1)), kTrace);
    EXPECT_EQ(Colour(image.pixel(x(99), b1)), kEvent);
    EXPECT_EQ(Colour(image.pixel(x(148), b1)), kEvent);
    EXPECT_EQ(Colour(image.pixel(x(149), b1)), kTrace);
    // Samples 0 .. 798: the last segment ends at sample 798.
    EXPECT_EQ(Colour(image.pixel(x(797), b1)), kTrace);
    EXPECT_NE(Colour(image.pixel(x(798), b1)), kTrace);
    // The grid fills the strip less a pixel at its top and bottom.
    EXPECT_EQ(Colour(image.pixel(5, 0)), Rgb(1, 2, 3));
    EXPECT_EQ(Colour(image.pixel(5, 2)), kNavy);
    EXPECT_EQ(Colour(image.pixel(5, 299)), Rgb(1, 2, 3));
    // The heart rate stays readable on the grid: its box lies over the grid's fill.
    QImage probe(10, 10, QImage::Format_RGB32);
    ImageCanvas measure(probe);
    measure.SelectFont(dm.CaptionFont("Verdana", 4));
    const int textWidth = measure.TextExtent("HR : 72").cx;
    EXPECT_EQ(Colour(image.pixel(10 + textWidth + 3, 20)), PaneBackgroundColour);
    std::vector<std::string> texts;
    for (const auto& r : log.records)
        texts.push_back(r.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"HR : 72", "CH 1", "CH 2", "CH 3"}));
    EXPECT_EQ(log.records[0].colour, kEvent);
    EXPECT_EQ(log.records[1].x, static_cast<int>(1000 * (0.2f * kStripLeft / 1000.0f)));
    EXPECT_EQ(log.records[2].y, 150);
    // The review screen's own scale is back.
    EXPECT_FLOAT_EQ(dm.PaperSpeed(), 0.45f);
    EXPECT_EQ(dm.SamplesPerRow(), 6000);
    EXPECT_EQ(dm.SampleX(), reviewTable);
}

TEST(ArrhythmiaStrip, ShortChannelsAndALightGrid)
{
    EcgScreen s(9);
    QImage image(1000, 300, QImage::Format_RGB32);
    const auto shortChannel = Flat(100, 128);
    const unsigned char* channels[3] = {shortChannel.data(), nullptr, shortChannel.data()};
    {
        ImageCanvas dc(image);
        s.dm->DrawArrhythmiaStrip(dc, {0, 0, 1000, 300}, channels, 0, 0, kEvent, 0, false, false, 100);
    }
    EXPECT_EQ(Colour(image.pixel(kStripLeft + 50 * 914 / 800, 50)), kTrace);
    EXPECT_EQ(Colour(image.pixel(kStripLeft + 200 * 914 / 800, 50)), PaneBackgroundColour);
    EXPECT_EQ(Colour(image.pixel(kStripLeft + 50 * 914 / 800, 150)), PaneBackgroundColour);
    // An empty rectangle draws nothing and keeps the scale.
    QImage untouched = image.copy();
    {
        ImageCanvas dc(image);
        s.dm->DrawArrhythmiaStrip(dc, {0, 0, 0, 0}, channels, 0, 0, kEvent, 0, true, true, 100);
    }
    EXPECT_EQ(image, untouched);
    EXPECT_EQ(s.dm->SamplesPerRow(), 6000);
}
