/*
 * Builds small BMP files in memory and checks that CDIBitmap reads them to the right pixels,
 * refuses damaged ones with a fixed message, and is drawn properly by CDisplayManager. MakeBmp
 * writes a file from a Fixture using the colours of Expected and the palette indexes of IndexOf,
 * and Shown works out separately what a reader should display. The damage tests change or cut
 * bytes of such a file by offset, so they depend on the exact layout MakeBmp produces.
 */
#include "display/CDIBitmap.h"

#include <functional>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "display/CDisplayManager.h"
#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits, low byte first as BMP files need: 12 becomes 0C 00. Neither this nor
// Put32 grows the buffer, so the offset must lie inside it.
void Put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The colour of pixel (x, y) of every fixture, counted from the top row.
QRgb Expected(int x, int y)
{
    // Each channel changes at its own rate, so swapped axes or channels show up as wrong colours.
    // Pixel (2, 1) is 80, 60, 60. The masks wrap large values: x = 7 gives 280, stored as 24.
    return qRgb((x * 40) & 0xFF, (y * 60) & 0xFF, ((x + y) * 20) & 0xFF);
}

// A palette that holds every colour the fixture needs at the index IndexOf gives.
int IndexOf(int x, int y, int bitCount)
{
    // The index wraps at the palette size, so several pixels can share one. Pixel (2, 1) has index
    // 5 with 4 or 8 bits, but 1 with a single bit. Only depths up to 8 use it.
    return (x + 3 * y) % (1 << std::min(bitCount, 8));
}

// Filled by position, so the order of the fields matters: {8, 5, 3, false, true} is an 8-bit, 5 by
// 3, bottom-up picture with a core header. The two flags must not be set together, since a core
// header is written without the sign that marks top-down rows.
struct Fixture {
    int bitCount = 24;
    int width = 5;
    int height = 3;
    bool topDown = false;
    bool core = false;
};

// A BMP file of the fixture: a palette picture maps index (x + 3y) to the
// colour Expected gives for a pixel of that index.
Bytes MakeBmp(const Fixture& f)
{
    const std::size_t headerSize = f.core ? 12 : 40;
    const int colours = f.bitCount <= 8 ? 1 << f.bitCount : 0;
    // Core palettes have three bytes an entry; the others have a fourth, which stays 0 here.
    const std::size_t entry = f.core ? 3 : 4;
    // Rows are padded to a multiple of four bytes. Five pixels of 24 bits need 120 bits: (120 +
    // 31) / 32 gives 4 words, so 16 bytes, the last of them padding.
    const std::size_t rowBytes = (static_cast<std::size_t>(f.width) * f.bitCount + 31) / 32 * 4;
    const std::size_t offBits = 14 + headerSize + entry * static_cast<std::size_t>(colours);
    // Zero filling matters: the padding and the header fields not set below stay 0, and packed
    // pixels are ORed into empty bytes.
    Bytes b(offBits + rowBytes * static_cast<std::size_t>(f.height), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    Put32(b, 10, static_cast<std::uint32_t>(offBits));
    Put32(b, 14, static_cast<std::uint32_t>(headerSize));
    if (f.core) {
        Put16(b, 18, static_cast<std::uint32_t>(f.width));
        Put16(b, 20, static_cast<std::uint32_t>(f.height));
        Put16(b, 22, 1);
        Put16(b, 24, static_cast<std::uint32_t>(f.bitCount));
    } else {
        Put32(b, 18, static_cast<std::uint32_t>(f.width));
        // A negative height marks rows stored from the top; the cast keeps its two's complement
        // bits.
        Put32(b, 22, static_cast<std::uint32_t>(f.topDown ? -f.height : f.height));
        Put16(b, 26, 1);
        Put16(b, 28, static_cast<std::uint32_t>(f.bitCount));
    }
    // Palette entry i holds the colour of the first pixel with index i.
    for (int i = 0; i < colours; ++i) {
        QRgb c = qRgb(0, 0, 0);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (IndexOf(x, y, f.bitCount) == i) {
                    c = Expected(x, y);
                    // The break leaves only the x loop, so y is pushed to its end to stop the
                    // outer one. Without this a later pixel with the same index would replace the
                    // colour, and Shown would no longer agree.
                    y = f.height;
                    break;
                }
        const std::size_t at = 14 + headerSize + entry * static_cast<std::size_t>(i);
        b[at] = static_cast<std::uint8_t>(qBlue(c));
        b[at + 1] = static_cast<std::uint8_t>(qGreen(c));
        b[at + 2] = static_cast<std::uint8_t>(qRed(c));
    }
    for (int y = 0; y < f.height; ++y) {
        // Bottom-up files begin with the lowest row: of three rows, picture row 0 is stored as row
        // 2.
        const int stored = f.topDown ? y : f.height - 1 - y;
        std::uint8_t* row = b.data() + offBits + rowBytes * static_cast<std::size_t>(stored);
        for (int x = 0; x < f.width; ++x) {
            const QRgb c = Expected(x, y);
            if (f.bitCount == 16) {
                // Packs five bits a channel with red on top. Pixel (1, 0) is 40, 0, 20, which
                // gives 5, 0, 2 and so 0x1402; with the spare top bit set it is stored as 02 94. A
                // reader that fails to mask that bit gets a wrong red.
                const unsigned v = ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
                row[2 * x] = static_cast<std::uint8_t>(v);
                row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8 | 0x80); // the top bit is unused
            } else if (f.bitCount >= 24) {
                std::uint8_t* p = row + f.bitCount / 8 * x;
                p[0] = static_cast<std::uint8_t>(qBlue(c));
                p[1] = static_cast<std::uint8_t>(qGreen(c));
                p[2] = static_cast<std::uint8_t>(qRed(c));
                // The fourth byte is deliberately not 0 or 255, so a reader that took it for alpha
                // would fail the pixel comparison.
                if (f.bitCount == 32)
                    p[3] = 0xA5; // unused
            } else {
                const int perByte = 8 / f.bitCount;
                // The leftmost pixel sits in the highest bits. With 4 bits, x = 0 shifts by 4 and
                // x = 1 by 0; with 1 bit, x = 8 starts the second byte with a shift of 7.
                const int shift = 8 - f.bitCount * (x % perByte + 1);
                row[x / perByte] |= static_cast<std::uint8_t>(IndexOf(x, y, f.bitCount) << shift);
            }
        }
    }
    return b;
}

