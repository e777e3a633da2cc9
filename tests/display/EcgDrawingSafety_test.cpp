// Every ECG drawing on a screen that lacks the pane it draws in, on a screen
// without a paper speed, and followed by an XOR cursor that must take itself
// away again without a trace.

#include <gtest/gtest.h>

#include <functional>

#include "EcgScreen.h"
#include "data/CDateTime.h"

namespace {

constexpr Colour kHighlight = Rgb(255, 74, 74);

struct Buffers {
    // One byte for every sample of a 60-row page, the largest the drawings ask for.
    std::vector<unsigned char> page = Flat(60 * 6000, 140);
    std::vector<unsigned char> strip = Flat(800, 150);
    std::vector<unsigned char> median = Flat(300, 160);
    std::vector<unsigned char> counts = std::vector<unsigned char>(1440, 20);
    // The second run, from 7000, and the second mark, at 9000, lie beyond the 6,000 samples of a
    // one-minute page, so that drawing also meets events outside its range.
    std::vector<int> runStarts{100, 7000};
    std::vector<int> runLengths{50, 300};
    std::vector<int> marks{500, 9000};
    // Points into this object's own `strip`, which must be declared before it. A copied Buffers
    // would still point into the original, so the drawings take it by reference.
    const unsigned char* channels[3] = {strip.data(), strip.data(), strip.data()};
    CDateTime start{8, 0, 0, 1, 2, 2026, 0};
};

// Draws into its pane(s); `pane` is the index the drawing addresses.
struct PaneDrawing {
    const char* name;
    // The screen that has the pane; on the idle screen, mode 0, the same pane is missing.
    int mode;
    int pane;
    // Drawings bound to one fixed pane leave the index unnamed and ignore it. The others draw into
    // whichever pane they are handed.
    std::function<void(CDisplayManager&, Buffers&, int pane)> draw;
};

const std::vector<PaneDrawing>& PaneDrawings()
{
    // Built once and shared by the tests. The entries hold no state of their own: manager and
    // buffers come in with each call.
    static const std::vector<PaneDrawing> drawings = {
        {"disclosure page", 2, 1,
         [](CDisplayManager& dm, Buffers& b, int) {
             dm.DrawDisclosurePage(b.page.data(), 60, 2, 0, b.runStarts.data(), b.runLengths.data(),
                                   kHighlight, static_cast<int>(b.page.size()), b.marks.data(), 2);
         }},
        {"one-minute page", 3, 1,
         [](CDisplayManager& dm, Buffers& b, int) {
             dm.DrawOneMinutePage(b.page.data(), 0, 2, b.runStarts.data(), b.runLengths.data(), kHighlight,
                                  true, 0, 6000, b.marks.data(), 2);
         }},
        {"beat-selection strips", 6, 1,
         [](CDisplayManager& dm, Buffers& b, int) {
             dm.DrawBeatSelectionStrips(b.channels, 0, 100, 60, Rgb(255, 0, 255), 800, 0);
         }},
        {"template-editor strip", 8, 1,
         [](CDisplayManager& dm, Buffers& b, int) {
             dm.DrawTemplateEditorStrip(b.channels, 0, 100, 60, kHighlight, 800);
         }},
        {"strip in a pane", 10, 7,
         [](CDisplayManager& dm, Buffers& b, int pane) { dm.DrawStripInPane(pane, b.strip.data(), 0, 800); }},
        {"template beat", 8, 2,
         [](CDisplayManager& dm, Buffers& b, int pane) {
             dm.DrawTemplateBeat(pane, b.strip.data(), 0, 100, 60, kHighlight, 250);
         }},
        {"classification strip", 7, 2,
         [](CDisplayManager& dm, Buffers& b, int pane) {
             dm.DrawClassificationStrip(pane, b.strip.data(), 0, 0, 52, Rgb(255, 0, 255), 52);
         }},
        {"median beat", 10, 1,
         [](CDisplayManager& dm, Buffers& b, int pane) {
             dm.DrawMedianBeat(pane, b.median.data(), 120, 30, 50, 70, 1.5f);
         }},
    };
    return drawings;
}

// Draws on a canvas it is given.
struct CanvasDrawing {
    const char* name;
    int mode;
    std::function<void(CDisplayManager&, Buffers&, Canvas&)> draw;
};

const std::vector<CanvasDrawing>& CanvasDrawings()
{
    static const std::vector<CanvasDrawing> drawings = {
        {"arrhythmia strip", 9,
         [](CDisplayManager& dm, Buffers& b, Canvas& dc) {
             dm.DrawArrhythmiaStrip(dc, dc.ClientRect(), b.channels, 100, 80, kHighlight, 75, true, false,
                                    800);
         }},
        {"zoomed median", 10,
         [](CDisplayManager& dm, Buffers& b, Canvas& dc) {
             dm.DrawZoomedMedian(dc.ClientRect(), dc, b.median.data(), 120, 30, 50, 70, -0.5f);
         }},
        {"event timeline", 9,
         [](CDisplayManager& dm, Buffers& b, Canvas& dc) {
             // The rectangle is fixed and needs a canvas of at least 1080 by 980; the test that
             // runs it uses 1280 by 1024.
             dm.DrawArrhythmiaTimeline(dc, {40, 700, 1080, 980}, 300, b.counts.data(), 1440, b.start);
         }},
    };
    return drawings;
}

// An XOR cursor drawn and drawn again leaves the picture as it was.
void ExpectXorRestores(QImage& image)
{
    // A failure here leaves only this helper; the calling test goes on with its next drawing.
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    const QImage before = image.copy();
    // Both passes draw the same lines. XOR with white inverts a pixel, so a byte of 140 becomes
    // 115 and then 140 again. Each pass has a new canvas and so sets mode and pens afresh.
    for (int pass = 0; pass < 2; ++pass) {
        ImageCanvas dc(image);
        dc.SetMixMode(MixMode::Xor);
        dc.SelectPen({PenStyle::Solid, 1, Rgb(255, 255, 255)});
        for (int x = 1; x < image.width(); x += 37) {
            // Ends at the image's height because a line stops short of its last pixel; the bottom
            // row is then still covered.
            dc.MoveTo(x, 0);
            dc.LineTo(x, image.height());
        }
        // The slanting dotted line crosses the solid ones. Its gaps must fall on the same pixels
        // in both passes, or some dots would stay behind.
        dc.SelectPen({PenStyle::Dot, 1, Rgb(255, 255, 255)});
        dc.MoveTo(0, image.height() / 3);
        dc.LineTo(image.width(), image.height() / 2);
        // Without this check a cursor that draws nothing would pass the comparison at the end.
        if (pass == 0) {
            EXPECT_NE(image, before);
        }
    }
    EXPECT_EQ(image, before);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 255);
}

} // namespace

