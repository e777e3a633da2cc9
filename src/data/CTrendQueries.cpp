/*
 * Answers heart-rate and ST questions from arrays of six-second records, ten to a minute. The
 * constructor turns the noisy periods into a mask with one flag per minute and, when exclusion
 * flags are given, merges that mask into them. The heart-rate figures then skip minutes through
 * IsNoisyMinute, while the ST figures skip records through IsStExcluded; the per-minute series
 * apply neither. Two ST helpers carry the shared rules: IsDeviant for episodes and deviation time,
 * RecordsInBand for the band figures. Times are worked out as elapsed hour and minute first and
 * turned into clock time only on request.
 */
#include "data/CTrendQueries.h"

#include "data/CSettings.h"
#include "data/RecordingUnits.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint8_t kNoHeartRate = 255;
constexpr std::uint8_t kNoisyPoint = 255;
constexpr float kNoisySt = -1.0f;
constexpr float kStDeviationMm = 4.0f;
// An ST extreme is a level held for a minute, not one record: the 1 mm for
// one minute convention of ambulatory ST analysis.
constexpr int kHeldRecords = 10;

struct Band {
    float lowerMm, upperMm;
};
// Bounds included.
constexpr Band kBandBounds[CTrendQueries::kBands] = {
    {-1.9f, -1.0f}, {-2.9f, -2.0f}, {-10.0f, -3.0f}, {-4.0f, 4.0f}};

bool IsChannel(int channel)
{
    return channel >= 0 && channel < 3;
}

bool IsValidHr(std::uint8_t hr)
{
    return hr >= 20 && hr <= 254;
}

} // namespace

CTrendQueries::CTrendQueries(const TrendArrays& records, const TrendContext& context)
    : m_records(records), m_analysisEndSample(context.analysisEndSample), m_startTime(context.startTime),
      m_sampleCount(context.sampleCount), m_stExcluded(context.stExcludedRecords)
{
    // A negative count would wrap to a huge size in the casts below, so it is treated as no
    // records.
    m_records.count = std::max(0, m_records.count);
    // Rounded up, so that a last minute with fewer than ten records has a mask entry too: 25
    // records give 3 minutes. CompleteMinutes rounds down instead.
    const int minutes = std::min((m_records.count + 9) / 10, kMinutes);
    // Periods may overlap or run past the records: mark by differences.
    std::vector<int> change(static_cast<std::size_t>(minutes) + 1, 0);
    // A start without a matching end, or the reverse, is ignored.
    const std::size_t periods = std::min(context.noisyStartMinutes.size(), context.noisyEndMinutes.size());
    for (std::size_t i = 0; i < periods; ++i) {
        // Clamping both ends keeps the part of a period that lies inside the records; a period
        // that is reversed, or empty after clamping, fails the test below and marks nothing.
        const int start = std::clamp(context.noisyStartMinutes[i], 0, minutes);
        const int end = std::clamp(context.noisyEndMinutes[i], 0, minutes);
        if (start < end) {
            ++change[static_cast<std::size_t>(start)];
            // The end may equal the number of minutes, which is why the vector has one entry more
            // than the mask.
            --change[static_cast<std::size_t>(end)];
        }
    }
    m_noisyMinute.resize(static_cast<std::size_t>(minutes));
    int depth = 0;
    for (int m = 0; m < minutes; ++m) {
        // The running sum is the number of periods that cover minute m. Periods [2, 5) and [4, 7)
        // give depth 1 at minutes 2 and 3, 2 at minute 4, 1 at minutes 5 and 6, and 0 from minute
        // 7, so minutes 2 to 6 are noisy.
        depth += change[static_cast<std::size_t>(m)];
        m_noisyMinute[static_cast<std::size_t>(m)] = depth > 0 ? 1 : 0;
    }
    // With records given as excluded, one flag per record for the ST
    // questions: noisy, or excluded.
    if (!m_stExcluded.empty()) {
        // A flag list shorter than the records is filled up with "not excluded", a longer one is
        // cut, so the loop can index every record.
        m_stExcluded.resize(static_cast<std::size_t>(m_records.count), 0);
        for (int r = 0; r < m_records.count; ++r)
            m_stExcluded[static_cast<std::size_t>(r)] |= IsNoisyRecord(r) ? 1 : 0;
    }
}

