#include "analysis/PerSampleDetector.h"

#include "analysis/RateConstant.h"

namespace {

constexpr float kMeanStep = 0.0625f;

} // namespace

void PerSampleDetector::Reset(int fs, int levels)
{
    m_firstDiffGain = RateConstant(fs, 50.0f, 250.0f);
    m_secondDiffGain = RateConstant(fs, 17.0f, 250.0f, 0.5f);
    m_topLevel = levels - 1;
    m_refractory = fs * 60 / 220;
    m_highThreshold = static_cast<int>(static_cast<float>(m_topLevel) * 0.85f);
    m_lowThreshold = static_cast<int>(static_cast<float>(m_topLevel) * 0.3f);
    m_checkPeriod = fs * 4;
    m_detectionsCounted = 0;
    m_meanInterval.fill(0.0f);
    m_meanEstablished = false;
    m_filter.fill({});
    for (auto* a : {&m_intervalCounter, &m_startCount, &m_startSum})
        a->fill(0);
    m_inBeat.fill(false);
    m_detectedSinceCheck.fill(false);
    m_sampleCounter = 0;
    m_detectionCount = 0;
}

// The first intervals by their plain mean, then by a sixteenth of the
// difference.
bool PerSampleDetector::Detect(int c)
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
