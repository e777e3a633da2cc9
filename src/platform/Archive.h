#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A read past the end of an archive, or a field that cannot be what it claims.
// Our own open paths catch it and report the file as damaged.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The little-endian archive every settings and test file is written in:
// 4-byte ints and floats, 1- and 2-byte fields, and strings as a length
// followed by 8-bit characters (Windows-1252) with no terminator.
//
// A storing archive collects bytes in memory; the caller writes them out
// (normally through WriteFileAtomic). A loading archive reads from a buffer.
class Archive {
public:
    static Archive Storing();
    static Archive Loading(std::vector<std::uint8_t> bytes);

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }

    void WriteInt(std::int32_t v);
    void WriteUInt(std::uint32_t v);
    void WriteFloat(float v);
    void WriteU8(std::uint8_t v);
    void WriteU16(std::uint16_t v);
    void WriteString(const std::string& s);
    void WriteBytes(const std::uint8_t* data, std::size_t n);

    std::int32_t ReadInt();
    std::uint32_t ReadUInt();
    float ReadFloat();
    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::string ReadString();
    void ReadBytes(std::uint8_t* out, std::size_t n);

    // Storing: what has been written so far. Loading: the whole input.
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(m_bytes); }

    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_bytes.size() - m_pos; }
    bool AtEnd() const { return m_pos >= m_bytes.size(); }

private:
    explicit Archive(bool storing) : m_storing(storing) {}
    void Need(std::size_t n, const char* what) const;
    std::uint32_t ReadStringLength(bool* wide);

    bool m_storing;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};
