/*
 * Replaces a phrase throughout a text, and measures comments against the length and line-break
 * limits, cutting an appended one that goes over.
 */
#include "patients/SummaryTextRules.h"

#include <algorithm>

namespace SummaryTextRules {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

int PatchPhrase(std::string& text, const std::string& oldPhrase, const std::string& newPhrase)
{
    if (oldPhrase.empty() || oldPhrase == newPhrase)
        return 0;
    const bool endsInFigure = IsDigit(oldPhrase.back());
    int replaced = 0;
    std::size_t at = text.find(oldPhrase);
    while (at != std::string::npos) {
        const std::size_t end = at + oldPhrase.size();
        if (endsInFigure && end < text.size() && IsDigit(text[end])) {
            at = text.find(oldPhrase, at + 1);
            continue;
        }
        text.replace(at, oldPhrase.size(), newPhrase);
        ++replaced;
        // Going on behind the new text keeps a newPhrase that contains oldPhrase from being
        // replaced again without end.
        at = text.find(oldPhrase, at + newPhrase.size());
    }
    return replaced;
}

int CountLineBreaks(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

bool TypedCommentFits(const std::string& text)
{
    const int breaks = CountLineBreaks(text);
    // Three breaks weigh 132, which leaves 868 characters, the two of each break included.
    return static_cast<int>(text.size()) + kTypedLineBreakWeight * breaks <= kCommentLimit &&
           breaks <= kMaxLineBreaks;
}

bool AppendStandardComment(std::string& text, const std::string& comment)
{
    text += " " + comment;
    const int breaks = CountLineBreaks(text);
    if (static_cast<int>(text.size()) - 2 * breaks <= kCommentLimit && breaks <= kMaxLineBreaks)
        return false;
    // With three breaks the first 1006 characters stay; the breaks are those counted before the
    // cut.
    const std::size_t keep = static_cast<std::size_t>(kCommentLimit + 2 * breaks);
    if (text.size() > keep)
        text.resize(keep);
    return true;
}

} // namespace SummaryTextRules
