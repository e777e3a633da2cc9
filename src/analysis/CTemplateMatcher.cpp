#include "analysis/CTemplateMatcher.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>

#include "data/BeatInterval.h"
#include "data/CBeatList.h"
#include "data/SampleValue.h"

namespace {

constexpr int kStretch = CTemplateMatcher::kQrsBefore + CTemplateMatcher::kQrsAfter;
constexpr int kShifts = 2 * CTemplateMatcher::kQrsShift + 1;
// A template is taken as at least this large (4 counts a sample from its mean,
// in the stretches' scale), so that a flat one still takes beats as flat.
constexpr std::int64_t kLeastSize = 4 * kStretch * kStretch;
// A stretch is noisy when the second differences from 11 to 22 samples after
// its R peak, where the QRS has ended, sum above this (a clean one stays
// under 20, or 65 for a broad ventricular QRS); quiet up to the second, and
// quiet enough to start a template of its label up to the third (most clean
// beats of a noisy record stay there, its noisy ones mostly not).
constexpr int kNoiseFrom = 11, kNoiseTo = 23;
constexpr int kNoisySum = 80;
constexpr int kQuietSum = 20;
constexpr int kTemplateQuietSum = 15;

bool Compatible(int templateClass, int beatClass)
{
    if (beatClass == kBeatPvc || beatClass == kBeatNoise)
        return templateClass == beatClass;
    return templateClass != kBeatPvc && templateClass != kBeatNoise;
}

} // namespace

CTemplateMatcher::CTemplateMatcher(CTemplate& templates)
    : m_set(templates), m_reads(templates.GetReadCount()),
      m_qrs(static_cast<std::size_t>(CTemplate::kSlots) * kLanes, 0), m_qrsSize(CTemplate::kSlots, 0),
      m_unlikeNormal(CTemplate::kSlots, true)
{
}

void CTemplateMatcher::FollowSet()
{
    if (m_reads != m_set.GetReadCount()) {
        m_reads = m_set.GetReadCount();
        m_kept = 0;
    }
    for (; m_kept < m_set.GetTemplateCount(); ++m_kept) {
        std::array<std::uint8_t, CTemplate::kMaxLength> waveform{};
        const int length = m_set.CopyWaveform(m_kept, waveform.data());
        std::uint8_t qrs[kQrsSamples];
        QrsOfWindow(waveform.data(), length, qrs);
        SetQrs(m_kept, qrs);
        m_unlikeNormal[static_cast<std::size_t>(m_kept)] = true;
    }
}

void CTemplateMatcher::MakeStretches(const std::uint8_t* qrs, Stretches& out)
{
    // |30 x - sum| stays below 30 x 255: the differences fit 16 bits.
    static_assert(2 * kStretch * 255 < 32768);
    for (int s = 0; s < kShifts; ++s) {
        const std::uint8_t* x = qrs + s;
        int sum = 0;
        for (int k = 0; k < kStretch; ++k)
            sum += x[k];
        for (int k = 0; k < kStretch; ++k)
            out.at[s][k] = static_cast<std::int16_t>(kStretch * x[k] - sum);
        for (int k = kStretch; k < kLanes; ++k)
            out.at[s][k] = 0;
    }
}

// The R peak of a window lies where the detector puts it, clipped so that the
// stretch stays inside the window's 300 samples; samples before the window
// read as the baseline.
void CTemplateMatcher::QrsOfWindow(const std::uint8_t* window, int length, std::uint8_t* qrs)
{
    const int r = static_cast<int>(kWindowOnsetShare * std::clamp(length, 0, CTemplate::kMaxLength));
    const int from = std::min(r - kQrsLead, CTemplate::kMaxLength - kQrsSamples);
    for (int k = 0; k < kQrsSamples; ++k)
        qrs[k] = from + k >= 0 ? window[from + k] : kSampleBaseline;
}

void CTemplateMatcher::SetQrs(int t, const std::uint8_t* qrs)
{
    Stretches s;
    MakeStretches(qrs, s);
    const std::int16_t* centre = s.at[kQrsShift];
    std::int16_t* own = &m_qrs[static_cast<std::size_t>(t) * kLanes];
    std::int64_t size = 0;
    for (int k = 0; k < kLanes; ++k) {
        own[k] = centre[k];
        size += std::abs(centre[k]);
    }
    m_qrsSize[static_cast<std::size_t>(t)] = std::max(size, kLeastSize);
}

std::int64_t CTemplateMatcher::Distance(int t, const Stretches& beat) const
{
    const std::int16_t* own = &m_qrs[static_cast<std::size_t>(t) * kLanes];
    int best = INT32_MAX;
    for (int s = 0; s < kShifts; ++s) {
        const std::int16_t* b = beat.at[s];
        int d = 0;
        for (int k = 0; k < kLanes; ++k)
            d += std::abs(b[k] - own[k]);
        best = std::min(best, d);
    }
    return best;
}

bool CTemplateMatcher::Matches(int t, std::int64_t distance) const
{
    return 2 * distance < m_qrsSize[static_cast<std::size_t>(t)];
}

