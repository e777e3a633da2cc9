#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

// The three running median beats, which each taken Normal beat moves, and the
// fiducial walk: after each per-sample detection, one median index a sample
// places E, J and Post J on the analysis channel's median.
class RunningMedians {
public:
    static constexpr int kCapacity = 300;
    static constexpr int kMaxChannels = 3;

    // Medians of zeros, length 83, until Reset.
    void Reset(int fs);

    // The detection of the per-sample detector, fed at `position`, on channel
    // c starts a walk over c's median.
    void StartWalk(int c, int position);
    // From the eighth detection on, medians are copied from beats until a walk
    // has gone through them.
    void StartRelearn() { m_relearn = true; }
    bool IsWalking() const { return m_walkActive; }
    // The walk's next index on channel c's median.
    void Walk(int c) { WalkMedian(m_medians[static_cast<std::size_t>(c)].data()); }

    // Whether a Normal beat's window of the analysis channel c, at its QRS
    // apex less the window lead, may move the medians.
    bool TakesIntoMedians(int c, const unsigned char* beat);
    void UpdateMedian(int channel, const unsigned char* beat);

    void CopyMedians(unsigned char* out[3]) const;
    void SetMedianLength(int samples);
    int GetMedianLength() const { return m_medianLength; }
    // Samples of a median window before the QRS it is placed at.
    int WindowLead() const { return m_windowLead; }
    int GetEPoint() const { return m_e; }
    int GetJPoint() const { return m_j; }
    int GetPostJPoint() const { return m_postJ; }
    int GetMedianWindowStart() const { return m_medianWindowStart; }
    const unsigned char* GetMedian(int channel) const { return m_medians[channel].data(); }
    unsigned char* MutableMedian(int channel) { return m_medians[channel].data(); }

private:
    void FindEPoint(const unsigned char* m);
    // Once a detection, out of the sample loop: inlined, it costs the loop
    // its registers.
    void FindQrsFlatSlope(const unsigned char* m);
    void WalkMedian(const unsigned char* m);

    static constexpr float kMeanStep = 0.0625f;
    static constexpr int kQrsEndSlope = 50;
    static constexpr int kEFlatness = 10;
    // The QRS has ended where the median's slope stays, for two steps, within
    // an eighth of its steepest step between E and the QRS search start, or
    // within a count; J is then at most two steps later.
    static constexpr int kQrsFlatShare = 8;
    static constexpr int kJAfterQrsEnd = 2;

    // Constants set by Reset.
    int m_eSearchStart = 0, m_eSearchStop = 0, m_eDefault = 0, m_windowLead = 0, m_qrsSearchStart = 0;
    int m_qrsFlatLimit = 0; // the last index at which the QRS can end flat
    int m_postJOffset = 8;

    std::array<std::array<unsigned char, kCapacity>, kMaxChannels> m_medians{};
    int m_medianLength = 83;
    int m_medianBeats = 0; // beats taken into the medians, up to the number that settles them
    int m_unlikeInRow = 0;
    bool m_learned = false;
    bool m_relearn = false;
    int m_relearnCounter = 0;
    int m_medianWindowStart = 0;

    float m_jMean = 0.0f; // where the walks find J, followed by a sixteenth
    bool m_jKnown = false;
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
};

// The walk is defined here, so that the sample loop inlines it.

// A new walk; slope counter, slope known and initial slope carry over.
inline void RunningMedians::StartWalk(int c, int position)
{
    m_walkActive = true;
    m_k = 0;
    m_qrsEndFound = m_jFound = m_postJDone = false;
    FindEPoint(m_medians[static_cast<std::size_t>(c)].data());
    FindQrsFlatSlope(m_medians[static_cast<std::size_t>(c)].data());
    m_medianWindowStart = std::max(position - m_windowLead, 0);
    m_k += m_windowLead - 1;
    if (m_relearn)
        m_relearnCounter += m_windowLead - 1;
}

// Walks down from the search start: after a local minimum has been passed,
// the first flat step places E two samples before it.
inline void RunningMedians::FindEPoint(const unsigned char* m)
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
// fallen to 0.8 of its value two steps after the QRS end, then Post J. From
// two steps after the R up to the flat search limit, the QRS ends where the
// median goes flat by its own slope, and J is at most two steps later; past
// the limit, at the first turn or step under the QRS end slope.
inline void RunningMedians::WalkMedian(const unsigned char* m)
{
    const int k = m_k;
    if (k > m_windowLead + 1 && !m_qrsEndFound) {
        if (k <= m_qrsFlatLimit) {
            if (k + 2 < m_medianLength && std::abs(m[k + 1] - m[k]) <= m_qrsFlatSlope &&
                std::abs(m[k + 2] - m[k + 1]) <= m_qrsFlatSlope) {
                m_qrsEndFound = true;
                m_slopeCounter = 0;
                m_jLimit = k + kJAfterQrsEnd;
            }
        } else {
            const int s1 = m[k - 1] - m[k - 2];
            const int s2 = m[k] - m[k - 1];
            if ((s1 < 0 && s2 > 0) || (s1 > 0 && s2 < 0) || std::abs(s2) <= kQrsEndSlope) {
                m_qrsEndFound = true;
                m_slopeCounter = 0;
                m_jLimit = m_medianLength;
            }
        }
    }
    if (m_qrsEndFound && !m_jFound) {
        ++m_slopeCounter;
        if (m_slopeCounter == 2) {
            m_initialSlope = std::abs(m[k] - m[k - 1]);
            m_slopeKnown = true;
        }
        if ((m_slopeKnown && static_cast<float>(std::abs(m[k] - m[k - 1])) <=
                                 static_cast<float>(m_initialSlope) * 8.0f / 10.0f) ||
            k >= m_jLimit) {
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
