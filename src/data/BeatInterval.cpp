#include "data/BeatInterval.h"

namespace {

// The detector opens a beat's window kWindowOnsetShare of its block's mean
// interval before the R peak and ends it 65 % after; in a block's inner beats
// 80 % after a PVC's peak and 45 % after that of the beat before the PVC. The
// last beat of a block and the first of the next keep the plain window.
constexpr double kPlainEnd = 0.65, kPvcEnd = 0.8, kBeforePvcEnd = 0.45;

struct MeanRange {
    double from, to; // [from, to)
};

// The block mean intervals that give a window of this length.
MeanRange MeansOf(int length, double endShare)
{
    const double share = kWindowOnsetShare + endShare;
    return {length / share, (length + 2) / share};
}

bool OneMeanFits(int lengthA, double endA, int lengthB, double endB)
{
    const MeanRange a = MeansOf(lengthA, endA), b = MeansOf(lengthB, endB);
    return a.from < b.to && b.from < a.to;
}

// The end shares a beat's window may have been given.
int EndSharesOf(const BeatNode& beat, int nextClass, double* shares)
{
    int n = 0;
    shares[n++] = kPlainEnd;
    if (beat.beatClass == kBeatPvc)
        shares[n++] = kPvcEnd;
    if (nextClass == kBeatPvc)
        shares[n++] = kBeforePvcEnd;
    return n;
}

} // namespace

int PlainWindowRPeak(const BeatNode& beat)
{
    return beat.rPeak >= 0 ? beat.rPeak : beat.position + static_cast<int>(kWindowOnsetShare * (beat.rr + 1));
}

// Without peaks: where a PVC's window or that of the beat before it may have
// been changed and one mean interval fits both windows, the two are of one
// block and as far apart as their windows' onsets (one mean interval sets
// both offsets); two that cannot be are the last of a block and the first of
// the next, with plain windows.
int RPeakDistance(const BeatNode& previous, const BeatNode& beat, int nextClass)
{
    if (beat.rPeak >= 0 && previous.rPeak >= 0)
        return beat.rPeak - previous.rPeak;
    double sharesA[3], sharesB[3];
    const int na = EndSharesOf(previous, beat.beatClass, sharesA);
    const int nb = EndSharesOf(beat, nextClass, sharesB);
    for (int a = 0; a < na; ++a)
        for (int b = a == 0 ? 1 : 0; b < nb; ++b)
            if (OneMeanFits(previous.rr, sharesA[a], beat.rr, sharesB[b]))
                return beat.position - previous.position;
    return PlainWindowRPeak(beat) - PlainWindowRPeak(previous);
}
