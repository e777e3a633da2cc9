#pragma once

#include <cstdint>
#include <vector>

#include "data/RecordingUnits.h"

class Archive;
class CBeatList;
class CDataManager;

// The arrhythmia events of one test: per ArrhythmiaType a list ordered by
// start, each event with its duration and the beats it consists of, plus the
// per-hour event counts and the hourly heart-rate range.
class CArrhythmia {
public:
    enum ArrhythmiaType : int {
        kPause = 0,
        kBigeminy = 1,
        kTrigeminy = 2,
        kIsolatedVe = 3,
        kVePair = 4,
        kVTach = 5,
        kROnT = 6,
        kSve = 7,
        kSvePair = 8,
        kSveTach = 9,
        kBradycardia = 10,
        kTachycardia = 11,
    };
    static constexpr int kTypes = 12; // ArrhythmiaType 0..11
    // Each type's name: as the arrhythmia viewer lists it, as the test
    // document stores the events marked for printing, and as the Arrhythmia
    // Disclosure report prints them.
    static constexpr const char* kTypeNames[kTypes] = {"Pause",   "Bigeminy", "Trigeminy",   "Isolated VE",
                                                       "VE Pair", "VTach",    "ROnT",        "SVE",
                                                       "SVEPair", "SVETach",  "Bradycardia", "Tachycardia"};
    static constexpr int kMaxEvents = 21600; // per type
    static constexpr int kHours = 24;
    static constexpr int kMinutes = kMinutesPerDay;
    // Rename targets beyond the twelve types: the event's beats become Normal or Noise.
    static constexpr int kToNormal = 12;
    static constexpr int kToNoise = 13;

    CArrhythmia();
    virtual ~CArrhythmia();

    // Inserts after every event starting at or before `start`. Returns the index
    // the event went to, or -1 (and no change) when the type is full or unknown.
    int InsertEvent(int type, int start, int durationSamples);
    // The beats of the event the last successful InsertEvent of `type` stored;
    // ignored when that insert was refused.
    void InsertBeatRef(int type, int firstBeat, int beatCount);

    // Takes the first event of fromType starting at `start` and gives it, with
    // its duration and beats, to toType (0..11); for kToNormal or kToNoise its
    // beats are relabelled in `beatList` instead and the event is dropped.
    // Nothing changes when there is no such event.
    void MoveEvent(int start, int fromType, int toType, CBeatList* beatList);

    int GetCount(int type) const;
    void CopyStarts(int type, int* out) const;
    void CopyDurations(int type, int* out) const;
    void CopyBeatRefs(int type, int* firstBeats, int* beatCounts) const;

    // Every event of every type overlapping [windowStart, windowStart + trunc(seconds) s),
    // type 0 first; at most `capacity` are written. Returns how many.
    int FindEventsInWindow(int windowStart, float seconds, int* outStarts, int* outDurations,
                           int capacity) const;
    // Seconds of the longest Pause and its start; 0 and 0 with none.
    float GetLongestPause(int& start) const;
    // Longest VTach and SVE tach: duration / 100 + 0.5 s and start; 0 and 0 with none.
    void GetLongestRuns(float& vtachSeconds, float& sveTachSeconds, int& vtachStart, int& sveTachStart) const;
    // Pauses longer than 2.5 s.
    int CountLongPauses() const;

    // Recounts the events per hour of the recording and takes the hourly
    // heart-rate range from the trend records.
    void ComputeHourlyCounts(const CDataManager* dataManager);
    // The same for a recording of `sampleCount` samples and the rows given.
    void ComputeHourlyCounts(int sampleCount, const std::uint8_t hourlyMaxHr[kHours],
                             const std::uint8_t hourlyMinHr[kHours]);
    // kind != 0: the hourly counts of type `row`; kind 0: row 0 maximum HR, row 1 minimum HR.
    // Rows out of range copy nothing.
    void GetHourlyTable(int row, int out[kHours], int kind) const;
    void SetHourlyTable(int row, const int values[kHours], int kind);
    // No hourly count and no hourly heart rate: the table as a commit makes
    // it, before its hourly counts are computed.
    bool IsHourlyTableEmpty() const;
    // Events of `type` starting in each whole minute of the recording (or of a
    // recording of `sampleCount` samples); counts above 255 saturate.
    void GetMinuteCounts(int type, std::uint8_t out[kMinutes], const CDataManager* dataManager) const;
    void GetMinuteCounts(int type, std::uint8_t out[kMinutes], int sampleCount) const;

    void Serialize(Archive& ar);

private:
    // The four columns hold exactly `count` entries each.
    struct Events {
        std::vector<int> starts;
        std::vector<int> durations;
        std::vector<int> firstBeats;
        std::vector<int> beatCounts;
        int count = 0;
        int lastInserted = -1;
    };

    static bool ValidType(int type) { return type >= 0 && type < kTypes; }
    int* HourlyRow(int row, int kind);
    // Index of the first of the longest events of `type`, -1 with none.
    int LongestEvent(int type) const;
    void Clear();

    Events m_events[kTypes];
    int m_hourly[kTypes][kHours];
    int m_hourlyMaxHr[kHours];
    int m_hourlyMinHr[kHours];
};
