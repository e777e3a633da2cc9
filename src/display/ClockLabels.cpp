/*
 * Builds axis labels by cutting up CDateTime's formatted text, the dated label ending in the plain
 * hour-minute one.
 */
#include "display/ClockLabels.h"

#include <algorithm>

#include "data/CDateTime.h"

std::string HourMinuteLabel(const CDateTime& clock)
{
    std::string text = clock.FormatHourMinute(false).substr(0, 5);
    std::replace(text.begin(), text.end(), '-', ':');
    return text;
}

std::string DateHourMinuteLabel(const CDateTime& clock)
{
    const std::string date = clock.FormatDate(false);
    // "05-03-2024 " gives "05-03-" and "24 ", whose trailing space parts date from time.
    const std::string shortDate = date.size() > 9 ? date.substr(0, 6) + date.substr(date.size() - 3) : date;
    return shortDate + HourMinuteLabel(clock);
}
