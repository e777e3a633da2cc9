#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "analysis/BlockFeed.h"
#include "analysis/CTemplateMatcher.h"
#include "analysis/HeartRate.h"
#include "analysis/PerSampleDetector.h"
#include "analysis/RunningMedians.h"
#include "analysis/SampleScaling.h"
#include "analysis/SinusInterval.h"

class CBeatList;
class CDataManager;
class CTemplate;
class SampleReader;
class pvc_classification;

// The per-sample analysis pipeline. A sample's way through it, stage by
// stage: scaled by the analysis channel's gain (SampleScaling); collected
// into blocks of 1,000 for the block detector, whose handed-over beats
// (BlockFeed) become beat-list entries matched to templates here; each Normal
// beat moves the three running median beats with its own window
// (RunningMedians); scaled once more for the per-sample detector
// (PerSampleDetector), whose detections start the walk of the analysis
// channel's median that places E, J and Post J; the mean interval of the
// block detector's beats, or the per-sample detector's where no block has
// told one yet, gives the heart rate (HeartRate).
//
// A calculator made without a beat list has no block stage: it scales and
// detects only (the one-minute page's beat count), adds nothing anywhere and
// leaves the published block detector alone.
class CMedianCalculator {
public:
    static constexpr int kMedianCapacity = RunningMedians::kCapacity;
    static constexpr int kBlockSize = BlockFeed::kBlockSize;
    static constexpr int kMaxChannels = 3;

    CMedianCalculator();
    CMedianCalculator(SampleReader* samples, CBeatList* beats, CTemplate* templates);
    // Windows read from the test's sample store.
    CMedianCalculator(CDataManager& samples, CBeatList* beats, CTemplate* templates);
    virtual ~CMedianCalculator();
    CMedianCalculator(const CMedianCalculator&) = delete;
    CMedianCalculator& operator=(const CMedianCalculator&) = delete;

    // False, and nothing done, when levels <= 0 or fs <= 0.
    bool Initialize(int channels, int fs, int levels);
    void SetGain(float value, int channel);
    // The pause threshold in samples: the block detector searches intervals
    // that long again for beats it missed.
    void SetPauseInterval(int samples);

    // frame holds channels 1, 2, 3; its analysis-channel byte is rewritten
    // with the scaled sample.
    void ProcessSample(int channel, int position, unsigned char frame[3])
    {
        ProcessSamples(channel, position, &frame[channel], 1);
    }
    // `count` samples of the channel, at positions `position` on, as many
    // calls of ProcessSample would take them; each is rewritten in place.
    void ProcessSamples(int channel, int position, unsigned char* samples, int count);

    // The rate of the block detector's beats (the per-sample detector's
    // without a block stage, or before a block has found beats).
    bool GetHeartRate(std::uint8_t& hr, int channel);
    int GetEPoint() const { return m_medians.GetEPoint(); }
    int GetJPoint() const { return m_medians.GetJPoint(); }
    int GetPostJPoint() const { return m_medians.GetPostJPoint(); }
    void CopyMedians(unsigned char* out[3]) const { m_medians.CopyMedians(out); }
    void SetMedianLength(int samples) { m_medians.SetMedianLength(samples); }
    int TakeDetectionCount() { return m_sampleDetector.TakeDetectionCount(); }
    bool HasFirstNormalBeat() const { return m_firstNormalSeen; }
    int GetFirstNormalBeatIndex() const { return m_firstNormalBeatIndex; }

    // The median rule.
    void UpdateMedian(int channel, const unsigned char* beat) { m_medians.UpdateMedian(channel, beat); }
    // Gives the beat in the beat window its template (or none before the first
    // Normal beat) and returns the class it takes with it: a Normal beat shaped
    // unlike the Normal templates can become a PVC (see CTemplateMatcher).
    int MatchTemplate(int beatClass);
    // One beat of a block detector's hand-over (label, window onset and end
    // and R peak as recording positions; the R peak -1 where it is not known)
    // into the beat list, the templates and, a Normal beat with its R peak,
    // the medians; `nextLabel` is the label of the beat after it (-1 unknown).
    // Without an R peak the matching takes the QRS where the window puts it.
    void AddHandedOverBeat(int channel, int label, int onset, int end, int rPeak = -1, int nextLabel = -1);