bool CTrendQueries::IsStExcluded(int record) const
{
    // Without flags the minute mask alone decides. With them the noise is already merged in, so
    // one lookup is enough.
    if (m_stExcluded.empty())
        return IsNoisyRecord(record);
    return record >= 0 && record < m_records.count && m_stExcluded[static_cast<std::size_t>(record)] != 0;
}

bool CTrendQueries::IsNoisyMinute(int minute) const
{
    // A minute outside the mask counts as not noisy.
    return minute >= 0 && minute < static_cast<int>(m_noisyMinute.size()) &&
           m_noisyMinute[static_cast<std::size_t>(minute)] != 0;
}

int CTrendQueries::CompleteMinutes() const
{
    // Each minute below this number has its record 10m + 9, which the per-minute loops read
    // without a further check: 25 records give 2 minutes, and the last record read is 19.
    return std::min(m_records.count / 10, kMinutes);
}

bool CTrendQueries::IsBeforeAnalysis(int minute) const
{
    // A minute is left out only when all of it lies at or before the analysis end. If that end
    // falls inside minute 3, minutes 0 to 2 are left out and minute 3 takes part.
    return (minute + 1) * kSamplesPerMinute <= m_analysisEndSample;
}

int CTrendQueries::Clamp(int record) const
{
    // Needs at least one record: with none the upper bound would be -1, below the lower one, which
    // std::clamp does not allow. The callers test the count first.
    return std::clamp(record, 0, m_records.count - 1);
}

void CTrendQueries::ElapsedOfRecord(int record, int* hour, int* minute)
{
    int seconds = 0;
    // The time is that of the record's end, taken as the start of the next one: record 9, the last
    // of minute 0, is timed one minute in. The seconds are dropped.
    CSettings::SamplesToHms(RecordStart(record + 1).Sample(), hour, minute, &seconds);
}

// ---- record accessors ----

std::uint8_t CTrendQueries::GetRecordHr(int record) const
{
    if (m_records.count <= 0)
        return 0;
    const int r = Clamp(record);
    return IsNoisyRecord(r) ? 0 : m_records.heartRate[r];
}

std::uint8_t CTrendQueries::PointOf(const std::uint8_t* points, int record) const
{
    if (m_records.count <= 0)
        return kNoisyPoint;
    const int r = Clamp(record);
    return IsNoisyRecord(r) ? kNoisyPoint : points[r];
}

std::uint8_t CTrendQueries::GetEPoint(int record) const
{
    return PointOf(m_records.ePoint, record);
}

std::uint8_t CTrendQueries::GetJPoint(int record) const
{
    return PointOf(m_records.jPoint, record);
}

std::uint8_t CTrendQueries::GetPostJPoint(int record) const
{
    return PointOf(m_records.postJPoint, record);
}

std::uint8_t CTrendQueries::GetPostJOffsetMs(int record) const
{
    if (m_records.count <= 0)
        return kNoisyPoint;
    const int r = Clamp(record);
    if (IsNoisyRecord(r))
        return kNoisyPoint;
    const int offsetMs =
        (static_cast<int>(m_records.postJPoint[r]) - static_cast<int>(m_records.jPoint[r])) * 10;
    // Points 60 and 52 give 80 ms. A post-J point before J gives 0, and a difference of 30 points,
    // 300 ms, gives 254.
    return static_cast<std::uint8_t>(std::clamp(offsetMs, 0, 254));
}

float CTrendQueries::GetRecordSt(int channel, int record) const
{
    if (m_records.count <= 0 || !IsChannel(channel))
        return kNoisySt;
    const int r = Clamp(record);
    return IsNoisyRecord(r) ? kNoisySt : St(channel, r);
}

// ---- per-minute series ----

void CTrendQueries::GetMinuteHrSeries(std::uint8_t* out) const
{
    std::fill(out, out + kMinutes, std::uint8_t{0});
    // Values are copied as stored, so a record without a rate gives 255 here, while 0 fills the
    // minutes past the last complete one.
    for (int m = 0; m < CompleteMinutes(); ++m)
        out[m] = m_records.heartRate[10 * m + 9];
}

void CTrendQueries::GetMinuteStSeries(float* out[3]) const
{
    for (int c = 0; c < 3; ++c) {
        std::fill(out[c], out[c] + kMinutes, 0.0f);
        for (int m = 0; m < CompleteMinutes(); ++m)
            out[c][m] = St(c, 10 * m + 9);
    }
}

// ---- heart-rate figures ----

