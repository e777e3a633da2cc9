#pragma once

#include <span>

// Where the analysis reads beat and median windows from: one channel of the
// recording, presented upright as the sample store presents it, samples
// [first, first + out.size()) into `out` (positions past the end read as the
// baseline 128).
class SampleReader {
public:
    virtual ~SampleReader() = default;
    virtual void ReadSamples(int first, int channel, std::span<unsigned char> out) = 0;
};
