/*
 * Converts text between Windows-1252, UTF-8 and UTF-16, and finds and names the characters that
 * the 8-bit form cannot hold. Each conversion goes through single code points: a decoder walks the
 * input and hands each one to a visitor, which appends it in the target encoding. The same table
 * and the same ByteOrNone serve both the conversions and the checks, so what a check accepts is
 * what a conversion keeps. The functions share no state that changes.
 */
#include "platform/Text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes Windows-1252 leaves undefined.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80..0x9F a byte equals its code point. Inside, 0x80 gives U+20AC and the undefined
// 0x81 gives U+0081. ByteOrNone reverses both cases, so every byte survives the way to Unicode and
// back.
char32_t CodePointOf(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F)
        return kHigh[b - 0x80] ? kHigh[b - 0x80] : b; // undefined bytes map to C1 controls
    return b;
}

// The byte of a code point, or -1 when Windows-1252 has none.
int ByteOrNone(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    // U+20AC finds entry 0 and gives 0x80. U+0081 matches through the empty entry 1, but U+0080
    // has no byte, as 0x80 is taken by the euro sign. The marker 0 cannot match by accident, since
    // code point 0 has returned above.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp || (kHigh[i] == 0 && cp == static_cast<char32_t>(0x80 + i)))
            return 0x80 + i;
    return -1;
}

char ByteOf(char32_t cp)
{
    const int b = ByteOrNone(cp);
    return b < 0 ? '?' : static_cast<char>(b);
}

bool IsControl(char32_t cp)
{
    // The control codes below the blank, DEL, and the C1 range, which includes the code points of
    // the undefined bytes.
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

// Code points of UTF-16 text; a lone surrogate stands for itself.
template <class Visit> void ForEachCodePoint(std::u16string_view utf16, Visit visit)
{
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // U+1F600. The extra step of i passes over the second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        visit(cp);
    }
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // The size of the code point decides the length, one to four bytes with six bits in each byte
    // after the first: U+20AC becomes E2 82 AC.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string Utf8FromCp1252(std::string_view cp1252)
{
    std::string out;
    // Only a lower bound, since characters above 0x7F take two or three bytes.
    out.reserve(cp1252.size());
    for (char c : cp1252)
        AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
    return out;
}

namespace {

// Code points of UTF-8 text; a broken sequence stands as U+FFFD, one byte at a time.
template <class Visit> void ForEachUtf8CodePoint(std::string_view utf8, Visit visit)
{
    std::size_t i = 0;
    while (i < utf8.size()) {
        // The top bits of the first byte tell how many bytes follow, and its remaining bits begin
        // the code point.
        const auto b = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            extra = 3;
        } else {
            // A continuation byte without a start, or a byte that cannot start a sequence.
            visit(U'\uFFFD');
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // Testing the length first keeps a sequence cut off at the end of the text from being
            // read past it.
            if (i + k >= utf8.size() || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        if (!ok) {
            visit(U'\uFFFD');
            // Steps over the first byte alone, so a good character behind a broken one is not
            // lost: E2 82 41 gives U+FFFD twice and then "A".
            ++i;
            continue;
        }
        visit(cp);
        i += extra + 1;
    }
}

} // namespace

std::string Cp1252FromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    ForEachUtf8CodePoint(utf8, [&out](char32_t cp) { out += ByteOf(cp); });
    return out;
}

std::u32string CharactersWithoutByte(std::string_view utf8)
{
    std::u32string lost;
    ForEachUtf8CodePoint(utf8, [&lost](char32_t cp) {
        // The search through what was already found keeps each character once and in order of
        // first appearance.
        if (ByteOrNone(cp) < 0 && lost.find(cp) == std::u32string::npos)
            lost += cp;
    });
    return lost;
}

std::string Cp1252FromUtf16(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    // A surrogate pair without a Windows-1252 byte becomes one '?', not two, because it arrives as
    // one code point.
    ForEachCodePoint(utf16, [&out](char32_t cp) { out += ByteOf(cp); });
    return out;
}

std::string Utf8FromUtf16(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    // UTF-8 has no form for half a surrogate pair, so the replacement character takes its place.
    ForEachCodePoint(utf16,
                     [&out](char32_t cp) { AppendUtf8(out, cp >= 0xD800 && cp <= 0xDFFF ? 0xFFFD : cp); });
    return out;
}

std::u32string CharactersNotKept(std::u16string_view utf16, bool severalLines)
{
    std::u32string refused;
    ForEachCodePoint(utf16, [&](char32_t cp) {
        const bool lineBreak = cp == U'\n' || cp == U'\r';
        // Having a byte is not enough: U+0081 has one but is refused as a control character. A tab
        // is refused even in a text of several lines.
        const bool kept = ByteOrNone(cp) >= 0 && (!IsControl(cp) || (severalLines && lineBreak));
        if (!kept && refused.find(cp) == std::u32string::npos)
            refused += cp;
    });
    return refused;
}

std::string CharacterNames(std::u32string_view characters)
{
    std::string names;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t cp = characters[i];
        // The last of several is joined by "and", the others by commas: "A, B and C".
        if (i > 0)
            names += i + 1 == characters.size() ? " and " : ", ";
        // A control character (or half a surrogate pair) has no face to show; its number names it.
        const bool face = !IsControl(cp) && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (face) {
            AppendUtf8(names, cp);
            names += ' ';
        }
        // The number has at least four digits and at most eight, so the longest form fits with
        // room to spare.
        char number[24];
        std::snprintf(number, sizeof number, face ? "(U+%04X)" : "U+%04X", static_cast<unsigned>(cp));
        names += number;
    }
    return names;
}

