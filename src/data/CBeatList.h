#pragma once

#include "data/CHrvArrays.h"
#include "data/DamagedFile.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Archive;

// Beat classes, shared by beats and templates.
enum BeatClass : int {
    kBeatNoise = 0,
    kBeatPvc = 3,
    kBeatNormal = 10,
};

// "Noise", "PVC" or "Normal"; empty for any other value.
inline const char* BeatClassName(int beatClass)
{
    switch (beatClass) {
    case kBeatNoise:
        return "Noise";
    case kBeatPvc:
        return "PVC";
    case kBeatNormal:
        return "Normal";
    default:
        return "";
    }
}

// One beat as the read operations hand it out.
struct BeatNode {
    int index = 0; // sequence number in the list
    int beatClass = kBeatNormal;
    int position = 0;       // sample position of the start of the beat's window
    int rr = 0;             // window length in samples (600 for a skipped noisy slice)
    int templateIndex = -1; // -1: no template
    int savedClass = kBeatNormal;
    // Sample position of the R peak the detector found, or -1 where it is not
    // known: the beat file does not keep it, so a list read back has none.
    int rPeak = -1;
};

// Every beat of the recording in the order the analysis found it, with the
// beat file (.bit) that keeps it.
//
// Beats live in one vector, so a look-up by index is direct (beats are never
// removed, so an index is also the position in the vector).
class CBeatList {
public:
    CBeatList();
    virtual ~CBeatList();
    CBeatList(const CBeatList&) = delete;
    CBeatList& operator=(const CBeatList&) = delete;

    void AddBeat(int templateIndex, int beatClass, int position, int rr, int savedClass, int rPeak = -1);

    int GetCount() const { return static_cast<int>(m_beats.size()); }
    // count - 1, or 0 for an empty list.
    int GetLastIndex() const;

    // Copies index, class, position, RR, template and R peak of beat `index`; leaves
    // `out` unchanged and returns false when there is no such beat.
    bool GetBeat(int index, BeatNode& out) const;
    // The beat at the shared cursor, which then moves on; after the last beat
    // the next call starts again at the first. An empty list leaves `out` alone.
    void GetNext(BeatNode& out);

    // Indices of the beats of a template, in list order.
    std::vector<int> GetBeatsOfTemplate(int templateIndex) const;
    // Position of each listed beat into `positions` (same order); an index
    // that is not in the list leaves its slot unwritten.
    void GetPositions(int n, const int* indices, int* positions) const;

    // Relabelling is the user's word on a beat: it also ends an exclusion of
    // the beat, so a later restore does not undo it.
    void SetBeatClass(int index, int beatClass, int templateIndex);
    void RelabelBeats(int n, const int* indices, int beatClass);

    // Beats with fromMinute * 6000 <= position < toMinute * 6000. Excluding
    // keeps each beat's class and makes it Noise; restoring gives back what
    // the exclusion took, and only to beats it took it from, so a beat that
    // was Noise before stays Noise and overlapping exclusions keep the class
    // from before the first.
    void ExcludeMinutes(bool exclude, int fromMinute, int toMinute);

    // Drops every beat at or after `position` (the recording was cut there),
    // renumbers the rest and returns the beats dropped.
    std::vector<BeatNode> RemoveBeatsFrom(int position);

    int GetNoiseTime() const { return m_noiseTime; }
    int GetNoiseBeatCount() const { return m_noiseCount; }
    // The beats of `beatClass` as they are labelled now, at or after `fromPosition`.
    int CountBeatsOfClass(int beatClass, int fromPosition) const;

    // Beat file. Loading appends to the list and renumbers; on a short or
    // damaged file every complete record is kept and ArchiveError is thrown.
    void Serialize(Archive& ar);
    // Loading that reports instead of throwing: "" when the archive was
    // whole, else a description of what could not be read.
    std::string Load(Archive& ar);

    // File helpers for the beat file. Reading keeps what could be read and
    // returns false when the file is missing or damaged; what went wrong goes
    // to `problem`, or, without one, to the user. Writing goes through a
    // temporary file; a failure goes to `error` or to the user. A damaged file
    // that was read is replaced only when the user agrees (see DamagedFile).
    bool ReadBeatFile(const std::string& path, std::string* problem = nullptr);
    // `replaces`: the beat file this one takes the place of, when not `path`.
    bool WriteBeatFile(const std::string& path, std::string* error = nullptr,
                       const std::string& replaces = {}) const;
    // The file last read, when it was damaged.
    const DamagedFile& SourceFile() const { return m_source; }

private:
    struct Entry {
        BeatNode beat;
        bool excluded = false; // class taken away by ExcludeMinutes, kept in savedClass
    };

    void Store(Archive& ar) const;
    static void CopyOut(const BeatNode& from, BeatNode& out);

    std::vector<Entry> m_beats;
    int m_cursor = -1; // next beat of GetNext; -1 none
    int m_noiseTime = 0;
    int m_noiseCount = 0;
    mutable DamagedFile m_source; // cleared once a save has replaced it

    // ---- Interval statistics (NN arrays of the beat list) ------------------
public:
    // The statistics take a beat's RR as the distance of its R peak from that
    // of the beat before it in time (RPeakDistance), not the stored window
    // length. Stretches [from, to) of samples
    // without data, in ascending order: an interval across one is no interval.
    void SetMissingData(std::vector<std::pair<int, int>> stretches);
    // The R peak of every beat by list index, -1 for a Noise beat: the
    // analysis's where it is known, else placed from the windows, from one
    // beat to the next in time (RPeakDistance), and afresh from a beat's
    // plain window after a Noise beat or missing data.
    std::vector<int> EstimatedRPeaks() const;
    // Peaks by list index that the statistics measure the intervals between
    // instead (the data manager moves them onto the QRS's apex); a list of
    // another length than the beat list is not used.
    void SetHrvPeaks(std::vector<int> peaks) { m_hrvPeaks = std::move(peaks); }
    // Each build replaces what the one before gathered.
    void BuildHourlyNN();
    void Build5MinNN();
    void ResetHRV();
    // out needs room for as many values as the list has beats; returns the count.
    int GetNNArray(bool hourly, int* out, int index) const;
    int GetNNPairs(int* out, int hour) const;
    int GetNNSum(bool hourly, int index) const;
    void GetHourlyCounts(int out[24]) const;
    // first and second need room for count - 1 pairs; returns their number.
    int GetAllNNPairs(int* first, int* second) const;
    // Add to 200 bins of 20 ms that the caller zeroed.
    void GetNormalRRHistogram(int* bins) const;
    void GetRRHistogram(int* bins) const;
    const CHrvArrays& GetHrvArrays() const { return m_hrv; }

private:
    std::vector<HrvBeat> HrvBeats() const;
    bool SpansMissingData(int from, int to) const;
    // The list indices in time order.
    std::vector<int> TimeOrder() const;
    // Whether `b` has an interval from `previous`, the beat before it in time.
    bool HasInterval(const BeatNode* previous, const BeatNode& b) const;

    CHrvArrays m_hrv;
    std::vector<std::pair<int, int>> m_missingData;
    std::vector<int> m_hrvPeaks;
};