std::uint8_t CTrendQueries::GetMeanHr() const
{
    int sum = 0;
    int count = 0;
    for (int m = 0; m < CompleteMinutes(); ++m) {
        if (IsBeforeAnalysis(m) || IsNoisyMinute(m))
            continue;
        const std::uint8_t x = m_records.heartRate[10 * m + 9];
        if (IsValidHr(x)) {
            sum += x;
            ++count;
        }
    }
    // Whole division drops the fraction: 70, 71 and 71 give 70. With no usable minute the mean is
    // 0.
    return static_cast<std::uint8_t>(count > 0 ? sum / count : 0);
}

void CTrendQueries::FindMaxHr(std::uint8_t* hr, int* hour, int* minute) const
{
    std::uint8_t best = 0;
    int record = 0;
    // Minutes before the analysis take part here, as they always have.
    for (int m = 0; m < CompleteMinutes(); ++m) {
        if (IsNoisyMinute(m))
            continue;
        const std::uint8_t x = m_records.heartRate[10 * m + 9];
        // The strict comparison keeps the earliest minute among equal rates, and the upper limit
        // shuts out 255. If nothing is found, the rate is 0 and the time is that of record 0.
        if (x > best && x <= 254) {
            best = x;
            record = 10 * m + 9;
        }
    }
    *hr = best;
    ElapsedOfRecord(record, hour, minute);
}

void CTrendQueries::FindMinHr(std::uint8_t* hr, int* hour, int* minute) const
{
    // Rates of 220 and above never count as a minimum.
    std::uint8_t best = 220;
    // Stays -1 until a minute qualifies, which tells "nothing found" apart from a minimum at an
    // early record.
    int record = -1;
    for (int m = 0; m < CompleteMinutes(); ++m) {
        if (IsBeforeAnalysis(m) || IsNoisyMinute(m))
            continue;
        const std::uint8_t x = m_records.heartRate[10 * m + 9];
        if (x >= 20 && x < best) {
            best = x;
            record = 10 * m + 9;
        }
    }
    if (record < 0) {
        *hr = 0;
        *hour = *minute = 0;
        return;
    }
    *hr = best;
    ElapsedOfRecord(record, hour, minute);
}

void CTrendQueries::GetHourlyHrRange(std::uint8_t maxHr[24], std::uint8_t minHr[24]) const
{
    std::fill(maxHr, maxHr + 24, std::uint8_t{0});
    std::fill(minHr, minHr + 24, std::uint8_t{0});
    const int minutes = CSettings::SamplesToMinutes(m_sampleCount);
    // A started hour counts as an hour: 150 minutes give 3. Hours past the end of the recording
    // keep the 0 filled in above.
    const int hours = std::min(24, minutes / 60 + (minutes % 60 > 0 ? 1 : 0));
    const int lastMinute = m_records.count / 10;
    for (int h = 0; h < hours; ++h) {
        // The start values also serve as "nothing found" marks: if no rate moves them, the hour
        // reports 0. The two are judged apart, so an hour whose rates are all 225 has a maximum of
        // 225 and a minimum of 0.
        std::uint8_t high = 20;
        std::uint8_t low = 220;
        for (int m = 60 * h; m < 60 * h + 60 && m < lastMinute; ++m) {
            if (IsBeforeAnalysis(m) || IsNoisyMinute(m))
                continue;
            const std::uint8_t x = m_records.heartRate[10 * m + 9];
            if (x > high && x != kNoHeartRate)
                high = x;
            if (x < low && x > 20)
                low = x;
        }
        maxHr[h] = high > 20 ? high : 0;
        minHr[h] = low < 220 ? low : 0;
    }
}

// ---- ST figures ----

