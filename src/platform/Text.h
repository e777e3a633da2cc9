#pragma once

#include <string>
#include <string_view>

// Every file keeps its text as 8-bit Windows-1252; the user interface works in
// Unicode. These convert at that boundary. Characters Windows-1252 cannot hold
// become '?'.
std::string Utf8FromCp1252(std::string_view cp1252);
std::string Cp1252FromUtf8(std::string_view utf8);
std::string Cp1252FromUtf16(std::u16string_view utf16);
