#pragma once

// Where the analysis reads beat and median windows from: one channel of the
// recording, presented upright as the sample store presents it, exactly
// `count` samples from `startSample` (positions past the end read as 128).
class SampleReader {
public:
    virtual ~SampleReader() = default;
    virtual void ReadSamples(int startSample, int count, int channel, unsigned char* out) = 0;
};
