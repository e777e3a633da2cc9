#pragma once

#include "data/RecordingUnits.h"
#include "data/SampleValue.h"

#include "data/CHrvStatistics.h"
#include "data/CTrendQueries.h"
#include "data/SampleFileWindow.h"
#include "platform/Archive.h"
#include "platform/FileLock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class COndrimaDoc;
class CBeatList;
class CTrendQueries;
struct TrendArrays;

// The store of one test's signal data: the sample file (.ecg) with the
// conversion of the raw recording (.evg) into it, and the trend file (.trd)
// with the six-second trend records loaded into arrays.
//
// Sample file: no header, frame after frame of three bytes (channels 1, 2, 3),
// 100 frames a second, three 255 bytes = no data; the values and channel 3's
// polarity as data/SampleValue.h says.
class CDataManager {
public:
    static constexpr int kMaxSamples = kSamplesPerDay;
    static constexpr int kMaxRecords = kRecordsPerDay;
    static constexpr int kMedianSize = 300; // samples of a median beat buffer
    static constexpr std::uint8_t kNoHeartRate = 255;

    CDataManager();
    virtual ~CDataManager();
    CDataManager(const CDataManager&) = delete;
    CDataManager& operator=(const CDataManager&) = delete;

    // Trend file. Loading reads the record count's records (keeping every
    // complete one and throwing ArchiveError after a short file); storing
    // writes the whole file from the arrays.
    virtual void Serialize(Archive& ar);

    void SetDocument(COndrimaDoc* doc) { m_document = doc; }
    COndrimaDoc* GetDocument() const { return m_document; }
    // The beat list whose Noise beats keep their records out of the ST
    // figures; without one, the analysis's (g_pBeatList).
    void SetBeatList(const CBeatList* beats) { m_beatList = beats; }
    const CBeatList* GetOwnBeatList() const { return m_beatList; }
    const CBeatList* GetBeatList() const;
    // Stretches [from, to) of frames without data, found once per sample file.
    const std::vector<std::pair<int, int>>& MissingData() const;

    // ---- Sample file -------------------------------------------------------

    // Opens the sample file for reading, locked against other openers. A file
    // that is missing (it is not created) or cannot be opened leaves the
    // recording empty (sample count 0) and gives false.
    bool OpenSampleFile(const std::string& path);
    void CloseSampleFile();
    bool IsSampleFileOpen() const { return m_sampleFile >= 0; }
    int GetSampleCount() const { return m_sampleCount; }

    // Samples [first, first + out.size()) of one channel into `out`, presented
    // upright: the channel stored turned over (channel 3) is turned back on
    // every read, and the document's inversion flag of a channel turns it over
    // once more. Positions outside the recording read as the baseline 128.
    // Returns the samples written: all of `out`, or none (and `out` is left as
    // it is) for a channel other than 0, 1, 2. One read of the sample file at
    // most; none when the stretch is held already, and paging forward reads
    // only what the next page adds. Every read below comes here.
    std::span<std::uint8_t> ReadSamples(int first, int channel, std::span<std::uint8_t> out);

    // `seconds` x 100 samples from `startSample`, rounded to the nearest
    // sample, so that a read of n / 100 seconds yields exactly n samples.
    void ReadChannel(int startSample, float seconds, int channel, std::uint8_t* out);
    // |endSample - startSample| samples from the lower of the two.
    void ReadChannelRange(int startSample, int endSample, int channel, std::uint8_t* out);

    // Read calls made on sample files by every store of the process so far.
    // The reads are served from the stretch held in memory: a slice's three
    // channels and stored frames cost one read at most, the per-beat reads that
    // follow it none.
    static long long SampleFileReads();

    // Frames [first, first + out.size() / 3) as they are stored (3 bytes a
    // frame, no polarity), for the no-data test: positions outside the
    // recording read as the baseline. Returns the whole frames' bytes written.
    std::span<std::uint8_t> ReadFrames(int first, std::span<std::uint8_t> out);
    static bool IsNoDataFrame(const std::uint8_t* frame)
    {
        return frame[0] == 255 && frame[1] == 255 && frame[2] == 255;
    }
    bool IsNoDataFrame(int sample);
    // The samples of a channel that hold no ECG: runs of at least two seconds
    // of frames without data, or on a rail (0 or 255), or flat within a
    // count, from sample `from` on (the analysis start). Found once per
    // sample file, channel and start.
    int DeadSamples(int channel, int from = 0) const;

    // Converts the test's raw recording into its sample file and event marks.
    // The raw recording is deleted only once the sample file is whole in place;
    // on failure nothing changes (an existing sample file is kept, no marks are
    // added) and `error` says why.
    // A raw recording longer than 24 hours gives its first 24 hours, sets
    // `cut` and stays in place; one without a whole block converts nothing.
    bool ImportEvgFile(std::string* error = nullptr, bool* cut = nullptr);