TEST(EcgDrawingSafety, AScreenWithoutThePaneDrawsNothing)
{
    for (const PaneDrawing& d : PaneDrawings()) {
        SCOPED_TRACE(d.name);
        Buffers b;
        // The idle screen has pane 0 only; give it the tables of a page so only the pane is missing.
        EcgScreen idle(0);
        idle.dm->SetRowsPerPage(60);
        // A copy of the pixels as they are now, to compare with after the drawing.
        const QImage before = idle.Image(0).copy();
        d.draw(*idle.dm, b, d.pane);
        // The drawing must not fall back on the one pane that does exist.
        EXPECT_EQ(idle.Image(0), before);
        // A pane index the screen does not have.
        EcgScreen screen(d.mode);
        // One below the range, the first index past its end, and one far outside. Nothing is
        // compared here: the calls have only to return. Drawings that ignore the index simply draw
        // in their own pane.
        for (int pane : {-1, screen.dm->PaneCount(), 1 << 20})
            d.draw(*screen.dm, b, pane);
    }
}

TEST(EcgDrawingSafety, AScreenWithoutAPaperSpeedDrawsNoTrace)
{
    // The idle screen sets no speed and no sample-to-x table.
    EcgScreen idle(0);
    CDisplayManager& dm = *idle.dm;
    // The rest of the test means nothing if the idle screen has a speed, so it stops here in that
    // case.
    ASSERT_FLOAT_EQ(dm.PaperSpeed(), 0.0f);
    Buffers b;
    auto untouched = [&] { return idle.Image(0).copy(); };
    const QImage before = untouched();
    // Pane 0 exists, so only the missing speed can keep these two from drawing. They must leave
    // the pane exactly as it was.
    dm.DrawTemplateBeat(0, b.strip.data(), 0, 100, 60, kHighlight, 250);
    dm.DrawClassificationStrip(0, b.strip.data(), 0, 0, 52, kHighlight, 52);
    EXPECT_EQ(idle.Image(0), before);
    // Unlike the two before it, this drawing clears its pane even when it can draw no trace, so
    // every pixel is expected in the background colour rather than unchanged.
    dm.DrawStripInPane(0, b.strip.data(), 0, 800);
    const QImage cleared = untouched();
    for (int y = 0; y < cleared.height(); ++y)
        for (int x = 0; x < cleared.width(); ++x)
            ASSERT_EQ(Colour(cleared.pixel(x, y)), PaneBackgroundColour);
    QImage dialog(600, 400, QImage::Format_RGB32);
    dialog.fill(DialogBackgroundColour);
    {
        ImageCanvas dc(dialog);
        dm.DrawZoomedMedian(dc.ClientRect(), dc, b.median.data(), 120, 30, 50, 70, 0.0f);
        dm.DrawArrhythmiaStrip(dc, dc.ClientRect(), b.channels, 0, 10, kHighlight, 60, true, true, 800);
    }
    // The two canvas drawings are not checked by their pixels, but they must not give the manager
    // a speed or a sample-to-x table as a side effect.
    EXPECT_FLOAT_EQ(dm.PaperSpeed(), 0.0f);
    EXPECT_TRUE(dm.SampleX().empty());
}

TEST(EcgDrawingSafety, AnXorCursorStillTakesItselfAwayAfterEachDrawing)
{
    for (const PaneDrawing& d : PaneDrawings()) {
        SCOPED_TRACE(d.name);
        Buffers b;
        EcgScreen s(d.mode);
        // Only the disclosure page gets its number of rows here; the other screens draw with what
        // their construction has set.
        if (d.mode == 2)
            s.dm->SetRowsPerPage(10);
        d.draw(*s.dm, b, d.pane);
        ExpectXorRestores(s.Image(d.pane));
    }
    for (const CanvasDrawing& d : CanvasDrawings()) {
        SCOPED_TRACE(d.name);
        Buffers b;
        EcgScreen s(d.mode);
        // The same size as the main client area EcgScreen makes by default.
        QImage image(1280, 1024, QImage::Format_RGB32);
        image.fill(PaneBackgroundColour);
        {
            ImageCanvas dc(image);
            d.draw(*s.dm, b, dc);
            // A drawing that left the canvas in XOR mode would invert whatever is drawn on it
            // next.
            EXPECT_EQ(dc.CurrentMixMode(), MixMode::Copy);
        }
        // Runs after the drawing's canvas is gone, as the check opens canvases of its own on the
        // image.
        ExpectXorRestores(image);
    }
}