void CTrendQueries::FindChannelExtremes(int channel, float* maxValue, int* maxRecord, float* minValue,
                                        int* minRecord) const
{
    *maxValue = *minValue = 0.0f;
    *maxRecord = *minRecord = 0;
    // The level held over the minute that ends with record r: the lowest and
    // the highest of its ten records, kept in two monotonic queues of the
    // records in a row that take part.
    std::vector<int>& low = m_scratchLow;
    std::vector<int>& high = m_scratchHigh;
    // Each record is queued at most once, so one slot per record is enough for both queues. The
    // vectors are members to save allocating them per channel, so one object must not run FindSt
    // on two threads at once.
    low.assign(static_cast<std::size_t>(m_records.count), 0);
    high.assign(static_cast<std::size_t>(m_records.count), 0);
    int lowHead = 0, lowTail = 0, highHead = 0, highTail = 0;
    int runStart = 0;
    for (int r = 0; r < m_records.count; ++r) {
        if (IsStExcluded(r)) {
            // An excluded record empties both queues and starts a new run, so that a held level is
            // never taken across a gap.
            lowHead = lowTail = highHead = highTail = 0;
            runStart = r + 1;
            continue;
        }
        const float v = St(channel, r);
        // Earlier records at or above v leave the window before r does and can no longer be its
        // lowest, so they are dropped. Levels in the queue thus rise from head to tail and the
        // head is the lowest; the other queue mirrors this for the highest.
        while (lowTail > lowHead && St(channel, low[lowTail - 1]) >= v)
            --lowTail;
        low[lowTail++] = r;
        while (highTail > highHead && St(channel, high[highTail - 1]) <= v)
            --highTail;
        high[highTail++] = r;
        // Until ten records in a row have taken part there is no full minute to judge; a run from
        // record 0 is first judged at record 9.
        if (r - runStart + 1 < kHeldRecords)
            continue;
        // Drops heads that have left the window: at r = 12 the records up to 2 go and 3 to 12
        // remain. Record r itself is always queued, so the loop ends before the queue is empty.
        while (low[lowHead] <= r - kHeldRecords)
            ++lowHead;
        while (high[highHead] <= r - kHeldRecords)
            ++highHead;
        // Nine records at 3 mm and one at 1 mm hold only 1 mm, so a brief spike does not count.
        // For negative levels the highest of the ten is the one all reach. Both are compared with
        // 0 at first, so an extreme needs all ten records on the same side of zero.
        const float held = St(channel, low[lowHead]), heldNegative = St(channel, high[highHead]);
        if (held > *maxValue) {
            *maxValue = held;
            *maxRecord = r;
        }
        if (heldNegative < *minValue) {
            *minValue = heldNegative;
            *minRecord = r;
        }
    }
}

void CTrendQueries::FindSt(int channelOrAll, StExtreme extreme, TimeBase time, int* channel, int* hour,
                           int* minute, float* value) const
{
    const bool all = channelOrAll == kAllChannels;
    const int first = all ? 0 : channelOrAll;
    const int last = all ? 2 : channelOrAll;
    float chosenValue = 0.0f;
    int chosenChannel = 0;
    int chosenRecord = 0;
    // A channel number that is neither 0 to 2 nor kAllChannels leaves value 0, channel 0 and the
    // time of record 0.
    if (IsChannel(first)) {
        chosenChannel = first;
        for (int c = first; c <= last; ++c) {
            float maxValue, minValue;
            int maxRecord, minRecord;
            FindChannelExtremes(c, &maxValue, &maxRecord, &minValue, &minRecord);
            const float v = extreme == StExtreme::Positive ? maxValue : minValue;
            const int r = extreme == StExtreme::Positive ? maxRecord : minRecord;
            if (c == first)
                chosenRecord = r; // the time given when no channel has an extreme
            // Magnitudes are compared, which suits both signs; on a tie the lower channel stays.
            if (std::fabs(v) > std::fabs(chosenValue)) {
                chosenValue = v;
                chosenChannel = c;
                chosenRecord = r;
            }
        }
    }
    if (channel)
        *channel = chosenChannel;
    *value = chosenValue;
    ElapsedOfRecord(chosenRecord, hour, minute);
    if (time == TimeBase::Clock)
        ToClockTime(hour, minute);
}

bool CTrendQueries::IsDeviant(int channel, int record) const
{
    const float v = St(channel, record);
    // The limits themselves are normal: 4.0 mm is not deviant, 4.1 and -4.1 are. Both signs count
    // alike, so an episode may swing from one side to the other without closing.
    return !IsStExcluded(record) && (v > kStDeviationMm || v < -kStDeviationMm);
}

int CTrendQueries::GetStEpisodes(std::vector<int>& starts, std::vector<int>& durations) const
{
    starts.clear();
    durations.clear();
    // Episodes are listed channel by channel, in time order within each, so the starts as a whole
    // are not sorted and a stretch deviant in two channels is listed twice.
    for (int c = 0; c < 3; ++c) {
        bool open = false;
        int start = 0;
        int length = 0;
        for (int r = 0; r < m_records.count; ++r) {
            if (IsDeviant(c, r)) {
                if (!open) {
                    open = true;
                    start = r;
                    length = 0;
                }
                ++length;
                continue;
            }
            // A normal record closes the episode (kept from two records on);
            // a noisy one, or one that takes no part, drops it whatever its length.
            if (open && !IsStExcluded(r) && length >= 2) {
                starts.push_back(start);
                // Six seconds per record: an episode of 5 records lasts 30 seconds.
                durations.push_back(length * 6);
            }
            open = false;
        }
        if (open) { // still open at the channel's last record: kept whatever its length
            starts.push_back(start);
            durations.push_back(length * 6);
        }
    }
    return static_cast<int>(starts.size());
}

