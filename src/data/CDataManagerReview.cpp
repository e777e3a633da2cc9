#include "data/CDataManager.h"

#include "data/CBeatList.h"
#include "data/COndrimaDoc.h"
#include "data/CTrendQueries.h"
#include "data/Globals.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "data/RecordingUnits.h"
#include "data/SampleFileWindow.h"

namespace {
constexpr int kFrameBytes = 3;
} // namespace

// ---- interval statistics ----

void CDataManager::ComputeBeatStatistics(CBeatList& beats, std::vector<int> hrvPeaks)
{
    // The sums are built afresh every time, so no caller can double them.
    beats.ResetHRV();
    beats.SetMissingData(MissingData());
    beats.SetHrvPeaks(std::move(hrvPeaks));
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

const CBeatList* CDataManager::GetBeatList() const
{
    return m_beatList != nullptr ? m_beatList : g_pBeatList;
}

const std::vector<std::pair<int, int>>& CDataManager::MissingData() const
{
    if (!m_missingDataKnown) {
        m_missingData.clear();
        constexpr int kChunkFrames = 1 << 16;
        std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kChunkFrames) * kFrameBytes);
        int open = -1;
        int at = 0;
        while (m_sampleFile >= 0 && at < m_sampleCount) {
            const int n = std::min(kChunkFrames, m_sampleCount - at);
            const ssize_t got =
                ReadFull(m_sampleFile, chunk.data(), static_cast<std::size_t>(n) * kFrameBytes,
                         static_cast<off_t>(at) * kFrameBytes);
            if (got < static_cast<ssize_t>(n) * kFrameBytes)
                break; // the file shrank: what was read stands
            // Frames with data are the rule: look for the next 255 byte, then
            // walk frame by frame while the frames are without data.
            const std::uint8_t* bytes = chunk.data();
            const std::size_t size = static_cast<std::size_t>(n) * kFrameBytes;
            std::size_t i = 0; // frame index within the chunk
            while (i < static_cast<std::size_t>(n)) {
                if (open < 0) {
                    const void* hit = std::memchr(bytes + i * kFrameBytes, 255, size - i * kFrameBytes);
                    if (hit == nullptr)
                        break;
                    i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - bytes) / kFrameBytes;
                }
                const bool none = IsNoDataFrame(bytes + i * kFrameBytes);
                if (none && open < 0)
                    open = at + static_cast<int>(i);
                else if (!none && open >= 0) {
                    m_missingData.emplace_back(open, at + static_cast<int>(i));
                    open = -1;
                }
                ++i;
            }
            at += n;
        }
        if (open >= 0)
            m_missingData.emplace_back(open, at);
        m_missingDataKnown = m_sampleFile >= 0;
    }
    return m_missingData;
}

namespace {

constexpr int kShortestDeadRun = 200; // two seconds
constexpr int kDeadStride = kShortestDeadRun / 2;

// Whether a sample may lie on a dead run: a frame without data has 255 on
// every channel, a rail too.
bool OnRail(int v)
{
    return v == 0 || v == 255;
}

// The samples on dead runs among `n` samples `step` bytes apart.
int DeadRunSamples(const std::uint8_t* x, int n, int step)
{
    int total = 0, run = 0, level = -8; // level: the first sample of a flat run
    for (int i = 0; i < n; ++i, x += step) {
        const int v = *x;
        const bool stuck = OnRail(v) || std::abs(v - level) <= 1;
        total += !stuck && run >= kShortestDeadRun ? run : 0;
        run = stuck ? run + 1 : 1;
        level = stuck ? level : v;
    }
    return total + (run >= kShortestDeadRun ? run : 0);
}

} // namespace

// A dead run of two seconds holds a whole stretch of kDeadStride samples
// between two multiples of it, flat to two counts where not on a rail: only
// around such stretches, found by a few of their samples, are the samples
// walked one by one.
int CDataManager::DeadSamples(int channel, int from) const
{
    if (channel < 0 || channel >= 3)
        return 0;
    from = std::clamp(from, 0, m_sampleCount);
    int& dead = m_deadSamples[static_cast<std::size_t>(channel)];
    int& deadFrom = m_deadFrom[static_cast<std::size_t>(channel)];
    if (dead >= 0 && deadFrom == from)
        return dead;
    constexpr int kChunkFrames = kDeadStride << 10;
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kChunkFrames + 1) * kFrameBytes);
    std::vector<std::pair<int, int>> around; // [from, to) frames to walk, in order
    const auto mayBeDead = [&](int first, int last) {
        first = std::max(first - kDeadStride, from);
        last = std::min(last + kDeadStride, m_sampleCount);
        if (!around.empty() && first <= around.back().second)
            around.back().second = last;
        else
            around.emplace_back(first, last);
    };
    bool read = m_sampleFile >= 0;
    for (int at = from; read && at + kDeadStride < m_sampleCount; at += kChunkFrames) {
        // The chunk's stretches, and the sample that ends its last one.
        const int n = std::min(kChunkFrames + 1, m_sampleCount - at);
        read = ReadFull(m_sampleFile, chunk.data(), static_cast<std::size_t>(n) * kFrameBytes,
                        static_cast<off_t>(at) * kFrameBytes) == static_cast<ssize_t>(n) * kFrameBytes;
        for (int k = 0; read && k + kDeadStride < n; k += kDeadStride) {
            int low = 255, high = 0;
            for (int j = 0; j <= kDeadStride; j += kDeadStride / 5) {
                const int v =
                    chunk[static_cast<std::size_t>(k + j) * kFrameBytes + static_cast<std::size_t>(channel)];
                if (!OnRail(v)) {
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
            }
            if (high <= low + 2)
                mayBeDead(at + k, at + k + kDeadStride + 1);
        }
    }
    int total = 0;
    std::vector<std::uint8_t> frames;
    for (const auto& [first, last] : around) {
        frames.resize(static_cast<std::size_t>(last - first) * kFrameBytes);
        read =
            read && ReadFull(m_sampleFile, frames.data(), frames.size(),
                             static_cast<off_t>(first) * kFrameBytes) == static_cast<ssize_t>(frames.size());
        if (!read)
            break; // the file shrank: what was read stands, and is found again next time
        total += DeadRunSamples(frames.data() + channel, last - first, kFrameBytes);
    }
    if (read) {
        dead = total;
        deadFrom = from;
    }
    return total;
}

CTrendQueries CDataManager::Queries(bool forSt) const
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
    if (forSt && m_stExclusion)
        context.stExcludedRecords = m_stExclusion(*this);
    return CTrendQueries(a, context);
}

void CDataManager::FindSt(int channelOrAll, bool positive, bool clock, int* channel, int* hour, int* minute,
                          float* value)
{
    ComputeStLevels();
    Queries(true).FindSt(channelOrAll,
                         positive ? CTrendQueries::StExtreme::Positive : CTrendQueries::StExtreme::Negative,
                         clock ? CTrendQueries::TimeBase::Clock : CTrendQueries::TimeBase::Elapsed, channel,
                         hour, minute, value);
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
