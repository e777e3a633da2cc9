/*
 * Passes the message to the installed reporter and returns its answer.
 */
#include "panels/PanelMessage.h"

#include "platform/UserReporter.h"

int ShowPanelMessage(const char* text, const char* title, int buttonSet, int iconId)
{
    return Reporter().ReportWithIcon(text, title, buttonSet, 0.25f, 0.4f, iconId);
}
