/*
 * Formats and parses numbers independently of the process locale. Formatting ends in StrFormatV,
 * which switches the calling thread to the C locale around vsnprintf and then restores it; parsing
 * ends in ParseWhole, whose std::from_chars consults no locale.
 */
#include "platform/Numbers.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <system_error>
#include <vector>

namespace {

// Created on the first call and kept for the life of the process.
locale_t CLocale()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// `value` is written only on success. std::from_chars takes a minus but no plus, so a leading plus
// is removed first: " +12 " gives 12, while "12a" stops at the a and fails, as does a number out
// of range for T.
template <typename T> bool ParseWhole(std::string_view text, T& value)
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    value = v;
    return true;
}

} // namespace

std::string StrFormatV(const char* format, va_list args)
{
    const locale_t previous = uselocale(CLocale());
    va_list copy;
    // Each vsnprintf call uses up its argument list, so the first works on a copy and `args`
    // remains for the second.
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string out;
    if (n < 0) {
        // `n` leaves out the terminating zero: 255 characters still fit in `small`, 256 need the
        // larger buffer.
        out.clear();
    } else if (static_cast<std::size_t>(n) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(n));
    } else {
        std::vector<char> big(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, args);
        out.assign(big.data(), static_cast<std::size_t>(n));
    }
    uselocale(previous);
    return out;
}

std::string StrFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = StrFormatV(format, args);
    va_end(args);
    return s;
}

std::string TwoDigits(int value)
{
    return StrFormat("%02d", value);
}

std::string TwoDecimals(double value)
{
    return StrFormat("%2.2f", value);
}

bool ParseInt(std::string_view text, int& value)
{
    return ParseWhole(text, value);
}

bool ParseDouble(std::string_view text, double& value)
{
    return ParseWhole(text, value);
}

bool ParseFloat(std::string_view text, float& value)
{
    return ParseWhole(text, value);
}
