#pragma once

// A PrnSettings.dat image built byte by byte, for the tests that hold the
// file's layout.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace printtest {

class ByteImage {
public:
    ByteImage& Float(float v)
    {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return U32(u);
    }
    ByteImage& Int(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    ByteImage& U32(std::uint32_t u)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    // A string shorter than 255 bytes: one length byte, then the characters.
    ByteImage& Str(const std::string& s)
    {
        bytes.push_back(static_cast<std::uint8_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    std::vector<std::uint8_t> bytes;
};

// The file the settings page writes on a machine without one: version 6.5,
// titles 0..7 named and title 8 empty, Left, grid style Grid, all else 0.
inline std::vector<std::uint8_t> FirstSaveImage()
{
    ByteImage image;
    image.Float(6.5f);
    for (const char* title :
         {"Summary Report", "Arrhythmia Summary Report", "ST Analysis Report", "Template Summary Report",
          "One Minute Disclosure Report", "Full Disclosure Report", "Arrhythmia Disclosure Report",
          "Heart Rate Variability Report", ""})
        image.Str(title);
    image.Int(0); // title position Left
    for (int i = 0; i < 4 * 5; ++i)
        image.Int(0); // four font records
    image.Int(0);     // font target
    image.Int(0);     // colour printing
    image.Int(0);     // gray background
    image.Int(0);     // grid style Grid
    image.Int(0);     // arrhythmia in colour
    image.Int(0);     // bradycardia/tachycardia in colour
    return image.bytes;
}

} // namespace printtest
