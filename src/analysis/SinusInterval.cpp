/*
 * Keeps two rings of recent intervals, of any beats and of Normal-to-Normal ones, and measures a
 * new R peak against a median of one. CameEarly has to be asked before Note takes the same beat,
 * because Note makes that beat the start of the next interval.
 */
#include "analysis/SinusInterval.h"

#include <algorithm>
#include <cstdint>

#include "data/CBeatList.h"

namespace {

template <std::size_t N> int MedianOf(std::array<int, N> values, int count)
{
    // Reorders only the by-value copy, so the rings keep their slots; an even count gives the
    // upper middle value.
    std::nth_element(values.begin(), values.begin() + count / 2, values.begin() + count);
    return values[static_cast<std::size_t>(count / 2)];
}

} // namespace

int SinusInterval::ReferenceTenths() const
{
    std::array<int, kKept> within{};
    int n = 0;
    for (int k = 0; k < std::min(m_sinusCount, kKept); ++k)
        if (m_beats - m_sinusEnd[static_cast<std::size_t>(k)] < kReachBeats)
            within[static_cast<std::size_t>(n++)] = m_sinus[static_cast<std::size_t>(k)];
    if (n >= kLeast)
        return MedianOf(within, n);
    if (m_intervalCount < kLeast)
        return 0;
    return 10 * MedianOf(m_intervals, std::min(m_intervalCount, kKept));
}

bool SinusInterval::CameEarly(int rPeak) const
{
    if (m_lastRPeak < 0)
        return false;
    const int reference = ReferenceTenths();
    // The 1000 joins per cent and tenths: against 2000 tenths, 169 samples is early (169000 <
    // 170000), 170 is not.
    return reference > 0 &&
           std::int64_t{1000} * (rPeak - m_lastRPeak) < std::int64_t{kEarlyShare} * reference;
}

void SinusInterval::Note(int rPeak, int beatClass)
{
    if (m_lastRPeak >= 0)
        m_intervals[static_cast<std::size_t>(m_intervalCount++ % kKept)] = rPeak - m_lastRPeak;
    m_lastRPeak = rPeak;
    ++m_beats;
    if (beatClass == kBeatPvc) {
        ++m_pvcsSinceNormal;
        return;
    }
    if (beatClass != kBeatNormal) {
        m_noiseSinceNormal = true;
        return;
    }
    if (m_lastNormalRPeak >= 0 && !m_noiseSinceNormal) {
        const auto k = static_cast<std::size_t>(m_sinusCount++ % kKept);
        // N V N spanning 400 samples gives 4000 / 2 = 2000 tenths.
        m_sinus[k] = 10 * (rPeak - m_lastNormalRPeak) / (m_pvcsSinceNormal + 1);
        m_sinusEnd[k] = m_beats;
    }
    m_lastNormalRPeak = rPeak;
    m_pvcsSinceNormal = 0;
    m_noiseSinceNormal = false;
}
