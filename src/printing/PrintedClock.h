#pragma once

#include <algorithm>
#include <string>

#include "data/CDateTime.h"

// A clock time as the printed pages show it: the 24-hour "%02d-%02d hrs" with
// every dash a colon (07:05 hrs).
inline std::string PrintedClock(const CDateTime& time)
{
    std::string text = time.FormatHourMinute(false);
    std::replace(text.begin(), text.end(), '-', ':');
    return text;
}
