#include "analysis/pvc_classification.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kN = pvc_classification::kBlockSize;

// A maximum further than this from another one neither dominates it nor is
// dominated by it.
constexpr int kDominanceReach = 30;
constexpr int kGroupFirstGap = 31;
constexpr int kGroupNextGap = 30;
constexpr int kLastCandidateGap = 30;
constexpr double kCandidateFactor = 1.8;
constexpr double kPeakLevelFactor = 1.15;
constexpr double kSelectionFactor = 0.49;
constexpr double kNoiseFloorFactor = 0.17;
constexpr double kNoiseDeviation = 30.0;
constexpr double kOnsetShare = 0.35;
constexpr double kEndShare = 0.65;
constexpr double kShortenedEndShare = 0.45;
constexpr double kLengthenedEndShare = 0.8;

int Trunc(double v)
{
    return static_cast<int>(v);
}

} // namespace

pvc_classification::pvc_classification()
    : m_joined(2 * kN, 0.0), m_a(kN, 0.0), m_b(kN, 0.0), m_c(kN, 0.0), m_d(kN - 1, 0.0), m_e(kN, 0.0),
      m_slopes(kN, 0.0)
{
    m_maximumLevels.reserve(kN);
    for (std::vector<int>* list :
         {&m_maxima, &m_dominant, &m_candidates, &m_scratch, &m_peaks, &m_onsets, &m_ends, &m_labels,
          &m_handPeaks, &m_handOnsets, &m_handEnds, &m_handLabels})
        list->reserve(kN);
}

pvc_classification::~pvc_classification() = default;

int pvc_classification::ProcessBlock(const unsigned char* samples, int n, int blockIndex)
{
    if (samples == nullptr || n != kN || blockIndex < 0)
        return 0;
    Smooth(samples, blockIndex);
    DetectQRS(blockIndex);
    SelectPeaks(blockIndex);
    return ClassifyBeats(blockIndex);
}

double pvc_classification::MeanOf(const double* values, const int* indices, int count, int from, int to)
{
    double sum = 0.0;
    if (count > 0) {
        for (int i = 0; i < count; ++i)
            sum += values[indices[i]];
        return sum / count;
    }
    if (to <= from)
        return 0.0;
    for (int i = from; i < to; ++i)
        sum += values[i];
    return sum / (to - from);
}

double pvc_classification::MaxOf(const double* values, const int* indices, int count, int from, int to)
{
    if (count > 0) {
        double best = values[indices[0]];
        for (int i = 1; i < count; ++i)
            best = std::max(best, values[indices[i]]);
        return best;
    }
    if (to <= from)
        return 0.0;
    double best = values[from];
    for (int i = from + 1; i < to; ++i)
        best = std::max(best, values[i]);
    return best;
}

double pvc_classification::MeanAbsDeviation(const double* values, int from, int to)
{
    if (to < from)
        return 0.0;
    const double mean = MeanOf(values, nullptr, 0, from, to + 1);
    double sum = 0.0;
    for (int i = from; i <= to; ++i)
        sum += std::fabs(values[i] - mean);
    return sum / (to - from + 1);
}

void pvc_classification::Smooth(const unsigned char* x, int blockIndex)
{
    double* s = S();
    if (blockIndex > 0)
        std::memcpy(m_joined.data(), s, kN * sizeof(double));
    s[0] = (x[0] + x[1]) / 2.0;
    for (int j = 1; j <= kN - 2; ++j)
        s[j] = (x[j - 1] + 2 * x[j] + x[j + 1]) / 4.0;
    s[kN - 1] = (x[kN - 2] + x[kN - 1]) / 2.0;
}

