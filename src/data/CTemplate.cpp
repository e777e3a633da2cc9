#include "data/CTemplate.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "data/ArchiveFile.h"
#include "data/BeatInterval.h"
#include "data/CBeatList.h"
#include "platform/Archive.h"
#include "platform/Numbers.h"

namespace {

constexpr float kFormatVersion = 6.5f;
constexpr int kStretch = CTemplate::kQrsBefore + CTemplate::kQrsAfter;
constexpr int kShifts = 2 * CTemplate::kQrsShift + 1;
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

// Reads past n bytes of the archive.
void Skip(Archive& ar, int n)
{
    std::uint8_t scratch[256];
    for (; n > 0; n -= static_cast<int>(sizeof scratch))
        ar.ReadBytes(scratch, static_cast<std::size_t>(std::min<int>(n, sizeof scratch)));
}

bool Compatible(int templateClass, int beatClass)
{
    if (beatClass == kBeatPvc || beatClass == kBeatNoise)
        return templateClass == beatClass;
    return templateClass != kBeatPvc && templateClass != kBeatNoise;
}

} // namespace

CTemplate::CTemplate()
    : m_waveforms(static_cast<std::size_t>(kSlots) * kMaxLength, 0), m_class(kSlots, kBeatNormal),
      m_beatCount(kSlots, 0), m_length(kSlots, 0), m_qrs(static_cast<std::size_t>(kSlots) * kLanes, 0),
      m_qrsSize(kSlots, 0), m_unlikeNormal(kSlots, true)
{
}

CTemplate::~CTemplate() = default;

void CTemplate::MakeStretches(const std::uint8_t* qrs, Stretches& out)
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
void CTemplate::QrsOfWindow(const std::uint8_t* window, int length, std::uint8_t* qrs)
{
    const int r = static_cast<int>(kWindowOnsetShare * std::clamp(length, 0, kMaxLength));
    const int from = std::min(r - kQrsLead, kMaxLength - kQrsSamples);
    for (int k = 0; k < kQrsSamples; ++k)
        qrs[k] = from + k >= 0 ? window[from + k] : 128;
}

void CTemplate::SetQrs(int t, const std::uint8_t* qrs)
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

std::int64_t CTemplate::Distance(int t, const Stretches& beat) const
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

bool CTemplate::Matches(int t, std::int64_t distance) const
{
    return 2 * distance < m_qrsSize[static_cast<std::size_t>(t)];
}

// Relative to each template's own size.
bool CTemplate::Closer(std::int64_t d, int t, std::int64_t bestD, int best) const
{
    return d * m_qrsSize[static_cast<std::size_t>(best)] < bestD * m_qrsSize[static_cast<std::size_t>(t)];
}

