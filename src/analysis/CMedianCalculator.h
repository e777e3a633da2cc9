#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CBeatList;
class CDataManager;
class CTemplate;
class SampleReader;
class pvc_classification;

// The per-sample analysis pipeline. Every frame fed is scaled by the analysis
// channel's gain and collected into blocks of 1,000 for the block detector,
// whose handed-over beats become beat-list entries matched to templates;
// each Normal beat moves the three running median beats with its own window,
// and the mean interval of the block detector's beats gives the heart rate.
// The per-sample detector walks the analysis channel's median after each
// detection to place E, J and Post J, and gives the rate where no block has
// told one yet.
//
// A calculator made without a beat list has no block stage: it scales and
// detects only (the one-minute page's beat count), adds nothing anywhere and
// leaves the published block detector alone.
class CMedianCalculator {
public:
    static constexpr int kMedianCapacity = 300;
    static constexpr int kBlockSize = 1000;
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
    int GetEPoint() const { return m_e; }
    int GetJPoint() const { return m_j; }
    int GetPostJPoint() const { return m_postJ; }
    void CopyMedians(unsigned char* out[3]) const;
    void SetMedianLength(int samples);
    int TakeDetectionCount();
    bool HasFirstNormalBeat() const { return m_firstNormalSeen; }
    int GetFirstNormalBeatIndex() const { return m_firstNormalBeatIndex; }

    // The median rule.
    void UpdateMedian(int channel, const unsigned char* beat);
    // Gives the beat in the beat window its template (or none before the first
    // Normal beat) and returns the class it takes with it: a Normal beat shaped
    // unlike the Normal templates can become a PVC (see CTemplate).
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

    // Told the block detector's R peak (a feed position) of every beat it
    // hands over into the beat list, with the beat's index there.
    void SetHandOverObserver(std::function<void(int beatIndex, int rPeak)> observer)
    {
        m_handOverObserver = std::move(observer);
    }

    // Read-outs for the driver's tests and the evaluation of the detector.
    const pvc_classification* GetBlockDetector() const { return m_detector.get(); }
    int GetMedianLength() const { return m_medianLength; }
    const unsigned char* GetMedian(int channel) const { return m_medians[channel].data(); }
    unsigned char* MutableMedian(int channel) { return m_medians[channel].data(); }
    float GetMeanInterval(int channel) const { return m_meanInterval[channel]; }
    bool IsMeanEstablished() const { return m_meanEstablished; }
    int GetRefractory() const { return m_refractory; }
    int GetMedianWindowStart() const { return m_medianWindowStart; }
    int GetTemplateIndex() const { return m_templateIndex; }
    int GetBlockIndex() const { return m_blockIndex; }

private:
    void MakeBlockDetector();
    void NoteFeedPositions(int position, int count);
    void EndBlock(int channel);
    // The per-sample detector on the detection feature of the sample at `position`.
    void DetectAndMeasure(int c, int position, int feature);
    // Recording position of the sample fed as number `feedIndex`.
    int RecordingPosition(int feedIndex) const;
    void HandOverBeats(int channel);
    void FollowBlockBeats();
    bool GetDetectorHeartRate(std::uint8_t& hr, int channel);
    int RPeakApex(int windowPosition, int rPeak) const;
    void ReadQrsStretch(int channel, int rPeak);
    bool TakesIntoMedians(int c, const unsigned char* beat);
    void CheckForSilence(int c);
    void Detect(int c, int position);
    void FindEPoint(const unsigned char* m);
    void FindQrsFlatSlope(const unsigned char* m);
    void WalkMedian(const unsigned char* m);
    // The gained sample of every byte value of channel c, from its gain.
    void MakeScaleTable(int c);

    std::unique_ptr<SampleReader> m_ownReader;
    SampleReader* m_samples = nullptr;
    CBeatList* m_beats = nullptr;
    CTemplate* m_templates = nullptr;
    bool m_initialized = false;

    // Constants set by Initialize.
    int m_eSearchStart = 0, m_eSearchStop = 0, m_eDefault = 0, m_windowLead = 0, m_qrsSearchStart = 0;
    int m_qrsFlatLimit = 0; // the last index at which the QRS can end flat
    int m_firstDiffGain = 0, m_secondDiffGain = 0, m_topLevel = 0, m_fs = 0, m_channels = 0;
    int m_highThreshold = 0, m_lowThreshold = 0, m_checkPeriod = 0;
    int m_postJOffset = 8;