// The colour the fixture shows at (x, y): palette pictures show the colour of
// the first pixel sharing its index.
QRgb Shown(const Fixture& f, int x, int y)
{
    if (f.bitCount == 16) {
        // Five bits a channel, widened with their top bits repeated.
        auto five = [](int v) { return (v >> 3 << 3) | (v >> 5); };
        const QRgb c = Expected(x, y);
        return qRgb(five(qRed(c)), five(qGreen(c)), five(qBlue(c)));
    }
    if (f.bitCount > 8)
        return Expected(x, y);
    // Scans in the same row order as MakeBmp fills the palette. In the 7 by 3 picture, (3, 0) and
    // (0, 1) share index 3, so both show the colour of (3, 0).
    for (int yy = 0; yy < f.height; ++yy)
        for (int xx = 0; xx < f.width; ++xx)
            if (IndexOf(xx, yy, f.bitCount) == IndexOf(x, y, f.bitCount))
                return Expected(xx, yy);
    // Not reached for a pixel inside the picture, since it matches at least itself.
    return 0;
}

} // namespace

TEST(CDIBitmap, ReadsEverySupportedDepthAndOrder)
{
    // The odd widths give rows that end within a byte or need padding, such as 9 pixels of 1 bit
    // or 5 of 4 bits, where a wrong row length would shift the rows after the first.
    const Fixture fixtures[] = {
        {1, 9, 3},
        {4, 5, 4},
        {8, 7, 3},
        {24, 5, 3},
        {24, 6, 2, true},
        {8, 4, 4, true},
        {8, 5, 3, false, true},
        {1, 3, 2, false, true},
        {24, 2, 2, false, true},
        {16, 5, 3},
        {16, 3, 4, true},
        {32, 5, 3},
        {32, 4, 2, true},
    };
    for (const Fixture& f : fixtures) {
        testsupport::FakeReporter reporter;
        CDIBitmap bitmap;
        ASSERT_TRUE(bitmap.Read(MakeBmp(f))) << f.bitCount << (f.core ? " core" : "");
        EXPECT_TRUE(reporter.messages.empty());
        EXPECT_EQ(bitmap.IsCoreHeader(), f.core);
        EXPECT_EQ(bitmap.GetColourCount(), f.bitCount > 8 ? 0 : 1 << f.bitCount);
        EXPECT_EQ(bitmap.HeaderBlock().size(), CDIBitmap::kHeaderBlockSize);
        const QImage image = bitmap.ToImage();
        ASSERT_EQ(image.size(), QSize(f.width, f.height));
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                ASSERT_EQ(image.pixel(x, y), Shown(f, x, y))
                    << f.bitCount << (f.topDown ? " top-down" : "") << (f.core ? " core" : "") << " at " << x
                    << "," << y;
    }
}

