#pragma once

#include <cstdint>

class BlockFeed;
class PerSampleDetector;

// The heart rate the trend record takes: from the mean interval of the block
// detector's beats where there is a block stage and it has found beats, else
// from the per-sample detector's mean interval.
class HeartRate {
public:
    void Reset(int fs);
    // The R peaks of the block just run move the mean interval.
    void FollowBlockBeats(const BlockFeed& feed);
    // The per-sample detector fell silent.
    void Forget() { m_lastHeartRate = 0; }
    // The mean interval of the block detector's beats (feed positions), 0
    // while none is known.
    float BeatMean() const { return m_beatMean; }
    bool Get(std::uint8_t& hr, int channel, bool blocks, const PerSampleDetector& detector);

private:
    bool GetDetectorHeartRate(std::uint8_t& hr, int channel, const PerSampleDetector& detector);

    int m_fs = 0;
    float m_beatMean = 0.0f;
    int m_beatStartCount = 0, m_beatStartSum = 0;
    int m_lastBeatPeak = -1;
    std::uint8_t m_lastHeartRate = 0;
};