    int m_detectionsCounted = 0;
    std::array<float, kMaxChannels> m_meanInterval{};
    std::uint8_t m_lastHeartRate = 0;
    float m_jMean = 0.0f; // where the walks find J, followed by a sixteenth
    bool m_jKnown = false;
    int m_refractory = 0;
    int m_templateIndex = -1;
    int m_windowLength = 0;
    std::array<unsigned char, kMedianCapacity> m_beatWindow{};
    // The QRS stretch of the beat being matched, whether it is to be matched
    // there, and whether it came early with no Noise beside it.
    std::array<unsigned char, 64> m_qrs{};
    const unsigned char* m_qrsStretch = nullptr;
    bool m_qrsRead = false;
    bool m_premature = false;
    bool m_clean = false;
    // Whether the hand-over being taken, or the one before it, holds Noise.
    bool m_noiseInHandOver = false, m_noiseInLastHandOver = false;
    // The R peak of the last beat handed over and the intervals before it.
    void NoteRPeak(int rPeak);
    void NoteNoise(int count, const std::function<int(int)>& label);
    bool CameEarly(int rPeak) const;
    int m_lastRPeak = -1;
    std::array<int, 8> m_recentIntervals{};
    int m_intervalCount = 0;
    bool m_firstNormalSeen = false;
    std::array<float, kMaxChannels> m_gain{};
    std::array<float, kMaxChannels> m_gainCode{}; // as given to SetGain; 1.0 before
    std::array<std::array<unsigned char, 256>, kMaxChannels> m_scaled{};

    // Per-channel filter state: the last sample, and one and two samples
    // before now the first difference, the magnitude of the second difference
    // and the feature sum.
    struct FilterState {
        int previousSample = 0;
        int d1p = 0, d1pp = 0;
        int a2p = 0, a2pp = 0;
        int gp = 0, gpp = 0;
    };
    int Filter(FilterState& f, int x) const;
    std::array<FilterState, kMaxChannels> m_filter{};
    std::array<bool, kMaxChannels> m_inBeat{};
    std::array<int, kMaxChannels> m_intervalCounter{};
    std::array<int, kMaxChannels> m_startCount{}, m_startSum{};
    std::array<bool, kMaxChannels> m_detectedSinceCheck{};
    int m_sampleCounter = 0;

    std::array<std::array<unsigned char, kMedianCapacity>, kMaxChannels> m_medians{};
    std::array<std::array<unsigned char, kMedianCapacity>, kMaxChannels> m_medianRead{};
    int m_medianBeats = 0; // beats taken into the medians, up to the number that settles them
    int m_unlikeInRow = 0;
    int m_previousRPeak = 0; // of the beat handed over last
    bool m_learned = false;
    bool m_relearn = false;
    int m_relearnCounter = 0;
    bool m_walkActive = false;
    int m_k = 0;
    int m_e = 0;
    bool m_qrsEndFound = false;
    int m_jLimit = 0;       // the last index of this walk's J
    int m_qrsFlatSlope = 1; // the slope under which the QRS of this walk has ended
    int m_slopeCounter = 0;
    int m_initialSlope = 0;
    bool m_slopeKnown = false;
    bool m_jFound = false;
    int m_j = 0;
    bool m_postJDone = false;
    int m_postJ = 0;
    int m_medianLength = 83;
    bool m_meanEstablished = false;
    int m_firstNormalBeatIndex = 0;
    int m_detectionCount = 0;

    std::array<unsigned char, kBlockSize> m_blockBuffer{};
    int m_samplesInBlock = 0;
    int m_blockIndex = -1;
    int m_previousClass = -1;
    int m_medianWindowStart = 0;
    // The mean interval of the block detector's beats (feed positions), 0
    // while none is known.
    float m_beatMean = 0.0f;
    int m_beatStartCount = 0, m_beatStartSum = 0;
    int m_lastBeatPeak = -1;
    std::unique_ptr<pvc_classification> m_detector;
    int m_pauseInterval;
    std::function<void(int, int)> m_handOverObserver;

    // Where the fed samples stop following on from each other (noisy slices
    // left out): feed index and recording position of each new run.
    struct FeedJump {
        int feedIndex;
        int position;
    };
    std::vector<FeedJump> m_feedJumps;
    int m_fedSamples = 0;
    bool m_remainderHandedOver = false;

    // The beats of a block that the next block, with too few R peaks, did not
    // hand over (feed positions).
    struct HeldBeats {
        std::vector<int> labels, onsets, ends, peaks;
        void Clear() { labels.clear(), onsets.clear(), ends.clear(), peaks.clear(); }
    };
    void TakePending(HeldBeats& into) const;
    void HandOver(int channel, const HeldBeats& beats, int endPosition);
    HeldBeats m_beforeBlock; // pending before the block now processed
    HeldBeats m_dropped;
    int m_lastFedPosition = 0;
};