// The rectified slope feature, with its own forms at both ends. Inside, the
// magnitudes of the slopes over two samples at j - 1, j and j + 1, each taken
// once.
void pvc_classification::SlopeFeature(const double* s, double* out)
{
    const int n = kN;
    double* w = m_slopes.data(); // w[j] = |s[j + 1] - s[j - 1]|
    for (int j = 1; j <= n - 2; ++j)
        w[j] = std::fabs(s[j + 1] - s[j - 1]);
    out[0] = (std::fabs(s[2] - s[0]) + std::fabs(s[1] - s[0])) / 2;
    out[1] = (2 * std::fabs(s[2] - s[0]) + std::fabs(s[1] - s[0]) + std::fabs(s[3] - s[1])) / 4;
    for (int j = 2; j <= n - 3; ++j)
        out[j] = (2 * w[j] + w[j - 1] + w[j + 1]) / 4;
    out[n - 2] = (2 * std::fabs(s[n - 1] - s[n - 3]) + std::fabs(s[n - 2] - s[n - 4]) +
                  std::fabs(s[n - 1] - s[n - 2])) /
                 4;
    out[n - 1] = (std::fabs(s[n - 1] - s[n - 2]) + std::fabs(s[n - 1] - s[n - 3])) / 2;
}

void pvc_classification::DetectQRS(int blockIndex)
{
    // C at the previous block's last three R peaks, before C is overwritten.
    const int k = static_cast<int>(m_peaks.size());
    if (blockIndex > 0 && k >= 3) {
        m_cp1 = m_c[m_peaks[k - 3]];
        m_cp2 = m_c[m_peaks[k - 2]];
        m_cp3 = m_c[m_peaks[k - 1]];
    }

    SlopeFeature(S(), m_a.data());
    SlopeFeature(m_a.data(), m_b.data());
    for (int j = 0; j < kN; ++j)
        m_e[j] = m_a[j] + m_b[j];
    m_c[0] = m_e[0] + m_e[1];
    for (int j = 1; j <= kN - 2; ++j)
        m_c[j] = (m_e[j - 1] + 2 * m_e[j] + m_e[j + 1]) / 2;
    m_c[kN - 1] = m_e[kN - 2] + m_e[kN - 1];
    for (int j = 0; j <= kN - 2; ++j)
        m_d[j] = m_c[j + 1] - m_c[j];

    FindMaximaAndCandidates();
}

void pvc_classification::SetDetectionFeatureForTest(const double* c)
{
    std::copy(c, c + kN, m_c.begin());
    for (int j = 0; j <= kN - 2; ++j)
        m_d[j] = m_c[j + 1] - m_c[j];
}

void pvc_classification::FindMaximaAndCandidates()
{
    m_maxima.clear();
    m_dominant.clear();
    m_candidates.clear();
    FindMaxima();
    FindDominantMaxima();
    GroupCandidates();
    RemoveSmallCandidates();
}

void pvc_classification::FindMaxima()
{
    // A zero in D is no sign change, so a flat top is no maximum. Written
    // without a branch: the maxima are many and irregular.
    int* found = m_maximaFound.data();
    int count = 0;
    for (int j = 0; j <= kN - 3; ++j) {
        const int rising = m_d[j] > 0, falling = m_d[j + 1] < 0;
        found[count] = j + 1;
        count += rising & falling;
    }
    m_maxima.assign(found, found + count);
}

void pvc_classification::FindDominantMaxima()
{
    const int count = static_cast<int>(m_maxima.size());
    std::vector<double>& level = m_maximumLevels; // C at each maximum
    level.resize(count);
    for (int i = 0; i < count; ++i)
        level[i] = m_c[m_maxima[i]];
    for (int i = 0; i < count; ++i) {
        const int m = m_maxima[i];
        int best = i;
        // The first and the last maximum of the block are never compared.
        for (int j = i - 1; j >= 1; --j) {
            if (m - m_maxima[j] >= kDominanceReach)
                break;
            if (level[j] > level[best])
                best = j;
        }
        for (int j = i + 1; j <= count - 2; ++j) {
            if (m_maxima[j] - m >= kDominanceReach)
                break;
            if (level[j] > level[best])
                best = j;
        }
        if (m_dominant.empty() || m_dominant.back() != m_maxima[best])
            m_dominant.push_back(m_maxima[best]);
    }
}

