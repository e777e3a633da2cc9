#include "data/CDataManager.h"

#include "data/CBeatList.h"
#include "data/COndrimaDoc.h"
#include "data/CTrendQueries.h"
#include "data/Globals.h"

#include <algorithm>

// ---- interval statistics ----

void CDataManager::RecomputeBeatStatistics()
{
    if (g_pBeatList)
        RecomputeBeatStatistics(*g_pBeatList);
}

void CDataManager::RecomputeBeatStatistics(CBeatList& beats)
{
    // The sums are built afresh every time, so no caller can double them.
    beats.ResetHRV();
    beats.BuildHourlyNN();
    beats.Build5MinNN();
    ComputeHrv(beats);
}

void CDataManager::ComputeHrv()
{
    if (g_pBeatList)
        ComputeHrv(*g_pBeatList);
}

void CDataManager::ComputeHrv(const CBeatList& beats)
{
    m_hrv.ComputeHrv(beats.GetHrvArrays(), GetSampleCount());
    sdnnIndex = m_hrv.SdnnIndex();
    sdann = m_hrv.Sdann();
}

void CDataManager::GetHrvDayRow(int out[8]) const
{
    m_hrv.GetDayFigures(out);
    out[6] = sdnnIndex;
    out[7] = sdann;
}

// ---- trend queries ----

CTrendQueries CDataManager::Queries() const
{
    TrendArrays a = GetTrendArrays();
    a.count = std::min(a.count, static_cast<int>(m_recordHr.size()));

    TrendContext context;
    context.sampleCount = GetSampleCount();
    context.startTime = CDateTime(0, 0, 0, 0, 0, 0, 0); // none: clock times stay elapsed
    if (m_document) {
        // The periods are fetched anew for every question.
        std::vector<int> starts(COndrimaDoc::kMaxNoisyPeriods), ends(COndrimaDoc::kMaxNoisyPeriods);
        const int n = m_document->GetNoisyPeriods(starts.data(), ends.data(), nullptr);
        starts.resize(static_cast<std::size_t>(std::clamp(n, 0, COndrimaDoc::kMaxNoisyPeriods)));
        ends.resize(starts.size());
        context.noisyStartMinutes = std::move(starts);
        context.noisyEndMinutes = std::move(ends);
        int start = 0;
        m_document->GetAnalysisRange(start, context.analysisEndSample);
        if (const CDateTime* t = m_document->GetStartTime())
            context.startTime = *t;
    }
    return CTrendQueries(a, context);
}

std::uint8_t CDataManager::GetRecordHr(int record) const
{
    return Queries().GetRecordHr(record);
}

std::uint8_t CDataManager::GetEPoint(int record) const
{
    return Queries().GetEPoint(record);
}

std::uint8_t CDataManager::GetJPoint(int record) const
{
    return Queries().GetJPoint(record);
}

std::uint8_t CDataManager::GetPostJPoint(int record) const
{
    return Queries().GetPostJPoint(record);
}

std::uint8_t CDataManager::GetPostJOffsetMs(int record) const
{
    return Queries().GetPostJOffsetMs(record);
}

float CDataManager::GetRecordSt(int channel, int record) const
{
    return Queries().GetRecordSt(channel, record);
}

void CDataManager::GetMinuteHrSeries(std::uint8_t* out) const
{
    Queries().GetMinuteHrSeries(out);
}

void CDataManager::GetMinuteStSeries(float* out[3]) const
{
    Queries().GetMinuteStSeries(out);
}

std::uint8_t CDataManager::GetMeanHr() const
{
    return Queries().GetMeanHr();
}

void CDataManager::FindMaxHr(std::uint8_t* hr, int* hour, int* minute) const
{
    Queries().FindMaxHr(hr, hour, minute);
}

void CDataManager::FindMinHr(std::uint8_t* hr, int* hour, int* minute) const
{
    Queries().FindMinHr(hr, hour, minute);
}

void CDataManager::GetHourlyHrRange(std::uint8_t maxHr[24], std::uint8_t minHr[24]) const
{
    Queries().GetHourlyHrRange(maxHr, minHr);
}

void CDataManager::FindSt(int channelOrAll, bool positive, bool clock, int* channel, int* hour, int* minute,
                          float* value)
{
    ComputeStLevels();
    Queries().FindSt(channelOrAll,
                     positive ? CTrendQueries::StExtreme::Positive : CTrendQueries::StExtreme::Negative,
                     clock ? CTrendQueries::TimeBase::Clock : CTrendQueries::TimeBase::Elapsed, channel, hour,
                     minute, value);
}

void CDataManager::FindMaxPositiveStClock(int* channel, int* hour, int* minute, float* value)
{
    FindSt(CTrendQueries::kAllChannels, true, true, channel, hour, minute, value);
}

void CDataManager::FindMaxPositiveStElapsed(int* channel, int* hour, int* minute, float* value)
{
    FindSt(CTrendQueries::kAllChannels, true, false, channel, hour, minute, value);
}

void CDataManager::FindMaxNegativeStClock(int* channel, int* hour, int* minute, float* value)
{
    FindSt(CTrendQueries::kAllChannels, false, true, channel, hour, minute, value);
}

void CDataManager::FindMaxNegativeStElapsed(int* channel, int* hour, int* minute, float* value)
{
    FindSt(CTrendQueries::kAllChannels, false, false, channel, hour, minute, value);
}

void CDataManager::FindChannelMaxStClock(int channel, int* hour, int* minute, float* value)
{
    FindSt(channel, true, true, nullptr, hour, minute, value);
}

void CDataManager::FindChannelMaxStElapsed(int channel, int* hour, int* minute, float* value)
{
    FindSt(channel, true, false, nullptr, hour, minute, value);
}

void CDataManager::FindChannelMinStClock(int channel, int* hour, int* minute, float* value)
{
    FindSt(channel, false, true, nullptr, hour, minute, value);
}

void CDataManager::FindChannelMinStElapsed(int channel, int* hour, int* minute, float* value)
{
    FindSt(channel, false, false, nullptr, hour, minute, value);
}

int CDataManager::GetStEpisodes(std::vector<int>& starts, std::vector<int>& durations) const
{
    return Queries().GetStEpisodes(starts, durations);
}

int CDataManager::FindLongestStEpisode(int* hour, int* minute) const
{
    return Queries().FindLongestStEpisode(hour, minute);
}

void CDataManager::GetStDeviationMinutes(int out[3]) const
{
    Queries().GetStDeviationMinutes(out);
}

int CDataManager::GetStBandMinutes(int channel, int band) const
{
    return Queries().GetStBandMinutes(channel, band);
}

int CDataManager::CountStBandEpisodes(int channel, int band, int* shortCount, int* mediumCount,
                                      int* longCount) const
{
    return Queries().CountStBandEpisodes(channel, band, shortCount, mediumCount, longCount);
}

void CDataManager::ToClockTime(int* hour, int* minute) const
{
    Queries().ToClockTime(hour, minute);
}
