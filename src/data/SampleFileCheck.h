#pragma once

#include <cstdint>
#include <string>

#include "data/RecordingUnits.h"

// The frames of one six-second trend record: the least a recording must
// hold to be analysed.
constexpr std::int64_t kFramesPerTrendRecord = kSamplesPerRecord;

// Why the sample file at `path` cannot be analysed, or "" when it can: a
// regular file of at least one trend record, and, with `refuseLonger`, of
// no more than the 24 hours a test keeps. `frames` receives its length.
std::string SampleFileUnusable(const std::string& path, bool refuseLonger, std::int64_t* frames = nullptr);

// The same for a raw recording (.evg) before it is converted.
std::string RawRecordingUnusable(const std::string& path);