// Relative to each template's own size.
bool CTemplateMatcher::Closer(std::int64_t d, int t, std::int64_t bestD, int best) const
{
    return d * m_qrsSize[static_cast<std::size_t>(best)] < bestD * m_qrsSize[static_cast<std::size_t>(t)];
}

int CTemplateMatcher::BestCandidate(const Stretches& beat, int beatClass, std::int64_t* distance,
                                    bool unlikeNormalOnly) const
{
    int best = -1;
    std::int64_t bestD = 0;
    const int count = m_set.GetTemplateCount();
    for (int t = 0; t < count; ++t) {
        if (!Compatible(m_set.GetClass(t), beatClass) ||
            (unlikeNormalOnly && !m_unlikeNormal[static_cast<std::size_t>(t)]))
            continue;
        if (beatClass == kBeatNoise) {
            // Noise has no shape: the last Noise template takes it.
            best = t;
            bestD = 0;
            continue;
        }
        const std::int64_t d = Distance(t, beat);
        if (best < 0 || Closer(d, t, bestD, best)) {
            best = t;
            bestD = d;
        }
    }
    *distance = bestD;
    return best;
}

// A new template, its first beat counted, with the beat's own QRS stretch.
int CTemplateMatcher::Create(const std::uint8_t* window, int length, int beatClass, const std::uint8_t* qrs,
                             bool unlikeNormal)
{
    const int t = m_set.AddTemplate(window, length, beatClass);
    if (t < 0)
        return t;
    SetQrs(t, qrs);
    m_unlikeNormal[static_cast<std::size_t>(t)] = unlikeNormal;
    m_kept = t + 1;
    return t;
}

CTemplateMatcher::Match CTemplateMatcher::MatchOrCreate(const std::uint8_t* window, int length, int beatClass,
                                                        const Beat& beat)
{
    FollowSet();
    Stretches stretches;
    MakeStretches(beat.qrs, stretches);
    if (beatClass == kBeatPvc)
        if (const int normal = NormalOfPvc(stretches); normal >= 0)
            return Give(normal, kBeatNormal);
    if (const int recent = RecentTakes(stretches, beatClass); recent >= 0)
        return Give(recent, beatClass);
    Candidate best;
    best.t = BestCandidate(stretches, beatClass, &best.distance);
    const bool full = m_set.GetTemplateCount() >= CTemplate::kSlots;
    if (best.t >= 0 && (beatClass == kBeatNoise || Matches(best.t, best.distance) || full))
        return JoinMatched(stretches, beatClass, beat, best, full);
    return MatchUnlikeEvery(window, length, beatClass, beat, stretches, best, full);
}

CTemplateMatcher::Match CTemplateMatcher::Give(int t, int beatClass, bool recent)
{
    m_set.CountBeat(t);
    if (recent)
        m_recent[beatClass == kBeatPvc] = t;
    return {t, beatClass};
}

// Most beats are close to the template of the beat before them: one within a
// quarter of that template's size takes it at once. -1 when it does not.
int CTemplateMatcher::RecentTakes(const Stretches& beat, int beatClass) const
{
    const int recent = m_recent[beatClass == kBeatPvc];
    if (beatClass != kBeatNoise && recent >= 0 && recent < m_set.GetTemplateCount() &&
        Compatible(m_set.GetClass(recent), beatClass) &&
        4 * Distance(recent, beat) < m_qrsSize[static_cast<std::size_t>(recent)])
        return recent;
    return -1;
}

// A template of the beat's label matched it (or takes it as the closest of a
// full set).
CTemplateMatcher::Match CTemplateMatcher::JoinMatched(const Stretches& stretches, int beatClass,
                                                      const Beat& beat, const Candidate& best, bool full)
{
    // An early beat clear of noise that a PVC template takes nearer than the
    // Normal one, by a twentieth at least, is a PVC, as a PVC nearer a Normal
    // template is Normal (NormalOfPvc): a couplet's second PVC, among others.
    // Nearly as near to both, the shape tells nothing.
    if (beatClass == kBeatNormal && beat.premature && beat.clean && !full) {
        std::int64_t d = 0;
        const int pvc = BestCandidate(stretches, kBeatPvc, &d, true);
        if (pvc >= 0 && Matches(pvc, d) && Closer(20 * d, pvc, 19 * best.distance, best.t))
            return Give(pvc, kBeatPvc);
    }
    return Give(best.t, beatClass);
}

