#include "analysis/CMedianCalculator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "analysis/DataManagerSampleReader.h"
#include "analysis/SampleReader.h"
#include "analysis/pvc_classification.h"
#include "data/BeatInterval.h"
#include "data/CBeatList.h"
#include "data/CTemplate.h"
#include "data/Globals.h"
#include "data/SampleValue.h"

namespace {

constexpr int kBaseline = kSampleBaseline;
constexpr int kStartMedianLength = 83;
constexpr float kMeanStep = 0.0625f;
// Intervals averaged plainly before the mean steps.
constexpr int kStartIntervals = 8;
// The difference whose truncated sixteenth reaches the largest step of a
// median sample, 2.
constexpr int kTwoStepDifference = 32;
constexpr int kQrsEndSlope = 50;
constexpr int kEFlatness = 10;
// A beat came early when its interval is below this share of the median of
// the last intervals.
constexpr int kPrematureShare = 85;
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
// A beat sooner than this share of the mean interval after the one before it
// is premature.
constexpr float kPremature = 0.8f;

// Single-precision constant of the sampling rate, truncated toward zero.
int RateConstant(int fs, float numerator, float denominator, float add = 0.0f)
{
    return static_cast<int>(static_cast<float>(fs) * numerator / denominator + add);
}

// A quarter of a sum that is never negative (of magnitudes, gained by
// positive gains), truncated as / 4 truncates it.
int Quarter(int sum)
{
    return static_cast<int>(static_cast<unsigned>(sum) / 4);
}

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

CMedianCalculator::CMedianCalculator(SampleReader* samples, CBeatList* beats, CTemplate* templates)
    : m_samples(samples), m_beats(beats), m_templates(templates),
      m_pauseInterval(pvc_classification::kDefaultPauseInterval)
{
    m_blockBuffer.fill(255);
    MakeBlockDetector();
}

CMedianCalculator::CMedianCalculator(CDataManager& samples, CBeatList* beats, CTemplate* templates)
    : CMedianCalculator(nullptr, beats, templates)
{
    m_ownReader = std::make_unique<DataManagerSampleReader>(samples);
    m_samples = m_ownReader.get();
}

CMedianCalculator::~CMedianCalculator()
{
    if (m_detector && g_pPvcClassification == m_detector.get())
        g_pPvcClassification = nullptr;
}

void CMedianCalculator::MakeBlockDetector()
{
    // Only a calculator with a block stage owns (and publishes) a detector.
    if (m_beats == nullptr)
        return;
    m_detector = std::make_unique<pvc_classification>();
    m_detector->SetPauseInterval(m_pauseInterval);
    g_pPvcClassification = m_detector.get();
}

bool CMedianCalculator::Initialize(int channels, int fs, int levels)
{
    if (levels <= 0 || fs <= 0)
        return false;
    m_fs = fs;
    m_channels = std::clamp(channels, 0, kMaxChannels);
    m_eSearchStart = RateConstant(fs, 45.0f, 250.0f);
    m_eSearchStop = RateConstant(fs, 35.0f, 250.0f);
    m_eDefault = RateConstant(fs, 38.0f, 250.0f);
    m_windowLead = RateConstant(fs, 50.0f, 250.0f);
    m_qrsSearchStart = RateConstant(fs, 61.0f, 250.0f);
    m_firstDiffGain = RateConstant(fs, 50.0f, 250.0f);
    m_secondDiffGain = RateConstant(fs, 17.0f, 250.0f, 0.5f);
    m_topLevel = levels - 1;
    m_refractory = fs * 60 / 220;
    m_highThreshold = static_cast<int>(static_cast<float>(m_topLevel) * 0.85f);
    m_lowThreshold = static_cast<int>(static_cast<float>(m_topLevel) * 0.3f);
    m_checkPeriod = fs * 4;
    m_postJOffset = 8;

    m_detectionsCounted = 0;
    m_meanInterval.fill(0.0f);
    m_lastHeartRate = 0;
    m_jMean = 0.0f;
    m_jKnown = false;
    m_gain.fill(1.0f);
    m_gainCode.fill(1.0f);
    for (int c = 0; c < kMaxChannels; ++c)
        MakeScaleTable(c);
    m_filter.fill({});
    for (auto* a : {&m_intervalCounter, &m_startCount, &m_startSum})
        a->fill(0);
    m_inBeat.fill(false);
    m_detectedSinceCheck.fill(false);
    m_sampleCounter = 0;
    for (auto& median : m_medians)
        median.fill(kBaseline);
    m_learned = m_relearn = false;
    m_relearnCounter = 0;
    m_walkActive = false;
    m_k = m_e = m_j = m_postJ = 0;
    m_qrsEndFound = m_slopeKnown = m_jFound = m_postJDone = false;
    m_slopeCounter = m_initialSlope = 0;
    m_medianLength = kStartMedianLength;
    m_meanEstablished = false;
    m_templateIndex = -1;
    m_firstNormalSeen = false;
    m_firstNormalBeatIndex = 0;
    m_detectionCount = 0;
    m_medianWindowStart = 0;
    m_beatMean = 0.0f;
    m_beatStartCount = m_beatStartSum = 0;
    m_lastBeatPeak = -1;
    m_medianBeats = m_unlikeInRow = 0;
    m_previousRPeak = 0;

    MakeBlockDetector();
    m_blockBuffer.fill(255);
    m_samplesInBlock = 0;
    m_blockIndex = -1;
    m_previousClass = -1;
    // The fresh detector counts its feed from zero again.
    m_feedJumps.clear();
    m_fedSamples = 0;
    m_lastFedPosition = 0;
    m_remainderHandedOver = false;
    m_beforeBlock.Clear();
    m_dropped.Clear();
    m_lastRPeak = -1;
    m_intervalCount = 0;
    m_noiseInHandOver = m_noiseInLastHandOver = false;
    m_initialized = true;
    return true;
}

void CMedianCalculator::SetGain(float value, int channel)
{
    if (channel >= 0 && channel < kMaxChannels) {
        m_gain[channel] = value * 1.3f;
        m_gainCode[channel] = value;
        MakeScaleTable(channel);
    }
}

void CMedianCalculator::SetPauseInterval(int samples)
{
    m_pauseInterval = samples;
    if (m_detector)
        m_detector->SetPauseInterval(samples);
}

// Saturates: a gained sample outside 0..255 would otherwise wrap and turn a
// peak into a trough.
void CMedianCalculator::MakeScaleTable(int c)
{
    for (int v = 0; v < 256; ++v) {
        const float scaled = static_cast<float>(v - kBaseline) * m_gain[c] + kBaseline;
        m_scaled[c][v] = static_cast<unsigned char>(std::clamp(scaled, 0.0f, 255.0f));
    }
}

void CMedianCalculator::ProcessSamples(int channel, int position, unsigned char* samples, int count)
{
    if (!m_initialized || channel < 0 || channel >= m_channels || count <= 0)
        return;
    NoteFeedPositions(position, count);
    const auto& scale = m_scaled[channel];
    // Nothing the loop calls touches the filter state or the detector.
    FilterState filter = m_filter[channel];
    const bool blocks = m_detector != nullptr;
    for (int i = 0; i < count; ++i) {
        const unsigned char scaled = scale[samples[i]];
        if (blocks) {
            m_blockBuffer[m_samplesInBlock] = scaled;
            if (++m_samplesInBlock >= kBlockSize)
                EndBlock(channel);
        }
        // The detector works on the sample scaled twice, and its thresholds
        // are set for that.
        const unsigned char twice = scale[scaled];
        DetectAndMeasure(channel, position + i, Filter(filter, twice));
        samples[i] = twice;
    }
    m_filter[channel] = filter;
}

void CMedianCalculator::EndBlock(int channel)
{
    ++m_blockIndex;
    m_samplesInBlock = 0;
    TakePending(m_beforeBlock);
    m_detector->SetGainCode(m_gainCode[static_cast<std::size_t>(channel)]);
    if (m_detector->ProcessBlock(m_blockBuffer.data(), kBlockSize, m_blockIndex) == 1)
        HandOverBeats(channel);
    else if (!m_beforeBlock.labels.empty())
        std::swap(m_dropped, m_beforeBlock);
    FollowBlockBeats();
}

// The block's R peaks, as soon as the block detector has found them, move the
// mean interval behind the heart rate: the first intervals by their plain
// mean, then by a sixteenth of the difference. A block without beats (less
// than three R peaks) leaves no rate, as the data it held had none to give;
// an interval over samples left out of the feed is none.
void CMedianCalculator::FollowBlockBeats()
{
    const int count = m_detector->GetPendingCount();
    if (count == 0) {
        m_beatMean = 0.0f;
        m_beatStartCount = m_beatStartSum = 0;
        m_lastBeatPeak = -1;
        m_lastHeartRate = 0;
        return;
    }
    for (int i = 0; i < count; ++i) {
        const int peak = m_detector->GetPendingRPeak(i);
        const int interval = peak - m_lastBeatPeak;
        const bool counts = m_lastBeatPeak >= 0 && interval >= pvc_classification::kRefractory &&
                            RecordingPosition(peak) - RecordingPosition(m_lastBeatPeak) == interval;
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

void CMedianCalculator::HandOverBeats(int channel)
{
    const int count = m_detector->GetHandOverCount();
    NoteNoise(count, [this](int i) { return m_detector->GetHandOverLabel(i); });
    for (int i = 0; i < count; ++i) {
        // The detector dates beats by the samples it was fed; slices skipped
        // as noisy make those lag behind the recording.
        const int onset = m_detector->GetHandOverOnset(i);
        const int trueOnset = RecordingPosition(onset);
        const int rPeak = RecordingPosition(m_detector->GetHandOverRPeak(i));
        AddHandedOverBeat(channel, m_detector->GetHandOverLabel(i), trueOnset,
                          trueOnset + (m_detector->GetHandOverEnd(i) - onset), rPeak,
                          i + 1 < count ? m_detector->GetHandOverLabel(i + 1) : -1);
        if (m_handOverObserver && m_beats != nullptr)
            m_handOverObserver(m_beats->GetLastIndex(), rPeak);
    }
}

void CMedianCalculator::TakePending(HeldBeats& into) const
{
    into.Clear();
    for (int i = 0; i < m_detector->GetPendingCount(); ++i) {
        into.labels.push_back(m_detector->GetPendingLabel(i));
        into.onsets.push_back(m_detector->GetPendingOnset(i));
        into.ends.push_back(m_detector->GetPendingEnd(i));
        into.peaks.push_back(m_detector->GetPendingRPeak(i));
    }
}

void CMedianCalculator::HandOverRemainingBeats(int channel, int endPosition)
{
    if (!m_detector || m_beats == nullptr || m_remainderHandedOver)
        return;
    m_remainderHandedOver = true;
    HeldBeats pending;
    TakePending(pending);
    if (!pending.labels.empty()) {
        HandOver(channel, pending, endPosition);
        return;
    }
    // Dropped beats count only when they come after every beat in the list:
    // then nothing was handed over since, and they are the recording's last.
    BeatNode last;
    if (!m_dropped.labels.empty() && (!m_beats->GetBeat(m_beats->GetLastIndex(), last) ||
                                      RecordingPosition(m_dropped.onsets[0]) > last.position))
        HandOver(channel, m_dropped, endPosition);
}

void CMedianCalculator::HandOver(int channel, const HeldBeats& beats, int endPosition)
{
    const int count = static_cast<int>(beats.labels.size());
    NoteNoise(count, [&beats](int i) { return beats.labels[static_cast<std::size_t>(i)]; });
    for (int i = 0; i < count; ++i) {
        const int label = i == count - 1 ? pvc_classification::kNormal : beats.labels[i];
        const int trueOnset = RecordingPosition(beats.onsets[i]);
        if (trueOnset >= endPosition)
            break;
        const int rPeak = RecordingPosition(beats.peaks[i]);
        AddHandedOverBeat(channel, label, trueOnset, trueOnset + (beats.ends[i] - beats.onsets[i]), rPeak,
                          i + 1 < count ? beats.labels[i + 1] : -1);
        if (m_handOverObserver)
            m_handOverObserver(m_beats->GetLastIndex(), rPeak);
    }
}

// The samples of one call follow on from each other.
void CMedianCalculator::NoteFeedPositions(int position, int count)
{
    if (m_fedSamples == 0 || position != m_lastFedPosition + 1)
        m_feedJumps.push_back({m_fedSamples, position});
    m_lastFedPosition = position + count - 1;
    m_fedSamples += count;
}

int CMedianCalculator::RecordingPosition(int feedIndex) const
{
    auto it = std::upper_bound(m_feedJumps.begin(), m_feedJumps.end(), feedIndex,
                               [](int f, const FeedJump& j) { return f < j.feedIndex; });
    if (it == m_feedJumps.begin())
        return feedIndex;
    --it;
    return it->position + (feedIndex - it->feedIndex);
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
    m_premature = rPeak >= 0 && CameEarly(rPeak);
    if (rPeak >= 0)
        NoteRPeak(rPeak);
    beatClass = MatchTemplate(beatClass);
    m_beats->AddBeat(m_templateIndex, beatClass, position, m_windowLength, m_previousClass, rPeak);
    m_previousClass = beatClass;

    // Each Normal beat moves the medians once, with its own window: its R
    // peak stands where the per-sample detector's detection stands in the
    // medians, so that the fiducial walk finds the QRS where it looks.
    const int windowStart = RPeakApex(position, rPeak) - m_windowLead;
    if (rPeak < 0)
        return;
    const int interval = rPeak - m_previousRPeak;
    m_previousRPeak = rPeak;
    if (beatClass != kBeatNormal || windowStart <= 0)
        return;
    // A premature beat is no sinus beat, whatever its label.
    if (m_beatMean > 0.0f && interval > 0 && static_cast<float>(interval) < m_beatMean * kPremature)
        return;
    for (int c = 0; c < kMaxChannels; ++c)
        if (m_samples != nullptr && m_medianLength > 0)
            m_samples->ReadSamples(windowStart, c, std::span(m_medianRead[c]).first(m_medianLength));
    if (!TakesIntoMedians(channel, m_medianRead[static_cast<std::size_t>(channel)].data()))
        return;
    for (int c = 0; c < kMaxChannels; ++c)
        UpdateMedian(c, m_medianRead[static_cast<std::size_t>(c)].data());
}

// A beat labelled Normal whose QRS the analysis channel's median does not
// share (a PVC the labeller took for Normal, a beat in noise) leaves the
// medians alone once they have taken in enough beats to stand for the
// patient's QRS. A run of such beats is a new QRS shape, which the medians
// then follow.
bool CMedianCalculator::TakesIntoMedians(int c, const unsigned char* beat)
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

// The QRS stretch that the templates compare, placed at the QRS's apex as
// the medians are: the detector's R peak lies a few samples either side of it
// as the QRS's slopes fall, more than the comparison's shifts can take up.
// Before the recording's start it is the baseline.
void CMedianCalculator::ReadQrsStretch(int channel, int rPeak)
{
    constexpr int kRead = CTemplate::kQrsSamples + 2 * kApexReach;
    static_assert(kRead <= std::tuple_size_v<decltype(m_qrs)>, "the QRS stretch fits its buffer");
    const int from = rPeak - CTemplate::kQrsLead - kApexReach;
    const int skip = std::clamp(-from, 0, kRead);
    std::fill(m_qrs.begin(), m_qrs.begin() + skip, static_cast<unsigned char>(kBaseline));
    if (skip < kRead)
        m_samples->ReadSamples(from + skip, channel, std::span(m_qrs).subspan(skip, kRead - skip));
    const int apex = QrsApex(m_qrs.data(), kRead, rPeak - from); // within the stretch read
    m_qrsStretch = m_qrs.data() + (apex - CTemplate::kQrsLead);
}

// Every beat at the same place in the medians: the window's QRS apex.
int CMedianCalculator::RPeakApex(int windowPosition, int rPeak) const
{
    if (m_samples == nullptr)
        return rPeak;
    return windowPosition + QrsApex(m_beatWindow.data(), m_windowLength, rPeak - windowPosition);
}

void CMedianCalculator::NoteNoise(int count, const std::function<int(int)>& label)
{
    m_noiseInLastHandOver = m_noiseInHandOver;
    m_noiseInHandOver = false;
    for (int i = 0; i < count; ++i)
        m_noiseInHandOver = m_noiseInHandOver || label(i) == pvc_classification::kNoise;
}

bool CMedianCalculator::CameEarly(int rPeak) const
{
    if (m_lastRPeak < 0 || m_intervalCount < 3)
        return false;
    const int n = std::min(m_intervalCount, static_cast<int>(m_recentIntervals.size()));
    std::array<int, 8> sorted = m_recentIntervals;
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
    return 100 * (rPeak - m_lastRPeak) < kPrematureShare * sorted[static_cast<std::size_t>(n / 2)];
}

void CMedianCalculator::NoteRPeak(int rPeak)
{
    if (m_lastRPeak >= 0) {
        m_recentIntervals[static_cast<std::size_t>(m_intervalCount % 8)] = rPeak - m_lastRPeak;
        ++m_intervalCount;
    }
    m_lastRPeak = rPeak;
}

int CMedianCalculator::MatchTemplate(int beatClass)
{
    if (!m_firstNormalSeen) {
        if (beatClass != kBeatNormal)
            return beatClass;
        m_firstNormalSeen = true;
        m_firstNormalBeatIndex = m_beats != nullptr ? m_beats->GetCount() : 0;
    }
    if (m_templates == nullptr)
        return beatClass;
    if (!m_qrsRead) {
        m_templateIndex = m_templates->MatchOrCreate(m_beatWindow.data(), m_windowLength, beatClass);
        return beatClass;
    }
    const CTemplate::Match match = m_templates->MatchOrCreate(m_beatWindow.data(), m_windowLength, beatClass,
                                                              {m_qrsStretch, m_premature, m_clean});
    m_templateIndex = match.templateIndex;
    return match.beatClass;
}

bool CMedianCalculator::GetHeartRate(std::uint8_t& hr, int channel)
{
    hr = 0;
    // With a block stage the rate is that of the beats the block detector
    // finds, which the beat list holds.
    if (m_detector) {
        if (m_beatMean < 1.0f)
            return GetDetectorHeartRate(hr, channel);
        hr = static_cast<std::uint8_t>(std::min(static_cast<float>(m_fs * 60) / m_beatMean, 255.0f));
        m_lastHeartRate = hr;
        return hr >= 20;
    }
    return GetDetectorHeartRate(hr, channel);
}

bool CMedianCalculator::GetDetectorHeartRate(std::uint8_t& hr, int channel)
{
    if (!m_meanEstablished) {
        hr = m_lastHeartRate;
        return hr > 19;
    }
    if (channel < 0 || channel >= kMaxChannels || m_meanInterval[channel] < 1.0f)
        return false;
    // A rate above 255 (a mean interval below 23.5 samples) saturates.
    const float rate = static_cast<float>(m_fs * 60) / m_meanInterval[channel];
    hr = static_cast<std::uint8_t>(std::min(rate, 255.0f));
    m_lastHeartRate = hr;
    return hr >= 20;
}

void CMedianCalculator::CopyMedians(unsigned char* out[3]) const
{
    for (int c = 0; c < kMaxChannels; ++c)
        if (out[c] != nullptr)
            std::memcpy(out[c], m_medians[c].data(), static_cast<std::size_t>(m_medianLength));
}

void CMedianCalculator::SetMedianLength(int samples)
{
    m_medianLength = std::clamp(samples, 0, kMedianCapacity);
}

int CMedianCalculator::TakeDetectionCount()
{
    const int count = m_detectionCount;
    m_detectionCount = 0;
    return count;
}

inline void CMedianCalculator::CheckForSilence(int c)
{
    ++m_sampleCounter;
    if (m_sampleCounter <= m_checkPeriod)
        return;
    m_sampleCounter = 0;
    if (!m_detectedSinceCheck[c]) {
        m_meanInterval[c] = 0.0f;
        m_meanEstablished = false;
        m_startCount[c] = 0;
        m_startSum[c] = 0;
        m_lastHeartRate = 0;
        m_intervalCounter[c] = 0;
    }
    m_detectedSinceCheck[c] = false;
}

// Slope and curvature magnitudes, each smoothed over three samples and
// gained, then summed and smoothed again: the detection feature.
inline int CMedianCalculator::Filter(FilterState& f, int x) const
{
    const int d1 = x - f.previousSample;
    const int f1 = std::min(Quarter(std::abs(d1) + 2 * std::abs(f.d1p) + std::abs(f.d1pp)) * m_firstDiffGain,
                            m_topLevel);
    const int a2 = std::abs(d1 - f.d1pp);
    const int f2 = std::min(Quarter(a2 + 2 * f.a2p + f.a2pp) * m_secondDiffGain, m_topLevel);
    const int g = f1 + f2;
    const int feature = std::min(Quarter(g + 2 * f.gp + f.gpp), m_topLevel);
    f.previousSample = x;
    f.d1pp = f.d1p;
    f.d1p = d1;
    f.a2pp = f.a2p;
    f.a2p = a2;
    f.gpp = f.gp;
    f.gp = g;
    return feature;
}

inline void CMedianCalculator::DetectAndMeasure(int c, int position, int feature)
{
    CheckForSilence(c);

    ++m_intervalCounter[c];
    if (m_meanInterval[c] != 0.0f)
        m_refractory = static_cast<int>(m_meanInterval[c] * 0.5f);

    if (feature > m_highThreshold && !m_inBeat[c] && m_intervalCounter[c] >= m_refractory)
        Detect(c, position);
    if (feature < m_lowThreshold && m_inBeat[c]) {
        m_inBeat[c] = false;
        ++m_detectionCount;
    }
    if (m_walkActive)
        WalkMedian(m_medians[c].data());
}

void CMedianCalculator::Detect(int c, int position)
{
    if (m_detectionsCounted < 8) {
        ++m_detectionsCounted;
        if (m_detectionsCounted == 8)
            m_relearn = true;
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

    // A new walk; slope counter, slope known and initial slope carry over.
    m_walkActive = true;
    m_k = 0;
    m_qrsEndFound = m_jFound = m_postJDone = false;
    FindEPoint(m_medians[c].data());
    m_medianWindowStart = std::max(position - m_windowLead, 0);
    m_k += m_windowLead - 1;
    if (m_relearn)
        m_relearnCounter += m_windowLead - 1;
}

// Walks down from the search start: after a local minimum has been passed,
// the first flat step places E two samples before it.
void CMedianCalculator::FindEPoint(const unsigned char* m)
{
    bool minimumPassed = false;
    int i = m_eSearchStart;
    while (i > m_eSearchStop) {
        if (m[i] <= m[i - 1] && m[i] <= m[i + 1]) {
            minimumPassed = true;
            i -= 2;
        } else if (minimumPassed && std::abs(m[i] - m[i - 1]) < kEFlatness) {
            m_e = i - 2;
            return;
        }
        --i;
    }
    m_e = m_eDefault;
}

// One median index per sample: the end of the QRS, then J where the slope has
// fallen to 0.8 of its value two steps after the QRS end, then Post J.
inline void CMedianCalculator::WalkMedian(const unsigned char* m)
{
    const int k = m_k;
    if (k > m_qrsSearchStart && !m_qrsEndFound) {
        const int s1 = m[k - 1] - m[k - 2];
        const int s2 = m[k] - m[k - 1];
        if ((s1 < 0 && s2 > 0) || (s1 > 0 && s2 < 0) || std::abs(s2) <= kQrsEndSlope) {
            m_qrsEndFound = true;
            m_slopeCounter = 0;
        }
    }
    if (m_qrsEndFound && !m_jFound) {
        ++m_slopeCounter;
        if (m_slopeCounter == 2) {
            m_initialSlope = std::abs(m[k] - m[k - 1]);
            m_slopeKnown = true;
        }
        if (m_slopeKnown && static_cast<float>(std::abs(m[k] - m[k - 1])) <=
                                static_cast<float>(m_initialSlope) * 8.0f / 10.0f) {
            // J moves earlier at once, later by a sixteenth of the distance:
            // on a median whose ST segment is flat to a count or two the walks
            // find it a few samples apart, and it keeps its place.
            const float found = static_cast<float>(k);
            m_jMean = m_jKnown && found > m_jMean ? m_jMean + (found - m_jMean) * kMeanStep : found;
            m_j = static_cast<int>(std::lround(m_jMean));
            m_jKnown = true;
            m_jFound = true;
            m_slopeCounter = 0;
            m_slopeKnown = false;
            m_postJDone = false;
        }
    }
    // Post J keeps its distance from J.
    if (m_jFound && !m_postJDone && k >= m_j + m_postJOffset) {
        m_postJ = m_j + m_postJOffset;
        m_postJDone = true;
    }

    ++m_k;
    if (m_relearn) {
        ++m_relearnCounter;
        if (m_relearnCounter > m_medianLength)
            m_relearn = false;
    }
    if (m_k >= m_medianLength) {
        m_k = 0;
        m_walkActive = false;
        m_learned = true;
    }
}

void CMedianCalculator::UpdateMedian(int channel, const unsigned char* beat)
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
