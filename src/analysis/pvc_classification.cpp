#include "analysis/pvc_classification.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/BeatInterval.h"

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
constexpr double kEndShare = 0.65;
constexpr double kShortenedEndShare = 0.45;
constexpr double kLengthenedEndShare = 0.8;
// Search-back: an interval longer than this many running R-R intervals is
// searched at this share of the selection threshold; a beat found there lies
// at least half a running R-R interval, and never less than 360 ms (past the
// T wave), from the beats around it.
constexpr double kSearchBackInterval = 1.5;
constexpr double kSearchBackShare = 0.5;
constexpr double kSearchBackSeparation = 0.5;
constexpr int kTWaveReach = 36;
// A candidate less than 400 ms after a QRS whose steepest slope is under
// half that QRS's is its T wave; the slopes are taken within kSlopeReach
// samples of each. The earliest PVCs of the real records come 38 to 45
// samples after the beat before them, and those before 41 rise more steeply
// than it does.
constexpr int kTWaveTestReach = 40;
constexpr double kTWaveSlopeShare = 0.5;
constexpr int kSlopeReach = 5;

int Trunc(double v)
{
    return static_cast<int>(v);
}

} // namespace

pvc_classification::pvc_classification()
    : m_joined(2 * kN, 0.0), m_a(kContext + kN, 0.0), m_b(kContext + kN, 0.0), m_c(kContext + kN, 0.0),
      m_d(kContext + kN - 1, 0.0), m_e(kContext + kN, 0.0), m_slopes(kContext + kN, 0.0)
{
    m_maximumLevels.reserve(kN);
    for (std::vector<int>* list :
         {&m_maxima, &m_dominant, &m_candidates, &m_scratch, &m_levelCandidates, &m_peaks, &m_onsets, &m_ends,
          &m_labels, &m_handPeaks, &m_handOnsets, &m_handEnds, &m_handLabels})
        list->reserve(kN);
    m_handC.reserve(kN);
    m_peakC.reserve(kN);
    m_searchPool.reserve(kN);
    m_tailCandidates.reserve(kN);
    m_found.reserve(kN);
    m_bounds.reserve(2 * kN);
    m_intervals.reserve(2 * kN);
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

// The joined signal is the smoothing of the samples as fed: across the
// boundary both blocks' samples are taken, and only the first sample of the
// recording and the last one fed use the two-sample form.
void pvc_classification::Smooth(const unsigned char* x, int blockIndex)
{
    double* s = S();
    const unsigned char* before = m_tail.data();
    if (blockIndex > 0) {
        std::memcpy(m_joined.data(), s, kN * sizeof(double));
        m_joined[kN - 1] = (before[kContext - 1] + 2 * before[kContext] + x[0]) / 4.0;
        s[0] = (before[kContext] + 2 * x[0] + x[1]) / 4.0;
    } else {
        s[0] = (x[0] + x[1]) / 2.0;
    }
    for (int j = 1; j <= kN - 2; ++j)
        s[j] = (x[j - 1] + 2 * x[j] + x[j + 1]) / 4.0;
    s[kN - 1] = (x[kN - 2] + x[kN - 1]) / 2.0;
    std::copy(x + kN - kContext - 1, x + kN, m_tail.begin());
}

// The rectified slope feature of n samples, with its own forms at both ends.
// Inside, the magnitudes of the slopes over two samples at j - 1, j and j + 1,
// each taken once.
void pvc_classification::SlopeFeature(const double* s, double* out, int n)
{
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
    // C at the previous block's R peaks, before C is overwritten.
    m_peakC.clear();
    for (int p : m_peaks)
        m_peakC.push_back(C()[p]);

    // After the first block the features start kContext samples into the
    // previous one, so that they are exact from the block's first sample on
    // and over the previous block's end.
    const int from = blockIndex > 0 ? -kContext : 0;
    const int n = kN - from;
    const int at = kContext + from; // index of the first sample in the arrays
    double* a = m_a.data() + at;
    double* b = m_b.data() + at;
    double* e = m_e.data() + at;
    double* c = m_c.data() + at;
    double* d = m_d.data() + at;
    SlopeFeature(S() + from, a, n);
    SlopeFeature(a, b, n);
    for (int j = 0; j < n; ++j)
        e[j] = a[j] + b[j];
    c[0] = e[0] + e[1];
    for (int j = 1; j <= n - 2; ++j)
        c[j] = (e[j - 1] + 2 * e[j] + e[j + 1]) / 2;
    c[n - 1] = e[n - 2] + e[n - 1];
    for (int j = 0; j <= n - 2; ++j)
        d[j] = c[j + 1] - c[j];

    FindMaximaAndCandidates(blockIndex);
}

void pvc_classification::SetDetectionFeatureForTest(const double* c)
{
    std::copy(c, c + kN, C());
    double* d = m_d.data() + kContext;
    for (int j = 0; j <= kN - 2; ++j)
        d[j] = c[j + 1] - c[j];
}

void pvc_classification::FindMaximaAndCandidates(int blockIndex)
{
    m_maxima.clear();
    m_dominant.clear();
    m_candidates.clear();
    FindMaxima(blockIndex);
    FindDominantMaxima();
    m_prevCandidateFloor = m_candidateFloor;
    m_candidateFloor = kCandidateFactor * MeanOf(C(), nullptr, 0, 0, kN);
    GroupCandidates();
    RemoveSmallCandidates();
}

void pvc_classification::FindMaxima(int blockIndex)
{
    // A zero in D is no sign change, so a flat top is no maximum. Written
    // without a branch: the maxima are many and irregular. After the first
    // block the sample before the block is known, so its first sample can be
    // a maximum.
    const double* d = D();
    int* found = m_maximaFound.data();
    int count = 0;
    for (int j = blockIndex > 0 ? -1 : 0; j <= kN - 3; ++j) {
        const int rising = d[j] > 0, falling = d[j + 1] < 0;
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
        level[i] = C()[m_maxima[i]];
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

// A dominant maximum too small to be a candidate groups with none: at a fast
// rate the small bump of a T wave between two QRS complexes would otherwise
// chain them into one group, and one of the two beats would be lost.
void pvc_classification::GroupCandidates()
{
    const double* level = C();
    m_scratch.clear();
    for (int p : m_dominant)
        if (!(level[p] < m_candidateFloor))
            m_scratch.push_back(p);
    const std::vector<int>& dominant = m_scratch;
    const int count = static_cast<int>(dominant.size());
    const int gaps = count - 1;
    bool lastGrouped = false;
    int i = 0;
    while (i < gaps) {
        if (dominant[i + 1] - dominant[i] < kGroupFirstGap) {
            int g = 1;
            while (i + g < gaps && dominant[i + g + 1] - dominant[i + g] < kGroupNextGap)
                ++g;
            const double* c = C();
            int best = dominant[i];
            for (int j = i + 1; j <= i + g; ++j)
                if (c[dominant[j]] > c[best])
                    best = dominant[j];
            m_candidates.push_back(best);
            if (i + g == count - 1)
                lastGrouped = true;
            i += g + 1;
        } else {
            m_candidates.push_back(dominant[i]);
            ++i;
        }
    }
    if (count > 2 && !lastGrouped && dominant[count - 1] - dominant[count - 2] > kLastCandidateGap)
        m_candidates.push_back(dominant[count - 1]);
}

void pvc_classification::RemoveSmallCandidates()
{
    const double* c = C();
    std::erase_if(m_candidates, [&](int p) { return c[p] < m_candidateFloor; });
}

// The previous block's beats become the hand-over; the last one is still to
// be tested.
void pvc_classification::TakeHandOver(int blockIndex)
{
    for (std::vector<int>* list : {&m_handPeaks, &m_handOnsets, &m_handEnds, &m_handLabels})
        list->clear();
    m_handC.clear();
    const int k = static_cast<int>(m_peaks.size());
    if (blockIndex == 0 || k < 3)
        return;
    m_prevPeakLevel = m_peakLevel;
    m_handPeaks = m_peaks;
    m_handOnsets.assign(m_onsets.begin(), m_onsets.begin() + k);
    m_handEnds.assign(m_ends.begin(), m_ends.begin() + k);
    m_handLabels.assign(m_labels.begin(), m_labels.begin() + k);
    m_handC = m_peakC;
    m_handBase = kN * (blockIndex - 1);
    m_handUntested = k - 1;
}

void pvc_classification::SelectPeaks(int blockIndex)
{
    TakeHandOver(blockIndex);
    m_peaks.clear();
    if (!m_handPeaks.empty()) {
        PlaceLastPeakAgain();
        FindLatePeaks();
    }
    RemoveTWaves();
    // A second sight of the previous block's last QRS is no beat of this
    // block: it takes no part in its levels.
    const int duplicate = EdgeDuplicateCandidate();
    m_levelCandidates.clear();
    for (int p : m_candidates)
        if (p != duplicate)
            m_levelCandidates.push_back(p);

    const double* c = C();
    const int nc = static_cast<int>(m_levelCandidates.size());
    m_peakLevel = kPeakLevelFactor * MeanOf(c, m_levelCandidates.data(), nc, 0, kN);

    m_scratch.clear();
    for (int p : m_levelCandidates)
        if (!(c[p] > m_peakLevel))
            m_scratch.push_back(p);
    m_prevSelectionThreshold = m_selectionThreshold;
    m_selectionThreshold =
        kSelectionFactor * MaxOf(c, m_scratch.data(), static_cast<int>(m_scratch.size()), 0, kN);

    for (int p : m_levelCandidates)
        if (c[p] > m_selectionThreshold)
            m_peaks.push_back(p);
    if (duplicate != kNone && c[duplicate] > m_selectionThreshold)
        MoveLastPeakTo(duplicate);
    SearchBack(duplicate);
    const int peaks = static_cast<int>(m_peaks.size());
    if (peaks >= 2)
        m_meanInterval = static_cast<double>(m_peaks.back() - m_peaks.front()) / (peaks - 1);
}

// The steepest slope of the smoothed signal within a few samples of a peak
// (negative positions lie in the previous block).
double pvc_classification::SlopeAt(int p) const
{
    const double* s = S();
    double steepest = 0.0;
    for (int j = std::max(p - kSlopeReach, 1 - kN); j <= std::min(p + kSlopeReach, kN - 2); ++j)
        steepest = std::max(steepest, std::fabs(s[j + 1] - s[j - 1]));
    return steepest;
}

// A candidate that follows a QRS within the T wave's reach and rises at less
// than half its slope is that QRS's T wave: it is no beat, and takes no part
// in the block's levels or the search for missed beats.
void pvc_classification::RemoveTWaves()
{
    int last = m_handPeaks.empty() ? kNone : m_handPeaks.back() - kN;
    double lastSlope = last == kNone ? 0.0 : SlopeAt(last);
    m_scratch.clear();
    for (int p : m_candidates) {
        const double slope = SlopeAt(p);
        if (last != kNone && p - last >= kRefractory && p - last < kTWaveTestReach &&
            slope < kTWaveSlopeShare * lastSlope)
            continue;
        m_scratch.push_back(p);
        last = p;
        lastSlope = slope;
    }
    m_candidates.swap(m_scratch);
}

// The previous block's last peak, when it lies in that block's last samples,
// was placed on features that lacked the samples after it: it is placed again
// at the largest maximum of the exact features within the refractory period.
void pvc_classification::PlaceLastPeakAgain()
{
    const int p = m_handPeaks.back() - kN; // within this block, negative
    if (p < -kLateReach)
        return;
    const double* c = C();
    const double* d = D();
    int best = p;
    double bestC = -1.0;
    for (int j = p - kRefractory + 1; j <= p + kRefractory - 1; ++j)
        if (d[j - 1] > 0 && d[j] < 0 && c[j] > bestC) {
            best = j;
            bestC = c[j];
        }
    if (bestC < 0.0)
        return;
    const int shift = best - p;
    m_handPeaks.back() += shift;
    m_handOnsets.back() += shift;
    m_handEnds.back() += shift;
    m_handC.back() = bestC;
}

// The previous block could not see a peak in its last samples, whose
// features lacked the samples after them. Found now on the exact features,
// such a peak joins the previous block's hand-over when that block's own
// thresholds take it and it is no second sight of a peak it has; one below
// the selection threshold is a candidate of the search for missed beats, as
// the block's other candidates after its last beat are.
void pvc_classification::FindLatePeaks()
{
    const double* c = C();
    const double* d = D();
    for (int q = -kLateReach; q <= -1; ++q) {
        if (!(d[q - 1] > 0 && d[q] < 0))
            continue;
        if (c[q] < m_prevCandidateFloor || !IsDominantAt(q))
            continue;
        const int peak = kN + q; // within the previous block
        if (peak - m_handPeaks.back() < kRefractory)
            continue;
        if (c[q] > m_prevSelectionThreshold)
            AppendHandOverPeak(peak, c[q]);
        else if (c[q] > kSearchBackShare * m_prevSelectionThreshold)
            m_tailCandidates.push_back({peak, c[q]}); // for the search for missed beats
    }
}

// A peak of the previous block after its last beat, found with this block,
// joins its hand-over with the window of that block's mean interval.
void pvc_classification::AppendHandOverPeak(int peak, double c)
{
    m_handPeaks.push_back(peak);
    m_handOnsets.push_back(m_handBase + peak - Trunc(kWindowOnsetShare * m_meanInterval));
    m_handEnds.push_back(m_handBase + peak + Trunc(kEndShare * m_meanInterval));
    m_handLabels.push_back(kNormal);
    m_handC.push_back(c);
}

// No maximum within the dominance reach carries a larger C.
bool pvc_classification::IsDominantAt(int q) const
{
    const double* c = C();
    const double* d = D();
    const int from = std::max(q - kDominanceReach + 1, -kContext + 7); // where C is exact
    const int to = q + kDominanceReach - 1;
    for (int j = from; j <= to; ++j)
        if (j != q && d[j - 1] > 0 && d[j] < 0 && c[j] > c[q])
            return false;
    return true;
}

// One QRS seen from both sides of the edge stays the previous block's beat,
// as it already counts in that block's intervals and windows: this block's
// first candidate when it lies within the refractory period of that beat.
int pvc_classification::EdgeDuplicateCandidate() const
{
    if (m_handPeaks.empty() || m_candidates.empty())
        return kNone;
    const int last = m_handPeaks.back() - kN; // within this block, negative
    const int first = m_candidates.front();
    return first - last < kRefractory ? first : kNone;
}

// The previous block's last beat stays where the exact features have their
// larger peak.
void pvc_classification::MoveLastPeakTo(int duplicate)
{
    const int last = m_handPeaks.back() - kN;
    const double* c = C();
    if (!(c[duplicate] > c[last]))
        return;
    const int shift = duplicate - last;
    m_handPeaks.back() += shift;
    m_handOnsets.back() += shift;
    m_handEnds.back() += shift;
    m_handC.back() = c[duplicate];
}

// Intervals that would be pauses, or much longer than the running R-R
// interval, from the previous block's last beat on: the largest candidate
// above half the selection threshold that lies clear of the beats on both
// sides becomes a beat, and what is left of the interval on either side of it
// is searched in the same way. A beat found in the previous block joins its
// hand-over.
void pvc_classification::SearchBack(int duplicate)
{
    const double* c = C();
    const int h = static_cast<int>(m_handPeaks.size());
    m_searchPool.clear();
    if (h > 0)
        for (const Candidate& t : m_tailCandidates)
            if (t.position > m_handPeaks.back())
                m_searchPool.push_back({t.position - kN, t.c});
    const double floor = kSearchBackShare * m_selectionThreshold;
    for (int p : m_candidates)
        if (p != duplicate && !(c[p] > m_selectionThreshold) && c[p] > floor)
            m_searchPool.push_back({p, c[p]});

    // The beats of both blocks, positions within this block.
    m_bounds.clear();
    for (int p : m_handPeaks)
        m_bounds.push_back(p - kN);
    m_bounds.insert(m_bounds.end(), m_peaks.begin(), m_peaks.end());
    m_found.clear();
    if (!m_searchPool.empty() && m_bounds.size() >= 2) {
        // The running R-R interval: the median of the intervals of both blocks.
        m_intervals.clear();
        for (std::size_t t = 1; t < m_bounds.size(); ++t)
            m_intervals.push_back(m_bounds[t] - m_bounds[t - 1]);
        const auto middle = m_intervals.begin() + static_cast<std::ptrdiff_t>(m_intervals.size() / 2);
        std::nth_element(m_intervals.begin(), middle, m_intervals.end());
        m_searchRR = *middle;
        m_searchSeparation = std::max<double>(kTWaveReach, kSearchBackSeparation * m_searchRR);
        for (std::size_t t = static_cast<std::size_t>(std::max(h, 1)); t < m_bounds.size(); ++t)
            FillGap(m_bounds[t - 1], m_bounds[t]);
    }
    std::sort(m_found.begin(), m_found.end(),
              [](const Candidate& x, const Candidate& y) { return x.position < y.position; });
    for (const Candidate& found : m_found) {
        if (found.position < 0) {
            AppendHandOverPeak(kN + found.position, found.c); // after the previous block's beats
        } else {
            m_peaks.insert(std::upper_bound(m_peaks.begin(), m_peaks.end(), found.position), found.position);
        }
    }
    KeepTailCandidates();
}

void pvc_classification::FillGap(int from, int to)
{
    const int gap = to - from;
    if (gap < m_pauseInterval && !(gap > kSearchBackInterval * m_searchRR))
        return;
    const Candidate* best = nullptr;
    for (const Candidate& t : m_searchPool)
        if (t.position - from >= m_searchSeparation && to - t.position >= m_searchSeparation &&
            (best == nullptr || t.c > best->c))
            best = &t;
    if (best == nullptr)
        return;
    const Candidate found = *best;
    m_found.push_back(found);
    FillGap(from, found.position);
    FillGap(found.position, to);
}

void pvc_classification::KeepTailCandidates()
{
    m_tailCandidates.clear();
    if (m_peaks.empty())
        return;
    const double* c = C();
    const double floor = kSearchBackShare * m_selectionThreshold;
    for (int p : m_candidates)
        if (p > m_peaks.back() && p < kN - kLateReach && !(c[p] > m_selectionThreshold) && c[p] > floor)
            m_tailCandidates.push_back({p, c[p]});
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
                       WindowDeviation(b.onset, b.end, base) / m_gainCode, m_noiseFloor / m_gainCode},
                      label);
}

// The beats on both sides of the edge whose intervals reach across it: the
// previous block's untested ones and this block's first two. They are taken
// in one sequence of peaks, the hand-over's counted from this block's start.
void pvc_classification::LabelAcrossTheEdge(int base)
{
    const int h = static_cast<int>(m_handPeaks.size());
    const double* c = C();
    const double level = m_peakLevel, prevLevel = m_prevPeakLevel;
    auto pos = [&](int t) { return t < h ? m_handPeaks[t] - kN : m_peaks[t - h]; };
    auto f = [&](int t) { return t < h ? m_handC[t] : c[m_peaks[t - h]]; };
    auto lvl = [&](int t) { return t < h ? prevLevel : level; };
    for (int t = m_handUntested; t <= h + 1; ++t) {
        const bool handed = t < h;
        int& label = handed ? m_handLabels[t] : m_labels[t - h];
        const int onset = handed ? m_handOnsets[t] : m_onsets[t - h];
        const int end = handed ? m_handEnds[t] : m_ends[t - h];
        label = LabelBeat({pos(t - 1) - pos(t - 2), pos(t) - pos(t - 1), pos(t + 1) - pos(t), f(t), lvl(t),
                           f(t - 1), lvl(t - 1), f(t + 1), lvl(t + 1), onset, end},
                          label, base);
    }
}

int pvc_classification::ClassifyBeats(int blockIndex)
{
    const int k = static_cast<int>(m_peaks.size());
    if (k < 3) {
        // No windows and no labels for this block: nothing of an earlier
        // block may look pending or handed over.
        for (std::vector<int>* list :
             {&m_onsets, &m_ends, &m_labels, &m_handPeaks, &m_handOnsets, &m_handEnds, &m_handLabels})
            list->clear();
        m_handC.clear();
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
        m_onsets[i] = base + r[i] - Trunc(kWindowOnsetShare * m);
        m_ends[i] = base + r[i] + Trunc(kEndShare * m);
    }
    m_labels.assign(k, kNormal);
    const bool crossBlock = blockIndex > 0 && !m_handPeaks.empty();
    if (crossBlock)
        LabelAcrossTheEdge(base);

    auto interval = [&](int j) { return r[j + 1] - r[j]; };
    const double* c = C();
    const double level = m_peakLevel;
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