    // Keeps the first `frames` frames of the sample file at `path` (cut in
    // place) and opens it again.
    bool CropSampleFile(const std::string& path, int frames);

    // ---- Trend file --------------------------------------------------------

    static constexpr int kRecordsPerWrite = 10; // one minute

    // Creates the trend file (version only) and keeps it open for the appends.
    // On failure says "Cannot create Trends file" and returns false: the
    // classification must not start without it. Failures name `testFile`,
    // the test's file that the one at `path` stands for, when given.
    bool CreateTrendFile(const std::string& path, const std::string& testFile = {});
    // Appends one record to the open trend file. The records are held in
    // memory and written a minute (kRecordsPerWrite records) at a time, so a
    // crash loses at most the minute held. The length is taken as 0 .. 300.
    // False once a write has failed (reported): the file then ends with its
    // last whole record and takes no more.
    bool AppendTrendRecord(std::uint8_t heartRate, std::uint8_t e, std::uint8_t j, std::uint8_t postJ,
                           short length, const std::uint8_t* const medians[3]);
    // Writes the records held to the open trend file: done at every close, at
    // the commit and when the screen changes, before anything reads the file.
    bool FlushTrendFile();
    // Writes the records held and closes the file.
    void CloseTrendFile();
    // Gives record r of the trend file at `path` the heart rate rates[r] where
    // that is 0 .. 255 (255: no rate; -1 keeps the record's own), in the
    // record arrays and in the file, which is written whole through a
    // temporary file renamed over it: a cut write leaves it as it was.
    // Nothing is written when no rate changes. A file still open for appends
    // is closed once written anew. On failure says
    // "Cannot write Trends file" with the file and the reason and returns
    // false, the records as they were.
    bool SetTrendHeartRates(const std::string& path, const std::vector<int>& rates);
    // The same, the file read from `from` and its new bytes handed to
    // `write` (false with the reason, which names the file).
    using TrendWriter = std::function<bool(const std::vector<std::uint8_t>&, std::string*)>;
    bool SetTrendHeartRates(const std::string& from, const TrendWriter& write, const std::vector<int>& rates);
    // Why the trend file could not be made or written, with the system's
    // reason ("cannot write ...: No space left on device"); empty while it could.
    const std::string& TrendFileError() const { return m_trendFileError; }

    // Record arrays for min(records, 14,400) records, all zero.
    void AllocateTrendArrays(int records);
    int GetRecordCount() const { return m_recordCount; }
    // Reads the trend file into the arrays and computes the ST levels. An
    // unreadable or short file is reported; a short one keeps the records read.
    bool ReadTrendFile(const std::string& path);
    // Rewrites the test's trend file from the arrays (through a temporary
    // file); failures are reported.
    bool SaveTrendFile();
    void ComputeStLevels();

    // The median in force at an elapsed second: record seconds / 6 - 1, within
    // the records. *length = 0 when there is none.
    void GetRecordMedian(int seconds, int channel, std::uint8_t* out, int* length) const;
    // Record indices are kept within the records; with no records nothing changes.
    void SetFiducialPoints(int firstRecord, int lastRecord, const std::uint8_t points[3]);
    void SetRecordHr(int record, std::uint8_t heartRate);

    // A read-only view of the record arrays for the trend queries; valid until
    // the arrays are allocated again.
    TrendArrays GetTrendArrays() const;

    // The whole file from the arrays, and the reader.
    void StoreAllRecords(Archive& ar) const;
    // "" when every record could be read, else what went wrong.
    std::string LoadRecords(Archive& ar);

private:
    int ClampRecord(int r) const;
    const std::uint8_t* RecordMedian(int channel, int record) const
    {
        return &m_recordMedians[static_cast<std::size_t>(channel)]
                               [static_cast<std::size_t>(record) * kMedianSize];
    }
    std::uint8_t* RecordMedian(int channel, int record)
    {
        return &m_recordMedians[static_cast<std::size_t>(channel)]
                               [static_cast<std::size_t>(record) * kMedianSize];
    }
    bool Inverted(int channel) const;
    // Where a stretch of frames meets the recording: frames [first, first +
    // frames) of it lie inside, and the file gave `bytes` bytes of them.
    struct HeldFrames {
        int first = 0;
        int frames = 0;
        std::int64_t bytes = 0;
    };
    const std::uint8_t* HoldFrames(int startSample, int count, HeldFrames* part);

    COndrimaDoc* m_document = nullptr;

    // Trend records: n records, each with three 300-sample medians
    // (m_recordMedians[c] holds record r's median at r * 300) and three ST
    // levels in mm.
    int m_recordCount = 0;

    int m_sampleCount = 0;

