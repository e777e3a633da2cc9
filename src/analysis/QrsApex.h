#pragma once

#include <cstdint>

// The detector places R where its slope feature peaks, a sample or two either
// side of the QRS's apex depending on its shape. The apex is the sample within
// kApexReach of the detector's R, at index `at` of `x` (`length` samples),
// furthest from the level kApexLevelLead samples before it; `at` itself where
// the samples do not reach that far.
constexpr int kApexReach = 3;
constexpr int kApexLevelLead = 10;
int QrsApex(const std::uint8_t* x, int length, int at);
