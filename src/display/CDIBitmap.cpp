/*
 * Turns an uncompressed Windows bitmap held in memory into a picture that can be drawn. Read
 * passes the bytes to Decode, which checks every size before it copies and replaces the members
 * only at its end, so a failed read leaves the picture loaded before. What is kept is one block, a
 * 40-byte info header followed by four-byte colour entries, and the pixel rows as stored. The
 * size, depth and colour getters read that block back at the offsets Encode wrote, so both sides
 * must agree on them. ToImage expands the rows to 32 bits, and Draw does so on each call.
 */
#include "display/CDIBitmap.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "platform/UserReporter.h"
#include "platform/qt/Canvas.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
// A picture larger than this (as stored, or decoded to 32 bits) is refused
// as if memory had run out.
constexpr std::uint64_t kMaxPixelBytes = 256u << 20;

// Assembled byte by byte, low byte first, so neither the alignment of the pointer nor the byte
// order of the machine matters.
std::uint16_t U16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void PutU16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Fields of the info header the loader reads.
struct InfoHeader {
    std::int32_t width = 0;
    // Positive when the bottom row is stored first, negative when the top row is.
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    // 0 stands for the full table of the depth; see ColourCount.
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};

// Writes the 40-byte form whichever header was read, so the getters need to know only one layout.
void Encode(const InfoHeader& h, std::uint8_t* out)
{
    PutU32(out, 40);
    PutU32(out + 4, static_cast<std::uint32_t>(h.width));
    PutU32(out + 8, static_cast<std::uint32_t>(h.height));
    PutU16(out + 12, h.planes);
    PutU16(out + 14, h.bitCount);
    PutU32(out + 16, h.compression);
    PutU32(out + 20, h.sizeImage);
    PutU32(out + 24, static_cast<std::uint32_t>(h.xPelsPerMeter));
    PutU32(out + 28, static_cast<std::uint32_t>(h.yPelsPerMeter));
    PutU32(out + 32, h.clrUsed);
    PutU32(out + 36, h.clrImportant);
}

// A count stated in the header wins over the depth: 8 bits with clrUsed 16 gives 16 entries, with
// clrUsed 0 it gives 256. Depths above 8 have no table unless the header states one.
int ColourCount(std::uint32_t clrUsed, int bitCount)
{
    if (clrUsed != 0)
        return static_cast<int>(clrUsed);
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// Keeps the pointer, not a copy, so the text must outlive the call; string literals do.
bool Fail(const char** problem, const char* text)
{
    *problem = text;
    return false;
}

// Rows are padded to whole groups of four bytes. Five pixels of 24 bits take 120 bits: (120 + 31)
// / 32 is 4 groups, so 16 bytes.
std::uint64_t RowBytes(std::int64_t width, int bitCount)
{
    return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 31) / 32 * 4;
}

// A pixel of a picture without a colour table: 16 bits hold x-5-5-5 (blue in
// the low bits), 24 and 32 bits blue, green, red (and an unused byte).
QRgb DirectColour(const std::uint8_t* row, int x, int bitCount)
{
    if (bitCount == 16) {
        const unsigned v = U16(row + 2 * static_cast<std::size_t>(x));
        // Five bits widen to eight with their top bits repeated, so 31 is 255.
        auto widen = [](unsigned five) { return static_cast<int>((five << 3) | (five >> 2)); };
        return qRgb(widen((v >> 10) & 0x1F), widen((v >> 5) & 0x1F), widen(v & 0x1F));
    }
    const std::uint8_t* p = row + static_cast<std::size_t>(bitCount / 8) * static_cast<std::size_t>(x);
    return qRgb(p[2], p[1], p[0]);
}

} // namespace

// Decode sets the problem text on each path that returns false, so there is a text to report here.
bool CDIBitmap::Read(const std::vector<std::uint8_t>& file, std::size_t start)
{
    const char* problem = nullptr;
    if (Decode(file, start, &problem))
        return true;
    Reporter().ReportPlain(problem);
    return false;
}

