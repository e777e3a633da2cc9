#pragma once

#include <array>

// The interval of the patient's own rhythm, which tells a beat that came
// early from one in time: the median of the recent Normal-to-Normal
// intervals. An interval between two Normal beats with PVCs between them
// counts as that many sinus intervals (N V N as two: a PVC's pause makes up
// for its coupling), and one across a Noise beat not at all. A median of
// every interval would not do: in bigeminy and couplets most intervals are a
// PVC's coupling, and a couplet's second PVC, at that coupling, would be in
// time. Where the last beats hold too few Normal-to-Normal intervals, the
// median of the last intervals of any beats serves.
class SinusInterval {
public:
    // A beat came early when its interval is below this share (per cent) of
    // the sinus interval.
    static constexpr int kEarlyShare = 85;
    // The Normal-to-Normal intervals kept, and how many beats back one may
    // end and still count.
    static constexpr int kKept = 8;
    static constexpr int kReachBeats = 24;
    // Fewer Normal-to-Normal intervals than this within reach, and the
    // intervals of any beats serve; fewer of those, and no beat is early.
    static constexpr int kLeast = 3;

    void Reset() { *this = SinusInterval(); }
    // Whether a beat with its R peak at `rPeak` came early against the beats
    // noted so far.
    bool CameEarly(int rPeak) const;
    // A beat with its R peak at `rPeak`, after those noted, was classified
    // `beatClass`.
    void Note(int rPeak, int beatClass);
    // The interval a beat is measured against, in tenths of a sample; 0 while
    // there is none.
    int ReferenceTenths() const;

private:
    int m_lastRPeak = -1;
    int m_beats = 0;
    // The last intervals of any beats.
    std::array<int, kKept> m_intervals{};
    int m_intervalCount = 0;
    // The last Normal-to-Normal intervals, per sinus interval in tenths of a
    // sample, and the beat that ended each (its count among those noted).
    std::array<int, kKept> m_sinus{};
    std::array<int, kKept> m_sinusEnd{};
    int m_sinusCount = 0;
    // The last Normal beat and what came after it.
    int m_lastNormalRPeak = -1;
    int m_pvcsSinceNormal = 0;
    bool m_noiseSinceNormal = false;
};
