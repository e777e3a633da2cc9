#include "data/TestBaseName.h"

#include <cstring>

#include "data/CDateTime.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace {

// Free text is capped so that name + sex + the fixed fields (at most about 60
// bytes) + ".hol" stay below the 255-byte limit of a file name.
constexpr std::size_t kMaxNameBytes = 150;
constexpr std::size_t kMaxSexBytes = 16;

bool IsUnsafe(unsigned char c)
{
    return c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string TrimLeft(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return s.substr(i);
}

} // namespace

std::string FileNameText(const std::string& cp1252, std::size_t maxUtf8Bytes)
{
    std::string out;
    for (const char ch : cp1252) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // NUL is in the set too (strchr would match the terminator), so test it first.
        const std::string piece =
            (c == 0 || IsUnsafe(c)) ? std::string("_") : Utf8FromCp1252(std::string(1, ch));
        if (out.size() + piece.size() > maxUtf8Bytes)
            break;
        out += piece;
    }
    return out;
}

std::string TestBaseName(const std::string& name, int age, const std::string& sex, int serialNo,
                         const CDateTime& start)
{
    const std::string text = StrFormat("%s %dY %s %d ", FileNameText(TrimLeft(name), kMaxNameBytes).c_str(),
                                       age, FileNameText(sex, kMaxSexBytes).c_str(), serialNo) +
                             start.FormatDate() + start.FormatHourMinute(false);
    return TrimLeft(text);
}

std::string TestFilePath(const std::string& folder, const std::string& baseName, const std::string& extension)
{
    const std::string file = baseName + "." + extension;
    return folder.empty() ? file : folder + "/" + file;
}
