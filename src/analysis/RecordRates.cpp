#include "analysis/RecordRates.h"

#include <algorithm>
#include <cmath>

#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/RecordingUnits.h"

namespace {

// The longest interval that is still one beat to the next.
constexpr int kLongestInterval = 6 * kSamplesPerSecond;

int RateOf(int intervals, int span)
{
    if (span <= 0)
        return -1;
    const double rate = static_cast<double>(kSamplesPerMinute) * intervals / span;
    return static_cast<int>(std::min(std::lround(rate), 254L));
}

} // namespace

std::vector<int> RecordRatesOf(const CBeatList& beats, int records)
{
    // Every entry in time order; a Noise beat, or an entry without a peak
    // (a slice left out as noisy), ends the intervals before it.
    struct Peak {
        int at;
        bool usable;
    };
    std::vector<Peak> peaks;
    peaks.reserve(static_cast<std::size_t>(beats.GetCount()));
    // The records that hold a beat other than Noise read back from a beat
    // file without peaks, by its window: their intervals are not known.
    std::vector<bool> unknown(static_cast<std::size_t>(std::max(records, 0)), false);
    BeatNode beat;
    for (int i = 0; i < beats.GetCount(); ++i) {
        if (!beats.GetBeat(i, beat))
            continue;
        peaks.push_back(beat.rPeak >= 0 ? Peak{beat.rPeak, beat.beatClass != kBeatNoise}
                                        : Peak{beat.position, false});
        if (beat.rPeak < 0 && beat.beatClass != kBeatNoise && beat.position >= 0 &&
            beat.position / kSamplesPerRecord < records)
            unknown[static_cast<std::size_t>(beat.position / kSamplesPerRecord)] = true;
    }
    std::stable_sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.at < b.at; });

    std::vector<int> rates(static_cast<std::size_t>(std::max(records, 0)), -1);
    // Per record the intervals within it, and the one into it from the
    // record before, which counts only where there is none within.
    std::vector<int> sums(rates.size(), 0), counts(rates.size(), 0), into(rates.size(), 0);
    for (std::size_t i = 1; i < peaks.size(); ++i) {
        const int interval = peaks[i].at - peaks[i - 1].at;
        const std::size_t r = static_cast<std::size_t>(peaks[i].at / kSamplesPerRecord);
        if (!peaks[i].usable || !peaks[i - 1].usable || interval <= 0 || interval > kLongestInterval ||
            r >= rates.size())
            continue;
        if (static_cast<std::size_t>(peaks[i - 1].at / kSamplesPerRecord) != r) {
            into[r] = interval;
            continue;
        }
        sums[r] += interval;
        ++counts[r];
    }
    for (std::size_t r = 0; r < rates.size(); ++r)
        if (counts[r] > 0)
            rates[r] = RateOf(counts[r], sums[r]);
        else if (into[r] > 0)
            rates[r] = RateOf(1, into[r]);
        else if (!unknown[r])
            rates[r] = CDataManager::kNoHeartRate;
    return rates;
}
