#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/RecordingUnits.h"

class CBeatList;
class CDataManager;
class CMedianCalculator;
class COndrimaDoc;
class CSettings;
class CTemplate;
class ClassificationView;

// The classification of a recording in the idle time of the user interface:
// six seconds (600 frames) per call while the template classification screen
// is shown, each slice fed to the analysis pipeline and closed by one trend
// record. Noisy periods marked before the analysis are skipped slice by slice;
// a long stretch without data asks whether to stop and cut the recording.
//
// The application object owns one and calls RunSlice from its idle handler;
// the headless classify tool drives the same object.
class CClassificationDriver {
public:
    static constexpr int kSliceSamples = kSamplesPerRecord;
    static constexpr int kMaxNoisyPeriods = 1440;

    // The objects of the test being classified; all must outlive the run.
    struct Test {
        COndrimaDoc* document = nullptr;
        CDataManager* data = nullptr;
        CMedianCalculator* pipeline = nullptr;
        CBeatList* beats = nullptr;
        CTemplate* templates = nullptr; // may be null
        CSettings* settings = nullptr;
        ClassificationView* view = nullptr; // none: headless
        // Where the medians of the last record are kept (three of 300 bytes);
        // none: the driver's own.
        std::uint8_t* medianBuffers[3] = {nullptr, nullptr, nullptr};
    };

    CClassificationDriver();
    CClassificationDriver(const CClassificationDriver&) = delete;
    CClassificationDriver& operator=(const CClassificationDriver&) = delete;

    // Resets the classification to the first sample of the test. `from` is
    // the screen that asked (6) and is not used.
    void StartClassification(int from, const Test& test);
    // One slice. True while more idle time is wanted (also for the call that
    // ends the classification); false when there was nothing to do.
    bool RunSlice();

    void SetClassificationFinished(bool finished) { m_finished = finished; }
    bool IsClassificationFinished() const { return m_finished; }
    void SetClassificationPosition(int sample) { m_position = sample; }
    int GetClassificationPosition() const { return m_position; }
    void SetReviewEdit(bool reviewEdit) { m_reviewEdit = reviewEdit; }
    bool IsReviewEdit() const { return m_reviewEdit; }
    std::uint8_t GetCurrentHeartRate() const { return m_currentHeartRate; }
    int GetClassifiedRecordCount() const { return m_recordsDone; }
    // Told by the template set for every template it creates.
    void SetTemplateCount(int count);
    int GetTemplateCount() const { return m_templateCount; }

    // Median length of a record from its heart rate: min(5980 / rate, 300), 0 for rate 0.
    static short MedianLengthFor(std::uint8_t heartRate);

    // The three 300-byte medians of the last record.
    const std::uint8_t* GetMedianBuffer(int channel) const { return m_medians[channel]; }

private:
    bool FeedSlice(); // false when the recording was cut
    bool NoDataLimitReached(int p, const std::uint8_t* storedFrame);
    bool ContinueAfterMissingData();
    void CutRecording();
    void WriteRecord(bool fed);
    void RefreshTemplatePage();
    void SortNoisyPeriods(int count, const int* startMinutes, const int* endMinutes);

    Test m_test;
    ClassificationView* m_view = nullptr;

    bool m_started = false;
    int m_noDataLimitMinutes = 5;
    int m_noDataStart = 0;
    bool m_noDataActive = false;
    int m_templateCount = 0;
    bool m_reviewEdit = false;
    bool m_finished = false;
    std::uint8_t m_currentHeartRate = 0;
    int m_recordsDone = 0;
    std::array<std::uint8_t, kSliceSamples> m_slice{}; // the analysis channel
    std::vector<std::uint8_t> m_storedFrames;          // the slice as stored, for the no-data test
    int m_analysisChannel = 0;
    std::array<std::array<std::uint8_t, 300>, 3> m_ownMedians{};
    std::uint8_t* m_medians[3] = {m_ownMedians[0].data(), m_ownMedians[1].data(), m_ownMedians[2].data()};
    int m_position = 0;
    int m_livePlotCounter = 0;
    int m_templatesShown = 0;
    int m_totalSamples = 0;
    int m_noisyIndex = 0;
    int m_noisyCount = 0;
    std::array<int, kMaxNoisyPeriods> m_noisyStarts{};
    std::array<int, kMaxNoisyPeriods> m_noisyEnds{};
};