void pvc_classification::GroupCandidates()
{
    const int count = static_cast<int>(m_dominant.size());
    const int gaps = count - 1;
    bool lastGrouped = false;
    int i = 0;
    while (i < gaps) {
        if (m_dominant[i + 1] - m_dominant[i] < kGroupFirstGap) {
            int g = 1;
            while (i + g < gaps && m_dominant[i + g + 1] - m_dominant[i + g] < kGroupNextGap)
                ++g;
            int best = m_dominant[i];
            for (int j = i + 1; j <= i + g; ++j)
                if (m_c[m_dominant[j]] > m_c[best])
                    best = m_dominant[j];
            m_candidates.push_back(best);
            if (i + g == count - 1)
                lastGrouped = true;
            i += g + 1;
        } else {
            m_candidates.push_back(m_dominant[i]);
            ++i;
        }
    }
    if (count > 2 && !lastGrouped && m_dominant[count - 1] - m_dominant[count - 2] > kLastCandidateGap)
        m_candidates.push_back(m_dominant[count - 1]);
}

void pvc_classification::RemoveSmallCandidates()
{
    const double limit = kCandidateFactor * MeanOf(m_c.data(), nullptr, 0, 0, kN);
    std::erase_if(m_candidates, [&](int p) { return m_c[p] < limit; });
}

void pvc_classification::SelectPeaks(int blockIndex)
{
    m_handPeaks.clear();
    m_handOnsets.clear();
    m_handEnds.clear();
    m_handLabels.clear();
    const int k = static_cast<int>(m_peaks.size());
    if (blockIndex > 0 && k >= 3) {
        m_prevPeakLevel = m_peakLevel;
        m_handPeaks = m_peaks;
        m_handOnsets.assign(m_onsets.begin(), m_onsets.begin() + k);
        m_handEnds.assign(m_ends.begin(), m_ends.begin() + k);
        m_handBase = kN * (blockIndex - 1);
        m_p1 = m_peaks[k - 3];
        m_p2 = m_peaks[k - 2];
        m_p3 = m_peaks[k - 1];
        m_a1 = m_p2 - m_p1;
        m_b1 = m_p3 - m_p2;
    }
    m_peaks.clear();

    const int nc = static_cast<int>(m_candidates.size());
    m_peakLevel = kPeakLevelFactor * MeanOf(m_c.data(), m_candidates.data(), nc, 0, kN);

    m_scratch.clear();
    for (int p : m_candidates)
        if (!(m_c[p] > m_peakLevel))
            m_scratch.push_back(p);
    const double threshold =
        kSelectionFactor * MaxOf(m_c.data(), m_scratch.data(), static_cast<int>(m_scratch.size()), 0, kN);

    for (int p : m_candidates)
        if (m_c[p] > threshold)
            m_peaks.push_back(p);
    const int peaks = static_cast<int>(m_peaks.size());
    if (peaks >= 2)
        m_meanInterval = static_cast<double>(m_peaks.back() - m_peaks.front()) / (peaks - 1);
}

double pvc_classification::WindowDeviation(int onset, int end, int base) const
{
    // Joined index: the block's sample j is at kN + j; a window is cut at the
    // block's last sample.
    const int from = std::max(onset - base + kN, 0);
    const int to = std::min(end - base + kN, 2 * kN - 1);
    return MeanAbsDeviation(m_joined.data(), from, to);
}

