#pragma once

#include <string>

// The rules of the summary editors that need no window: the patch of one
// figure's phrase in the summary text, and the two length rules of the
// comment box. Texts are Windows-1252 with "\r\n" line breaks, so a break
// counts as two characters, as in the test document.
namespace SummaryTextRules {

constexpr int kCommentLimit = 1000;
constexpr int kMaxLineBreaks = 8;
// Typing counts each line break as this many characters against the limit.
constexpr int kTypedLineBreakWeight = 44;

// Replaces every occurrence of `oldPhrase` in `text` by `newPhrase` and
// returns how many were replaced. Where the phrase ends in a figure, an
// occurrence followed by a further digit belongs to a longer number and stays
// ("minimum of 4" is not in "minimum of 45").
int PatchPhrase(std::string& text, const std::string& oldPhrase, const std::string& newPhrase);

int CountLineBreaks(const std::string& text);

// A text typed into the comment box: its length plus 44 per line break
// within 1000, and at most 8 line breaks.
bool TypedCommentFits(const std::string& text);

// Appends a blank and `comment` to `text`. A result longer than 1000
// characters besides its line breaks, or with more than 8 of them, is cut to
// its first 1000 + 2 per line break characters; true when it was.
bool AppendStandardComment(std::string& text, const std::string& comment);

} // namespace SummaryTextRules
