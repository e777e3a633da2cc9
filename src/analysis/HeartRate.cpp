#include "analysis/HeartRate.h"

#include <algorithm>

#include "analysis/BlockFeed.h"
#include "analysis/PerSampleDetector.h"
#include "analysis/pvc_classification.h"

namespace {

constexpr float kMeanStep = 0.0625f;
// Intervals averaged plainly before the mean steps.
constexpr int kStartIntervals = 8;

} // namespace

void HeartRate::Reset(int fs)
{
    m_fs = fs;
    m_beatMean = 0.0f;
    m_beatStartCount = m_beatStartSum = 0;
    m_lastBeatPeak = -1;
    m_lastHeartRate = 0;
}

// The block's R peaks, as soon as the block detector has found them, move the
// mean interval behind the heart rate: the first intervals by their plain
// mean, then by a sixteenth of the difference. A block without beats (less
// than three R peaks) leaves no rate, as the data it held had none to give;
// an interval over samples left out of the feed is none.
void HeartRate::FollowBlockBeats(const BlockFeed& feed)
{
    const pvc_classification& detector = *feed.Detector();
    const int count = detector.GetPendingCount();
    if (count == 0) {
        m_beatMean = 0.0f;
        m_beatStartCount = m_beatStartSum = 0;
        m_lastBeatPeak = -1;
        m_lastHeartRate = 0;
        return;
    }
    for (int i = 0; i < count; ++i) {
        const int peak = detector.GetPendingRPeak(i);
        const int interval = peak - m_lastBeatPeak;
        const bool counts = m_lastBeatPeak >= 0 && interval >= pvc_classification::kRefractory &&
                            feed.RecordingPosition(peak) - feed.RecordingPosition(m_lastBeatPeak) == interval;
        if (m_lastBeatPeak < 0 || interval > 0)
            m_lastBeatPeak = peak;
        if (!counts)
            continue;
        if (m_beatMean == 0.0f) {
            m_beatStartSum += interval;
            if (++m_beatStartCount == kStartIntervals) {
                m_beatMean = static_cast<float>(m_beatStartSum) / static_cast<float>(kStartIntervals);
                m_beatStartCount = m_beatStartSum = 0;
            }
        } else {
            m_beatMean -= (m_beatMean - static_cast<float>(interval)) * kMeanStep;
        }
    }
    // A block's few intervals start the rate at once.
    if (m_beatMean == 0.0f && m_beatStartCount > 0) {
        m_beatMean = static_cast<float>(m_beatStartSum) / static_cast<float>(m_beatStartCount);
        m_beatStartCount = m_beatStartSum = 0;
    }
}

bool HeartRate::Get(std::uint8_t& hr, int channel, bool blocks, const PerSampleDetector& detector)
{
    hr = 0;
    // With a block stage the rate is that of the beats the block detector
    // finds, which the beat list holds.
    if (blocks) {
        if (m_beatMean < 1.0f)
            return GetDetectorHeartRate(hr, channel, detector);
        hr = static_cast<std::uint8_t>(std::min(static_cast<float>(m_fs * 60) / m_beatMean, 255.0f));
        m_lastHeartRate = hr;
        return hr >= 20;
    }
    return GetDetectorHeartRate(hr, channel, detector);
}

bool HeartRate::GetDetectorHeartRate(std::uint8_t& hr, int channel, const PerSampleDetector& detector)
{
    if (!detector.IsMeanEstablished()) {
        hr = m_lastHeartRate;
        return hr > 19;
    }
    if (channel < 0 || channel >= PerSampleDetector::kMaxChannels || detector.MeanInterval(channel) < 1.0f)
        return false;
    // A rate above 255 (a mean interval below 23.5 samples) saturates.
    const float rate = static_cast<float>(m_fs * 60) / detector.MeanInterval(channel);
    hr = static_cast<std::uint8_t>(std::min(rate, 255.0f));
    m_lastHeartRate = hr;
    return hr >= 20;
}
