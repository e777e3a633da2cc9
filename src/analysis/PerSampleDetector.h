#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>

// The per-sample QRS detector: a slope and curvature feature of each sample,
// thresholds with a refractory period, and the running mean interval of its
// detections. Each step tells the stages after it what happened at the
// sample through the handlers it is given, which run inline.
class PerSampleDetector {
public:
    static constexpr int kMaxChannels = 3;

    // Per-channel filter state: the last sample, and one and two samples
    // before now the first difference, the magnitude of the second difference
    // and the feature sum.
    struct FilterState {
        int previousSample = 0;
        int d1p = 0, d1pp = 0;
        int a2p = 0, a2pp = 0;
        int gp = 0, gpp = 0;
    };

    void Reset(int fs, int levels);

    // The detection feature of the sample x, the filter moved on by it.
    int Filter(FilterState& f, int x) const;
    // The detector on the feature of the next sample of channel c. Calls
    // onSilence() when a check period passed without a detection, and
    // onDetection(eighth) at a detection, `eighth` for the eighth since the
    // start.
    template <class OnSilence, class OnDetection>
    void Step(int c, int feature, OnSilence&& onSilence, OnDetection&& onDetection);

    FilterState& State(int c) { return m_filter[static_cast<std::size_t>(c)]; }
    float MeanInterval(int c) const { return m_meanInterval[static_cast<std::size_t>(c)]; }
    bool IsMeanEstablished() const { return m_meanEstablished; }
    int Refractory() const { return m_refractory; }
    int TakeDetectionCount()
    {
        const int count = m_detectionCount;
        m_detectionCount = 0;
        return count;
    }

private:
    static constexpr float kMeanStep = 0.0625f;
    // A quarter of a sum that is never negative (of magnitudes, gained by
    // positive gains), truncated as / 4 truncates it.
    static int Quarter(int sum) { return static_cast<int>(static_cast<unsigned>(sum) / 4); }
    bool CheckForSilence(int c);
    // True at the eighth detection.
    bool Detect(int c);

    int m_firstDiffGain = 0, m_secondDiffGain = 0, m_topLevel = 0;
    int m_highThreshold = 0, m_lowThreshold = 0, m_checkPeriod = 0;
    int m_refractory = 0;
    int m_detectionsCounted = 0;
    std::array<float, kMaxChannels> m_meanInterval{};
    bool m_meanEstablished = false;
    std::array<FilterState, kMaxChannels> m_filter{};
    std::array<bool, kMaxChannels> m_inBeat{};
    std::array<int, kMaxChannels> m_intervalCounter{};
    std::array<int, kMaxChannels> m_startCount{}, m_startSum{};
    std::array<bool, kMaxChannels> m_detectedSinceCheck{};
    int m_sampleCounter = 0;
    int m_detectionCount = 0;
};

// Every step of a sample is defined here, the rare ones too, so that the
// sample loop inlines them and keeps its state in registers.

// Slope and curvature magnitudes, each smoothed over three samples and
// gained, then summed and smoothed again: the detection feature.
inline int PerSampleDetector::Filter(FilterState& f, int x) const
{
    const int d1 = x - f.previousSample;
    const int f1 = std::min(Quarter(std::abs(d1) + 2 * std::abs(f.d1p) + std::abs(f.d1pp)) * m_firstDiffGain,
                            m_topLevel);
    const int a2 = std::abs(d1 - f.d1pp);
    const int f2 = std::min(Quarter(a2 + 2 * f.a2p + f.a2pp) * m_secondDiffGain, m_topLevel);
    const int g = f1 + f2;
    const int feature = std::min(Quarter(g + 2 * f.gp + f.gpp), m_topLevel);
    f.previousSample = x;
    f.d1pp = f.d1p;
    f.d1p = d1;
    f.a2pp = f.a2p;
    f.a2p = a2;
    f.gpp = f.gp;
    f.gp = g;
    return feature;
}

inline bool PerSampleDetector::CheckForSilence(int c)
{
    ++m_sampleCounter;
    if (m_sampleCounter <= m_checkPeriod)
        return false;
    m_sampleCounter = 0;
    const bool silent = !m_detectedSinceCheck[c];
    if (silent) {
        m_meanInterval[c] = 0.0f;
        m_meanEstablished = false;
        m_startCount[c] = 0;
        m_startSum[c] = 0;
        m_intervalCounter[c] = 0;
    }
    m_detectedSinceCheck[c] = false;
    return silent;
}

// The first intervals by their plain mean, then by a sixteenth of the
// difference.
inline bool PerSampleDetector::Detect(int c)
{
    bool eighth = false;
    if (m_detectionsCounted < 8) {
        ++m_detectionsCounted;
        eighth = m_detectionsCounted == 8;
    }
    if (!m_meanEstablished) {
        ++m_startCount[c];
        m_startSum[c] += m_intervalCounter[c];
        if (m_startCount[c] == 8) {
            m_meanInterval[c] = static_cast<float>(m_startSum[c]) / static_cast<float>(m_startCount[c]);
            m_meanEstablished = true;
            m_startCount[c] = 0;
        }
    } else {
        const float mean = m_meanInterval[c];
        m_meanInterval[c] = mean - (mean - static_cast<float>(m_intervalCounter[c])) * kMeanStep;
    }
    m_intervalCounter[c] = 0;
    m_inBeat[c] = true;
    m_detectedSinceCheck[c] = true;
    return eighth;
}

template <class OnSilence, class OnDetection>
inline void PerSampleDetector::Step(int c, int feature, OnSilence&& onSilence, OnDetection&& onDetection)
{
    if (CheckForSilence(c))
        onSilence();

    ++m_intervalCounter[c];
    if (m_meanInterval[c] != 0.0f)
        m_refractory = static_cast<int>(m_meanInterval[c] * 0.5f);

    if (feature > m_highThreshold && !m_inBeat[c] && m_intervalCounter[c] >= m_refractory)
        onDetection(Detect(c));
    if (feature < m_lowThreshold && m_inBeat[c]) {
        m_inBeat[c] = false;
        ++m_detectionCount;
    }
}
