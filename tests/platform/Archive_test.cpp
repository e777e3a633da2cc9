/*
 * Checks the byte format of the archive from both sides: values are stored and compared with
 * literal bytes, then loaded back until the archive is at its end. Strings carry a length prefix
 * that grows with the text, and 16-bit text is converted while reading. Input that ends too early
 * must raise ArchiveError.
 */
#include "platform/Archive.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Stored(const std::string& s)
{
    Archive ar = Archive::Storing();
    ar.WriteString(s);
    return ar.TakeBytes();
}

TEST(Archive, NumbersAreLittleEndian)
{
    Archive ar = Archive::Storing();
    ar.WriteFloat(6.5f);
    ar.WriteInt(-2);
    ar.WriteU16(0x1234);
    ar.WriteU8(0xAB);
    // 6.5f is 0x40D00000 and -2 is 0xFFFFFFFE, each lowest byte first.
    const Bytes expected = {0x00, 0x00, 0xD0, 0x40, 0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0xAB};
    EXPECT_EQ(ar.Bytes(), expected);

    Archive in = Archive::Loading(ar.TakeBytes());
    EXPECT_EQ(in.ReadFloat(), 6.5f);
    EXPECT_EQ(in.ReadInt(), -2);
    EXPECT_EQ(in.ReadU16(), 0x1234);
    EXPECT_EQ(in.ReadU8(), 0xAB);
    EXPECT_TRUE(in.AtEnd());
}

// Each length form, at both sides of its boundary: prefix bytes and a round trip.
TEST(Archive, StringLengthForms)
{
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    // One byte holds lengths up to 254, and 0xFF leads on to a 16-bit length. 65534 would be
    // 0xFFFE there, the mark of wide text, so it already takes the 32-bit form; 70000 is
    // 0x00011170.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        std::string s(c.length, 'x');
        // A different last character exposes a read that loses or shifts the end.
        if (!s.empty())
            s.back() = 'z';
        const Bytes bytes = Stored(s);
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
        Archive in = Archive::Loading(bytes);
        EXPECT_EQ(in.ReadString(), s) << c.length;
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(Archive, SixteenBitStringsAreReadAsEightBitText)
{
    // 0xFF 0xFFFE announces UTF-16 characters; "A", e-acute, euro sign.
    const Bytes bytes = {0xFF, 0xFE, 0xFF, 0x03, 'A', 0x00, 0xE9, 0x00, 0xAC, 0x20};
    // The length 3 counts characters, not their six bytes; the euro sign 0x20AC becomes 0x80 as in
    // Windows-1252.
    Archive in = Archive::Loading(bytes);
    EXPECT_EQ(in.ReadString(), std::string("A\xE9\x80"));
    EXPECT_TRUE(in.AtEnd());
}

TEST(Archive, ShortInputRaisesArchiveError)
{
    const Bytes cases[] = {
        {},                                  // nothing at all
        {0x05, 'a', 'b'},                    // string shorter than its length
        {0xFF, 0x10},                        // 16-bit length cut
        {0xFF, 0xFF, 0xFF},                  // 32-bit length missing
        {0xFF, 0xFE, 0xFF, 0x02, 'A', 0x00}, // wide string cut
    };
    for (const Bytes& b : cases) {
        Archive in = Archive::Loading(b);
        EXPECT_THROW(in.ReadString(), ArchiveError);
    }
    Archive in = Archive::Loading({0x01, 0x02, 0x03});
    EXPECT_THROW(in.ReadInt(), ArchiveError);
    // The prefix announces 0x7FFFFFFF characters and none follow.
    Archive huge = Archive::Loading({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    EXPECT_THROW(huge.ReadString(), ArchiveError);
}

} // namespace
