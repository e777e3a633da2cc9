/*
 * Cuts the fed samples into blocks, runs the detector on each full one and converts the feed
 * indices of its beats to recording positions. Start(true) must come before EndBlock, which uses
 * the detector unchecked; EndBlock is due once Push returns true. NoteFeedPositions records where
 * the feed skips part of the recording, and both hand-over paths date their beats through that
 * record. TakeRemainder closes the recording with beats still pending, or with those set aside
 * when a block handed nothing over.
 */
#include "analysis/BlockFeed.h"

#include <algorithm>

#include "analysis/pvc_classification.h"
#include "data/Globals.h"

BlockFeed::BlockFeed() : m_pauseInterval(pvc_classification::kDefaultPauseInterval)
{
    m_blockBuffer.fill(255);
}

BlockFeed::~BlockFeed()
{
    // Another feed may have published its own detector since; its pointer must stay.
    if (m_detector && g_pPvcClassification == m_detector.get())
        g_pPvcClassification = nullptr;
}

void BlockFeed::Start(bool withDetector)
{
    if (withDetector) {
        m_detector = std::make_unique<pvc_classification>();
        m_detector->SetPauseInterval(m_pauseInterval);
        g_pPvcClassification = m_detector.get();
    }
    m_blockBuffer.fill(255);
    m_samplesInBlock = 0;
    // EndBlock increments first, so the first block gets index 0.
    m_blockIndex = -1;
    // The fresh detector counts its feed from zero again.
    m_feedJumps.clear();
    m_fedSamples = 0;
    m_lastFedPosition = 0;
    m_remainderHandedOver = false;
    m_beforeBlock.Clear();
    m_dropped.Clear();
}

void BlockFeed::SetPauseInterval(int samples)
{
    m_pauseInterval = samples;
    if (m_detector)
        m_detector->SetPauseInterval(samples);
}

// The samples of one call follow on from each other.
void BlockFeed::NoteFeedPositions(int position, int count)
{
    // The test for zero forces an entry for the first samples: at position 1 they would otherwise
    // seem to follow the initial 0.
    if (m_fedSamples == 0 || position != m_lastFedPosition + 1)
        m_feedJumps.push_back({m_fedSamples, position});
    m_lastFedPosition = position + count - 1;
    m_fedSamples += count;
}

// Finds the last run starting at or before the index; this needs the runs in ascending feed order,
// as appending keeps them. With runs {0, 0} and {1000, 1500}, index 1200 gives 1500 + 200 = 1700.
int BlockFeed::RecordingPosition(int feedIndex) const
{
    auto it = std::upper_bound(m_feedJumps.begin(), m_feedJumps.end(), feedIndex,
                               [](int f, const FeedJump& j) { return f < j.feedIndex; });
    if (it == m_feedJumps.begin())
        return feedIndex;
    --it;
    return it->position + (feedIndex - it->feedIndex);
}

bool BlockFeed::EndBlock(float gainCode, HandOver& out)
{
    ++m_blockIndex;
    m_samplesInBlock = 0;
    // Copied before ProcessBlock, which may replace the pending beats.
    TakePending(m_beforeBlock);
    m_detector->SetGainCode(gainCode);
    if (m_detector->ProcessBlock(m_blockBuffer.data(), kBlockSize, m_blockIndex) != 1) {
        // Without pending beats the earlier dropped ones stay, so a series of empty blocks does
        // not lose them.
        if (!m_beforeBlock.labels.empty())
            std::swap(m_dropped, m_beforeBlock);
        return false;
    }
    const int count = m_detector->GetHandOverCount();
    out.beats.clear();
    out.holdsNoise = false;
    for (int i = 0; i < count; ++i) {
        // The detector dates beats by the samples it was fed; slices skipped
        // as noisy make those lag behind the recording.
        const int label = m_detector->GetHandOverLabel(i);
        const int onset = m_detector->GetHandOverOnset(i);
        const int trueOnset = RecordingPosition(onset);
        out.holdsNoise = out.holdsNoise || label == pvc_classification::kNoise;
        // The end keeps the window's length in the feed, so a skip inside the beat does not
        // stretch it: onset 100 and end 160, moved to 600, end at 660.
        out.beats.push_back({label, trueOnset, trueOnset + (m_detector->GetHandOverEnd(i) - onset),
                             RecordingPosition(m_detector->GetHandOverRPeak(i)),
                             i + 1 < count ? m_detector->GetHandOverLabel(i + 1) : -1});
    }
    return true;
}

void BlockFeed::TakePending(HeldBeats& into) const
{
    into.Clear();
    for (int i = 0; i < m_detector->GetPendingCount(); ++i) {
        into.labels.push_back(m_detector->GetPendingLabel(i));
        into.onsets.push_back(m_detector->GetPendingOnset(i));
        into.ends.push_back(m_detector->GetPendingEnd(i));
        into.peaks.push_back(m_detector->GetPendingRPeak(i));
    }
}

bool BlockFeed::TakeRemainder(int lastListedPosition, int endPosition, HandOver& out)
{
    if (!m_detector || m_remainderHandedOver)
        return false;
    // Set even if nothing is found, so a later call gives nothing until Start.
    m_remainderHandedOver = true;
    HeldBeats pending;
    TakePending(pending);
    if (!pending.labels.empty()) {
        HandOverHeld(pending, endPosition, out);
        return true;
    }
    // Dropped beats count only when they come after every beat in the list:
    // then nothing was handed over since, and they are the recording's last.
    if (m_dropped.labels.empty() || RecordingPosition(m_dropped.onsets[0]) <= lastListedPosition)
        return false;
    HandOverHeld(m_dropped, endPosition, out);
    return true;
}

// The last beat, which no test could reach, as Normal.
void BlockFeed::HandOverHeld(const HeldBeats& beats, int endPosition, HandOver& out) const
{
    const int count = static_cast<int>(beats.labels.size());
    out.beats.clear();
    // Taken from the held labels, before the last becomes Normal and the cut at endPosition.
    out.holdsNoise =
        std::find(beats.labels.begin(), beats.labels.end(), pvc_classification::kNoise) != beats.labels.end();
    for (int i = 0; i < count; ++i) {
        const int label = i == count - 1 ? pvc_classification::kNormal : beats.labels[i];
        const int trueOnset = RecordingPosition(beats.onsets[i]);
        // Stopping here relies on ascending onsets; a beat starting earlier is kept whole even if
        // it ends later.
        if (trueOnset >= endPosition)
            break;
        out.beats.push_back({label, trueOnset, trueOnset + (beats.ends[i] - beats.onsets[i]),
                             RecordingPosition(beats.peaks[i]), i + 1 < count ? beats.labels[i + 1] : -1});
    }
}
