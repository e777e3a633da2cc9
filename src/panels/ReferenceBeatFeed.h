#pragma once

#include <array>
#include <cstdint>
#include <span>

// What the search for the first reference beat reads and feeds: the test's
// recording and the analysis pipeline of the beat selection screen, which
// hands its beats to the beat list. Tests put a fake in its place.
class ReferenceBeatFeed {
public:
    virtual ~ReferenceBeatFeed() = default;

    virtual int SampleCount() const = 0;
    // Samples [startSample, startSample + n) of each of the three channels,
    // n the length of the spans.
    virtual void ReadBlock(int startSample, const std::array<std::span<std::uint8_t>, 3>& channels) = 0;
    // One frame of the three channels at recording position `position`.
    virtual void ProcessSample(int channel, int position, std::uint8_t frame[3]) = 0;
    // The pipeline has handed over its first Normal beat: its window (first
    // sample and length) when the beat list has it.
    virtual bool HasFirstNormalBeat() const = 0;
    virtual bool FirstNormalBeat(int& position, int& length) const = 0;
    virtual void SetDetectorGain(float gainCode, int channel) = 0;
};
