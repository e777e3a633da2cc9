/*
 * Sends messages to one process-wide reporter pointer, or to a built-in reporter that prints to
 * standard error and answers at once while that pointer is null.
 */
#include "platform/UserReporter.h"

#include <cstdio>

namespace {

class StderrReporter : public UserReporter {
public:
    int Report(const std::string& text, const std::string& title, int buttonSet) override
    {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        // Nobody is there to choose, so the answer follows from the button set: kButtonsOkCancel,
        // for instance, takes the default and counts as confirmed.
        switch (buttonSet) {
        case kButtonsYesNo:
        case kButtonsRetryCancel:
        case kButtonsNoYesCancel:
            return kResultCancelOrNo;
        default:
            return kResultOk;
        }
    }
};

StderrReporter g_stderrReporter;
UserReporter* g_reporter = nullptr;

} // namespace

UserReporter& Reporter()
{
    return g_reporter ? *g_reporter : g_stderrReporter;
}

int ReportNaming(const std::string& utf8Text, const std::string& title, int buttonSet, int iconId)
{
    return Reporter().ReportUtf8(utf8Text, title, buttonSet, 0.25f, 0.4f, iconId);
}

UserReporter* SetReporter(UserReporter* reporter)
{
    UserReporter* previous = g_reporter;
    g_reporter = reporter;
    return previous;
}
