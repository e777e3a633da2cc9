#pragma once

#include "data/RecordingUnits.h"

#include <array>
#include <span>
#include <vector>

// What the interval statistics need of one beat of the beat list.
struct HrvBeat {
    int beatClass = 0; // BeatClass: 0 Noise, 3 PVC, 10 Normal
    int position = 0;  // sample position
    // Samples from the beat before it to this one; 0 when there is no such
    // interval (the first beat, a Noise beat on either side, missing data
    // between them).
    int rr = 0;
    int previousClass = 10; // class of the beat the interval starts from
};

// The NN-interval arrays of the beat list: per hour, per five-minute segment,
// and the successive pairs of each hour. An NN interval is a Normal beat whose
// interval from a Normal beat before it is 61..100 samples (more than 0.6 s,
// at most 1.0 s); its value is RR x 10 ms.
class CHrvArrays {
public:
    static constexpr int kHours = 24;
    static constexpr int kSegments = 288;
    static constexpr int kSamplesPerSegment = 5 * kSamplesPerMinute;
    static constexpr int kHistogramBins = 200;

    static bool IsNNInterval(const HrvBeat& beat);

    // Each build replaces what an earlier one gathered, so a missed reset
    // cannot double the sums. A beat goes to the hour (segment) that holds its
    // position; a pair needs the beat before it in the list to be an NN
    // interval of the same hour.
    void BuildHourlyNN(std::span<const HrvBeat> beats);
    void Build5MinNN(std::span<const HrvBeat> beats);
    void ResetHRV();
    bool AreBuilt() const { return m_notBuilt == 0; }

    // Copy into out (room for as many values as the list has beats) and return
    // the count; 0 for an index out of range.
    int GetNNArray(bool hourly, int* out, int index) const;
    int GetNNPairs(int* out, int hour) const;
    int GetNNSum(bool hourly, int index) const;
    void GetHourlyCounts(int out[kHours]) const;

    // Empty for an index out of range.
    const std::vector<int>& HourlyNN(int hour) const;
    const std::vector<int>& HourlyPairs(int hour) const;
    const std::vector<int>& FiveMinuteNN(int segment) const;

    // Successive NN pairs of the whole list (earlier to first, later to
    // second); room for count - 1 pairs is enough.
    static int GetAllNNPairs(std::span<const HrvBeat> beats, int* first, int* second);
    // Add one to bin RR x 10 / 20 (20 ms bins) of the 200 the caller zeroed, for
    // every Normal beat or every beat that has an interval; bins outside
    // 0..199 are not counted.
    static void GetNormalRRHistogram(std::span<const HrvBeat> beats, int* bins);
    static void GetRRHistogram(std::span<const HrvBeat> beats, int* bins);

private:
    int m_notBuilt = 1;
    std::array<std::vector<int>, kSegments> m_fiveMinNN;
    std::array<std::vector<int>, kHours> m_hourlyNN;
    std::array<std::vector<int>, kHours> m_hourlyPairs;
    std::array<int, kHours> m_hourlySum{};
    std::array<int, kSegments> m_fiveMinSum{};
};
