#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

// An archive file's bytes written by hand, so that a test compares a layout
// against what the code stores: little-endian ints and floats, strings with
// their one-byte length or 0xFF and a 16-bit length.
struct ArchiveImage {
    std::vector<std::uint8_t> b;

    ArchiveImage& I(std::int32_t v)
    {
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
        return *this;
    }
    ArchiveImage& F(float v)
    {
        std::int32_t bits;
        std::memcpy(&bits, &v, 4);
        return I(bits);
    }
    ArchiveImage& S(const std::string& s)
    {
        if (s.size() < 255) {
            b.push_back(static_cast<std::uint8_t>(s.size()));
        } else {
            b.push_back(0xFF);
            b.push_back(static_cast<std::uint8_t>(s.size()));
            b.push_back(static_cast<std::uint8_t>(s.size() >> 8));
        }
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Without its last n bytes.
    ArchiveImage& Cut(std::size_t n)
    {
        b.resize(b.size() - n);
        return *this;
    }
};

} // namespace testsupport
