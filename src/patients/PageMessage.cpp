/*
 * Passes a page's message to the reporter with the vertical position fixed at 0.4.
 */
#include "patients/PageMessage.h"

int ShowPageMessage(const std::string& text, const std::string& title, int iconId, int buttonSet,
                    float xFraction)
{
    return Reporter().ReportWithIcon(text, title, buttonSet, xFraction, 0.4f, iconId);
}
