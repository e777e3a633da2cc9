/*
 * Searches downward through the gains, measuring the trace's reach afresh at each, and returns the
 * last gain tried.
 */
#include "display/FittingGain.h"

#include <algorithm>

FittedGain GainThatFits(const int* amplitude, const std::uint8_t* samples, int count, int room)
{
    FittedGain fitted;
    // With peaks of 100 and -50 and a room of 120, the spans are 150, 135, then 120, so 0.8 is
    // taken.
    for (int tenths = 10; tenths >= 1; --tenths) {
        fitted.gain = static_cast<float>(tenths) / 10.0f;
        fitted.up = fitted.down = 0;
        for (int k = 0; k < count; ++k) {
            const int offset = static_cast<int>(static_cast<float>(amplitude[samples[k]]) * fitted.gain);
            fitted.up = std::max(fitted.up, offset);
            fitted.down = std::max(fitted.down, -offset);
        }
        if (fitted.up + fitted.down <= room)
            break;
    }
    return fitted;
}
