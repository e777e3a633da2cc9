#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Block QRS detector and beat labeller. Works on consecutive blocks of 1,000
// gained samples of the analysis channel (ten seconds at 100 Hz). A beat is
// labelled only when the intervals on both sides of it are known, so the beats
// of block n are handed over, with their labels and windows, once block n + 1
// has been processed.
//
// Positions: R peaks count within their block (0..999); window onsets and ends
// are feed positions (1000 x blockIndex + position within the block).
class pvc_classification {
public:
    enum PvcLabel { kNormal = 0, kPvc = 1, kNoise = 2 };
    static constexpr int kBlockSize = 1000;
    // Samples of the previous block that the features of a block are computed
    // with, so that they are exact from its first sample on and a peak at the
    // previous block's end can still be found.
    static constexpr int kContext = 48;
    // Peaks at the end of a block, whose features lack the samples after
    // them, are searched again with the next block.
    static constexpr int kLateReach = 8;
    // No two R peaks are handed over closer than this (200 ms).
    static constexpr int kRefractory = 20;
    // The pause threshold of the rhythm analysis that intervals are searched
    // again at, unless told otherwise: 2.0 s.
    static constexpr int kDefaultPauseInterval = 200;

    pvc_classification();
    ~pvc_classification();
    pvc_classification(const pvc_classification&) = delete;
    pvc_classification& operator=(const pvc_classification&) = delete;

    // An R-R interval that would be a pause (this many samples or more), or
    // that is longer than 1.5 times the running R-R interval, is searched again
    // for a QRS at half the selection threshold, as QRS detectors search back.
    void SetPauseInterval(int samples) { m_pauseInterval = samples; }

    // The gain code the samples were raised by (1.0 when they come as
    // recorded). The window deviations that the tests weigh are taken back to
    // the recording's own amplitude, so that a beat's label does not depend
    // on the gain chosen for the analysis.
    void SetGainCode(double code) { m_gainCode = code > 0.0 ? code : 1.0; }

    // n must be 1,000; blockIndex counts from 0 and rises by one per call.
    // 1 when the hand-over lists are valid (empty after the first block),
    // 0 when nothing is to be handed over.
    int ProcessBlock(const unsigned char* samples, int n, int blockIndex);

    // The beats handed over by the last ProcessBlock, in order.
    int GetHandOverCount() const { return static_cast<int>(m_handLabels.size()); }
    int GetHandOverLabel(int i) const { return m_handLabels[i]; }
    int GetHandOverOnset(int i) const { return m_handOnsets[i]; }
    int GetHandOverEnd(int i) const { return m_handEnds[i]; }
    // R peak of a handed-over beat as a feed position.
    int GetHandOverRPeak(int i) const { return m_handBase + m_handPeaks[i]; }

    // The beats of the last block processed, which wait for the next block to
    // be handed over (the last of them untested); none after a block with
    // fewer than three R peaks.
    int GetPendingCount() const { return static_cast<int>(m_labels.size()); }
    int GetPendingLabel(int i) const { return m_labels[i]; }
    int GetPendingOnset(int i) const { return m_onsets[i]; }
    int GetPendingEnd(int i) const { return m_ends[i]; }
    int GetPendingRPeak(int i) const { return m_blockBase + m_peaks[i]; }

    // Mean or maximum of values over the listed indices, or over from..to-1
    // when the list is empty (count 0).
    static double MeanOf(const double* values, const int* indices, int count, int from, int to);
    static double MaxOf(const double* values, const int* indices, int count, int from, int to);
    // Mean of |v - mean| over from..to inclusive, the mean over the same range.
    static double MeanAbsDeviation(const double* values, int from, int to);

    // Step by step, for tests; ProcessBlock runs them in this order.
    void Smooth(const unsigned char* x, int blockIndex);
    void DetectQRS(int blockIndex);
    void SelectPeaks(int blockIndex);
    int ClassifyBeats(int blockIndex);

    // Signals and lists of the block last processed; the detection feature
    // also holds kContext values before the block's first sample.
    const double* SmoothedSignal() const { return m_joined.data() + kBlockSize; }
    const double* DetectionFeature() const { return C(); }
    const std::vector<int>& Maxima() const { return m_maxima; }
    const std::vector<int>& DominantMaxima() const { return m_dominant; }
    const std::vector<int>& Candidates() const { return m_candidates; }
    const std::vector<int>& RPeaks() const { return m_peaks; }
    const std::vector<int>& Labels() const { return m_labels; }
    const std::vector<int>& Onsets() const { return m_onsets; }
    const std::vector<int>& Ends() const { return m_ends; }
    double GetPeakLevel() const { return m_peakLevel; }
    double GetMeanInterval() const { return m_meanInterval; }

