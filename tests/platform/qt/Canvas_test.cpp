/*
 * Draws small shapes on in-memory images and compares the result pixel by pixel, then repeats a
 * few checks on a widget, a plain paint device and a PDF page. Shapes go on a background colour
 * they do not use, so whatever differs from it is what was drawn. Lines stop before their end
 * point and rectangles before their right and bottom edges; many expected values follow from that.
 * XOR drawing depends on it most, since a pixel touched twice disappears again.
 */
#include "platform/qt/Canvas.h"

#include <set>
#include <utility>
#include <vector>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/ScratchDir.h"

namespace {

constexpr Colour kGrey = Rgb(66, 95, 128);
constexpr Colour kRed = Rgb(255, 0, 0);

QImage Blank(int w, int h, Colour fill = kGrey)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

Colour At(const QImage& image, int x, int y)
{
    return image.pixel(x, y);
}

using PixelSet = std::set<std::pair<int, int>>;

// Pixels drawn in the background colour itself go unnoticed, so the ink must differ from it. A set
// makes the result independent of drawing order.
PixelSet PixelsNot(const QImage& image, Colour background)
{
    PixelSet out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) != background)
                out.insert({x, y});
    return out;
}

// A picture with some structure, so XOR round trips are tested on real content.
QImage Busy(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, Rgb(x * 7, y * 13, (x ^ y) * 5));
    return image;
}

} // namespace

TEST(Canvas, StartsWithBlackPenWhiteBrushAndCopyMix)
{
    QImage image = Blank(8, 8);
    ImageCanvas dc(image);
    EXPECT_EQ(dc.CurrentPen(), (Pen{PenStyle::Solid, 1, Rgb(0, 0, 0)}));
    EXPECT_EQ(dc.CurrentBrush(), (Brush{false, Rgb(255, 255, 255)}));
    EXPECT_EQ(dc.CurrentMixMode(), MixMode::Copy);
    EXPECT_EQ(dc.CurrentBackgroundMode(), BackgroundMode::Opaque);
}