// `start` is where the file header lies in `file`, and the pixel offset in that header counts from
// there. On failure `problem` gets the text and the members stay as they were.
bool CDIBitmap::Decode(const std::vector<std::uint8_t>& file, std::size_t start, const char** problem)
{
    const std::size_t size = file.size();
    // Compares with what is left after the offset instead of adding the two, as a sum of large
    // values from the file could wrap round and pass.
    auto available = [&](std::size_t offset, std::uint64_t length) {
        return offset <= size && length <= size - offset;
    };
    const std::uint8_t* data = file.data();

    // 1. File header.
    if (!available(start, kFileHeaderSize))
        return Fail(problem, "Error reading file header");
    // The letters BM, read low byte first.
    if (U16(data + start) != 0x4D42)
        return Fail(problem, "Not a Bitmap File");
    const std::uint32_t fileSize = U32(data + start + 2);
    const std::uint32_t bitsOffset = U32(data + start + 10);

    // 2, 3. The header's own size first, so a small core-header file reads too.
    const std::size_t headerAt = start + kFileHeaderSize;
    if (!available(headerAt, 4))
        return Fail(problem, "Error reading header information");
    const std::uint32_t headerSize = U32(data + headerAt);
    InfoHeader h;
    bool core = false;
    if (headerSize == kInfoHeaderSize) {
        if (!available(headerAt, kInfoHeaderSize))
            return Fail(problem, "Error reading header information");
        const std::uint8_t* p = data + headerAt;
        h.width = static_cast<std::int32_t>(U32(p + 4));
        h.height = static_cast<std::int32_t>(U32(p + 8));
        h.planes = U16(p + 12);
        h.bitCount = U16(p + 14);
        h.compression = U32(p + 16);
        h.sizeImage = U32(p + 20);
        h.xPelsPerMeter = static_cast<std::int32_t>(U32(p + 24));
        h.yPelsPerMeter = static_cast<std::int32_t>(U32(p + 28));
        h.clrUsed = U32(p + 32);
        h.clrImportant = U32(p + 36);
    } else if (headerSize == kCoreHeaderSize) {
        if (!available(headerAt, kCoreHeaderSize))
            return Fail(problem, "Error Reading Error Information");
        const std::uint8_t* p = data + headerAt;
        // Unsigned 16-bit sizes here, so a core-header picture is never stored top row first. Its
        // clrUsed stays 0, which gives the full table of its depth.
        h.width = U16(p + 4);
        h.height = U16(p + 6);
        h.planes = U16(p + 8);
        h.bitCount = U16(p + 10);
        core = true;
    } else {
        return Fail(problem, "Unknown DIB format");
    }
    // Only uncompressed pictures of the depths the decoder knows (16 and 32
    // bits without a table, as the colour count gives); bit-field masks and run
    // lengths are refused, and so is a colour table larger than the block.
    const bool knownDepth = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 16 ||
                            h.bitCount == 24 || h.bitCount == 32;
    // Refusing INT32_MIN lets ToImage negate the height as an int. The limit of 256 colours also
    // bounds the table copies below.
    if (h.planes != 1 || !knownDepth || h.compression != 0 || h.width <= 0 || h.height == 0 ||
        h.height == INT32_MIN || h.clrUsed > 256)
        return Fail(problem, "Unknown DIB format");

    // 4. Sizes.
    const int colours = ColourCount(h.clrUsed, h.bitCount);
    // 64 bits are enough for the products: the largest width and height at 32 bits per pixel still
    // stay below 2^64.
    const std::uint64_t rowBytes = RowBytes(h.width, h.bitCount);
    const std::uint64_t rows =
        static_cast<std::uint64_t>(h.height < 0 ? -static_cast<std::int64_t>(h.height) : h.height);
    const std::uint64_t pixelBytes = rowBytes * rows;

    // 5. Header block.
    std::vector<std::uint8_t> info;
    try {
        // Must have room for the header and the largest table, 40 + 4 * 256 = 1064 bytes, since
        // the copies below check only the source.
        info.assign(kHeaderBlockSize, 0);
    } catch (const std::bad_alloc&) {
        return Fail(problem, "Insufficient memory for DIB Header");
    }
    Encode(h, info.data());

    // 6. Colour table.
    std::uint8_t* table = info.data() + kInfoHeaderSize;
    if (!core) {
        const std::size_t tableAt = headerAt + kInfoHeaderSize;
        if (!available(tableAt, 4u * static_cast<std::uint64_t>(colours)))
            return Fail(problem, "Error Reading Color Table");
        std::memcpy(table, data + tableAt, 4u * static_cast<std::size_t>(colours));
    } else {
        const std::size_t tableAt = headerAt + kCoreHeaderSize;
        if (!available(tableAt, 3u * static_cast<std::uint64_t>(colours)))
            return Fail(problem, "Error reading color table data");
        // Core tables have three bytes an entry; they are widened to four so that ToImage indexes
        // both kinds alike.
        for (int i = 0; i < colours; ++i) {
            const std::uint8_t* e = data + tableAt + 3u * static_cast<std::size_t>(i);
            table[4 * i] = e[0];
            table[4 * i + 1] = e[1];
            table[4 * i + 2] = e[2];
            table[4 * i + 3] = 0;
        }
    }

    // 7. Pixel data: the whole picture must lie in the file, and a file size
    // in the header (0 is allowed) must cover it.
    const std::uint64_t pixelCount = static_cast<std::uint64_t>(h.width) * rows;
    // Both sizes are tested because shallow pictures grow when decoded: 10000 by 10000 at 1 bit is
    // stored in about 12.5 million bytes but needs 400 million at 32 bits.
    if (pixelBytes > kMaxPixelBytes || pixelCount > kMaxPixelBytes / 4)
        return Fail(problem, "Insufficient Memory to read DIB bits");
    const std::size_t bitsAt = start + bitsOffset;
    // For 2 by 2 pixels of 24 bits at offset 54, the rows take 2 * 8 bytes, so a stated size must
    // be at least 70. Testing fileSize < bitsOffset first keeps the subtraction from wrapping.
    const bool headerSizeShort =
        fileSize != 0 &&
        (fileSize < bitsOffset || fileSize - bitsOffset < pixelBytes || fileSize > size - start);
    if (bitsOffset > size - start || headerSizeShort || !available(bitsAt, pixelBytes))
        return Fail(problem, "Error Reading bitmap data");
    std::vector<std::uint8_t> bits;
    try {
        bits.assign(data + bitsAt, data + bitsAt + pixelBytes);
    } catch (const std::bad_alloc&) {
        return Fail(problem, "Insufficient Memory to read DIB bits");
    }

    // 8. Keep the new picture.
    m_pBitmapInfo = std::move(info);
    m_pBits = std::move(bits);
    m_bCoreHeader = core;
    return true;
}

