#pragma once

#include <string>
#include <string_view>

// Every file keeps its text as 8-bit Windows-1252; the user interface works in
// Unicode. These convert at that boundary. Characters Windows-1252 cannot hold
// become '?'.
std::string Utf8FromCp1252(std::string_view cp1252);
std::string Cp1252FromUtf8(std::string_view utf8);
std::string Cp1252FromUtf16(std::u16string_view utf16);

// Without the blanks (space, tab, line breaks) at either end.
std::string TrimBlanks(std::string_view text);
// Windows-1252 text in lower case, accented letters included: the program's
// comparisons that ignore letter case compare these.
std::string LowerCp1252(std::string_view cp1252);