TEST(Canvas, LinesLeaveOutTheirLastPixel)
{
    struct Case {
        int x0, y0, x1, y1;
        PixelSet expected;
    };
    // Where a line passes halfway between two pixels, these cases take the lower coordinate: from
    // (0,0) to (4,2) the height at x=1 is 0.5 and gives 0, at x=3 it is 1.5 and gives 1. The
    // omitted pixel is the line's true end, not the last visible one: towards x=20, pixel 9 is
    // still drawn.
    const std::vector<Case> cases = {
        {1, 1, 5, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {5, 1, 1, 1, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        {2, 6, 2, 3, {{2, 6}, {2, 5}, {2, 4}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {1, 0, 2, 4, {{1, 0}, {1, 1}, {1, 2}, {2, 3}}},
        {3, 3, 3, 3, {}},
        {4, 7, 4, 10, {{4, 7}, {4, 8}, {4, 9}}},
        {-3, 2, 3, 2, {{0, 2}, {1, 2}, {2, 2}}},
        {8, 4, 20, 4, {{8, 4}, {9, 4}}},
        {7, 12, 7, 7, {{7, 9}, {7, 8}}},
        {5, -1, 9, -1, {}},
    };
    for (const Case& c : cases) {
        QImage image = Blank(10, 10);
        {
            ImageCanvas dc(image);
            dc.SelectPen({PenStyle::Solid, 1, kRed});
            dc.MoveTo(c.x0, c.y0);
            dc.LineTo(c.x1, c.y1);
            // The position moves to the end point although that pixel is not drawn; a following
            // LineTo starts there and fills it.
            EXPECT_EQ(dc.CurrentPosition(), (CanvasPoint{c.x1, c.y1}));
        }
        EXPECT_EQ(PixelsNot(image, kGrey), c.expected)
            << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        // The exact colour is required, so a smoothed edge blended with the background would fail.
        for (const auto& [x, y] : c.expected)
            EXPECT_EQ(At(image, x, y), kRed);
    }
}

TEST(Canvas, LinesOutsideTheImageAreClippedWithoutHarm)
{
    QImage image = Blank(10, 10);
    ImageCanvas dc(image);
    // A horizontal line two pixels wide at y=5 covers rows 4 and 5, which is why (9,4) is red
    // below.
    dc.SelectPen({PenStyle::Solid, 2, kRed});
    dc.MoveTo(-1000000, 5);
    dc.LineTo(1000000, 5);
    dc.MoveTo(-50, -50);
    // The height of 2000000050 fits a 32-bit int but twice that does not, so line stepping that
    // doubles it needs a wider type.
    dc.LineTo(-10, 2000000000);
    dc.MoveTo(5, -3);
    dc.LineTo(5, 3);
    EXPECT_EQ(At(image, 0, 5), kRed);
    EXPECT_EQ(At(image, 9, 4), kRed);
    EXPECT_EQ(At(image, 5, 2), kRed);
    // The end pixel is left out for the wide pen as well.
    EXPECT_EQ(At(image, 5, 3), kGrey);
}

TEST(Canvas, XorDrawnTwiceRestoresTheImageExactly)
{
    const QImage original = Busy(64, 48);
    QImage image = original;
    const CanvasPoint path[] = {{3, 40}, {20, 5}, {20, 30}, {60, 30}, {61, 2}, {3, 40}};
    // Sets mix, pens and brush itself because a new canvas starts from the defaults. Both passes
    // must touch the same pixels, so the dots have to start at the same phase each time.
    auto draw = [&](ImageCanvas& dc) {
        dc.SetMixMode(MixMode::Xor);
        dc.SelectPen({PenStyle::Solid, 1, Rgb(0, 128, 64)});
        dc.Polyline(path, 6);
        dc.SelectPen({PenStyle::Dot, 1, Rgb(155, 222, 255)});
        dc.MoveTo(2, 2);
        dc.LineTo(50, 44);
        dc.LineTo(10, 44);
        dc.SelectPen({PenStyle::Solid, 2, Rgb(155, 255, 255)});
        dc.MoveTo(30, 0);
        dc.LineTo(30, 48);
        dc.SelectBrush({false, Rgb(10, 20, 30)});
        dc.Rectangle(5, 5, 25, 15);
    };
    {
        ImageCanvas dc(image);
        draw(dc);
    }
    // Rules out a drawing that changed nothing, which would pass the final comparison too.
    EXPECT_NE(image, original);
    {
        ImageCanvas dc(image);
        draw(dc);
    }
    EXPECT_EQ(image, original);
}

TEST(Canvas, XorPolylineTogglesEveryPixelOnceEvenAtItsJoints)
{
    QImage image = Blank(20, 20, Rgb(0, 0, 0));
    // Four sides of 10 pixels give 40. A side omits its end, which the next side draws as its
    // start, and the last side omits (2,2), which the first has drawn. Drawing a corner twice
    // would turn it black again.
    const CanvasPoint path[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}};
    {
        ImageCanvas dc(image);
        dc.SetMixMode(MixMode::Xor);
        dc.SelectPen({PenStyle::Solid, 1, Rgb(255, 255, 255)});
        dc.Polyline(path, 5);
    }
    // The closed square's 40 outline pixels are all set; none cancelled out.
    EXPECT_EQ(PixelsNot(image, Rgb(0, 0, 0)).size(), 40u);
    EXPECT_EQ(At(image, 12, 2), Rgb(255, 255, 255));
    EXPECT_EQ(At(image, 2, 2), Rgb(255, 255, 255));
}

TEST(Canvas, NopMixDrawsNothingAndFillsIgnoreTheMix)
{
    QImage image = Blank(10, 10);
    ImageCanvas dc(image);
    dc.SetMixMode(MixMode::Nop);
    dc.SelectPen({PenStyle::Solid, 1, kRed});
    dc.MoveTo(0, 0);
    dc.LineTo(9, 9);
    // The default white brush would show inside the outline, so Nop has to suppress the filling as
    // well as the pen.
    dc.Rectangle(1, 1, 8, 8);
    dc.RoundRect(1, 1, 8, 8, 3, 3);
    EXPECT_TRUE(PixelsNot(image, kGrey).empty());
    dc.SetMixMode(MixMode::Xor);
    // The rectangle is left, top, right, bottom with the last two exclusive: 2 to 4 and 3 to 5
    // give 2 x 2 pixels. They come out plain red, not red mixed with the grey.
    dc.FillRect({2, 3, 4, 5}, kRed);
    EXPECT_EQ(PixelsNot(image, kGrey), (PixelSet{{2, 3}, {3, 3}, {2, 4}, {3, 4}}));
    EXPECT_EQ(At(image, 2, 3), kRed);
}

TEST(Canvas, DottedPenRunsThreeOnThreeOffAlongThePath)
{
    QImage image = Blank(20, 3);
    {
        ImageCanvas dc(image);
        dc.SelectPen({PenStyle::Dot, 1, kRed});
        dc.MoveTo(0, 1);
        // The pattern runs on across the joint: pixel x is red when x mod 6 is below 3. At x=8 one
        // red pixel of the group 6 to 8 is still due; a restart there would colour 8, 9 and 10.
        dc.LineTo(8, 1);
        dc.LineTo(16, 1);
    }
    std::string row;
    for (int x = 0; x < 17; ++x)
        row += At(image, x, 1) == kRed ? '#' : '.';
    EXPECT_EQ(row, "###...###...###..");
}

TEST(Canvas, RectangleTakesPenOutlineAndBrushInsideWithExclusiveEdges)
{
    QImage image = Blank(10, 10);
    {
        ImageCanvas dc(image);
        // Covers columns 2 to 6 and rows 2 to 5, since 7 and 6 are exclusive.
        dc.Rectangle(2, 2, 7, 6); // black pen, white brush
    }
    const Colour black = Rgb(0, 0, 0);
    const Colour white = Rgb(255, 255, 255);
    for (int x = 2; x <= 6; ++x) {
        EXPECT_EQ(At(image, x, 2), black);
        EXPECT_EQ(At(image, x, 5), black);
    }
    EXPECT_EQ(At(image, 2, 3), black);
    EXPECT_EQ(At(image, 6, 4), black);
    EXPECT_EQ(At(image, 3, 3), white);
    EXPECT_EQ(At(image, 5, 4), white);
    EXPECT_EQ(At(image, 7, 3), kGrey);
    EXPECT_EQ(At(image, 3, 6), kGrey);
}

TEST(Canvas, RoundRectFillsWithTheBrushInsideItsBounds)
{
    QImage image = Blank(12, 12);
    {
        ImageCanvas dc(image);
        dc.SelectPen({PenStyle::Solid, 1, kRed});
        dc.SelectBrush({false, kRed});
        dc.RoundRect(3, 3, 7, 7, 3, 3);
    }
    const PixelSet ink = PixelsNot(image, kGrey);
    ASSERT_FALSE(ink.empty());
    // Just the bounds are checked here, columns and rows 3 to 6; the exact shape of the corners is
    // left open.
    for (const auto& [x, y] : ink) {
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 7);
        EXPECT_GE(y, 3);
        EXPECT_LT(y, 7);
    }
    EXPECT_EQ(At(image, 5, 5), kRed);
}

TEST(Canvas, SmallRoundRectsArePlusesOfPenAroundTheBrush)
{
    // A 3 x 3 dot with 3 x 3 corners: the corners cut off, one brush pixel in
    // the middle; a 5 x 4 box keeps straight sides between its corners; at
    // the image's edge the dot is clipped; XOR twice gives the image back.
    QImage image = Blank(12, 10);
    const Colour white = Rgb(255, 255, 255);
    {
        ImageCanvas dc(image);
        dc.SelectPen({PenStyle::Solid, 1, kRed});
        dc.RoundRect(1, 1, 4, 4, 3, 3);
        dc.RoundRect(6, 2, 11, 6, 3, 3);
        // Centred on (0,9), this dot loses its left arm at x=-1 and its lower arm at y=10, leaving
        // (0,8) and (1,9).
        dc.RoundRect(-1, 8, 2, 11, 3, 3);
    }
    const PixelSet dot{{2, 1}, {1, 2}, {3, 2}, {2, 3}};
    const PixelSet box{{7, 2}, {8, 2}, {9, 2}, {6, 3}, {10, 3}, {6, 4}, {10, 4}, {7, 5}, {8, 5}, {9, 5}};
    const PixelSet clipped{{0, 8}, {1, 9}};
    PixelSet red;
    // Brush pixels also differ from the grey, so the outline is picked out by its red.
    for (const auto& p : PixelsNot(image, kGrey))
        if (At(image, p.first, p.second) == kRed)
            red.insert(p);
    PixelSet expected = dot;
    expected.insert(box.begin(), box.end());
    expected.insert(clipped.begin(), clipped.end());
    EXPECT_EQ(red, expected);
    EXPECT_EQ(At(image, 2, 2), white);
    EXPECT_EQ(At(image, 8, 3), white);
    EXPECT_EQ(At(image, 1, 1), kGrey);
    // A deep copy, so later drawing into the image cannot change the picture it is compared with.
    const QImage drawn = image.copy();
    {
        ImageCanvas dc(image);
        dc.SetMixMode(MixMode::Xor);
        dc.SelectPen({PenStyle::Solid, 1, kRed});
        dc.RoundRect(1, 1, 4, 4, 3, 3);
        // Red over red cancels to black, which proves the first XOR pass drew before the second
        // undoes it.
        EXPECT_EQ(At(image, 2, 1), Rgb(0, 0, 0));
        dc.RoundRect(1, 1, 4, 4, 3, 3);
    }
    EXPECT_EQ(image, drawn);
}

TEST(Canvas, TextIsPlacedByTheTopLeftCornerOfItsCell)
{
    QImage image = Blank(120, 60);
    CanvasSize extent;
    {
        ImageCanvas dc(image);
        dc.SelectFont({"Verdana", -20, 400});
        dc.SetBackgroundColour(Rgb(0, 0, 128));
        dc.SetTextColour(Rgb(255, 255, 150));
        extent = dc.TextExtent("Hx");
        dc.TextOut(10, 20, "Hx");
    }
    ASSERT_GT(extent.cx, 10);
    ASSERT_GE(extent.cy, 20);
    // The opaque cell is exactly the text's extent from (10, 20).
    EXPECT_EQ(At(image, 10, 20), Rgb(0, 0, 128));
    // The cell's last pixel lies at origin plus extent minus one; the four checks below look one
    // pixel outside each side.
    EXPECT_EQ(At(image, 10 + extent.cx - 1, 20 + extent.cy - 1), Rgb(0, 0, 128));
    EXPECT_EQ(At(image, 9, 20), kGrey);
    EXPECT_EQ(At(image, 10, 19), kGrey);
    EXPECT_EQ(At(image, 10 + extent.cx, 20), kGrey);
    EXPECT_EQ(At(image, 10, 20 + extent.cy), kGrey);

    // Transparent: the glyphs alone, inside the same cell, their tops near its top.
    QImage clear = Blank(120, 60);
    {
        ImageCanvas dc(clear);
        dc.SelectFont({"Verdana", -20, 400});
        dc.SetBackgroundMode(BackgroundMode::Transparent);
        dc.SetTextColour(Rgb(255, 255, 255));
        dc.TextOut(10, 20, "Hx");
    }
    const PixelSet ink = PixelsNot(clear, kGrey);
    // With no glyph pixels the loop below would check nothing and still pass.
    ASSERT_FALSE(ink.empty());
    int top = 1000;
    for (const auto& [x, y] : ink) {
        EXPECT_GE(x, 10);
        EXPECT_LT(x, 10 + extent.cx);
        EXPECT_GE(y, 20);
        EXPECT_LT(y, 20 + extent.cy);
        top = std::min(top, y);
    }
    // Ink must begin in the upper third of the cell, so text placed by its baseline or too low
    // would fail.
    EXPECT_LE(top, 20 + extent.cy / 3);
}

TEST(Canvas, FontHeightSignSelectsCharacterOrCellHeight)
{
    QImage image = Blank(10, 10);
    ImageCanvas dc(image);
    dc.SelectFont({"Verdana", -20, 400});
    const int characterSized = dc.TextExtent("H").cy;
    dc.SelectFont({"Verdana", 20, 400});
    const int cellSized = dc.TextExtent("H").cy;
    // A negative height measures the characters without the space above them, so the cell is
    // taller than 20. A positive one is the height of the whole cell, give or take a pixel of
    // rounding.
    EXPECT_GT(characterSized, 20);
    EXPECT_NEAR(cellSized, 20, 1);
    EXPECT_EQ(dc.TextExtent("").cx, 0);
}

TEST(Canvas, StretchedImageCopiesNearestPixels)
{
    QImage source(2, 2, QImage::Format_RGB32);
    source.setPixel(0, 0, Rgb(255, 0, 0));
    source.setPixel(1, 0, Rgb(0, 255, 0));
    source.setPixel(0, 1, Rgb(0, 0, 255));
    source.setPixel(1, 1, Rgb(255, 255, 255));
    QImage image = Blank(20, 12);
    {
        ImageCanvas dc(image);
        dc.SetMixMode(MixMode::Xor); // the copy ignores the mix
        // Two by two pixels stretched to 10 x 6 make blocks of 5 x 3, so the source column changes
        // at x = 3 + 5 = 8 and the row at y = 2 + 3 = 5.
        dc.StretchImage(source, 3, 2, 10, 6);
    }
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            Colour expected = kGrey;
            if (x >= 3 && x < 13 && y >= 2 && y < 8)
                expected = source.pixel(x < 8 ? 0 : 1, y < 5 ? 0 : 1);
            ASSERT_EQ(At(image, x, y), expected) << x << "," << y;
        }
}

namespace {

class DrawnWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        // Built inside paintEvent because Qt allows painting on a widget only there.
        WidgetCanvas dc(this);
        dc.FillRect({0, 0, width(), height()}, kGrey);
        dc.SelectPen({PenStyle::Solid, 1, kRed});
        dc.MoveTo(2, 5);
        dc.LineTo(12, 5);
    }
};

} // namespace

