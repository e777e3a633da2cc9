#include "data/CBeatList.h"

#include "data/BeatInterval.h"

#include <algorithm>
#include <numeric>

void CBeatList::SetMissingData(std::vector<std::pair<int, int>> stretches)
{
    m_missingData = std::move(stretches);
}

bool CBeatList::SpansMissingData(int from, int to) const
{
    // The first stretch that ends after `from` is the only one that can lie
    // before `to`.
    const auto it = std::upper_bound(m_missingData.begin(), m_missingData.end(), from,
                                     [](int p, const std::pair<int, int>& s) { return p < s.second; });
    return it != m_missingData.end() && it->first < to;
}

std::vector<int> CBeatList::TimeOrder() const
{
    // Beats handed over late by the analysis can follow a Noise entry in the
    // list, so the list order is not trusted.
    std::vector<int> order(m_beats.size());
    std::iota(order.begin(), order.end(), 0);
    const auto earlier = [this](int a, int b) {
        return m_beats[static_cast<std::size_t>(a)].beat.position <
               m_beats[static_cast<std::size_t>(b)].beat.position;
    };
    if (!std::is_sorted(order.begin(), order.end(), earlier))
        std::stable_sort(order.begin(), order.end(), earlier);
    return order;
}

// A Noise beat on either side or missing data between them leaves a beat
// without an interval.
bool CBeatList::HasInterval(const BeatNode* previous, const BeatNode& b) const
{
    return previous != nullptr && previous->beatClass != kBeatNoise && b.beatClass != kBeatNoise &&
           b.position > previous->position && !SpansMissingData(previous->position, b.position);
}

std::vector<int> CBeatList::EstimatedRPeaks() const
{
    const std::vector<int> order = TimeOrder();
    std::vector<int> peaks(m_beats.size(), -1);
    const BeatNode* previous = nullptr;
    int previousPeak = -1;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const BeatNode& b = m_beats[static_cast<std::size_t>(order[k])].beat;
        int peak = -1;
        if (b.beatClass != kBeatNoise) {
            const int nextClass = k + 1 < order.size()
                                      ? m_beats[static_cast<std::size_t>(order[k + 1])].beat.beatClass
                                      : kBeatNormal;
            peak = b.rPeak >= 0 || !HasInterval(previous, b) || previousPeak < 0
                       ? PlainWindowRPeak(b)
                       : previousPeak + RPeakDistance(*previous, b, nextClass);
        }
        peaks[static_cast<std::size_t>(order[k])] = peak;
        previous = &b;
        previousPeak = peak;
    }
    return peaks;
}

// The beats in time order, each with the distance of its R peak from that of
// the beat before it: the peaks given for the statistics where there are,
// else as RPeakDistance places them.
std::vector<HrvBeat> CBeatList::HrvBeats() const
{
    const std::vector<int> order = TimeOrder();
    const bool given = m_hrvPeaks.size() == m_beats.size();
    std::vector<HrvBeat> beats;
    beats.reserve(m_beats.size());
    const BeatNode* previous = nullptr;
    int previousIndex = -1;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = static_cast<std::size_t>(order[k]);
        const BeatNode& b = m_beats[i].beat;
        HrvBeat h{b.beatClass, b.position, 0, kBeatNoise};
        if (HasInterval(previous, b)) {
            const int nextClass = k + 1 < order.size()
                                      ? m_beats[static_cast<std::size_t>(order[k + 1])].beat.beatClass
                                      : kBeatNormal;
            const int rr = given ? m_hrvPeaks[i] - m_hrvPeaks[static_cast<std::size_t>(previousIndex)]
                                 : RPeakDistance(*previous, b, nextClass);
            if (rr > 0) {
                h.rr = rr;
                h.previousClass = previous->beatClass;
            }
        }
        beats.push_back(h);
        previous = &b;
        previousIndex = order[k];
    }
    return beats;
}

void CBeatList::BuildHourlyNN()
{
    m_hrv.BuildHourlyNN(HrvBeats());
}

void CBeatList::Build5MinNN()
{
    m_hrv.Build5MinNN(HrvBeats());
}

void CBeatList::ResetHRV()
{
    m_hrv.ResetHRV();
}

int CBeatList::GetNNArray(bool hourly, int* out, int index) const
{
    return m_hrv.GetNNArray(hourly, out, index);
}

int CBeatList::GetNNPairs(int* out, int hour) const
{
    return m_hrv.GetNNPairs(out, hour);
}

int CBeatList::GetNNSum(bool hourly, int index) const
{
    return m_hrv.GetNNSum(hourly, index);
}

void CBeatList::GetHourlyCounts(int out[24]) const
{
    m_hrv.GetHourlyCounts(out);
}

int CBeatList::GetAllNNPairs(int* first, int* second) const
{
    return CHrvArrays::GetAllNNPairs(HrvBeats(), first, second);
}

void CBeatList::GetNormalRRHistogram(int* bins) const
{
    CHrvArrays::GetNormalRRHistogram(HrvBeats(), bins);
}

void CBeatList::GetRRHistogram(int* bins) const
{
    CHrvArrays::GetRRHistogram(HrvBeats(), bins);
}