// No template of its label matched the beat: its shape can still make a PVC
// of a Normal beat, else it starts a template of its own, joins the closest
// one or is noise.
CTemplateMatcher::Match CTemplateMatcher::MatchUnlikeEvery(const std::uint8_t* window, int length,
                                                           int beatClass, const Beat& beat,
                                                           const Stretches& stretches, const Candidate& best,
                                                           bool full)
{
    // A noisy shape is the noise's: it makes no PVC.
    const int noise = NoiseOf(beat.qrs);
    int newClass = beatClass;
    if (beatClass == kBeatNormal && best.t >= 0 && beat.clean && noise <= kNoisySum) {
        if (const std::optional<Match> m = PvcOfUnmatchedNormal(stretches, beat, best, noise))
            return *m;
        if (beat.premature)
            newClass = kBeatPvc;
    }
    // The first beat of a kind starts its template. Another one unlike every
    // template of its kind, among Noise beats or with a signal after the QRS
    // that is not quiet, has no shape of its own to tell: it is noise (a PVC
    // that only the intervals told, too). Only a quiet beat clear of noise
    // starts a template, a Normal one quieter still; a PVC a little less
    // quiet joins the closest of its kind.
    const bool quiet = beat.clean && noise <= kQuietSum;
    if (best.t >= 0 && (!quiet || (newClass == kBeatNormal && noise > kTemplateQuietSum)))
        return CountAsNoise(window, length, beat.qrs, stretches);
    if (best.t >= 0 && noise > kTemplateQuietSum) {
        // A PVC that only the intervals told joins the closest PVC template,
        // or starts one.
        int join = best.t;
        if (newClass != beatClass) {
            std::int64_t unused = 0;
            join = BestCandidate(stretches, newClass, &unused);
        }
        if (join >= 0)
            return Give(join, newClass);
    }
    if (full)
        return {-1, beatClass};
    // A PVC template that a PVC shaped like a Normal template starts (one
    // the detector's intervals told) makes no PVC of a Normal beat.
    bool unlikeNormal = true;
    if (beatClass == kBeatPvc) {
        std::int64_t normal = 0;
        const int n = BestCandidate(stretches, kBeatNormal, &normal);
        unlikeNormal = n < 0 || !Matches(n, normal);
    }
    const int t = Create(window, length, newClass, beat.qrs, unlikeNormal);
    m_recent[newClass == kBeatPvc] = t;
    return {t, newClass};
}

// A Normal beat clean of noise that matches no Normal template is a PVC when
// it matches a PVC template that was unlike the Normal ones too and lies
// nearer than the closest Normal one, if it came early or is quiet (noise
// adds to both distances alike and leaves them close). A beat in time that
// matches a PVC template without being taken for one is a Normal of its
// closest template and starts none, so that no Normal template takes the
// PVCs' shape. Nothing when the beat goes on unmatched.
std::optional<CTemplateMatcher::Match> CTemplateMatcher::PvcOfUnmatchedNormal(const Stretches& stretches,
                                                                              const Beat& beat,
                                                                              const Candidate& normal,
                                                                              int noise)
{
    std::int64_t d = 0;
    const int pvc = BestCandidate(stretches, kBeatPvc, &d, true);
    if (pvc < 0 || !Matches(pvc, d))
        return std::nullopt;
    if (d < normal.distance && (beat.premature || noise <= kQuietSum))
        return Give(pvc, kBeatPvc);
    if (!beat.premature)
        return Give(normal.t, kBeatNormal, false);
    return std::nullopt;
}

// The detector's PVCs are told by their intervals; the shape has the last
// word: one whose QRS matches a Normal template, nearer to it than to any
// PVC template unlike the Normal ones, is a Normal beat (an early one a
// supraventricular beat). -1 when it keeps its label.
int CTemplateMatcher::NormalOfPvc(const Stretches& beat) const
{
    std::int64_t normalDistance = 0, pvcDistance = 0;
    const int normal = BestCandidate(beat, kBeatNormal, &normalDistance);
    if (normal < 0 || !Matches(normal, normalDistance))
        return -1;
    const int pvc = BestCandidate(beat, kBeatPvc, &pvcDistance, true);
    if (pvc >= 0 && Matches(pvc, pvcDistance) && !Closer(normalDistance, normal, pvcDistance, pvc))
        return -1;
    return normal;
}

// The Noise template takes the beat; the first Noise beat makes it.
CTemplateMatcher::Match CTemplateMatcher::CountAsNoise(const std::uint8_t* window, int length,
                                                       const std::uint8_t* qrs, const Stretches& stretches)
{
    std::int64_t unused = 0;
    int t = BestCandidate(stretches, kBeatNoise, &unused);
    if (t >= 0)
        m_set.CountBeat(t);
    else if (m_set.GetTemplateCount() < CTemplate::kSlots)
        t = Create(window, length, kBeatNoise, qrs);
    return {t, kBeatNoise};
}

int CTemplateMatcher::NoiseOf(const std::uint8_t* qrs)
{
    int sum = 0;
    for (int k = kQrsLead + kNoiseFrom; k < kQrsLead + kNoiseTo; ++k)
        sum += std::abs(qrs[k + 1] - 2 * qrs[k] + qrs[k - 1]);
    return sum;
}

int CTemplateMatcher::MatchOrCreate(const std::uint8_t* window, int length, int beatClass)
{
    std::uint8_t qrs[kQrsSamples];
    QrsOfWindow(window, length, qrs);
    return MatchOrCreate(window, length, beatClass, Beat{qrs, false, true}).templateIndex;
}