    // Step 2 and 3 on a given detection feature, for tests of the maxima,
    // dominance and grouping rules without a signal that yields them.
    void SetDetectionFeatureForTest(const double* c);
    void FindMaximaAndCandidates(int blockIndex = 0);

    // What the tests T1 to T5 look at for one beat.
    struct BeatFeatures {
        int x, y, z;             // interval before the previous one, before the beat, after it
        double f, level;         // C at its R peak and the peak level of its block
        double fPrev, levelPrev; // the same for the R peak before it
        double fNext, levelNext; // and after it
        double deviation;        // mean absolute deviation of s over its window
        double noiseFloor;       // 0.17 x the mean of s of the current block
    };
    // The label after the tests, each setting it when it holds (later ones win).
    static int ApplyTests(const BeatFeatures& b, int label);

private:
    struct BeatContext {
        int x, y, z;
        double f, level, fPrev, levelPrev, fNext, levelNext;
        int onset, end; // window, feed positions
    };

    int LabelBeat(const BeatContext& b, int label, int base) const;
    double WindowDeviation(int onset, int end, int base) const;
    void SlopeFeature(const double* in, double* out, int n);
    void TakeHandOver(int blockIndex);
    void PlaceLastPeakAgain();
    void FindLatePeaks();
    void AppendHandOverPeak(int peak, double c);
    bool IsDominantAt(int q) const;
    double SlopeAt(int p) const;
    void RemoveTWaves();
    int EdgeDuplicateCandidate() const;
    void SearchBack(int duplicate);
    void FillGap(int from, int to);
    void KeepTailCandidates();
    void MoveLastPeakTo(int duplicate);
    void LabelAcrossTheEdge(int base);
    void FindMaxima(int blockIndex);
    void FindDominantMaxima();
    void GroupCandidates();
    void RemoveSmallCandidates();

    double* S() { return m_joined.data() + kBlockSize; }
    const double* S() const { return m_joined.data() + kBlockSize; }
    // The feature arrays hold kContext entries before the block's sample 0.
    double* C() { return m_c.data() + kContext; }
    const double* C() const { return m_c.data() + kContext; }
    const double* D() const { return m_d.data() + kContext; }

    // Joined signal: the previous block's s followed by this block's s, so
    // that index -1 of the block is index 999 of the previous one.
    std::vector<double> m_joined;
    std::vector<double> m_a, m_b, m_c, m_d, m_e;
    // Scratch of SlopeFeature, FindMaxima and FindDominantMaxima.
    std::vector<double> m_slopes, m_maximumLevels;
    std::array<int, kBlockSize> m_maximaFound{};

    static constexpr int kNone = -1; // no candidate
    std::vector<int> m_maxima, m_dominant, m_candidates, m_scratch;
    // The candidates that count in the block's levels.
    std::vector<int> m_levelCandidates;
    std::vector<int> m_peaks, m_onsets, m_ends, m_labels;
    std::vector<int> m_handPeaks, m_handOnsets, m_handEnds, m_handLabels;
    // C of each hand-over peak: of the previous block as it left it, exact
    // for a peak found late.
    std::vector<double> m_handC;
    std::vector<double> m_peakC; // C at the R peaks of the block last processed
    // The first hand-over beat not yet tested: the previous block's last;
    // peaks found late follow it.
    int m_handUntested = 0;
    int m_handBase = 0;
    int m_blockBase = 0;
    // The last samples fed, the context of the next block.
    std::array<unsigned char, kContext + 1> m_tail{};

    // Search-back: the running R-R interval, the intervals it searches, how
    // far a beat found lies from the beats around it, and the candidates
    // below the selection threshold that it may take (positions within this
    // block, negative in the previous one), with their C.
    struct Candidate {
        int position;
        double c;
    };
    int m_pauseInterval = kDefaultPauseInterval;
    double m_searchRR = 0.0;
    double m_searchSeparation = 0.0;
    std::vector<Candidate> m_searchPool;
    // Candidates after the last R peak of the block last processed, for the
    // interval that runs on into the next block.
    std::vector<Candidate> m_tailCandidates;
    std::vector<Candidate> m_found;
    std::vector<int> m_bounds, m_intervals;

    double m_peakLevel = 0.0;
    double m_prevPeakLevel = 0.0;
    double m_meanInterval = 0.0;
    double m_noiseFloor = 0.0;
    double m_gainCode = 1.0;
    // Candidate floor and selection threshold of the block last processed and
    // of the one before it, for a peak found late at its end.
    double m_candidateFloor = 0.0, m_prevCandidateFloor = 0.0;
    double m_selectionThreshold = 0.0, m_prevSelectionThreshold = 0.0;
};
