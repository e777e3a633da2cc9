#pragma once

#include <cstdint>

// How a trace is scaled down to fit a box: the first tenth of its gain, from
// 1.0 down to 0.1, at which its samples (each reaching amplitude[v] above its
// baseline, truncated after the scaling) span no more than `room` pixels, and
// how far it then reaches above and below its baseline (both 0 or more). At
// 0.1 it is taken whether it fits or not.
struct FittedGain {
    float gain = 1.0f;
    int up = 0;
    int down = 0;
};
FittedGain GainThatFits(const int* amplitude, const std::uint8_t* samples, int count, int room);
