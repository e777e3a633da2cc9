#include "data/RecordingUnits.h"

#include "data/CDateTime.h"

#include <algorithm>

CDateTime ClockAt(const CDateTime& recordingStart, SamplePosition position)
{
    // One offset from the start's instant: added in steps through local time,
    // an intermediate landing in the repeated autumn hour would be read as
    // summer time and every later position would come out an hour early.
    CDateTime clock = recordingStart;
    clock.AddSeconds(std::max(SecondOf(position), 0));
    return clock;
}