TEST(CDIBitmap, ReadsFromAPositionInsideTheFile)
{
    // Offsets in a BMP count from its own start: the pixel offset of 54 means byte 61 of this
    // buffer. A reader that forgot the seven leading bytes would not even find the "BM".
    Bytes file(7, 0xAA);
    const Bytes bmp = MakeBmp({24, 3, 3});
    file.insert(file.end(), bmp.begin(), bmp.end());
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.Read(file, 7));
    EXPECT_EQ(bitmap.ToImage().pixel(2, 1), Expected(2, 1));
}

TEST(CDIBitmap, RefusesDamagedFilesWithTheirMessage)
{
    const Bytes good = MakeBmp({8, 5, 3}); // 14 + 40 + 1024 + 24 bytes
    const Bytes goodCore = MakeBmp({8, 5, 3, false, true});
    const Bytes good16 = MakeBmp({16, 5, 3});
    struct Case {
        const char* name;
        std::function<Bytes()> make;
        const char* message;
    };
    // Takes the bytes by value, so the shared good pictures stay intact from one case to the next.
    auto edit = [](Bytes b, const std::function<void(Bytes&)>& change) {
        change(b);
        return b;
    };
    // The pixels of the good picture start at 1078 and take 24 bytes, ending at 1102. So an offset
    // of 1090 would need 1114 bytes, a file size of 1080 leaves room for 2, and 5000 claims more
    // than there is. The colour table needs 1024 bytes and the core one 768, which the cuts at
    // 1000 and 700 fall short of.
    const Case cases[] = {
        {"empty", [] { return Bytes{}; }, "Error reading file header"},
        {"13 bytes", [&] { return Bytes(good.begin(), good.begin() + 13); }, "Error reading file header"},
        {"not BM", [&] { return edit(good, [](Bytes& b) { b[0] = 'P'; }); }, "Not a Bitmap File"},
        {"no header", [&] { return Bytes(good.begin(), good.begin() + 16); },
         "Error reading header information"},
        {"short header", [&] { return Bytes(good.begin(), good.begin() + 40); },
         "Error reading header information"},
        {"short core header", [&] { return Bytes(goodCore.begin(), goodCore.begin() + 22); },
         "Error Reading Error Information"},
        {"108-byte header", [&] { return edit(good, [](Bytes& b) { Put32(b, 14, 108); }); },
         "Unknown DIB format"},
        {"124-byte header", [&] { return edit(good, [](Bytes& b) { Put32(b, 14, 124); }); },
         "Unknown DIB format"},
        {"12 bits",
         [&] {
             // Offset 28 holds the bit count; the cases below change offset 30, the compression,
             // where 3 means bit fields and 1 and 2 are run-length forms.
             return edit(MakeBmp({24, 4, 2}), [](Bytes& b) { Put16(b, 28, 12); });
         },
         "Unknown DIB format"},
        {"16 bits with bit fields",
         [&] {
             return edit(MakeBmp({16, 4, 2}), [](Bytes& b) { Put32(b, 30, 3); });
         },
         "Unknown DIB format"},
        {"32 bits with bit fields",
         [&] {
             return edit(MakeBmp({32, 4, 2}), [](Bytes& b) { Put32(b, 30, 3); });
         },
         "Unknown DIB format"},
        {"24 bits with bit fields",
         [&] {
             return edit(MakeBmp({24, 4, 2}), [](Bytes& b) { Put32(b, 30, 3); });
         },
         "Unknown DIB format"},
        {"32 bits run length",
         [&] {
             return edit(MakeBmp({32, 4, 2}), [](Bytes& b) { Put32(b, 30, 2); });
         },
         "Unknown DIB format"},
        {"short 16-bit pixels", [&] { return Bytes(good16.begin(), good16.end() - 1); },
         "Error Reading bitmap data"},
        {"run length", [&] { return edit(good, [](Bytes& b) { Put32(b, 30, 1); }); }, "Unknown DIB format"},
        {"two planes", [&] { return edit(good, [](Bytes& b) { Put16(b, 26, 2); }); }, "Unknown DIB format"},
        {"width 0", [&] { return edit(good, [](Bytes& b) { Put32(b, 18, 0); }); }, "Unknown DIB format"},
        {"negative width", [&] { return edit(good, [](Bytes& b) { Put32(b, 18, 0xFFFFFFF0u); }); },
         "Unknown DIB format"},
        {"height 0", [&] { return edit(good, [](Bytes& b) { Put32(b, 22, 0); }); }, "Unknown DIB format"},
        {"300 colours", [&] { return edit(good, [](Bytes& b) { Put32(b, 46, 300); }); },
         "Unknown DIB format"},
        {"short colour table", [&] { return Bytes(good.begin(), good.begin() + 54 + 1000); },
         "Error Reading Color Table"},
        {"short core table", [&] { return Bytes(goodCore.begin(), goodCore.begin() + 26 + 700); },
         "Error reading color table data"},
        {"short pixels", [&] { return Bytes(good.begin(), good.end() - 1); }, "Error Reading bitmap data"},
        {"offset past the end", [&] { return edit(good, [](Bytes& b) { Put32(b, 10, 0x7FFFFFF0u); }); },
         "Error Reading bitmap data"},
        {"offset near the end", [&] { return edit(good, [](Bytes& b) { Put32(b, 10, 1090); }); },
         "Error Reading bitmap data"},
        {"file size below the picture", [&] { return edit(good, [](Bytes& b) { Put32(b, 2, 1080); }); },
         "Error Reading bitmap data"},
        {"file size below the offset", [&] { return edit(good, [](Bytes& b) { Put32(b, 2, 100); }); },
         "Error Reading bitmap data"},
        {"file size past the end", [&] { return edit(good, [](Bytes& b) { Put32(b, 2, 5000); }); },
         "Error Reading bitmap data"},
        {"huge picture",
         [&] {
             // A row alone is 2^31 bytes and the whole about 2^62, far beyond 32-bit arithmetic.
             // The expected message also fixes the order of checks: the size is judged before the
             // missing pixels are noticed.
             return edit(good, [](Bytes& b) {
                 Put32(b, 18, 0x7FFFFFFF);
                 Put32(b, 22, 0x7FFFFFFF);
             });
         },
         "Insufficient Memory to read DIB bits"},
        {"huge top-down picture",
         [&] {
             return edit(good, [](Bytes& b) {
                 Put32(b, 18, 100000);
                 // This is -2147483647, the most negative height that can still be negated in 32
                 // bits, so it stands for 2147483647 rows stored from the top.
                 Put32(b, 22, 0x80000001u);
             });
         },
         "Insufficient Memory to read DIB bits"},
    };
    for (const Case& c : cases) {
        testsupport::FakeReporter reporter;
        CDIBitmap bitmap;
        // A good picture is loaded first, so that each refusal can be checked to leave it
        // untouched.
        ASSERT_TRUE(bitmap.Read(MakeBmp({24, 2, 2})));
        EXPECT_FALSE(bitmap.Read(c.make())) << c.name;
        ASSERT_EQ(reporter.messages.size(), 1u) << c.name;
        EXPECT_EQ(reporter.messages[0].text, c.message) << c.name;
        EXPECT_EQ(reporter.messages[0].title, "") << c.name;
        EXPECT_EQ(reporter.messages[0].buttonSet, kButtonsOk) << c.name;
        EXPECT_TRUE(reporter.messages[0].plain) << c.name;
        // The picture loaded before stays.
        ASSERT_TRUE(bitmap.IsLoaded()) << c.name;
        EXPECT_EQ(bitmap.Width(), 2) << c.name;
        EXPECT_EQ(bitmap.ToImage().pixel(1, 1), Expected(1, 1)) << c.name;
    }
}

