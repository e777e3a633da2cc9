/*
 * Checks what the display manager draws by reading pixels back from images, and its captions by
 * reading a text log. Screen writes a layout file to a scratch directory and builds a manager on
 * it, for tests that draw into panes; Blank supplies a bare image for the calls that draw on a
 * canvas they are handed. A log has to exist before the draw whose text it collects, and canvases
 * are kept in blocks so that they are gone before pixels are read or the next draw starts. The
 * last test needs no manager and checks the clock labels.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "data/CDateTime.h"
#include "display/CDisplayManager.h"
#include "display/ClockLabels.h"
#include "display/ScreenLayout.h"
#include "platform/FileUtil.h"
#include "platform/qt/PaneHost.h"
#include "support/BuiltInScreenLayout.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

// The shipped arrangement of a screen's layout, written where the manager reads it.
std::string ShippedLayout(const testsupport::ScratchDir& scratch, int mode)
{
    const std::string path = scratch.file("screen.cfg");
    const std::string text = FormatScreenLayout(BuiltInScreenLayout(mode));
    // A failed write marks the test as failed, but the path is still returned: the asserting
    // macros that leave a function cannot be used in one that returns a value.
    EXPECT_TRUE(WriteFileAtomic(path, std::vector<std::uint8_t>(text.begin(), text.end())));
    return path;
}

// A manager for one screen mode together with what it needs to start. The order of the members
// matters: they are initialised as declared, and the manager's initialiser writes the layout file
// into scratch, so scratch must come before dm. On destruction the manager goes first and the
// directory after it.
struct Screen {
    testsupport::FakeReporter reporter;
    testsupport::ScratchDir scratch;
    CDisplayManager dm;
    explicit Screen(int mode, int w = 1024, int h = 768)
        : dm(ShippedLayout(scratch, mode), mode, nullptr, QSize(w, h))
    {
    }
    const QImage& Image(int pane) { return dm.GetPane(pane)->Image(); }
};

// The fill is needed because a new QImage has undefined pixels; tests choose a colour the drawing
// does not use, so untouched pixels can be recognised.
QImage Blank(int w, int h, Colour fill)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

} // namespace

TEST(CDisplayManagerDrawing, GridOnA31PixelRectangle)
{
    struct Case {
        Colour back, major, minor;
    };
    // The line colours go with the background. The colour 1, 2, 3 passed in the call is among none
    // of the expected pixels.
    const Case cases[] = {
        {DialogBackgroundColour, Rgb(210, 240, 255), Rgb(165, 222, 255)},
        {PaneBackgroundColour, Rgb(212, 208, 200), Rgb(128, 128, 128)},
    };
    for (const Case& c : cases) {
        QImage image = Blank(50, 30, Rgb(0, 0, 0));
        {
            ImageCanvas dc(image);
            CDisplayManager::DrawGrid(true, dc, {5, 5, 36, 20}, Rgb(1, 2, 3), c.back, 1.0f, 1.0f);
        }
        // Row 6 holds no horizontal line (those run at 4, 7, 10, ...).
        for (int x = 0; x < 50; ++x) {
            Colour expected = x < 5 || x >= 36 ? Rgb(0, 0, 0) : c.back;
            // Lines stand 3 pixels apart at scale 1 and every fifth is a major one: x = 5, 20 and
            // 35 are major, 8, 11, 14 and 17 minor. The right edge is exclusive, so 35 is the last
            // column filled.
            if (x >= 5 && x < 36 && (x - 5) % 3 == 0)
                expected = (x - 5) % 15 == 0 ? c.major : c.minor;
            ASSERT_EQ(Colour(image.pixel(x, 6)), expected) << x;
        }
        // Filled one pixel above and below the rectangle, lines from top - 1.
        EXPECT_EQ(Colour(image.pixel(6, 3)), Rgb(0, 0, 0));
        // Column 6 lies between the vertical lines at 5 and 8, so it shows the horizontal ones
        // alone: major at row 4, minor at 7. Rows 3 and 21 keep the black the image began with.
        EXPECT_EQ(Colour(image.pixel(6, 4)), c.major);
        EXPECT_EQ(Colour(image.pixel(6, 5)), c.back);
        EXPECT_EQ(Colour(image.pixel(6, 7)), c.minor);
        EXPECT_EQ(Colour(image.pixel(6, 20)), c.back);
        EXPECT_EQ(Colour(image.pixel(6, 21)), Rgb(0, 0, 0));
    }
    // Without lines only the fill.
    QImage plain = Blank(50, 30, Rgb(0, 0, 0));
    {
        ImageCanvas dc(plain);
        CDisplayManager::DrawGrid(false, dc, {5, 5, 36, 20}, 0, PaneBackgroundColour, 1.0f, 1.0f);
    }
    // With lines on, this pixel would belong to the first vertical line.
    EXPECT_EQ(Colour(plain.pixel(5, 6)), PaneBackgroundColour);
}

TEST(CDisplayManagerDrawing, GridEndsForEveryScale)
{
    // A step that cannot move the position any more once added to it used to
    // loop for ever; lines closer than a pixel stand a pixel apart.
    struct Case {
        float scale;
        int lines; // vertical lines on the 31-pixel-wide rectangle
    };
    const Case cases[] = {
        {1e-30f, 31},       {1e-7f, 31}, {0.2f, 31},    {0.0f, 0}, {-1.0f, 0},
        {std::nanf(""), 0}, {1e30f, 1},  {INFINITY, 1}, {2.0f, 6},
    };
    for (const Case& c : cases) {
        QImage image = Blank(50, 30, Rgb(0, 0, 0));
        {
            ImageCanvas dc(image);
            // The vertical scale stays at 1, which keeps row 6 free of horizontal lines, so each
            // pixel there that is not background belongs to a vertical line.
            CDisplayManager::DrawGrid(true, dc, {5, 5, 36, 20}, 0, PaneBackgroundColour, c.scale, 1.0f);
        }
        int lines = 0;
        for (int x = 5; x < 36; ++x) {
            const Colour at = image.pixel(x, 6);
            if (at != PaneBackgroundColour) {
                ++lines;
                EXPECT_TRUE(at == Rgb(212, 208, 200) || at == Rgb(128, 128, 128)) << c.scale << " at " << x;
            }
        }
        EXPECT_EQ(lines, c.lines) << c.scale;
        if (c.lines > 0) {
            EXPECT_EQ(Colour(image.pixel(5, 6)), Rgb(212, 208, 200)) << c.scale; // line 0: every fifth
        }
    }
}

TEST(CDisplayManagerDrawing, ClearPaneFramesEveryScreenButTheIdleOne)
{
    Screen review(9);
    review.dm.ClearPane(2, Rgb(10, 20, 30));
    const QImage& framed = review.Image(2);
    const int w = framed.width();
    const int h = framed.height();
    EXPECT_EQ(Colour(framed.pixel(0, 0)), Rgb(128, 128, 128));
    // The far corner is probed as well because an outline made of lines that omit their end pixel
    // could leave a gap there.
    EXPECT_EQ(Colour(framed.pixel(w - 1, h - 1)), Rgb(128, 128, 128));
    EXPECT_EQ(Colour(framed.pixel(w / 2, 0)), Rgb(128, 128, 128));
    EXPECT_EQ(Colour(framed.pixel(w / 2, h / 2)), Rgb(10, 20, 30));

    // Mode 0 is the idle screen; its corners take the fill colour where the other screen has its
    // grey frame.
    Screen idle(0);
    idle.dm.ClearPane(0, Rgb(10, 20, 30));
    const QImage& plain = idle.Image(0);
    EXPECT_EQ(Colour(plain.pixel(0, 0)), Rgb(10, 20, 30));
    EXPECT_EQ(Colour(plain.pixel(plain.width() - 1, plain.height() - 1)), Rgb(10, 20, 30));
}

TEST(CDisplayManagerDrawing, CaptionFontHeightsFollowTheClientHeight)
{
    Screen s(9);
    // The pixel heights are not in proportion to the size: size 2 gives 11, yet size 10 gives 51
    // and not 55. They are stored negative, so a larger font has the smaller number.
    const std::pair<int, int> sizes[] = {{2, 11}, {3, 16}, {4, 21}, {10, 51}};
    for (const auto& [size, pixels] : sizes) {
        const CanvasFont font = s.dm.CaptionFont("Verdana", size);
        EXPECT_EQ(font.height, -pixels) << size;
        EXPECT_EQ(font.weight, 400);
        EXPECT_EQ(font.face, "Verdana");
    }
}

TEST(CDisplayManagerDrawing, TextInPaneIsPlacedAtFractionsOnItsBox)
{
    Screen s(9);
    CanvasTextLog log;
    s.dm.DrawTextInPane(2, 0.5f, 0.25f, "HR 72", Rgb(255, 255, 255), "Verdana", 3, "XXXXXX", Rgb(1, 2, 3));
    // The sizing text is measured and not drawn, so the caption is the single record.
    ASSERT_EQ(log.records.size(), 1u);
    const CanvasTextRecord& r = log.records[0];
    const CanvasRect pane = s.dm.GetPaneRect(2);
    EXPECT_EQ(r.x, static_cast<int>(pane.Width() * 0.5f));
    EXPECT_EQ(r.y, static_cast<int>(pane.Height() * 0.25f));
    EXPECT_EQ(r.text, "HR 72");
    EXPECT_EQ(r.colour, Rgb(255, 255, 255));
    EXPECT_EQ(r.font, s.dm.CaptionFont("Verdana", 3));
    EXPECT_EQ(r.backgroundMode, BackgroundMode::Opaque);
    EXPECT_EQ(r.backgroundColour, Rgb(1, 2, 3));
}

TEST(CDisplayManagerDrawing, AnEmptyTextStillClearsItsBox)
{
    Screen s(9);
    // Something to clear, then an empty caption over it.
    {
        // Red makes cleared and untouched pixels distinguishable; the canvas is destroyed at the
        // end of the block, before the caption is drawn.
        auto dc = s.dm.OpenPaneCanvas(1);
        dc->FillRect(s.dm.GetPaneRect(1), Rgb(255, 0, 0));
    }
    CanvasTextLog log;
    s.dm.DrawTextInPane(1, 0.0f, 0.0f, "", Rgb(255, 255, 255), "Verdana", 3, "XXXX", PaneBackgroundColour);
    // An empty caption leaves no record, so the clearing can be seen in the pixels alone.
    EXPECT_TRUE(log.records.empty());
    const QImage& image = s.Image(1);
    EXPECT_EQ(Colour(image.pixel(1, 1)), PaneBackgroundColour); // inside the pane's outline
    EXPECT_EQ(Colour(image.pixel(20, 10)), PaneBackgroundColour);
    // Twice the sizing text wide in the default font, then the old pixels.
    QImage probe = Blank(10, 10, 0);
    ImageCanvas measure(probe);
    // No font has been selected on this new canvas, so the width is that of the default font, not
    // of the size 3 Verdana the caption asks for. The box starts at column 0, which makes boxWidth
    // - 1 the last cleared column and boxWidth the first old one.
    const int boxWidth = 2 * measure.TextExtent("XXXX").cx;
    EXPECT_EQ(Colour(image.pixel(boxWidth - 1, 2)), PaneBackgroundColour);
    EXPECT_EQ(Colour(image.pixel(boxWidth, 2)), Rgb(255, 0, 0));
    EXPECT_EQ(Colour(image.pixel(image.width() - 1, image.height() - 1)), Rgb(255, 0, 0));
}

TEST(CDisplayManagerDrawing, WithoutASizingTextOnlyTheTextCellsChange)
{
    Screen s(9);
    {
        auto dc = s.dm.OpenPaneCanvas(1);
        dc->FillRect(s.dm.GetPaneRect(1), Rgb(255, 0, 0));
    }
    // With an empty sizing text there is no box; what changes is the opaque cell behind the digit.
    s.dm.DrawTextInPane(1, 0.0f, 0.0f, "1", Rgb(255, 255, 255), "Verdana", 3, "", PaneBackgroundColour);
    const QImage& image = s.Image(1);
    EXPECT_EQ(Colour(image.pixel(1, 1)), PaneBackgroundColour); // inside the opaque cell
    EXPECT_EQ(Colour(image.pixel(60, 2)), Rgb(255, 0, 0));      // beyond a one-digit cell
}

// Captions at the pane's corners, their boxes, cells and glyphs reaching
// past its edges: the outline ClearPane drew stays whole; on the idle screen,
// which draws none, a box reaches the pane's edge.
TEST(CDisplayManagerDrawing, CaptionsLeaveThePanesOutlineWhole)
{
    constexpr Colour kFrame = Rgb(128, 128, 128);
    constexpr Colour kWhite = Rgb(255, 255, 255);
    Screen s(9, 800, 480);
    // The outline has to be drawn before the captions, as it is what they must leave intact.
    s.dm.ClearPane(1, PaneBackgroundColour);
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {0.0f, 0.78f}, {0.9f, 0.0f}, {0.9f, 0.78f}})
        s.dm.DrawTextInPane(1, x, y, "Max -ve Delta ST :", kWhite, "Verdana", 3, "XXXXXX",
                            PaneBackgroundColour);
    const QImage& image = s.Image(1);
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    // Counting gives one result for the whole frame instead of a failure per pixel. A damaged
    // corner counts twice, which does not matter when 0 is expected.
    int broken = 0;
    for (int x = 0; x <= right; ++x)
        broken += (Colour(image.pixel(x, 0)) != kFrame) + (Colour(image.pixel(x, bottom)) != kFrame);
    for (int y = 0; y <= bottom; ++y)
        broken += (Colour(image.pixel(0, y)) != kFrame) + (Colour(image.pixel(right, y)) != kFrame);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(Colour(image.pixel(1, bottom - 1)), PaneBackgroundColour); // the box, inside the outline

    Screen idle(0, 800, 480);
    {
        // Filled red first, so that the background colour found at the corner can only come from
        // the caption's box.
        auto dc = idle.dm.OpenPaneCanvas(0);
        dc->FillRect(idle.dm.GetPaneRect(0), Rgb(255, 0, 0));
    }
    idle.dm.DrawTextInPane(0, 0.0f, 0.0f, "", kWhite, "Verdana", 3, "XXXXXX", PaneBackgroundColour);
    EXPECT_EQ(Colour(idle.Image(0).pixel(0, 0)), PaneBackgroundColour);
}

TEST(CDisplayManagerDrawing, TextInRectIsTransparentOnABoxOfTheBackColour)
{
    Screen s(9);
    QImage image = Blank(300, 100, Rgb(255, 0, 0));
    CanvasTextLog log;
    {
        ImageCanvas dc(image);
        // The page is counted from 0 and the last argument is the highest page index, so 0 and 2
        // read "1 / 3". The fractions 0.1 and 0.2 of 300 x 100 put the origin at 30, 20, and the
        // pixels just left of it and above it stay red.
        s.dm.DrawPageCounter(dc, 0.1f, 0.2f, {0, 0, 300, 100}, DialogBackgroundColour, 0, 2);
    }
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].text, "1 / 3");
    EXPECT_EQ(log.records[0].x, 30);
    EXPECT_EQ(log.records[0].y, 20);
    EXPECT_EQ(log.records[0].colour, Rgb(0, 0, 128));
    EXPECT_EQ(log.records[0].backgroundMode, BackgroundMode::Transparent);
    EXPECT_EQ(log.records[0].font, s.dm.CaptionFont("Verdana", 2));
    EXPECT_EQ(Colour(image.pixel(30, 20)), DialogBackgroundColour);
    EXPECT_EQ(Colour(image.pixel(29, 20)), Rgb(255, 0, 0));
    EXPECT_EQ(Colour(image.pixel(30, 19)), Rgb(255, 0, 0));
}

// The counter's digits keep a readable height on the smallest screen and the
// caption size where that is larger.
TEST(CDisplayManagerDrawing, ThePageCounterIsReadableAtEverySize)
{
    for (const auto& [width, height] : {std::pair{800, 480}, {1024, 768}, {1280, 1024}}) {
        SCOPED_TRACE(height);
        Screen s(9, width, height);
        QImage image = Blank(300, 100, Rgb(255, 0, 0));
        CanvasTextLog log;
        {
            ImageCanvas dc(image);
            s.dm.DrawPageCounter(dc, 0.1f, 0.2f, {0, 0, 300, 100}, DialogBackgroundColour, 0, 24);
        }
        ASSERT_EQ(log.records.size(), 1u);
        EXPECT_EQ(log.records[0].text, "1 / 25");
        // Heights are negative, so "less or equal" means at least as tall: 11 pixels or more, and
        // no smaller than a size 2 caption on the same screen.
        EXPECT_LE(log.records[0].font.height, -11);
        EXPECT_LE(log.records[0].font.height, s.dm.CaptionFont("Verdana", 2).height);
    }
}

TEST(CDisplayManagerDrawing, NumericCaptionsAndTheDemoMark)
{
    Screen s(7);
    CanvasTextLog log;
    // The three calls fill the log in this order, and the checks below pick the records by index.
    // The single-digit number is padded to three characters; the four-digit count appears in full.
    s.dm.DrawThumbnailNumber(2, 7, Rgb(255, 255, 150), PaneBackgroundColour);
    s.dm.DrawThumbnailBeatCount(2, 1234, Rgb(255, 255, 255), PaneBackgroundColour);
    s.dm.DrawDemoMark(1);
    ASSERT_EQ(log.records.size(), 3u);
    const CanvasRect thumb = s.dm.GetPaneRect(2);
    EXPECT_EQ(log.records[0].text, "  7");
    EXPECT_EQ(log.records[0].x, static_cast<int>(thumb.Width() * 0.8f));
    EXPECT_EQ(log.records[0].y, static_cast<int>(thumb.Height() * 0.02f));
    EXPECT_EQ(log.records[1].text, "1234");
    EXPECT_EQ(log.records[1].x, static_cast<int>(thumb.Width() * 0.81f));
    EXPECT_EQ(log.records[1].y, static_cast<int>(thumb.Height() * 0.29f));
    EXPECT_EQ(log.records[2].text, "Demo");
    EXPECT_EQ(log.records[2].colour, Rgb(255, 255, 255));
    EXPECT_EQ(log.records[2].font, s.dm.CaptionFont("Verdana", 10));
}

TEST(CDisplayManagerDrawing, HourLabelsWrapPastMidnight)
{
    // The arguments run hour, minute, second, day, month, year: half an hour before the end of
    // 2025. AddHours changes the clock in place, so the steps add up: one hour gives 00:30, three
    // more 03:30, with day, month and year all carried over.
    CDateTime clock(23, 30, 0, 31, 12, 2025, 0);
    EXPECT_EQ(HourMinuteLabel(clock), "23:30");
    clock.AddHours(1);
    EXPECT_EQ(HourMinuteLabel(clock), "00:30");
    clock.AddHours(3);
    EXPECT_EQ(DateHourMinuteLabel(clock), "01-01-26 03:30");
}
