/*
 * Keeps arrhythmia events in parallel columns per type, ordered by start on insertion, answers
 * queries on them, and stores them in an archive together with an hourly table. InsertEvent opens
 * a row and remembers its index, and InsertBeatRef then fills in that row's beats, so the two
 * calls go in that order for a type. MoveEvent uses the same pair, or hands the beats to a
 * CBeatList for relabelling. The hourly table is a snapshot: inserting or moving an event leaves
 * it alone until ComputeHourlyCounts or SetHourlyTable writes it, while minute counts are worked
 * out from the events on each call.
 */
#include "data/CArrhythmia.h"

#include <algorithm>
#include <cstring>

#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/RecordingUnits.h"
#include "platform/Archive.h"

namespace {

// Serialize tests for 3.0 and 4.0 when loading, so an archive written with this number is read
// back with both its hourly table and its beat references.
constexpr float kWrittenVersion = 6.5f;
// The comparison in CountLongPauses is strict, so a pause of exactly 250 samples is not a long
// one.
constexpr int kLongPauseSamples = 250;

} // namespace

CArrhythmia::CArrhythmia()
{
    // The hourly arrays have no initialisers in the class, so this call is what gives them defined
    // values.
    Clear();
}

CArrhythmia::~CArrhythmia() = default;

void CArrhythmia::Clear()
{
    for (Events& e : m_events) {
        e.starts.clear();
        e.durations.clear();
        e.firstBeats.clear();
        e.beatCounts.clear();
        e.count = 0;
        e.lastInserted = -1;
    }
    std::memset(m_hourly, 0, sizeof m_hourly);
    std::memset(m_hourlyMaxHr, 0, sizeof m_hourlyMaxHr);
    std::memset(m_hourlyMinHr, 0, sizeof m_hourlyMinHr);
}

int CArrhythmia::InsertEvent(int type, int start, int durationSamples)
{
    if (!ValidType(type))
        return -1;
    Events& e = m_events[type];
    if (e.count >= kMaxEvents) {
        // Forgetting the previous insert keeps the InsertBeatRef that follows a refused event from
        // overwriting the beats of an older one.
        e.lastInserted = -1;
        return -1;
    }
    // With starts 100, 200, 200, 300, a new event at 200 gets k = 3, behind its equals. The binary
    // search relies on the column being in ascending order.
    const int k =
        static_cast<int>(std::upper_bound(e.starts.begin(), e.starts.end(), start) - e.starts.begin());
    // The beat reference moves with its event, so it always stands at the event's index.
    e.starts.insert(e.starts.begin() + k, start);
    e.durations.insert(e.durations.begin() + k, durationSamples);
    e.firstBeats.insert(e.firstBeats.begin() + k, 0);
    e.beatCounts.insert(e.beatCounts.begin() + k, 0);
    ++e.count;
    e.lastInserted = k;
    return k;
}

void CArrhythmia::InsertBeatRef(int type, int firstBeat, int beatCount)
{
    if (!ValidType(type))
        return;
    Events& e = m_events[type];
    if (e.lastInserted < 0)
        return;
    e.firstBeats[e.lastInserted] = firstBeat;
    e.beatCounts[e.lastInserted] = beatCount;
    // The index is good for one use, so a second call without a new insert does nothing.
    e.lastInserted = -1;
}