TEST(CDIBitmap, AcceptsAZeroFileSizeAndAPaletteIndexPastTheTable)
{
    testsupport::FakeReporter reporter;
    Bytes b = MakeBmp({8, 4, 2});
    Put32(b, 2, 0);
    // The pixel offset stays at 1078, so the pixels are still found although only two of the 256
    // entries count. Index 1 keeps its colour; index 3 has to become black instead of reading
    // beyond the table.
    Put32(b, 46, 2); // two colours used; the table is still read from 54
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.Read(b));
    EXPECT_EQ(bitmap.GetColourCount(), 2);
    const QImage image = bitmap.ToImage();
    EXPECT_EQ(image.pixel(1, 0), Shown({8, 4, 2}, 1, 0));
    EXPECT_EQ(image.pixel(3, 0), qRgb(0, 0, 0)); // index 3 is past the two entries
}

TEST(CDIBitmap, DrawBitmapFileStretchesOverTheMainClientAndSkipsAMissingFile)
{
    testsupport::ScratchDir scratch;
    testsupport::FakeReporter reporter;
    CDisplayManager dm(scratch.file("Idle.cfg"), 0, nullptr, QSize(40, 30));
    // Whatever building the display manager reported is dropped, so that only messages from
    // drawing are counted.
    reporter.messages.clear();

    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(PaneBackgroundColour);
    ImageCanvas dc(image);
    dm.DrawBitmapFile(dc, 0, 0, scratch.file("Ondrima.bmp"));
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(image.pixel(20, 15), PaneBackgroundColour);

    ASSERT_TRUE(WriteFileAtomic(scratch.file("Ondrima.bmp"), MakeBmp({24, 2, 2})));
    dm.DrawBitmapFile(dc, 0, 0, scratch.file("Ondrima.bmp"));
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(image.pixel(0, 0), Expected(0, 0));
    // Two by two pixels stretched over 40 by 30 make blocks of 20 by 15. The pixels checked lie on
    // both sides of the borders at x = 20 and y = 15, so scaling that is off by one shows.
    EXPECT_EQ(image.pixel(19, 14), Expected(0, 0));
    EXPECT_EQ(image.pixel(20, 14), Expected(1, 0));
    EXPECT_EQ(image.pixel(19, 15), Expected(0, 1));
    EXPECT_EQ(image.pixel(39, 29), Expected(1, 1));
}

