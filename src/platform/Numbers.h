#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

// Number text in the C locale, whatever locale the process runs in: layout
// files, captions and reports never follow the user's decimal separator.

// printf-style formatting in the C locale.
std::string StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string StrFormatV(const char* format, va_list args);

// The figures in the form the printed pages give them, for the dialogs'
// fields: a clock's hour or minute, a day or a month in two digits ("09",
// "05"), and a measured value (mm, seconds, kg, a percentage) with two
// decimals.
std::string TwoDigits(int value);
std::string TwoDecimals(double value);

// Whole-text parses: leading and trailing blanks allowed, nothing else.
bool ParseInt(std::string_view text, int& value);
bool ParseDouble(std::string_view text, double& value);
bool ParseFloat(std::string_view text, float& value);