int CDIBitmap::Width() const
{
    return IsLoaded() ? static_cast<std::int32_t>(U32(m_pBitmapInfo.data() + 4)) : 0;
}
// Keeps the sign of the stored height, so callers that need a row count must take the absolute
// value.
int CDIBitmap::Height() const
{
    return IsLoaded() ? static_cast<std::int32_t>(U32(m_pBitmapInfo.data() + 8)) : 0;
}
int CDIBitmap::BitCount() const
{
    return IsLoaded() ? U16(m_pBitmapInfo.data() + 14) : 0;
}

int CDIBitmap::GetColourCount() const
{
    if (!IsLoaded())
        return 0;
    return ColourCount(U32(m_pBitmapInfo.data() + 32), BitCount());
}

QImage CDIBitmap::ToImage() const
{
    if (!IsLoaded())
        return {};
    const int width = Width();
    const int height = Height() < 0 ? -Height() : Height();
    const int bitCount = BitCount();
    const int colours = GetColourCount();
    const std::uint8_t* table = m_pBitmapInfo.data() + kInfoHeaderSize;
    const std::size_t rowBytes = static_cast<std::size_t>(RowBytes(width, bitCount));
    QImage image(width, height, QImage::Format_RGB32);
    // QImage is null when its memory could not be had; writing to its rows would then be invalid.
    if (image.isNull())
        return {};
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* src = m_pBits.data() + static_cast<std::size_t>(r) * rowBytes;
        // With a positive height the first stored row is the bottom one: of 10 rows, row 0 goes to
        // y 9.
        const int y = Height() < 0 ? r : height - 1 - r;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (bitCount >= 16) {
                out[x] = DirectColour(src, x, bitCount);
                continue;
            }
            const int perByte = 8 / bitCount;
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 is the second pixel of
            // byte 1: shift 8 - 4 * 2 = 0, the low half.
            const int shift = 8 - bitCount * (x % perByte + 1);
            const int index = (src[x / perByte] >> shift) & ((1 << bitCount) - 1);
            // An index past the table shows black.
            out[x] = index < colours ? qRgb(table[4 * index + 2], table[4 * index + 1], table[4 * index])
                                     : qRgb(0, 0, 0);
        }
    }
    return image;
}

void CDIBitmap::Draw(Canvas& dc, int x, int y, int width, int height) const
{
    if (!IsLoaded())
        return;
    dc.StretchImage(ToImage(), x, y, width, height);
}
