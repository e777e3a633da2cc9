/*
 * Sets gains, thresholds and cleared state from sampling rate and level count, before any Step.
 */
#include "analysis/PerSampleDetector.h"

#include "analysis/RateConstant.h"

void PerSampleDetector::Reset(int fs, int levels)
{
    m_firstDiffGain = RateConstant(fs, 50.0f, 250.0f);
    m_secondDiffGain = RateConstant(fs, 17.0f, 250.0f, 0.5f);
    m_topLevel = levels - 1;
    // At 250 samples a second, 68; Step then uses half the mean interval.
    m_refractory = fs * 60 / 220;
    // For 256 levels, 216 starts a beat and 76 ends it.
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
