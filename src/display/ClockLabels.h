#pragma once

#include <string>

class CDateTime;

// Labels of the trend and timeline hour axes.

// "HH:MM": the 24-hour clock form "%02d-%02d hrs" cut to five characters with
// the dash turned into a colon.
std::string HourMinuteLabel(const CDateTime& clock);

// "dd-mm-yy HH:MM": the date form "%02d-%02d-%d " shortened to its first six
// and last three characters, then the hour and minute as above.
std::string DateHourMinuteLabel(const CDateTime& clock);
