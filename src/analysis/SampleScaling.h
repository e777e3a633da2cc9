#pragma once

#include <algorithm>
#include <array>

#include "data/SampleValue.h"

// The gain of each channel as a table from byte value to gained sample,
// around the 128 baseline.
class SampleScaling {
public:
    static constexpr int kMaxChannels = 3;
    static constexpr int kBaseline = kSampleBaseline;

    // Every gain 1.0.
    void Reset()
    {
        m_gain.fill(1.0f);
        m_gainCode.fill(1.0f);
        for (int c = 0; c < kMaxChannels; ++c)
            MakeTable(c);
    }
    // value is the gain code; the gain applied is 1.3 times it.
    void SetGain(float value, int channel)
    {
        if (channel >= 0 && channel < kMaxChannels) {
            m_gain[channel] = value * 1.3f;
            m_gainCode[channel] = value;
            MakeTable(channel);
        }
    }
    // As given to SetGain; 1.0 before.
    float GainCode(int channel) const { return m_gainCode[static_cast<std::size_t>(channel)]; }
    const std::array<unsigned char, 256>& Table(int channel) const { return m_scaled[channel]; }

private:
    // Saturates: a gained sample outside 0..255 would otherwise wrap and turn
    // a peak into a trough.
    void MakeTable(int c)
    {
        for (int v = 0; v < 256; ++v) {
            const float scaled =
                static_cast<float>(v - kBaseline) * m_gain[c] + static_cast<float>(kBaseline);
            m_scaled[c][v] = static_cast<unsigned char>(std::clamp(scaled, 0.0f, 255.0f));
        }
    }

    std::array<float, kMaxChannels> m_gain{};
    std::array<float, kMaxChannels> m_gainCode{};
    std::array<std::array<unsigned char, 256>, kMaxChannels> m_scaled{};
};
