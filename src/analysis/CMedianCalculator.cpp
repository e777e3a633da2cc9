#include "analysis/CMedianCalculator.h"

#include <algorithm>
#include <climits>

#include "analysis/DataManagerSampleReader.h"
#include "analysis/QrsApex.h"
#include "analysis/SampleReader.h"
#include "analysis/pvc_classification.h"
#include "data/CBeatList.h"
#include "data/CTemplate.h"
#include "data/SampleValue.h"

namespace {

constexpr int kBaseline = kSampleBaseline;
// A beat sooner than this share of the mean interval after the one before it
// is premature.
constexpr float kPremature = 0.8f;

int ClassOfLabel(int label)
{
    switch (label) {
    case pvc_classification::kNormal:
        return kBeatNormal;
    case pvc_classification::kPvc:
        return kBeatPvc;
    default:
        return kBeatNoise;
    }
}

} // namespace

CMedianCalculator::CMedianCalculator() : CMedianCalculator(nullptr, nullptr, nullptr) {}

// Only a calculator with a block stage owns (and publishes) a block detector.
CMedianCalculator::CMedianCalculator(SampleReader* samples, CBeatList* beats, CTemplate* templates)
    : m_samples(samples), m_beats(beats),
      m_matcher(templates != nullptr ? std::make_unique<CTemplateMatcher>(*templates) : nullptr)
{
    m_feed.Start(m_beats != nullptr);
}

CMedianCalculator::CMedianCalculator(CDataManager& samples, CBeatList* beats, CTemplate* templates)
    : CMedianCalculator(nullptr, beats, templates)
{
    m_ownReader = std::make_unique<DataManagerSampleReader>(samples);
    m_samples = m_ownReader.get();
}

CMedianCalculator::~CMedianCalculator() = default;

bool CMedianCalculator::Initialize(int channels, int fs, int levels)
{
    if (levels <= 0 || fs <= 0)
        return false;
    m_channels = std::clamp(channels, 0, kMaxChannels);
    m_scaling.Reset();
    m_sampleDetector.Reset(fs, levels);
    m_medians.Reset(fs);
    m_rate.Reset(fs);
    m_feed.Start(m_beats != nullptr);
    m_templateIndex = -1;
    m_firstNormalSeen = false;
    m_firstNormalBeatIndex = 0;
    m_previousRPeak = 0;
    m_previousClass = -1;
    m_sinusInterval.Reset();
    m_noiseInHandOver = m_noiseInLastHandOver = false;
    m_initialized = true;
    return true;
}

void CMedianCalculator::SetGain(float value, int channel)
{
    m_scaling.SetGain(value, channel);
}

void CMedianCalculator::SetPauseInterval(int samples)
{
    m_feed.SetPauseInterval(samples);
}

// A silence of the detector makes the rate forget; each detection starts a
// walk of the medians, and the eighth sets them learning anew first.
inline void CMedianCalculator::DetectAndMeasure(int c, int position, int feature)
{
    m_sampleDetector.Step(
        c, feature, [this] { m_rate.Forget(); },
        [this, c, position](bool eighth) {
            if (eighth)
                m_medians.StartRelearn();
            m_medians.StartWalk(c, position);
        });
    if (m_medians.IsWalking())
        m_medians.Walk(c);
}

void CMedianCalculator::ProcessSamples(int channel, int position, unsigned char* samples, int count)
{
    if (!m_initialized || channel < 0 || channel >= m_channels || count <= 0)
        return;
    m_feed.NoteFeedPositions(position, count);
    const auto& scale = m_scaling.Table(channel);
    // The loop keeps the filter state in a local: nothing it calls touches it.
    PerSampleDetector::FilterState filter = m_sampleDetector.State(channel);
    const bool blocks = m_feed.HasDetector();
    for (int i = 0; i < count; ++i) {
        const unsigned char scaled = scale[samples[i]];
        if (blocks && m_feed.Push(scaled))
            EndBlock(channel);
        // The detector works on the sample scaled twice, and its thresholds
        // are set for that.
        const unsigned char twice = scale[scaled];
        DetectAndMeasure(channel, position + i, m_sampleDetector.Filter(filter, twice));
        samples[i] = twice;
    }
    m_sampleDetector.State(channel) = filter;
}

// The block's beats go into the beat list before its R peaks move the rate.
void CMedianCalculator::EndBlock(int channel)
{
    if (m_feed.EndBlock(m_scaling.GainCode(channel), m_handOver))
        TakeHandOver(channel, m_handOver);
    m_rate.FollowBlockBeats(m_feed);
}

void CMedianCalculator::TakeHandOver(int channel, const HandOver& handOver)
{
    m_noiseInLastHandOver = m_noiseInHandOver;
    m_noiseInHandOver = handOver.holdsNoise;
    for (const HandedOverBeat& beat : handOver.beats) {
        AddHandedOverBeat(channel, beat.label, beat.onset, beat.end, beat.rPeak, beat.nextLabel);
        if (m_handOverObserver)
            m_handOverObserver(m_beats->GetLastIndex(), beat.rPeak);
    }
}

void CMedianCalculator::HandOverRemainingBeats(int channel, int endPosition)
{
    if (m_beats == nullptr)
        return;
    BeatNode last;
    const int lastListed = m_beats->GetBeat(m_beats->GetLastIndex(), last) ? last.position : INT_MIN;
    if (m_feed.TakeRemainder(lastListed, endPosition, m_handOver))
        TakeHandOver(channel, m_handOver);
}

