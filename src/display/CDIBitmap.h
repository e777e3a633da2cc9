#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QImage>

class Archive;
class Canvas;

// A Windows bitmap file (BMP) held as its header block and its pixel data as
// stored. Reads 1, 4 and 8 bits per pixel with a colour table and 16, 24 and
// 32 bits without one (uncompressed only), stored bottom-up or top-down,
// after a 40-byte info header or a 12-byte core header. Every size the file
// announces is checked against the file itself.
class CDIBitmap {
public:
    // Header block: a 40-byte info header and room for 256 colour entries.
    static constexpr std::size_t kInfoHeaderSize = 40;
    static constexpr std::size_t kHeaderBlockSize = kInfoHeaderSize + 256 * 4;

    CDIBitmap() = default;
    virtual ~CDIBitmap() = default;

    // Nothing of the picture is kept in an archive.
    void Serialize(Archive&) {}

    // Loads the bitmap that starts at `start` in `file`. A failure shows its
    // message, keeps the bitmap loaded before and returns false.
    virtual bool Read(const std::vector<std::uint8_t>& file, std::size_t start = 0);
    // The same without a message: a failure's text goes to `problem`.
    bool Decode(const std::vector<std::uint8_t>& file, std::size_t start, const char** problem);
    // Copies the whole picture onto (x, y) stretched to width x height; nothing
    // when no bitmap is loaded.
    virtual void Draw(Canvas& dc, int x, int y, int width, int height) const;

    // Colour entries of the loaded header: its colours-used count, else 2, 16
    // or 256 for 1, 4 or 8 bits per pixel, else 0.
    int GetColourCount() const;
    // Whether the loaded file had a 12-byte core header.
    bool IsCoreHeader() const { return m_bCoreHeader; }

    bool IsLoaded() const { return !m_pBitmapInfo.empty(); }
    int Width() const;
    // Negative for a picture stored top-down.
    int Height() const;
    int BitCount() const;
    const std::vector<std::uint8_t>& HeaderBlock() const { return m_pBitmapInfo; }
    const std::vector<std::uint8_t>& Bits() const { return m_pBits; }

    // The picture upright in RGB32; null when nothing is loaded.
    QImage ToImage() const;

private:
    std::vector<std::uint8_t> m_pBitmapInfo;
    std::vector<std::uint8_t> m_pBits;
    bool m_bCoreHeader = false;
};