void CArrhythmia::MoveEvent(int start, int fromType, int toType, CBeatList* beatList)
{
    if (!ValidType(fromType) || toType < 0 || toType > kToNoise)
        return;
    Events& e = m_events[fromType];
    const auto found = std::find(e.starts.begin(), e.starts.end(), start);
    if (found == e.starts.end())
        return;
    const int i = static_cast<int>(found - e.starts.begin());
    // The row is copied out before the erasures, because afterwards index i belongs to the next
    // event or to none.
    const int duration = e.durations[i];
    const int firstBeat = e.firstBeats[i];
    const int beatCount = e.beatCounts[i];
    e.starts.erase(e.starts.begin() + i);
    e.durations.erase(e.durations.begin() + i);
    e.firstBeats.erase(e.firstBeats.begin() + i);
    e.beatCounts.erase(e.beatCounts.begin() + i);
    --e.count;
    // Rows behind the erased one have moved down by one, so a remembered index could now name a
    // different event.
    e.lastInserted = -1;

    if (toType == kToNormal || toType == kToNoise) {
        if (beatCount > 0 && beatList) {
            std::vector<int> beats(beatCount);
            // An event's beats are consecutive list indices: firstBeat 40 with beatCount 3 gives
            // 40, 41 and 42.
            for (int k = 0; k < beatCount; ++k)
                beats[k] = firstBeat + k;
            beatList->RelabelBeats(beatCount, beats.data(), toType == kToNormal ? kBeatNormal : kBeatNoise);
        }
        return;
    }
    if (InsertEvent(toType, start, duration) >= 0)
        InsertBeatRef(toType, firstBeat, beatCount);
}

int CArrhythmia::GetCount(int type) const
{
    return ValidType(type) ? m_events[type].count : 0;
}

void CArrhythmia::CopyStarts(int type, int* out) const
{
    // The caller provides room for GetCount(type) values; an unknown type leaves the buffer
    // untouched.
    if (ValidType(type))
        std::copy_n(m_events[type].starts.begin(), m_events[type].count, out);
}

void CArrhythmia::CopyDurations(int type, int* out) const
{
    if (ValidType(type))
        std::copy_n(m_events[type].durations.begin(), m_events[type].count, out);
}

void CArrhythmia::CopyBeatRefs(int type, int* firstBeats, int* beatCounts) const
{
    if (!ValidType(type))
        return;
    std::copy_n(m_events[type].firstBeats.begin(), m_events[type].count, firstBeats);
    std::copy_n(m_events[type].beatCounts.begin(), m_events[type].count, beatCounts);
}

int CArrhythmia::FindEventsInWindow(int windowStart, float seconds, int* outStarts, int* outDurations,
                                    int capacity) const
{
    // The fraction of a second is dropped, so 7.9 s covers 700 samples. The sum is made in 64 bits
    // because a window near the top of the int range would overflow.
    const long long windowEnd =
        windowStart + static_cast<long long>(static_cast<int>(seconds)) * kSamplesPerSecond;
    int n = 0;
    for (const Events& e : m_events) {
        // Once the output is full, this test also ends the loops of the remaining types at their
        // first step.
        for (int i = 0; i < e.count && n < capacity; ++i) {
            const long long start = e.starts[i];
            // Both ranges are half open. For a window from 1000 to 1700, an event at 900 lasting
            // 100 samples is left out and one lasting 101 is reported; an event starting at 1700
            // is left out.
            if (start < windowEnd && start + e.durations[i] > windowStart) {
                outStarts[n] = e.starts[i];
                outDurations[n] = e.durations[i];
                ++n;
            }
        }
    }
    return n;
}

int CArrhythmia::LongestEvent(int type) const
{
    // The type is not checked here, so callers must pass a valid one; those in this class pass
    // fixed enumerators.
    const Events& e = m_events[type];
    int best = -1;
    for (int i = 0; i < e.count; ++i)
        if (best < 0 || e.durations[i] > e.durations[best])
            best = i;
    return best;
}

float CArrhythmia::GetLongestPause(int& start) const
{
    const Events& e = m_events[kPause];
    const int best = LongestEvent(kPause);
    if (best < 0) {
        start = 0;
        return 0.0f;
    }
    start = e.starts[best];
    return static_cast<float>(e.durations[best]) / static_cast<float>(kSamplesPerSecond);
}

