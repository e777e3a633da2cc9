#include "data/CBeatList.h"

std::vector<HrvBeat> CBeatList::HrvBeats() const
{
    std::vector<HrvBeat> beats;
    beats.reserve(m_beats.size());
    for (const Entry& e : m_beats)
        beats.push_back(HrvBeat{e.beat.beatClass, e.beat.position, e.beat.rr});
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