    std::vector<std::uint8_t> m_recordHr;
    std::vector<std::uint8_t> m_recordE;
    std::vector<std::uint8_t> m_recordJ;
    std::vector<std::uint8_t> m_recordPostJ;
    std::vector<std::uint16_t> m_recordMedianLength;
    std::array<std::vector<std::uint8_t>, 3> m_recordMedians;
    std::array<std::vector<float>, 3> m_stLevel;

    int m_sampleFile = -1; // descriptor of the open .ecg
    FileLock m_sampleLock; // held while it is open
    int m_trendFile = -1;  // descriptor of the .trd while records are appended
    bool m_trendWriteFailed = false;
    std::string m_trendPath;
    std::string m_trendToldAs; // the test's file the one at m_trendPath stands for
    std::string m_trendFileError;
    std::int64_t m_trendFileBytes = 0;          // what the open trend file holds
    Archive m_heldRecords = Archive::Storing(); // appended records not yet written, as in the file
    int m_heldRecordCount = 0;
    SampleFileWindow m_window; // the stretch of the sample file held in memory
    mutable std::vector<std::pair<int, int>> m_missingData;
    mutable bool m_missingDataKnown = false;
    mutable std::array<int, 3> m_deadSamples{-1, -1, -1};
    mutable std::array<int, 3> m_deadFrom{};
    const CBeatList* m_beatList = nullptr;

    int m_eventLatch = 0; // event button state carried across raw-recording blocks

    // ---- Interval statistics and trend queries -----------------------------
public:
    // Rebuilds the beat list's NN arrays (reset first) and the figures with
    // the beats' R peaks (CBeatList::SetHrvPeaks) given; the analysis places
    // them (RecomputeBeatStatistics).
    void ComputeBeatStatistics(CBeatList& beats, std::vector<int> hrvPeaks);
    void ComputeHrv();
    void ComputeHrv(const CBeatList& beats);
    // The 24-hour row of the HRV indices table, as the screen and the paper
    // show it: the whole recording's NN count, mean NN, SDNN, ratio, rMSSD and
    // NN50 (CHrvStatistics::GetDayFigures), then the SDNN index and SDANN.
    void GetHrvDayRow(int out[8]) const;
    void GetHourlySdnn(int out[24]) const { m_hrv.GetHourlySdnn(out); }
    void GetHourlyMeanRr(int out[24]) const { m_hrv.GetHourlyMeanRr(out); }
    void GetHourlyRmssd(int out[24]) const { m_hrv.GetHourlyRmssd(out); }
    void GetHourlyNn50(int out[24]) const { m_hrv.GetHourlyNn50(out); }
    void GetHourlyRatio(int out[24]) const { m_hrv.GetHourlyRatio(out); }
    int sdnnIndex = 0; // ms, the SDNN5 column
    int sdann = 0;     // ms, the SDANN5 column

    // Which records the ST questions leave out, one flag per record. The
    // analysis, which knows how far its medians reach, gives the rule
    // (analysis/StExclusion.h); without one they leave out the noisy minutes only.
    using StExclusion = std::function<std::vector<std::uint8_t>(const CDataManager&)>;
    void SetStExclusion(StExclusion rule) { m_stExclusion = std::move(rule); }

    // The trend, ST and standard-event questions, over the records as they
    // are now: the queries leave out the document's noisy minutes ([start,
    // end)); the ST queries also the records the ST exclusion gives. Build one
    // per question.
    CTrendQueries TrendQueries() const { return Queries(false); }
    CTrendQueries StQueries() const { return Queries(true); }

    // The ST finders recompute the ST levels first.
    void FindMaxPositiveStClock(int* channel, int* hour, int* minute, float* value);
    void FindMaxPositiveStElapsed(int* channel, int* hour, int* minute, float* value);
    void FindMaxNegativeStClock(int* channel, int* hour, int* minute, float* value);
    void FindMaxNegativeStElapsed(int* channel, int* hour, int* minute, float* value);
    void FindChannelMaxStClock(int channel, int* hour, int* minute, float* value);
    void FindChannelMaxStElapsed(int channel, int* hour, int* minute, float* value);
    void FindChannelMaxStElapsed(int channel, int& hour, int& minute, float& value)
    {
        FindChannelMaxStElapsed(channel, &hour, &minute, &value);
    }
    void FindChannelMinStClock(int channel, int* hour, int* minute, float* value);
    void FindChannelMinStElapsed(int channel, int* hour, int* minute, float* value);
    void FindChannelMinStElapsed(int channel, int& hour, int& minute, float& value)
    {
        FindChannelMinStElapsed(channel, &hour, &minute, &value);
    }

private:
    // The ST questions also leave out the records the ST exclusion gives.
    CTrendQueries Queries(bool forSt = false) const;
    void FindSt(int channelOrAll, bool positive, bool clock, int* channel, int* hour, int* minute,
                float* value);

    CHrvStatistics m_hrv;
    StExclusion m_stExclusion;
};