void CMedianCalculator::AddHandedOverBeat(int channel, int label, int onset, int end, int rPeak,
                                          int nextLabel)
{
    if (m_beats == nullptr || channel < 0 || channel >= kMaxChannels)
        return;
    int beatClass = ClassOfLabel(label);
    const int position = std::max(onset, 0);
    m_windowLength = std::min(end - position, kMedianCapacity);
    if (m_samples != nullptr && m_windowLength > 0)
        m_samples->ReadSamples(position, channel, std::span(m_beatWindow).first(m_windowLength));
    m_qrsRead = rPeak >= 0 && m_samples != nullptr;
    if (m_qrsRead)
        ReadQrsStretch(channel, rPeak);
    // Among noise a beat's shape tells nothing of where it began.
    m_clean = m_previousClass != kBeatNoise && nextLabel != pvc_classification::kNoise &&
              !m_noiseInHandOver && !m_noiseInLastHandOver;
    m_premature = rPeak >= 0 && m_sinusInterval.CameEarly(rPeak);
    beatClass = MatchTemplate(beatClass);
    if (rPeak >= 0)
        m_sinusInterval.Note(rPeak, beatClass);
    m_beats->AddBeat(m_templateIndex, beatClass, position, m_windowLength, m_previousClass, rPeak);
    m_previousClass = beatClass;

    // Each Normal beat moves the medians once, with its own window: its R
    // peak stands where the per-sample detector's detection stands in the
    // medians, so that the fiducial walk finds the QRS where it looks.
    const int windowStart = RPeakApex(position, rPeak) - m_medians.WindowLead();
    if (rPeak < 0)
        return;
    const int interval = rPeak - m_previousRPeak;
    m_previousRPeak = rPeak;
    if (beatClass != kBeatNormal || windowStart <= 0)
        return;
    // A premature beat is no sinus beat, whatever its label.
    const float beatMean = m_rate.BeatMean();
    if (beatMean > 0.0f && interval > 0 && static_cast<float>(interval) < beatMean * kPremature)
        return;
    const int medianLength = m_medians.GetMedianLength();
    for (int c = 0; c < kMaxChannels; ++c)
        if (m_samples != nullptr && medianLength > 0)
            m_samples->ReadSamples(windowStart, c, std::span(m_medianRead[c]).first(medianLength));
    if (!m_medians.TakesIntoMedians(channel, m_medianRead[static_cast<std::size_t>(channel)].data()))
        return;
    for (int c = 0; c < kMaxChannels; ++c)
        UpdateMedian(c, m_medianRead[static_cast<std::size_t>(c)].data());
}

// The QRS stretch that the templates compare, placed at the QRS's apex as
// the medians are: the detector's R peak lies a few samples either side of it
// as the QRS's slopes fall, more than the comparison's shifts can take up.
// Before the recording's start it is the baseline.
void CMedianCalculator::ReadQrsStretch(int channel, int rPeak)
{
    constexpr int kRead = CTemplateMatcher::kQrsSamples + 2 * kApexReach;
    static_assert(kRead <= std::tuple_size_v<decltype(m_qrs)>, "the QRS stretch fits its buffer");
    const int from = rPeak - CTemplateMatcher::kQrsLead - kApexReach;
    const int skip = std::clamp(-from, 0, kRead);
    std::fill(m_qrs.begin(), m_qrs.begin() + skip, static_cast<unsigned char>(kBaseline));
    if (skip < kRead)
        m_samples->ReadSamples(from + skip, channel, std::span(m_qrs).subspan(skip, kRead - skip));
    const int apex = QrsApex(m_qrs.data(), kRead, rPeak - from); // within the stretch read
    m_qrsStretch = m_qrs.data() + (apex - CTemplateMatcher::kQrsLead);
}

// Every beat at the same place in the medians: the window's QRS apex.
int CMedianCalculator::RPeakApex(int windowPosition, int rPeak) const
{
    if (m_samples == nullptr)
        return rPeak;
    return windowPosition + QrsApex(m_beatWindow.data(), m_windowLength, rPeak - windowPosition);
}

int CMedianCalculator::MatchTemplate(int beatClass)
{
    if (!m_firstNormalSeen) {
        if (beatClass != kBeatNormal)
            return beatClass;
        m_firstNormalSeen = true;
        m_firstNormalBeatIndex = m_beats != nullptr ? m_beats->GetCount() : 0;
    }
    if (m_matcher == nullptr)
        return beatClass;
    if (!m_qrsRead) {
        m_templateIndex = m_matcher->MatchOrCreate(m_beatWindow.data(), m_windowLength, beatClass);
        return beatClass;
    }
    const CTemplateMatcher::Match match = m_matcher->MatchOrCreate(
        m_beatWindow.data(), m_windowLength, beatClass, {m_qrsStretch, m_premature, m_clean});
    m_templateIndex = match.templateIndex;
    return match.beatClass;
}

bool CMedianCalculator::GetHeartRate(std::uint8_t& hr, int channel)
{
    return m_rate.Get(hr, channel, m_feed.HasDetector(), m_sampleDetector);
}