int CTrendQueries::FindLongestStEpisode(int* hour, int* minute) const
{
    std::vector<int> starts, durations;
    GetStEpisodes(starts, durations);
    // An index of -1 means no episode yet. Among equal durations the first listed stays, that is
    // the lowest channel and then the earliest start.
    int longest = -1;
    for (std::size_t k = 0; k < durations.size(); ++k)
        if (longest < 0 || durations[k] > durations[static_cast<std::size_t>(longest)])
            longest = static_cast<int>(k);
    if (longest < 0) {
        *hour = *minute = 0;
        return 0;
    }
    int seconds = 0;
    // Timed at the start of the episode, unlike the extremes of FindSt, which are timed at the end
    // of their minute.
    CSettings::SamplesToHms(RecordStart(starts[static_cast<std::size_t>(longest)]).Sample(), hour, minute,
                            &seconds);
    // Whole minutes only: 90 seconds give 1, and an episode under a minute gives 0, the same as no
    // episode at all.
    return durations[static_cast<std::size_t>(longest)] / 60;
}

void CTrendQueries::GetStDeviationMinutes(int out[3]) const
{
    for (int c = 0; c < 3; ++c) {
        int count = 0;
        for (int r = 0; r < m_records.count; ++r)
            if (IsDeviant(c, r))
                ++count;
        // The records are added up before the division, so scattered ones count together: 25 give
        // 150 seconds, reported as 2 minutes. Single deviant records that GetStEpisodes leaves out
        // count here.
        out[c] = count * 6 / 60;
    }
}

std::vector<int> CTrendQueries::RecordsInBand(int channel, int band) const
{
    std::vector<int> records;
    // An unknown channel or band gives an empty list, which both callers turn into zeros.
    if (!IsChannel(channel) || band < 0 || band >= kBands)
        return records;
    const Band& b = kBandBounds[band];
    for (int r = 0; r < m_records.count; ++r) {
        const float v = St(channel, r);
        // The indices come out in ascending order, which CountStBandEpisodes relies on to find
        // consecutive records.
        if (!IsStExcluded(r) && v >= b.lowerMm && v <= b.upperMm)
            records.push_back(r);
    }
    return records;
}

int CTrendQueries::GetStBandMinutes(int channel, int band) const
{
    return static_cast<int>(RecordsInBand(channel, band).size()) * 6 / 60;
}

int CTrendQueries::CountStBandEpisodes(int channel, int band, int* shortCount, int* mediumCount,
                                       int* longCount) const
{
    *shortCount = *mediumCount = *longCount = 0;
    const std::vector<int> records = RecordsInBand(channel, band);
    if (records.size() < 2)
        return 0;
    // A run of L consecutive records reaches L - 1; every run is classified,
    // the one that reaches the last listed record too.
    const auto classify = [&](int run) {
        // The limits apply to steps between records: 11 records in a row make 10 steps and a short
        // episode, 21 a medium one, 52 a long one. Ten records or fewer count nowhere.
        if (run >= 51)
            ++*longCount;
        else if (run >= 20)
            ++*mediumCount;
        else if (run >= 10)
            ++*shortCount;
    };
    int run = 0;
    for (std::size_t i = 1; i < records.size(); ++i) {
        // A record outside the band or excluded is missing from the list, so it shows as a jump in
        // the indices and ends the run: 4, 5, 6, 9, 10 give runs of 2 and 1.
        if (records[i] == records[i - 1] + 1) {
            ++run;
        } else {
            classify(run);
            run = 0;
        }
    }
    classify(run);
    return *shortCount + *mediumCount + *longCount;
}

void CTrendQueries::ToClockTime(int* hour, int* minute) const
{
    // Only the hour and minute are written back, so a time past midnight does not show which day
    // it belongs to.
    const CDateTime t = ClockAt(m_startTime, MinuteStart(*hour * 60 + *minute));
    if (!t.IsValid())
        return; // no start time to count from: the elapsed time stays
    *hour = t.Hour();
    *minute = t.Minute();
}