std::string CharactersNotKeptMessage(std::string_view field, std::u32string_view characters)
{
    // Each character as the user sees it with its code point beside it, which
    // reads where the screen's fonts lack its face; those without a face by what they are.
    std::vector<std::string> names;
    for (const char32_t cp : characters) {
        std::string name;
        if (cp == U'\t')
            name = "a tab";
        else if (cp == U'\n' || cp == U'\r')
            name = "a line break";
        else if (IsControl(cp) || (cp >= 0xD800 && cp <= 0xDFFF))
            name = "an invisible character";
        else
            name = CharacterNames(std::u32string_view(&cp, 1));
        // Compares the wording, not the character: a carriage return and a line feed both read "a
        // line break" and are listed once.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    // "The comments contain", "The address contains".
    const std::string_view noun = field.substr(field.find_last_of(' ') + 1);
    // Guesses the number of the last word from its ending: an "s" means plural unless "s", "u" or
    // "i" stands before it, so "address", "status" and "diagnosis" stay singular.
    const bool plural = noun.size() > 2 && noun.back() == 's' &&
                        std::string_view("sui").find(noun[noun.size() - 2]) == std::string_view::npos;
    return "The " + std::string(field) + (plural ? " contain " : " contains ") +
           (characters.size() == 1 ? "a character" : "characters") + " the program cannot store: " + list +
           ". Please use Western European letters.";
}

std::string TrimBlanks(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    // When this finds a character, the search from the end finds one too, so the length is at
    // least 1.
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

std::string LowerCp1252(std::string_view cp1252)
{
    std::string out(cp1252);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        // These capitals lie 0x20 below their small letters. 0xD7 is the multiplication sign and
        // stays, as does 0xDF, the sharp s, which is already small.
        if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
            c = static_cast<char>(b + 0x20);
        else if (b == 0x8A || b == 0x8C || b == 0x8E) // S, OE and Z with their marks
            c = static_cast<char>(b + 0x10);
        else if (b == 0x9F) // Y with diaeresis
            c = static_cast<char>(0xFF);
    }
    return out;
}
