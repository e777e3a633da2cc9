/*
 * Turns numbers and strings into little-endian bytes in memory and back. Writers append through
 * WriteBytes; readers check through Need before they move m_pos, so a short input ends in
 * ArchiveError and not in a read past the buffer. An archive works in the one direction set by
 * Storing or Loading, and using the other throws logic_error. The fields carry no tags, so they
 * must be read in the order they were written.
 */
#include "platform/Archive.h"

#include <cstring>

#include "platform/Text.h"

Archive Archive::Storing()
{
    return Archive(true);
}

Archive Archive::Loading(std::vector<std::uint8_t> bytes)
{
    Archive ar(false);
    ar.m_bytes = std::move(bytes);
    return ar;
}

void Archive::WriteBytes(const std::uint8_t* data, std::size_t n)
{
    if (!m_storing)
        throw std::logic_error("write to a loading archive");
    m_bytes.insert(m_bytes.end(), data, data + n);
}

void Archive::WriteU8(std::uint8_t v)
{
    WriteBytes(&v, 1);
}

void Archive::WriteU16(std::uint16_t v)
{
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    WriteBytes(b, 2);
}

void Archive::WriteUInt(std::uint32_t v)
{
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    WriteBytes(b, 4);
}

void Archive::WriteInt(std::int32_t v)
{
    WriteUInt(static_cast<std::uint32_t>(v));
}

void Archive::WriteFloat(float v)
{
    std::uint32_t bits;
    // Copies the bits without converting the value, so ReadFloat gives back the same float.
    std::memcpy(&bits, &v, 4);
    WriteUInt(bits);
}

void Archive::WriteString(const std::string& s)
{
    const std::size_t n = s.size();
    // A length of 254 takes the byte FE, 255 takes FF FF 00, and 65534 already takes the four-byte
    // form, since FFFE would be read as the mark of 16-bit characters.
    if (n < 0xFF) {
        WriteU8(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteU8(0xFF);
        WriteU16(static_cast<std::uint16_t>(n));
    } else {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteUInt(static_cast<std::uint32_t>(n));
    }
    WriteBytes(reinterpret_cast<const std::uint8_t*>(s.data()), n);
}

void Archive::Need(std::size_t n, const char* what) const
{
    if (m_storing)
        throw std::logic_error("read from a storing archive");
    // Comparing n with what is left, not m_pos + n with the size, keeps a huge n from overflowing
    // the sum.
    if (Remaining() < n)
        throw ArchiveError(std::string("unexpected end of file reading ") + what);
}

void Archive::ReadBytes(std::uint8_t* out, std::size_t n)
{
    Need(n, "bytes");
    // An empty buffer may have a null data pointer, which memcpy must not get even for zero bytes.
    if (n > 0)
        std::memcpy(out, m_bytes.data() + m_pos, n);
    m_pos += n;
}

std::uint8_t Archive::ReadU8()
{
    Need(1, "a byte");
    return m_bytes[m_pos++];
}

std::uint16_t Archive::ReadU16()
{
    Need(2, "a 16-bit field");
    const std::uint16_t v = static_cast<std::uint16_t>(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

std::uint32_t Archive::ReadUInt()
{
    Need(4, "a 32-bit field");
    const std::uint8_t* p = m_bytes.data() + m_pos;
    m_pos += 4;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int32_t Archive::ReadInt()
{
    return static_cast<std::int32_t>(ReadUInt());
}

float Archive::ReadFloat()
{
    const std::uint32_t bits = ReadUInt();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

// Length forms: one byte below 0xFF; 0xFF then a u16 below 0xFFFE; 0xFF, 0xFFFF
// then a u32. 0xFF, 0xFFFE announces 16-bit characters, whose length follows in
// the same forms.
std::uint32_t Archive::ReadStringLength(bool* wide)
{
    *wide = false;
    for (;;) {
        const std::uint8_t b = ReadU8();
        if (b < 0xFF)
            return b;
        const std::uint16_t w = ReadU16();
        if (w == 0xFFFE) {
            // The mark may come once, so the loop runs at most twice.
            if (*wide)
                throw ArchiveError("malformed string length");
            *wide = true;
            continue;
        }
        if (w < 0xFFFF)
            return w;
        return ReadUInt();
    }
}

std::string Archive::ReadString()
{
    bool wide = false;
    const std::uint32_t n = ReadStringLength(&wide);
    if (!wide) {
        Need(n, "a string");
        std::string s(reinterpret_cast<const char*>(m_bytes.data() + m_pos), n);
        m_pos += n;
        return s;
    }
    // Each character takes two bytes. Halving what is left avoids an overflow of 2 * n, and the
    // check comes before wideText is allocated, so a false length claims no memory.
    if (n > Remaining() / 2)
        throw ArchiveError("unexpected end of file reading a string");
    std::u16string wideText(n, u'\0');
    for (std::uint32_t i = 0; i < n; ++i)
        wideText[i] = static_cast<char16_t>(ReadU16());
    return Cp1252FromUtf16(wideText);
}