    // The end of the recording, at its last sample or at a cut: the beats of
    // the last block, which no next block will hand over, go into the beat
    // list as a hand-over takes them; the last one, which no test could reach,
    // as Normal. At a cut the blocks of missing data before it have already
    // dropped that block's beats: those are handed over instead, up to the cut.
    // Once only.
    void HandOverRemainingBeats(int channel, int endPosition = 1 << 30);

    // Told the block detector's R peak (a recording position) of every beat it
    // hands over into the beat list, with the beat's index there.
    void SetHandOverObserver(std::function<void(int beatIndex, int rPeak)> observer)
    {
        m_handOverObserver = std::move(observer);
    }

    // Read-outs for the driver's tests and the evaluation of the detector.
    const pvc_classification* GetBlockDetector() const { return m_feed.Detector(); }
    int GetMedianLength() const { return m_medians.GetMedianLength(); }
    const unsigned char* GetMedian(int channel) const { return m_medians.GetMedian(channel); }
    unsigned char* MutableMedian(int channel) { return m_medians.MutableMedian(channel); }
    float GetMeanInterval(int channel) const { return m_sampleDetector.MeanInterval(channel); }
    bool IsMeanEstablished() const { return m_sampleDetector.IsMeanEstablished(); }
    int GetRefractory() const { return m_sampleDetector.Refractory(); }
    int GetMedianWindowStart() const { return m_medians.GetMedianWindowStart(); }
    int GetTemplateIndex() const { return m_templateIndex; }
    int GetBlockIndex() const { return m_feed.BlockIndex(); }

private:
    // The per-sample detector on the detection feature of the sample at `position`.
    void DetectAndMeasure(int c, int position, int feature);
    void EndBlock(int channel);
    void TakeHandOver(int channel, const HandOver& handOver);
    int RPeakApex(int windowPosition, int rPeak) const;
    void ReadQrsStretch(int channel, int rPeak);

    std::unique_ptr<SampleReader> m_ownReader;
    SampleReader* m_samples = nullptr;
    CBeatList* m_beats = nullptr;
    bool m_initialized = false;
    int m_channels = 0;

    SampleScaling m_scaling;
    PerSampleDetector m_sampleDetector;
    RunningMedians m_medians;
    BlockFeed m_feed;
    HeartRate m_rate;
    // Of the template set, where there is one.
    std::unique_ptr<CTemplateMatcher> m_matcher;

    // The beat being taken from a hand-over: its window, its template, the
    // QRS stretch to be matched and whether it is to be matched there, and
    // whether it came early with no Noise beside it.
    int m_templateIndex = -1;
    int m_windowLength = 0;
    std::array<unsigned char, kMedianCapacity> m_beatWindow{};
    std::array<unsigned char, 64> m_qrs{};
    const unsigned char* m_qrsStretch = nullptr;
    bool m_qrsRead = false;
    bool m_premature = false;
    bool m_clean = false;
    // Whether the hand-over being taken, or the one before it, holds Noise.
    bool m_noiseInHandOver = false, m_noiseInLastHandOver = false;
    SinusInterval m_sinusInterval;
    bool m_firstNormalSeen = false;
    int m_firstNormalBeatIndex = 0;
    int m_previousClass = -1;
    int m_previousRPeak = 0; // of the beat handed over last
    std::array<std::array<unsigned char, kMedianCapacity>, kMaxChannels> m_medianRead{};
    HandOver m_handOver;
    std::function<void(int, int)> m_handOverObserver;
};
