#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "data/CBeatList.h"
#include "data/RecordingUnits.h"

class AnalysisProgress;
class CArrhythmia;

// The arrhythmia rules, run once over the finished beat list when an analysis
// is committed. It walks the beats in list order with a six-beat history and
// inserts what it finds into the event table. Positions, intervals and
// durations are sample counts. A beat's RR is its window length (the mean
// interval of its block); the rate rules (SVE, SVE pair, SVE tach, brady- and
// tachycardia, pause), the R-on-T test and the average RR take the beat's own
// interval from the beat before it instead, which a premature beat or a pause
// changes: the distance of their R peaks. Events start at window onsets.
class CArrhythmiaAnalyzer {
public:
    // Reads one channel of samples [first, first + out.size()) into `out`.
    using ChannelReader = std::function<void(int first, int channel, std::span<std::uint8_t> out)>;

    // Reads the SVE prematurity (Prematurity.dat, 20 % when it is missing)
    // and the pause threshold (PauseTime.dat, 2.0 s when it is missing) from
    // the current folder; a damaged file gives the same and is reported.
    explicit CArrhythmiaAnalyzer(int analysisChannel);
    // With the thresholds given, for callers that have them already.
    CArrhythmiaAnalyzer(int analysisChannel, int svePrematurityPercent, float pauseSeconds);
    virtual ~CArrhythmiaAnalyzer() = default;

    void AnalyzeBeats(const CBeatList& beats, CArrhythmia& events, const ChannelReader& readChannel,
                      AnalysisProgress* progress);

    // Raw class a reset history slot carries: no rule tests it, so the first
    // beat after a gap of more than a minute completes no pattern of the beats
    // before the gap.
    static constexpr int kResetClass = -1;

    // Raw classes the rules test besides the beat labels (see RhythmClass).
    static constexpr int kRawFastNormal = 2;
    static constexpr int kRawSlowNormal = 5;

private:
    struct Slot {
        int index = 0;
        int cls = 0;
        int rr = 0; // window length
        int position = 0;
        int interval = 0;      // from the beat before (see RPeakDistance)
        bool measured = false; // the interval is the distance to the beat before
    };

    // Longest distance to the beat before that counts as the beat's interval;
    // beyond it the beats are either side of a gap in the recording.
    static constexpr int kMaxInterval = 6 * kSamplesPerSecond;
    // Intervals the average RR takes before it leaves any out.
    static constexpr int kSettlingIntervals = 8;

    void ProcessBeat();
    void CloseOpenRuns();
    // Write the open run, ending at `end` where it has no sum of its own.
    void EndVTach(int end);
    void EndSveTach(int end);
    void EndBradycardia();
    void EndTachycardia();
    static int IntervalOf(const BeatNode& beat, int nextClass, const BeatNode* previous, bool* measured);
    int ThresholdOf(int averageRR) const;
    int PauseSamples() const;
    void ResetHistory(bool keepFields);
    void UpdateAverageRR();

    void ShiftHistories();
    void IsolatedVe();
    void ROnT();
    void Bigeminy();
    void Trigeminy();
    void VePair();
    void VTach();
    void UpdateSveThreshold();
    void Sve();
    void SvePair();
    void SveTach();
    void Bradycardia();
    void Tachycardia();
    void Pause();

    int RhythmClass(int beatClass, int interval, const Slot& previous) const;
    static bool IsPvcClass(int rawClass);
    // QT interval in samples of a beat with the given RR.
    static float QtSamples(int rrSamples);
    bool Pattern(const char* newestFirst) const;
    bool Measured(int beats) const;
    bool ExtraDetection(int twoIntervals) const;
    bool IsN(int k) const { return m_pattern[k].cls == kBeatNormal; }
    bool IsV(int k) const { return m_pattern[k].cls == kBeatPvc; }
    void Insert(int type, int start, int duration);
    void InsertWithBeats(int type, int start, int duration, int firstBeat, int beatCount);

    int m_channel = 0;
    int m_pauseCandidates = 0;
    int m_bradyOpen = 0, m_bradySum = 0, m_bradyStart = 0;
    int m_tachyOpen = 0, m_tachySum = 0, m_tachyStart = 0;
    BeatNode m_current;
    int m_interval = 0; // the current beat's interval
    bool m_intervalMeasured = false;
    int m_previousClass = kBeatNoise; // of the beat before in the list
    int m_previousInterval = 0;
    int m_averagedIntervals = 0; // taken into the average RR
    int m_intervalsLeftOut = 0;  // in a row, once it has settled
    int m_nonNoiseBeats = 0;
    int m_currentMinute = 0;
    int m_bigeminyCount = 0, m_trigeminyCount = 0, m_vePairCount = 0, m_vTachCount = 0;
    int m_sveCount = 0, m_svePairCount = 0, m_sveTachCount = 0;
    int m_vTachOpen = 0, m_vTachStart = 0, m_vTachFirstBeat = 0, m_vTachBeats = 0;
    int m_sveTachOpen = 0, m_sveTachStart = 0, m_sveTachIntervalSum = 0, m_sveTachIntervals = 0;
    int m_prematurityFactor = 0;
    int m_threshold = 0;
    int m_averageRR = 0;
    float m_pauseSeconds = 0.0f;
    Slot m_raw[6];
    Slot m_pattern[6];

    // Valid during AnalyzeBeats only.
    CArrhythmia* m_events = nullptr;
    const ChannelReader* m_readChannel = nullptr;
};
