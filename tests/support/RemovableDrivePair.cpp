/*
 * Makes the bytes of a short recording and of a patient transfer file in memory, the same for the
 * same arguments. In the transfer file the order of the appends is the layout, so moving one
 * shifts all fields after it.
 */
#include "support/RemovableDrivePair.h"

#include <cmath>

#include "support/ArchiveImage.h"

namespace testsupport {

std::vector<std::uint8_t> ShortRecording()
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kShortRecordingBlocks * 25);
    for (int block = 0; block < kShortRecordingBlocks; ++block) {
        for (int f = 0; f < 8; ++f) {
            const int frame = block * 8 + f;
            const int phase = frame % 100;
            // One beat is 100 frames: three at 210, three at 70, then a slow wave within 8 of 128.
            // The third channel is mirrored, 210 becoming 46, and every value stays within a byte.
            const int v = phase < 3   ? 210
                          : phase < 6 ? 70
                                      : 128 + static_cast<int>(8 * std::sin(frame * 0.05));
            for (int c = 0; c < 3; ++c)
                bytes.push_back(static_cast<std::uint8_t>(c == 2 ? 256 - v : v));
        }
        // The single event press lies in block 100, at byte 100 * 25 + 24 = 2524.
        bytes.push_back(block == 100 ? 1 : 0);
    }
    return bytes;
}

std::vector<std::uint8_t> PatientTransferFile(const std::string& name, int age, const std::string& sex)
{
    ArchiveImage a;
    a.F(6.5f).S("Ondrima").I(4).I(0);
    a.S("ID-77").I(0).S(name).S(sex).S("2 Hill Street").I(age).S("555 0101").S("Dr. Far").S("MD");
    a.S("Not Applicable").S("Tech").S("None").S("").S("Palpitations").F(61.5f).I(165).S("").I(0).I(0);
    for (std::uint8_t b : {10, 30, 0})
        a.b.push_back(b);
    a.b.push_back(0); // milliseconds, 16 bits
    a.b.push_back(0);
    a.b.push_back(2); // day, month
    a.b.push_back(6);
    a.I(2024);
    a.S("").F(6.05f).F(1.0f);
    return a.b;
}

} // namespace testsupport
