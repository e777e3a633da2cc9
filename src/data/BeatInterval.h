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

// The detector places R where its slope feature peaks, a sample or two either
// side of the QRS's apex depending on its shape. The apex is the sample within
// kApexReach of the detector's R, at index `at` of `x` (`length` samples),
// furthest from the level kApexLevelLead samples before it; `at` itself where
// the samples do not reach that far.
constexpr int kApexReach = 3;
constexpr int kApexLevelLead = 10;
int QrsApex(const std::uint8_t* x, int length, int at);
