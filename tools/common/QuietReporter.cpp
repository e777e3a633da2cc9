/*
 * Each message overwrites the one kept before it, and the button set alone decides the answer.
 */
#include "common/QuietReporter.h"

std::string QuietReporter::OneLine(const std::string& text)
{
    std::string line;
    // A break at the start or after a space adds nothing, so "\na\n\nb" becomes "a b".
    for (const char c : text)
        if (c != '\n')
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

int QuietReporter::Report(const std::string& text, const std::string&, int buttonSet)
{
    m_last = OneLine(text);
    const bool question =
        buttonSet == kButtonsYesNo || buttonSet == kButtonsRetryCancel || buttonSet == kButtonsNoYesCancel;
    return question ? kResultCancelOrNo : kResultOk;
}
