#include "analysis/RunningMedians.h"

#include <algorithm>
#include <cstring>

#include "analysis/RateConstant.h"
#include "data/SampleValue.h"

namespace {

constexpr unsigned char kBaseline = kSampleBaseline;
constexpr int kStartMedianLength = 83;
// The difference whose truncated sixteenth reaches the largest step of a
// median sample, 2.
constexpr int kTwoStepDifference = 32;
// The QRS of the medians, around the detection's index, that a beat must
// share to move them: its distance from the median there, summed, within a
// share (tenths) of the median's QRS area about its first sample, or within
// a floor of counts a sample.
constexpr int kQrsBefore = 8, kQrsAfter = 12;
constexpr int kQrsLikeTenths = 5;
constexpr int kQrsDifferenceFloor = 3;
// Beats the medians take in before they are compared with, and unlike beats
// in a row after which they are a new QRS shape.
constexpr int kMedianSettleBeats = 32;
constexpr int kNewShapeBeats = 8;

} // namespace

void RunningMedians::Reset(int fs)
{
    m_eSearchStart = RateConstant(fs, 45.0f, 250.0f);
    m_eSearchStop = RateConstant(fs, 35.0f, 250.0f);
    m_eDefault = RateConstant(fs, 38.0f, 250.0f);
    m_windowLead = RateConstant(fs, 50.0f, 250.0f);
    m_qrsSearchStart = RateConstant(fs, 61.0f, 250.0f);
    m_qrsFlatLimit = m_windowLead + RateConstant(fs, 25.0f, 250.0f);
    m_postJOffset = 8;
    m_jMean = 0.0f;
    m_jKnown = false;
    for (auto& median : m_medians)
        median.fill(kBaseline);
    m_learned = m_relearn = false;
    m_relearnCounter = 0;
    m_walkActive = false;
    m_k = m_e = m_j = m_postJ = 0;
    m_qrsEndFound = m_slopeKnown = m_jFound = m_postJDone = false;
    m_slopeCounter = m_initialSlope = 0;
    m_medianLength = kStartMedianLength;
    m_medianWindowStart = 0;
    m_medianBeats = m_unlikeInRow = 0;
}

// A beat labelled Normal whose QRS the analysis channel's median does not
// share (a PVC the labeller took for Normal, a beat in noise) leaves the
// medians alone once they have taken in enough beats to stand for the
// patient's QRS. A run of such beats is a new QRS shape, which the medians
// then follow.
bool RunningMedians::TakesIntoMedians(int c, const unsigned char* beat)
{
    const int from = m_windowLead - kQrsBefore;
    const int to = std::min(m_windowLead + kQrsAfter, m_medianLength);
    bool alike = !m_learned || m_relearn || m_medianBeats < kMedianSettleBeats || to <= from;
    if (!alike) {
        const unsigned char* m = m_medians[static_cast<std::size_t>(c)].data();
        int area = 0, difference = 0;
        for (int i = from; i < to; ++i) {
            area += std::abs(m[i] - m[from]);
            difference += std::abs(beat[i] - m[i]);
        }
        alike = difference * 10 <= std::max((to - from) * kQrsDifferenceFloor * 10, area * kQrsLikeTenths);
    }
    if (!alike && ++m_unlikeInRow <= kNewShapeBeats)
        return false;
    m_unlikeInRow = 0;
    m_medianBeats = std::min(m_medianBeats + 1, kMedianSettleBeats);
    return true;
}

void RunningMedians::FindQrsFlatSlope(const unsigned char* m)
{
    int steepest = 0;
    for (int i = m_e + 1; i <= m_qrsSearchStart && i < m_medianLength; ++i)
        steepest = std::max(steepest, std::abs(m[i] - m[i - 1]));
    m_qrsFlatSlope = std::max(1, steepest / kQrsFlatShare);
}

void RunningMedians::UpdateMedian(int channel, const unsigned char* beat)
{
    if (channel < 0 || channel >= kMaxChannels)
        return;
    unsigned char* m = m_medians[channel].data();
    const int n = m_medianLength;
    if (!m_learned || m_relearn) {
        std::copy(beat, beat + n, m);
        return;
    }
    // Moves by a truncated sixteenth of the difference, at most 2; a
    // difference under 16 still moves it by 1, so that the median follows
    // small shifts of the signal instead of standing still: a step of 2 from
    // a difference of 32 on, else of 1. In byte arithmetic, so that the loop
    // runs on vectors of bytes.
    for (int i = 0; i < n; ++i) {
        const unsigned char median = m[i], sample = beat[i];
        const unsigned char above = sample > median ? sample - median : 0;
        const unsigned char below = median > sample ? median - sample : 0;
        m[i] = static_cast<unsigned char>(median + (above > 0) + (above >= kTwoStepDifference) - (below > 0) -
                                          (below >= kTwoStepDifference));
    }
}

void RunningMedians::CopyMedians(unsigned char* out[3]) const
{
    for (int c = 0; c < kMaxChannels; ++c)
        if (out[c] != nullptr)
            std::memcpy(out[c], m_medians[c].data(), static_cast<std::size_t>(m_medianLength));
}

void RunningMedians::SetMedianLength(int samples)
{
    m_medianLength = std::clamp(samples, 0, kCapacity);
}
