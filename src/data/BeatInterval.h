#pragma once

#include <cstdint>

#include "data/CBeatList.h"

// The detector opens a beat's window this share of its block's mean interval
// before the R peak.
inline constexpr double kWindowOnsetShare = 0.35;

// The distance in samples of the R peaks of two beats that follow each other
// in time; `nextClass` is the class of the beat after `beat`. Where both
// peaks are known it is their difference. A beat list read back from its file
// has no peaks: they are placed again from the windows the detector gives.
int RPeakDistance(const BeatNode& previous, const BeatNode& beat, int nextClass);

// The R peak of a beat whose window is the detector's plain one (its known
// peak where it has one).
int PlainWindowRPeak(const BeatNode& beat);