void CArrhythmia::GetLongestRuns(float& vtachSeconds, float& sveTachSeconds, int& vtachStart,
                                 int& sveTachStart) const
{
    const auto longest = [this](int type, float& seconds, int& start) {
        const int best = LongestEvent(type);
        if (best < 0) {
            seconds = 0.0f;
            start = 0;
            return;
        }
        // The added half second makes a later cut to whole seconds round to the nearest: 260
        // samples give 3.1, which cuts to 3. GetLongestPause adds nothing, so the two results are
        // not directly comparable.
        seconds =
            static_cast<float>(m_events[type].durations[best]) / static_cast<float>(kSamplesPerSecond) + 0.5f;
        start = m_events[type].starts[best];
    };
    longest(kVTach, vtachSeconds, vtachStart);
    longest(kSveTach, sveTachSeconds, sveTachStart);
}

int CArrhythmia::CountLongPauses() const
{
    const Events& e = m_events[kPause];
    return static_cast<int>(
        std::count_if(e.durations.begin(), e.durations.end(), [](int d) { return d > kLongPauseSamples; }));
}

void CArrhythmia::ComputeHourlyCounts(int sampleCount, const std::uint8_t hourlyMaxHr[kHours],
                                      const std::uint8_t hourlyMinHr[kHours])
{
    std::memset(m_hourly, 0, sizeof m_hourly);
    const int seconds = std::max(sampleCount, 0) / kSamplesPerSecond;
    const int wholeHours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    // A started hour counts once it holds a whole minute: 9000 s is 2 hours and 30 minutes and
    // gives 3, while 7250 s gives 2. The cap keeps h inside the table's rows below.
    const int hours = std::min(wholeHours + (minutes > 0 ? 1 : 0), kHours);
    for (int t = 0; t < kTypes; ++t) {
        const Events& e = m_events[t];
        for (int i = 0; i < e.count; ++i) {
            const int start = e.starts[i];
            // Integer division rounds towards zero, so a slightly negative start would otherwise
            // be counted in hour 0.
            if (start < 0)
                continue;
            const int h = start / kSamplesPerHour;
            if (h < hours)
                ++m_hourly[t][h];
        }
    }
    // The heart rates are taken for all 24 hours, whatever the length of the recording.
    for (int h = 0; h < kHours; ++h) {
        m_hourlyMaxHr[h] = hourlyMaxHr[h];
        m_hourlyMinHr[h] = hourlyMinHr[h];
    }
}

void CArrhythmia::ComputeHourlyCounts(const CDataManager* dataManager)
{
    std::uint8_t maxHr[kHours] = {}, minHr[kHours] = {};
    if (dataManager)
        dataManager->TrendQueries().GetHourlyHrRange(maxHr, minHr);
    // Without a data manager the length is 0 and both rows are zero, which leaves the whole table
    // empty.
    ComputeHourlyCounts(dataManager ? dataManager->GetSampleCount() : 0, maxHr, minHr);
}

void CArrhythmia::GetMinuteCounts(int type, std::uint8_t out[kMinutes], const CDataManager* dataManager) const
{
    GetMinuteCounts(type, out, dataManager ? dataManager->GetSampleCount() : 0);
}

int* CArrhythmia::HourlyRow(int row, int kind)
{
    // Any kind other than 0 selects event counts. The null result for a bad row is what the getter
    // and setter test before copying.
    if (kind != 0)
        return ValidType(row) ? m_hourly[row] : nullptr;
    if (row == 0)
        return m_hourlyMaxHr;
    if (row == 1)
        return m_hourlyMinHr;
    return nullptr;
}

bool CArrhythmia::IsHourlyTableEmpty() const
{
    auto zero = [](const int* row, std::size_t n) {
        return std::all_of(row, row + n, [](int v) { return v == 0; });
    };
    // The rows of m_hourly lie one after another in memory, so they are scanned as a single run of
    // 12 * 24 = 288 values.
    return zero(&m_hourly[0][0], sizeof m_hourly / sizeof(int)) && zero(m_hourlyMaxHr, kHours) &&
           zero(m_hourlyMinHr, kHours);
}

void CArrhythmia::GetHourlyTable(int row, int out[kHours], int kind) const
{
    // The cast lets this const method share HourlyRow with the setter; the row is only read here.
    const int* source = const_cast<CArrhythmia*>(this)->HourlyRow(row, kind);
    if (source)
        std::copy_n(source, kHours, out);
}