int CTemplate::BestCandidate(const Stretches& beat, int beatClass, std::int64_t* distance,
                             bool unlikeNormalOnly) const
{
    int best = -1;
    std::int64_t bestD = 0;
    for (int t = 0; t < m_count; ++t) {
        if (!Compatible(m_class[static_cast<std::size_t>(t)], beatClass) ||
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

int CTemplate::Create(const std::uint8_t* waveform, int length, int beatClass, const std::uint8_t* qrs,
                      bool unlikeNormal)
{
    const int t = m_count;
    const int n = std::clamp(length, 0, kMaxLength);
    const std::size_t slot = static_cast<std::size_t>(t);
    if (n > 0)
        std::memcpy(&m_waveforms[slot * kMaxLength], waveform, static_cast<std::size_t>(n));
    std::fill(m_waveforms.begin() + static_cast<std::ptrdiff_t>(slot * kMaxLength + n),
              m_waveforms.begin() + static_cast<std::ptrdiff_t>((slot + 1) * kMaxLength), 0);
    m_length[slot] = n;
    m_class[slot] = beatClass;
    m_unlikeNormal[slot] = unlikeNormal;
    if (qrs != nullptr) {
        SetQrs(t, qrs);
    } else {
        std::uint8_t own[kQrsSamples];
        QrsOfWindow(&m_waveforms[slot * kMaxLength], n, own);
        SetQrs(t, own);
    }
    ++m_count;
    if (m_countListener)
        m_countListener(m_count);
    return t;
}

CTemplate::Match CTemplate::MatchOrCreate(const std::uint8_t* window, int length, int beatClass,
                                          const Beat& beat)
{
    Stretches stretches;
    MakeStretches(beat.qrs, stretches);
    if (beatClass == kBeatPvc) {
        const int normal = NormalOfPvc(stretches);
        if (normal >= 0) {
            CountBeat(normal);
            m_recent[0] = normal;
            return {normal, kBeatNormal};
        }
    }
    // Most beats are close to the template of the beat before them: one
    // within a quarter of that template's size takes it at once.
    const bool pvcGroup = beatClass == kBeatPvc;
    const int recent = m_recent[pvcGroup];
    if (beatClass != kBeatNoise && InUse(recent) &&
        Compatible(m_class[static_cast<std::size_t>(recent)], beatClass) &&
        4 * Distance(recent, stretches) < m_qrsSize[static_cast<std::size_t>(recent)]) {
        CountBeat(recent);
        return {recent, beatClass};
    }
    std::int64_t d = 0;
    const int best = BestCandidate(stretches, beatClass, &d);
    const bool full = m_count >= kSlots;
    if (best >= 0 && (beatClass == kBeatNoise || Matches(best, d) || full)) {
        CountBeat(best);
        m_recent[pvcGroup] = best;
        return {best, beatClass};
    }
    // Unlike every template of its label. A noisy shape is the noise's: it
    // makes no PVC.
    const int noise = NoiseOf(beat.qrs);
    int newClass = beatClass;
    if (beatClass == kBeatNormal && best >= 0 && beat.clean && noise <= kNoisySum) {
        // A PVC when it matches a PVC template that was unlike the Normal
        // ones too and lies nearer than the closest Normal one, if it came
        // early or is quiet (noise adds to both distances alike and leaves
        // them close); or starts a PVC template when it came early. A beat in
        // time that matches a PVC template without being taken for one is a
        // Normal of its closest template and starts none, so that no Normal
        // template takes the PVCs' shape.
        const std::int64_t normal = d;
        const int pvc = BestCandidate(stretches, kBeatPvc, &d, true);
        if (pvc >= 0 && Matches(pvc, d)) {
            if (d < normal && (beat.premature || noise <= kQuietSum)) {
                CountBeat(pvc);
                m_recent[1] = pvc;
                return {pvc, kBeatPvc};
            }
            if (!beat.premature) {
                CountBeat(best);
                return {best, beatClass};
            }
        }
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
    if (best >= 0 && (!quiet || (newClass == kBeatNormal && noise > kTemplateQuietSum)))
        return CountAsNoise(window, length, beat.qrs, stretches);
    if (best >= 0 && noise > kTemplateQuietSum) {
        // A PVC that only the intervals told joins the closest PVC template,
        // or starts one.
        int join = best;
        if (newClass != beatClass) {
            std::int64_t unused = 0;
            join = BestCandidate(stretches, newClass, &unused);
        }
        if (join >= 0) {
            CountBeat(join);
            m_recent[newClass == kBeatPvc] = join;
            return {join, newClass};
        }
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
    CountBeat(t);
    m_recent[newClass == kBeatPvc] = t;
    return {t, newClass};
}

// The detector's PVCs are told by their intervals; the shape has the last
// word: one whose QRS matches a Normal template, nearer to it than to any
// PVC template unlike the Normal ones, is a Normal beat (an early one a
// supraventricular beat). -1 when it keeps its label.
int CTemplate::NormalOfPvc(const Stretches& beat) const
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
CTemplate::Match CTemplate::CountAsNoise(const std::uint8_t* window, int length, const std::uint8_t* qrs,
                                         const Stretches& stretches)
{
    std::int64_t unused = 0;
    int t = BestCandidate(stretches, kBeatNoise, &unused);
    if (t < 0 && m_count < kSlots)
        t = Create(window, length, kBeatNoise, qrs);
    if (t >= 0)
        CountBeat(t);
    return {t, kBeatNoise};
}

int CTemplate::NoiseOf(const std::uint8_t* qrs)
{
    int sum = 0;
    for (int k = kQrsLead + kNoiseFrom; k < kQrsLead + kNoiseTo; ++k)
        sum += std::abs(qrs[k + 1] - 2 * qrs[k] + qrs[k - 1]);
    return sum;
}

int CTemplate::MatchOrCreate(const std::uint8_t* beat, int length, int beatClass)
{
    std::uint8_t qrs[kQrsSamples];
    QrsOfWindow(beat, length, qrs);
    return MatchOrCreate(beat, length, beatClass, Beat{qrs, false, true}).templateIndex;
}

void CTemplate::CountBeat(int t)
{
    // A count read from a file may stand at the limit already: it stays there.
    int& n = m_beatCount[static_cast<std::size_t>(t)];
    if (n < INT_MAX)
        ++n;
}

int CTemplate::AddTemplate(const std::uint8_t* waveform, int length, int beatClass)
{
    if (m_count >= kSlots)
        return -1;
    const int t = Create(waveform, length, beatClass, nullptr);
    m_beatCount[static_cast<std::size_t>(t)] = 1;
    return t;
}

int CTemplate::GetClass(int t) const
{
    return InUse(t) ? m_class[static_cast<std::size_t>(t)] : -1;
}

void CTemplate::SetClass(int t, int beatClass)
{
    if (InUse(t))
        m_class[static_cast<std::size_t>(t)] = beatClass;
}

int CTemplate::GetBeatCount(int t) const
{
    return InUse(t) ? m_beatCount[static_cast<std::size_t>(t)] : 0;
}

void CTemplate::SetBeatCount(int t, int n)
{
    if (InUse(t))
        m_beatCount[static_cast<std::size_t>(t)] = n;
}

void CTemplate::DecrementBeatCount(int t)
{
    if (InUse(t) && m_beatCount[static_cast<std::size_t>(t)] > 0)
        --m_beatCount[static_cast<std::size_t>(t)];
}

int CTemplate::GetLength(int t) const
{
    return InUse(t) ? m_length[static_cast<std::size_t>(t)] : 0;
}

int CTemplate::CopyWaveform(int t, std::uint8_t* out) const
{
    const int n = GetLength(t);
    if (n > 0)
        std::memcpy(out, &m_waveforms[static_cast<std::size_t>(t) * kMaxLength], static_cast<std::size_t>(n));
    return n;
}

void CTemplate::Store(Archive& ar) const
{
    ar.WriteFloat(kFormatVersion);
    ar.WriteInt(m_count);
    for (int t = 0; t < m_count; ++t) {
        const std::size_t slot = static_cast<std::size_t>(t);
        ar.WriteInt(m_class[slot]);
        ar.WriteInt(m_beatCount[slot]);
        ar.WriteInt(m_length[slot]);
        ar.WriteBytes(&m_waveforms[slot * kMaxLength], static_cast<std::size_t>(m_length[slot]));
    }
}

std::string CTemplate::Load(Archive& ar)
{
    int expected = 0;
    int read = 0;
    bool overlong = false;
    int negativeBeats = 0;
    try {
        const float version = ar.ReadFloat();
        if (!(version >= 1.0f))
            return "The template file is damaged: its format version cannot be read.";
        expected = ar.ReadInt();
        m_count = 0;
        for (; read < expected; ++read) {
            const int beatClass = ar.ReadInt();
            const int beats = ar.ReadInt();
            const int length = ar.ReadInt();
            if (length < 0)
                throw ArchiveError("negative template length");
            if (beats < 0) {
                negativeBeats = beats;
                break;
            }
            const int kept = std::min(length, kMaxLength);
            if (read >= kSlots || kept < length)
                overlong = true;
            if (read < kSlots) {
                const std::size_t slot = static_cast<std::size_t>(read);
                std::fill_n(&m_waveforms[slot * kMaxLength], kMaxLength, 0);
                ar.ReadBytes(&m_waveforms[slot * kMaxLength], static_cast<std::size_t>(kept));
                m_class[slot] = beatClass;
                m_unlikeNormal[slot] = true;
                m_beatCount[slot] = beats;
                m_length[slot] = kept;
                std::uint8_t qrs[kQrsSamples];
                QrsOfWindow(&m_waveforms[slot * kMaxLength], kept, qrs);
                SetQrs(read, qrs);
                m_count = read + 1;
            } else {
                Skip(ar, kept);
            }
            Skip(ar, length - kept);
        }
    } catch (const ArchiveError&) {
        return StrFormat("The template file ends early: %d of %d templates could be read.", m_count,
                         expected);
    }
    if (expected < 0)
        return StrFormat("The template file is damaged: it gives %d templates.", expected);
    if (negativeBeats < 0)
        return StrFormat("The template file is damaged: template %d gives %d beats.", read + 1,
                         negativeBeats);
    if (overlong)
        return StrFormat("The template file is damaged: %d templates with %d samples at most could be kept.",
                         m_count, kMaxLength);
    return "";
}

void CTemplate::Serialize(Archive& ar)
{
    SerializeArchive(
        ar, [this](Archive& a) { Store(a); }, [this](Archive& a) { return Load(a); });
}

bool CTemplate::ReadTemplateFile(const std::string& path, std::string* problem)
{
    return ReadArchiveFileNoting(
        path, "template file", [this](Archive& ar) { return Load(ar); }, problem, m_source);
}

bool CTemplate::WriteTemplateFile(const std::string& path, std::string* error,
                                  const std::string& replaces) const
{
    return WriteArchiveFileOver(
        path, "template file", StrFormat("the %d templates held now", m_count),
        [this](Archive& ar) { Store(ar); }, error, m_source, replaces);
}
