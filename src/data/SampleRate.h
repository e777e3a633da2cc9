#pragma once

// The recorder's sampling, and the units a recording is counted in: 100
// samples a second on each channel, a trend record every six seconds.
inline constexpr int kSamplesPerSecond = 100;
inline constexpr int kSamplesPerRecord = 6 * kSamplesPerSecond;
inline constexpr int kSamplesPerMinute = 60 * kSamplesPerSecond;
inline constexpr int kSamplesPerHour = 60 * kSamplesPerMinute;
