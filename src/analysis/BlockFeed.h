#pragma once

#include <array>
#include <memory>
#include <vector>

class pvc_classification;

// One beat of the block detector's hand-over, in recording positions: label,
// window onset and end, R peak, and the label of the beat after it (-1 where
// none follows in the hand-over).
struct HandedOverBeat {
    int label;
    int onset;
    int end;
    int rPeak;
    int nextLabel;
};

// The beats one hand-over gives, and whether any beat of it, taken or not,
// is Noise.
struct HandOver {
    std::vector<HandedOverBeat> beats;
    bool holdsNoise = false;
};

// The block detector's feed: the scaled samples of the analysis channel in
// blocks of 1,000, the detector run on each full block, and the beats it
// hands over dated by the recording rather than by the feed. Owns the block
// detector and publishes it while it lives.
class BlockFeed {
public:
    static constexpr int kBlockSize = 1000;

    BlockFeed();
    ~BlockFeed();
    BlockFeed(const BlockFeed&) = delete;
    BlockFeed& operator=(const BlockFeed&) = delete;

    // An empty feed; with a fresh published detector when `withDetector`,
    // else with none (or the one there was).
    void Start(bool withDetector);
    // Kept for every detector the feed makes.
    void SetPauseInterval(int samples);

    bool HasDetector() const { return m_detector != nullptr; }
    const pvc_classification* Detector() const { return m_detector.get(); }
    int BlockIndex() const { return m_blockIndex; }

    // `count` samples fed next, at recording positions `position` on.
    void NoteFeedPositions(int position, int count);
    // Recording position of the sample fed as number `feedIndex`.
    int RecordingPosition(int feedIndex) const;

    // True when the sample fills the block.
    bool Push(unsigned char sample)
    {
        m_blockBuffer[static_cast<std::size_t>(m_samplesInBlock)] = sample;
        return ++m_samplesInBlock >= kBlockSize;
    }
    // Runs the detector on the full block; true, with `out` filled, when it
    // hands over beats.
    bool EndBlock(float gainCode, HandOver& out);
    // The end of the recording: the beats of the last block, which no next
    // block will hand over, the last one as Normal, those from `endPosition`
    // on left out. Beats the blocks of missing data before a cut dropped are
    // given instead when they come after `lastListedPosition`, the last beat
    // already taken. Once only; false when there is nothing to give.
    bool TakeRemainder(int lastListedPosition, int endPosition, HandOver& out);

private:
    // The beats of a block that the next block, with too few R peaks, did not
    // hand over (feed positions).
    struct HeldBeats {
        std::vector<int> labels, onsets, ends, peaks;
        void Clear() { labels.clear(), onsets.clear(), ends.clear(), peaks.clear(); }
    };
    void TakePending(HeldBeats& into) const;
    void HandOverHeld(const HeldBeats& beats, int endPosition, HandOver& out) const;

    std::unique_ptr<pvc_classification> m_detector;
    int m_pauseInterval;
    std::array<unsigned char, kBlockSize> m_blockBuffer{};
    int m_samplesInBlock = 0;
    int m_blockIndex = -1;

    // Where the fed samples stop following on from each other (noisy slices
    // left out): feed index and recording position of each new run.
    struct FeedJump {
        int feedIndex;
        int position;
    };
    std::vector<FeedJump> m_feedJumps;
    int m_fedSamples = 0;
    int m_lastFedPosition = 0;
    bool m_remainderHandedOver = false;
    HeldBeats m_beforeBlock; // pending before the block now processed
    HeldBeats m_dropped;
};
