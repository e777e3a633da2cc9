#pragma once

#include "data/CDateTime.h"
#include "data/RecordingUnits.h"

#include <cstdint>
#include <vector>

// A read-only view of the trend record arrays: count records, one entry each.
// The arrays must outlive every CTrendQueries made over them.
struct TrendArrays {
    int count = 0;
    const std::uint8_t* heartRate = nullptr;
    const std::uint8_t* ePoint = nullptr;
    const std::uint8_t* jPoint = nullptr;
    const std::uint8_t* postJPoint = nullptr;
    const float* stLevel[3] = {nullptr, nullptr, nullptr}; // mm, per channel
};

// What the queries read of the test besides the records.
struct TrendContext {
    std::vector<int> noisyStartMinutes; // noisy period i is [start, end) in minutes
    std::vector<int> noisyEndMinutes;
    int analysisEndSample = 0; // end of the reference beat chosen for the analysis
    CDateTime startTime;       // recording start
    int sampleCount = 0;       // samples per channel of the recording
    // One flag per record (empty: none): its medians took in missing data or
    // beats in noise, so its ST levels take no part in the ST figures.
    std::vector<std::uint8_t> stExcludedRecords;
};

// The trend, ST and standard-event questions the review screens, the summary
// figures and the reports ask of the trend records. Stateless apart from a
// mask of the noisy minutes made at construction; build one per question.
//
// Minute m holds records 10m .. 10m + 9; the per-minute questions read its
// last record, 10m + 9, and visit only complete minutes. A heart rate of 255
// means none; the heart-rate figures use 20 .. 254 only.
class CTrendQueries {
public:
    static constexpr int kMinutes = kMinutesPerDay;
    static constexpr int kBands = 4;

    CTrendQueries(const TrendArrays& records, const TrendContext& context);

    bool IsNoisyMinute(int minute) const;
    bool IsNoisyRecord(int record) const { return record >= 0 && IsNoisyMinute(record / 10); }
    // A noisy record, or one whose medians took in missing data or noise.
    bool IsStExcluded(int record) const;

    // Record accessors: an index past the last record reads the last, a
    // negative one the first. Inside a noisy minute (and with no records) they
    // give 0, 255, 255, 255, 255 and -1.0.
    std::uint8_t GetRecordHr(int record) const;
    std::uint8_t GetEPoint(int record) const;
    std::uint8_t GetJPoint(int record) const;
    std::uint8_t GetPostJPoint(int record) const;
    // (Post J - J) x 10 ms, kept within 0 .. 254 so that 255 stays the noisy mark.
    std::uint8_t GetPostJOffsetMs(int record) const;
    float GetRecordSt(int channel, int record) const;

    // One value per minute, not masked; out holds 1,440 entries, minutes
    // without a complete record are 0.
    void GetMinuteHrSeries(std::uint8_t* out) const;
    void GetMinuteStSeries(float* out[3]) const;

    std::uint8_t GetMeanHr() const;
    void FindMaxHr(std::uint8_t* hr, int* hour, int* minute) const;
    void FindMaxHr(std::uint8_t& hr, int& hour, int& minute) const { FindMaxHr(&hr, &hour, &minute); }
    // 0 at 0:00 when no minute qualifies.
    void FindMinHr(std::uint8_t* hr, int* hour, int* minute) const;
    void FindMinHr(std::uint8_t& hr, int& hour, int& minute) const { FindMinHr(&hr, &hour, &minute); }
    // Per hour of the recording; 0 where no minute of the hour qualifies.
    void GetHourlyHrRange(std::uint8_t maxHr[24], std::uint8_t minHr[24]) const;

    // The ST finders: one channel (0..2), or all three with the channel whose
    // extreme has the largest magnitude; the largest positive or most negative
    // level held for a minute (ten records in a row that take part in the ST
    // figures: the level all of them reach), timed at the end of that minute,
    // elapsed or on the clock.
    enum class StExtreme { Positive, Negative };
    enum class TimeBase { Elapsed, Clock };
    static constexpr int kAllChannels = -1;
    void FindSt(int channelOrAll, StExtreme extreme, TimeBase time, int* channel, int* hour, int* minute,
                float* value) const;

    // Starts (record indices) and durations (seconds) of the ST episodes of the
    // three channels; returns their number.
    int GetStEpisodes(std::vector<int>& starts, std::vector<int>& durations) const;
    int FindLongestStEpisode(int* hour, int* minute) const;
    int FindLongestStEpisode(int& hour, int& minute) const { return FindLongestStEpisode(&hour, &minute); }
    void GetStDeviationMinutes(int out[3]) const;
    int GetStBandMinutes(int channel, int band) const;
    int CountStBandEpisodes(int channel, int band, int* shortCount, int* mediumCount, int* longCount) const;

    // Elapsed hour and minute to the clock time from the recording start, in place.
    void ToClockTime(int* hour, int* minute) const;

private:
    int CompleteMinutes() const;
    bool IsBeforeAnalysis(int minute) const;
    int Clamp(int record) const;
    std::uint8_t PointOf(const std::uint8_t* points, int record) const;
    static void ElapsedOfRecord(int record, int* hour, int* minute);
    float St(int channel, int record) const { return m_records.stLevel[channel][record]; }
    bool IsDeviant(int channel, int record) const;
    std::vector<int> RecordsInBand(int channel, int band) const;
    void FindChannelExtremes(int channel, float* maxValue, int* maxRecord, float* minValue,
                             int* minRecord) const;

    TrendArrays m_records;
    int m_analysisEndSample;
    CDateTime m_startTime;
    int m_sampleCount;
    std::vector<std::uint8_t> m_noisyMinute;              // one per minute of the records
    std::vector<std::uint8_t> m_stExcluded;               // one per record, or none
    mutable std::vector<int> m_scratchLow, m_scratchHigh; // of FindChannelExtremes
};
