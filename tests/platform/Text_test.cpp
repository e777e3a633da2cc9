/*
 * Turns Windows-1252 bytes into UTF-8 and back, asks which characters would be lost on the way,
 * and checks the message a user then reads. Number formatting and parsing are tested under a
 * decimal-comma locale when one can be set. Most cases sit in tables whose loops print the failing
 * input. The two character checks differ: one asks whether a character has a byte, the other
 * whether a text field may hold it.
 */
#include "platform/Numbers.h"
#include "platform/Text.h"

#include <clocale>

#include <gtest/gtest.h>

namespace {

TEST(Text, Cp1252RoundTripsThroughUtf8)
{
    // Holds the byte values 1 to 255, so bytes without a printable character must survive the
    // round trip too.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Cp1252FromUtf8(Utf8FromCp1252(all)), all);
    // Byte 0x80 tells Windows-1252 from Latin-1: it must become the euro sign U+20AC, not the
    // control U+0080.
    EXPECT_EQ(Utf8FromCp1252("Zo\xEB \x80"), "Zo\xC3\xAB \xE2\x82\xAC");
}

TEST(Text, UnrepresentableAndBrokenUtf8BecomeQuestionMarks)
{
    EXPECT_EQ(Cp1252FromUtf8("\xE4\xB8\xAD"), "?"); // a CJK character
    EXPECT_EQ(Cp1252FromUtf8("a\xC3"), "a?");       // cut sequence
    // The literal is split because a hex escape takes as many hex digits as follow, and 'b' is
    // one.
    EXPECT_EQ(Cp1252FromUtf8("\xFF"
                             "b"),
              "?b"); // invalid lead byte

    // What is stored as '?', each once: a control character has its byte.
    const struct {
        const char* utf8;
        std::u32string lost;
    } cases[] = {
        {"Zo\xC3\xAB \xE2\x82\xAC\x01", U""},
        {"Zo\xC5\x82 \xE4\xB8\xAD \xC5\x82", U"\u0142\u4E2D"},
        {"a\xC3", U"\uFFFD"},
    };
    // U+0142 occurs twice in the second text but is listed once, in order of first appearance; a
    // cut sequence is listed as U+FFFD.
    for (const auto& c : cases)
        EXPECT_EQ(CharactersWithoutByte(c.utf8), c.lost) << c.utf8;
    EXPECT_EQ(CharacterNames(U"\u0142\u4E2D\u0001"), "\xC5\x82 (U+0142), \xE4\xB8\xAD (U+4E2D) and U+0001");
}

TEST(Numbers, FormatAndParseIgnoreTheProcessLocale)
{
    // A locale with a decimal comma, when the machine has one.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied before the next setlocale call, which may overwrite the text the returned pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    const bool haveComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(StrFormat("%.2f|%d", 3.5, 7), "3.50|7");
    double d = 0;
    EXPECT_TRUE(ParseDouble(" 0.25 ", d));
    EXPECT_EQ(d, 0.25);
    // The locale belongs to the whole process, so later tests would otherwise inherit the comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
    (void)haveComma;

    int i = 0;
    EXPECT_TRUE(ParseInt("42", i));
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(ParseInt("+7", i));
    EXPECT_EQ(i, 7);
    // The whole text has to be a number: trailing letters and empty input are refused.
    EXPECT_FALSE(ParseInt("4x", i));
    EXPECT_FALSE(ParseInt("", i));
    EXPECT_FALSE(ParseDouble("1,5", d));
    EXPECT_EQ(StrFormat("%s", std::string(300, 'a').c_str()).size(), 300u);
}

TEST(Text, CharactersTheFilesCannotKeepAreNamedOnce)
{
    struct Case {
        const char* name;
        // UTF-16 holds U+1F600 as two units, which must come out as one refused character.
        std::u16string text;
        bool severalLines;
        std::u32string refused;
    } cases[] = {
        {"accented letters and the euro sign", u"Zoë à 5 €", false, U""},
        {"CJK, each once", u"Ville 中文 中", false, U"中文"},
        {"a control character", u"a\u0001b\tc", false, U"\u0001\t"},
        {"C1 controls, also where Windows-1252 leaves a byte undefined", u"a\u0085\u0081", false,
         U"\u0085\u0081"},
        {"a character beyond the 16-bit plane", u"x \U0001F600", false, U"\U0001F600"},
        {"a line break in a text of one line", u"a\nb", false, U"\n"},
        {"line breaks in a text of several lines", u"a\r\nb\nc", true, U""},
    };
    // U+0001 is refused here although it has a byte of its own, so having a byte is not enough.
    for (const Case& c : cases)
        EXPECT_EQ(CharactersNotKept(c.text, c.severalLines), c.refused) << c.name;
}

// The refusal names the field and the characters as the user sees them, and
// says what the program can store, in the words of a technician.
TEST(Text, TheRefusalNamesTheFieldAndTheCharacters)
{
    const struct {
        const char* field;
        std::u32string characters;
        const char* message;
    } cases[] = {
        {"name", U"张三",
         "The name contains characters the program cannot store: 张 (U+5F20), 三 (U+4E09). Please use "
         "Western European "
         "letters."},
        {"hospital address", U"中",
         "The hospital address contains a character the program cannot store: 中 (U+4E2D). Please use "
         "Western "
         "European "
         "letters."},
        {"comments", U"\t\u0001\u0085\U0001F600",
         "The comments contain characters the program cannot store: a tab, an invisible character, "
         "\U0001F600 (U+1F600). "
         "Please use Western European letters."},
        {"diagnosis", U"\r\n",
         "The diagnosis contains characters the program cannot store: a line break. Please use Western "
         "European "
         "letters."},
    };
    // Singular or plural follows the characters passed, not the names printed: "\r\n" is two
    // characters but reads "a line break". U+0001 and U+0085 share one "an invisible character".
    for (const auto& c : cases)
        EXPECT_EQ(CharactersNotKeptMessage(c.field, c.characters), c.message) << c.field;
}

} // namespace