int pvc_classification::ApplyTests(const BeatFeatures& b, int label)
{
    const double x = b.x, y = b.y, z = b.z;
    const double f = b.f, l = b.level;
    const bool neighbourLarge = b.fPrev > b.levelPrev || b.fNext > b.levelNext;

    if (((x < 2.5 * y && z > 1.15 * y) || y < 50 || z < 50) && l < f && f < 2.5 * l)
        label = kPvc;
    if (std::abs(b.x - b.y) < 15 && x < 70 && y < 70 && (x + y) / 2 < 0.8 * z && f > l && neighbourLarge)
        label = kPvc;
    if (std::abs(b.y - b.z) < 15 && y < 70 && z < 70 && (y + z) / 2 < 0.8 * x && f > l && neighbourLarge)
        label = kPvc;
    if (z / y > 1.7 && b.deviation > b.noiseFloor)
        label = kPvc;
    if (b.deviation > kNoiseDeviation)
        label = kNoise;
    return label;
}

int pvc_classification::LabelBeat(const BeatContext& b, int label, int base) const
{
    return ApplyTests({b.x, b.y, b.z, b.f, b.level, b.fPrev, b.levelPrev, b.fNext, b.levelNext,
                       WindowDeviation(b.onset, b.end, base), m_noiseFloor},
                      label);
}

int pvc_classification::ClassifyBeats(int blockIndex)
{
    const int k = static_cast<int>(m_peaks.size());
    if (k < 3) {
        // No windows and no labels for this block: nothing of an earlier
        // block may look pending.
        m_onsets.clear();
        m_ends.clear();
        m_labels.clear();
        return 0;
    }
    const int base = kN * blockIndex;
    m_blockBase = base;
    const double m = m_meanInterval;
    const std::vector<int>& r = m_peaks;
    m_noiseFloor = kNoiseFloorFactor * MeanOf(S(), nullptr, 0, 0, kN);

    m_onsets.resize(k);
    m_ends.resize(k);
    for (int i = 0; i < k; ++i) {
        m_onsets[i] = base + r[i] - Trunc(kOnsetShare * m);
        m_ends[i] = base + r[i] + Trunc(kEndShare * m);
    }

    const bool crossBlock = blockIndex > 0 && !m_handPeaks.empty();
    if (crossBlock)
        m_handLabels = m_labels;
    else
        m_handLabels.clear();
    m_labels.assign(k, kNormal);

    auto interval = [&](int j) { return r[j + 1] - r[j]; };
    const double* c = m_c.data();
    const double level = m_peakLevel;

    if (crossBlock) {
        const int cGap = r[0] + kN - m_p3;
        const double prevLevel = m_prevPeakLevel;
        m_handLabels.back() = LabelBeat({m_a1, m_b1, cGap, m_cp3, prevLevel, m_cp2, prevLevel, c[r[0]], level,
                                         m_handOnsets.back(), m_handEnds.back()},
                                        m_handLabels.back(), base);
        m_labels[0] = LabelBeat({m_b1, cGap, interval(0), c[r[0]], level, m_cp3, prevLevel, c[r[1]], level,
                                 m_onsets[0], m_ends[0]},
                                m_labels[0], base);
        m_labels[1] = LabelBeat({cGap, interval(0), interval(1), c[r[1]], level, c[r[0]], level, c[r[2]],
                                 level, m_onsets[1], m_ends[1]},
                                m_labels[1], base);
    }

    // The last beat is tested with the next block.
    for (int i = 2; i <= k - 2; ++i) {
        m_labels[i] = LabelBeat({interval(i - 2), interval(i - 1), interval(i), c[r[i]], level, c[r[i - 1]],
                                 level, c[r[i + 1]], level, m_onsets[i], m_ends[i]},
                                m_labels[i], base);
        if (m_labels[i] == kPvc) {
            m_ends[i - 1] = base + r[i - 1] + Trunc(kShortenedEndShare * m);
            m_ends[i] = base + r[i] + Trunc(kLengthenedEndShare * m);
        }
    }

    if (blockIndex == 0) {
        // No interval before them: never tested, never handed over.
        for (std::vector<int>* list : {&m_peaks, &m_onsets, &m_ends, &m_labels})
            list->erase(list->begin(), list->begin() + 2);
    }
    if (blockIndex > 0 && m_handPeaks.empty())
        return 0;
    return 1;
}
