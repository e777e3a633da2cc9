#pragma once

#include <string>
#include <string_view>

// Every file keeps its text as 8-bit Windows-1252; the user interface works in
// Unicode. These convert at that boundary. Characters Windows-1252 cannot hold
// become '?': text the user typed is checked with CharactersNotKept first, so
// that nothing of it is stored as a substitute.
std::string Utf8FromCp1252(std::string_view cp1252);
std::string Cp1252FromUtf8(std::string_view utf8);
std::string Cp1252FromUtf16(std::u16string_view utf16);
// UTF-16 with its surrogate pairs as UTF-8; half a pair alone becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view utf16);

// The characters of a text that the files cannot keep: those Windows-1252 has
// no byte for, and control characters (a line break passes in a text of
// several lines). Each once, in the order they first come; empty when the
// whole text can be kept.
std::u32string CharactersNotKept(std::u16string_view utf16, bool severalLines);
// The message that refuses them (UTF-8), naming the field as a sentence
// would ("name", "hospital address") and each character, and telling what
// the files can hold.
std::string CharactersNotKeptMessage(std::string_view field, std::u32string_view characters);
// The characters of a UTF-8 text that Windows-1252 has no byte for (a broken
// sequence as U+FFFD): those Cp1252FromUtf8 stores as '?'. Each once, in the
// order they first come.
std::u32string CharactersWithoutByte(std::string_view utf8);
// Characters named as the messages name them (UTF-8): "中 (U+4E2D) and U+0001".
std::string CharacterNames(std::u32string_view characters);

// Without the blanks (space, tab, line breaks) at either end.
std::string TrimBlanks(std::string_view text);
// Windows-1252 text in lower case, accented letters included: the program's
// comparisons that ignore letter case compare these.
std::string LowerCp1252(std::string_view cp1252);
