/*
 * Sorts the NN intervals of a beat list into hourly and five-minute lists with their sums, and
 * counts RR intervals into histogram bins. BuildHourlyNN and Build5MinNN are separate passes over
 * the same beats, and each clears only its own arrays. Only the five-minute pass marks the arrays
 * as built, so AreBuilt says nothing of the hourly ones. The getters read what the passes stored
 * and fall back on an empty list or 0 for a bad index, while the static functions work on the
 * caller's beats and buffers alone.
 */
#include "data/CHrvArrays.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kNormal = 10;
// An NN interval lasts more than 0.6 s and at most a second.
constexpr int kShortestNNExcluded = 6 * kSamplesPerSecond / 10;
constexpr int kLongestNN = kSamplesPerSecond;

int NNValueMs(const HrvBeat& beat)
{
    return beat.rr * 10;
}

const std::vector<int>& Empty()
{
    static const std::vector<int> empty;
    return empty;
}

// Nothing here knows the size of out, so the caller must have room for the whole list.
int CopyOut(const std::vector<int>& values, int* out)
{
    std::copy(values.begin(), values.end(), out);
    return static_cast<int>(values.size());
}

void AddToHistogram(const HrvBeat& beat, int* bins)
{
    if (beat.rr <= 0)
        return;
    // Widened before the multiplication so that a very large rr cannot overflow an int. An rr of
    // 61 gives 610 / 20 = bin 30; 399 gives bin 199, the last one, and 400 is dropped.
    const std::int64_t bin = static_cast<std::int64_t>(beat.rr) * 10 / 20;
    if (bin >= 0 && bin < CHrvArrays::kHistogramBins)
        ++bins[bin];
}

} // namespace

bool CHrvArrays::IsNNInterval(const HrvBeat& beat)
{
    return beat.beatClass == kNormal && beat.previousClass == kNormal && beat.rr > kShortestNNExcluded &&
           beat.rr <= kLongestNN;
}

void CHrvArrays::BuildHourlyNN(std::span<const HrvBeat> beats)
{
    for (int h = 0; h < kHours; ++h) {
        m_hourlyNN[h].clear();
        m_hourlyPairs[h].clear();
        m_hourlySum[h] = 0;
    }
    bool previousIsNN = false; // the beat before, in the list, was an NN interval of the same hour
    int previousHour = -1;
    int previousValue = 0;
    for (const HrvBeat& beat : beats) {
        // A negative position is sorted out before the division, which rounds toward zero and
        // would put it in hour 0.
        const int hour = beat.position >= 0 ? beat.position / kSamplesPerHour : -1;
        const bool inRange = hour >= 0 && hour < kHours;
        if (!inRange || !IsNNInterval(beat)) {
            // A beat that is no NN interval breaks the chain, so the NN interval after it starts a
            // new run without a pair.
            previousIsNN = false;
            continue;
        }
        const int value = NNValueMs(beat);
        m_hourlyNN[hour].push_back(value);
        m_hourlySum[hour] += value;
        // Only the earlier value of a pair is stored. Unbroken values 800, 810, 790 in one hour
        // leave 800, 810 here.
        if (previousIsNN && previousHour == hour)
            m_hourlyPairs[hour].push_back(previousValue);
        previousIsNN = true;
        previousHour = hour;
        previousValue = value;
    }
}

void CHrvArrays::Build5MinNN(std::span<const HrvBeat> beats)
{
    for (int s = 0; s < kSegments; ++s) {
        m_fiveMinNN[s].clear();
        m_fiveMinSum[s] = 0;
    }
    for (const HrvBeat& beat : beats) {
        if (beat.position < 0 || !IsNNInterval(beat))
            continue;
        const int segment = beat.position / kSamplesPerSegment;
        if (segment >= kSegments)
            continue;
        m_fiveMinNN[segment].push_back(NNValueMs(beat));
        m_fiveMinSum[segment] += NNValueMs(beat);
    }
    m_notBuilt = 0;
}

void CHrvArrays::ResetHRV()
{
    // Swapping with a temporary gives the memory back; the clear() in the builds keeps it for the
    // next fill.
    for (auto& v : m_fiveMinNN)
        std::vector<int>().swap(v);
    for (auto& v : m_hourlyNN)
        std::vector<int>().swap(v);
    for (auto& v : m_hourlyPairs)
        std::vector<int>().swap(v);
    m_hourlySum.fill(0);
    m_fiveMinSum.fill(0);
    m_notBuilt = 1;
}

// The reference is to the stored list itself, so a later build or reset changes what the caller
// sees.
const std::vector<int>& CHrvArrays::HourlyNN(int hour) const
{
    return hour >= 0 && hour < kHours ? m_hourlyNN[hour] : Empty();
}

const std::vector<int>& CHrvArrays::HourlyPairs(int hour) const
{
    return hour >= 0 && hour < kHours ? m_hourlyPairs[hour] : Empty();
}

const std::vector<int>& CHrvArrays::FiveMinuteNN(int segment) const
{
    return segment >= 0 && segment < kSegments ? m_fiveMinNN[segment] : Empty();
}

int CHrvArrays::GetNNArray(bool hourly, int* out, int index) const
{
    return CopyOut(hourly ? HourlyNN(index) : FiveMinuteNN(index), out);
}

int CHrvArrays::GetNNPairs(int* out, int hour) const
{
    return CopyOut(HourlyPairs(hour), out);
}

int CHrvArrays::GetNNSum(bool hourly, int index) const
{
    if (hourly)
        return index >= 0 && index < kHours ? m_hourlySum[index] : 0;
    return index >= 0 && index < kSegments ? m_fiveMinSum[index] : 0;
}

void CHrvArrays::GetHourlyCounts(int out[kHours]) const
{
    for (int h = 0; h < kHours; ++h)
        out[h] = static_cast<int>(m_hourlyNN[h].size());
}

int CHrvArrays::GetAllNNPairs(std::span<const HrvBeat> beats, int* first, int* second)
{
    int pairs = 0;
    // Neighbours are compared across the whole list, so a pair may span two hours, which
    // BuildHourlyNN does not allow.
    for (std::size_t i = 1; i < beats.size(); ++i) {
        if (IsNNInterval(beats[i - 1]) && IsNNInterval(beats[i])) {
            first[pairs] = NNValueMs(beats[i - 1]);
            second[pairs] = NNValueMs(beats[i]);
            ++pairs;
        }
    }
    return pairs;
}

void CHrvArrays::GetNormalRRHistogram(std::span<const HrvBeat> beats, int* bins)
{
    for (const HrvBeat& beat : beats)
        if (beat.beatClass == kNormal)
            AddToHistogram(beat, bins);
}

void CHrvArrays::GetRRHistogram(std::span<const HrvBeat> beats, int* bins)
{
    for (const HrvBeat& beat : beats)
        AddToHistogram(beat, bins);
}