TEST(Canvas, WidgetCanvasGivesTheImageCanvasPixels)
{
    DrawnWidget widget;
    widget.resize(20, 10);
    // grab() runs paintEvent without the widget being shown. On a screen scaled by two the picture
    // would be 40 x 20, which the size check catches before pixels are read.
    const QImage shot = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(20, 10));
    EXPECT_EQ(Colour(shot.pixel(2, 5)), kRed);
    EXPECT_EQ(Colour(shot.pixel(11, 5)), kRed);
    EXPECT_EQ(Colour(shot.pixel(12, 5)), kGrey);
}

TEST(Canvas, PainterBackendDrawsLinesRectanglesTextAndImages)
{
    // A plain paint device stands in for the printer page.
    QImage page = Blank(100, 60, Rgb(255, 255, 255));
    {
        PrinterCanvas dc(&page);
        EXPECT_EQ(dc.Width(), 100);
        dc.SelectPen({PenStyle::Solid, 1, kRed});
        dc.MoveTo(10, 10);
        dc.LineTo(40, 10);
        dc.SelectBrush({false, Rgb(0, 0, 255)});
        dc.Rectangle(50, 20, 60, 30);
        dc.SelectFont({"Verdana", -12, 400});
        dc.TextOut(5, 40, "Page");
        EXPECT_GT(dc.TextExtent("Page").cx, 0);
    }
    // Samples the middle of the line and of the box, leaving the exact ends of this backend's
    // shapes open.
    EXPECT_EQ(Colour(page.pixel(20, 10)), kRed);
    EXPECT_EQ(Colour(page.pixel(55, 25)), Rgb(0, 0, 255));
    EXPECT_EQ(Colour(page.pixel(45, 10)), Rgb(255, 255, 255));
}

TEST(Canvas, PrinterCanvasDrawsAPdfPage)
{
    testsupport::ScratchDir scratch;
    const QString path = QString::fromStdString(scratch.file("page.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    {
        // Painter and canvas end with this block, the canvas first. The PDF is completed when the
        // painter ends, so the file size is read after it.
        QPainter painter(&printer);
        PrinterCanvas dc(&painter);
        EXPECT_GT(dc.Width(), 1000);
        // A4 and Letter pages are both over 200 mm wide, so 150 leaves room for margins.
        EXPECT_GT(dc.WidthMm(), 150);
        dc.SelectFont({"Verdana", -80, 400});
        EXPECT_GT(dc.TextExtent("Holter").cx, 100);
        dc.TextOut(100, 100, "Holter");
        dc.Rectangle(100, 300, 900, 500);
    }
    EXPECT_GT(QFile(path).size(), 500);
}