// A damaged picture is told once, naming its file, however often the screen
// is painted, and the screen is drawn without it; a good picture put in its
// place is drawn at the next paint.
TEST(CDIBitmap, ADamagedPictureIsToldOnceAndTheScreenDrawnWithoutIt)
{
    testsupport::ScratchDir scratch;
    testsupport::FakeReporter reporter;
    CDisplayManager dm(scratch.file("Idle.cfg"), 0, nullptr, QSize(40, 30));
    reporter.messages.clear();
    const std::string picture = scratch.file("Ondrima.bmp");
    Bytes noise(5000);
    // The first bytes come out as 7 and 138, not "BM", so the file fails at its signature, and
    // does so in the same way on each run.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 131 + 7);
    ASSERT_TRUE(WriteFileAtomic(picture, noise));

    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(PaneBackgroundColour);
    ImageCanvas dc(image);
    for (int paint = 0; paint < 30; ++paint) {
        dm.DrawBitmapFile(dc, 0, 0, picture);
        // Runs events after each paint, so a message that was queued rather than shown at once
        // still arrives and is counted.
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(
        reporter.messages[0].text,
        "Not a Bitmap File\n\nThe picture Ondrima.bmp cannot be shown; the screen is drawn without it.");
    EXPECT_TRUE(reporter.messages[0].plain);
    EXPECT_EQ(image.pixel(20, 15), PaneBackgroundColour);

    ASSERT_TRUE(WriteFileAtomic(picture, MakeBmp({24, 2, 2})));
    dm.DrawBitmapFile(dc, 0, 0, picture);
    QCoreApplication::processEvents();
    EXPECT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(image.pixel(39, 29), Expected(1, 1));
}

TEST(CDIBitmap, SurvivesEveryTruncationAndHeaderByteChange)
{
    testsupport::FakeReporter reporter;
    for (const Fixture& f : {Fixture{8, 5, 3}, Fixture{24, 3, 2, true}, Fixture{4, 6, 2, false, true},
                             Fixture{16, 3, 2}, Fixture{32, 2, 3, true}}) {
        const Bytes good = MakeBmp(f);
        // Even a cut that takes only the last byte must be refused, because the header still
        // states the full size.
        for (std::size_t length = 0; length < good.size(); ++length) {
            CDIBitmap bitmap;
            EXPECT_FALSE(bitmap.Read(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length))))
                << length;
        }
        // Sixty bytes take in the file header and the 40-byte information header, and for the core
        // picture part of its palette too. Some changes leave a readable file, so success is
        // allowed; the image must then match the size the bitmap reports, with the height taken as
        // absolute because top-down pictures keep it negative.
        for (std::size_t at = 0; at < 60 && at < good.size(); ++at)
            for (const std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                Bytes b = good;
                b[at] = value;
                CDIBitmap bitmap;
                if (bitmap.Read(b)) {
                    const QImage image = bitmap.ToImage();
                    EXPECT_EQ(image.width(), bitmap.Width());
                    EXPECT_EQ(image.height(), std::abs(bitmap.Height()));
                }
            }
    }
}