void CArrhythmia::SetHourlyTable(int row, const int values[kHours], int kind)
{
    int* target = HourlyRow(row, kind);
    if (target)
        std::copy_n(values, kHours, target);
}

void CArrhythmia::GetMinuteCounts(int type, std::uint8_t out[kMinutes], int sampleCount) const
{
    // Clearing comes before the type check, so an unknown type yields all zeros rather than old
    // buffer contents.
    std::memset(out, 0, kMinutes);
    if (!ValidType(type))
        return;
    // Unlike the hourly counts, a started last minute is not included: 15000 samples give 2
    // minutes, and an event at 12000 or later is not counted.
    const int minutes = std::min(std::max(sampleCount, 0) / kSamplesPerMinute, kMinutes);
    const Events& e = m_events[type];
    for (int i = 0; i < e.count; ++i) {
        const int start = e.starts[i];
        if (start < 0)
            continue;
        const int m = start / kSamplesPerMinute;
        // Without the test against 255 the byte would wrap round to 0.
        if (m < minutes && out[m] < 255)
            ++out[m];
    }
}

void CArrhythmia::Serialize(Archive& ar)
{
    // The loading half reads the same sequence, so both must change together: version, counts,
    // starts with durations, hourly counts, heart-rate rows, beat references.
    if (ar.IsStoring()) {
        ar.WriteFloat(kWrittenVersion);
        for (const Events& e : m_events)
            ar.WriteInt(e.count);
        for (const Events& e : m_events)
            for (int i = 0; i < e.count; ++i) {
                ar.WriteInt(e.starts[i]);
                ar.WriteInt(e.durations[i]);
            }
        for (const auto& row : m_hourly)
            for (int v : row)
                ar.WriteInt(v);
        for (int v : m_hourlyMaxHr)
            ar.WriteInt(v);
        for (int v : m_hourlyMinHr)
            ar.WriteInt(v);
        for (const Events& e : m_events)
            for (int i = 0; i < e.count; ++i) {
                ar.WriteInt(e.firstBeats[i]);
                ar.WriteInt(e.beatCounts[i]);
            }
        return;
    }
    Clear();
    const float version = ar.ReadFloat();
    int counts[kTypes];
    for (int& c : counts) {
        c = ar.ReadInt();
        // The counts drive the reading loops below, so they are bounded before any event is read.
        if (c < 0 || c > kMaxEvents)
            throw ArchiveError("arrhythmia event count out of range");
    }
    for (int t = 0; t < kTypes; ++t) {
        Events& e = m_events[t];
        for (int i = 0; i < counts[t]; ++i) {
            const int start = ar.ReadInt();
            const int duration = ar.ReadInt();
            if (start < 0 || duration < 0)
                throw ArchiveError("arrhythmia event out of range");
            e.starts.push_back(start);
            e.durations.push_back(duration);
        }
        e.count = counts[t];
        // The beat columns must be as long as the others even when the archive holds no
        // references; the zeros remain for versions below 4.0.
        e.firstBeats.assign(e.count, 0);
        e.beatCounts.assign(e.count, 0);
    }
    // For an older archive the table keeps the zeros from Clear, so IsHourlyTableEmpty returns
    // true for it.
    if (version >= 3.0f) {
        for (auto& row : m_hourly)
            for (int& v : row)
                v = ar.ReadInt();
        for (int& v : m_hourlyMaxHr)
            v = ar.ReadInt();
        for (int& v : m_hourlyMinHr)
            v = ar.ReadInt();
    }
    if (version >= 4.0f) {
        for (Events& e : m_events)
            for (int i = 0; i < e.count; ++i) {
                e.firstBeats[i] = ar.ReadInt();
                e.beatCounts[i] = ar.ReadInt();
                if (e.firstBeats[i] < 0 || e.beatCounts[i] < 0)
                    throw ArchiveError("arrhythmia beat reference out of range");
            }
    }
}
