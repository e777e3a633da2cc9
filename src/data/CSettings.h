#pragma once

#include <array>
#include <cstdint>

#include "data/RecordingUnits.h"

// Shared, unsaved state of the screens of one test (where the user is, what
// was chosen on beat selection) and the live heart rate of every six-second
// record, plus the time-unit conversions every screen and report uses.
// Nothing of it is written to a file.
class CSettings {
public:
    static constexpr int kMaxRecords = kRecordsPerDay;

    CSettings() = default;
    virtual ~CSettings() = default;

    float GetGainCode() const { return m_gainCode; }
    void SetGainCode(float code) { m_gainCode = code; }

    void GetFullDisclosurePage(int* minutesPerPage, int* startSample, int* channel) const;
    void GetFullDisclosurePage(int& minutesPerPage, int& startSample, int& channel) const;
    void SetFullDisclosurePage(int minutesPerPage, int startSample, int channel);

    int GetAnalysisChannel() const { return m_analysisChannel; }
    void SetAnalysisChannel(int channel) { m_analysisChannel = channel; }

    int GetCurrentPosition() const { return m_currentPosition; }
    int SetCurrentPosition(int samplePosition) { return m_currentPosition = samplePosition; }

    int GetSelectedTemplate() const { return m_selectedTemplate; }
    void SetSelectedTemplate(int templateIndex) { m_selectedTemplate = templateIndex; }

    int GetTemplatePage() const { return m_templatePage; }
    void SetTemplatePage(int page) { m_templatePage = page; }

    // Returns the all-24-hours flag.
    int GetTrendWindow(int* startHour) const;
    int GetTrendWindow(int& startHour) const { return GetTrendWindow(&startHour); }
    void SetTrendWindow(int all24Hours, int startHour);

    int GetTrendPage() const { return m_trendPage; }
    void SetTrendPage(int page) { m_trendPage = page; }

    int GetTrendMinute() const { return m_trendMinute; }
    void SetTrendMinute(int minute) { m_trendMinute = minute; }

    int GetStandardEvent() const { return m_standardEvent; }
    void SetStandardEvent(int selection) { m_standardEvent = selection; }

    // Live heart rate of a record as classified. Records past the end land on
    // the last slot; a negative record is ignored.
    void SetRecordHr(std::uint8_t heartRate, int record);
    // The first record of each minute (0, 10, 20 ... below min(records, 14,399))
    // to out[0], out[1] ...; out needs room for 1,440 values.
    void GetMinuteHrSeries(std::uint8_t* out, int records) const;

    static void SamplesToHms(int samples, int* hours, int* minutes, int* seconds);
    static void SamplesToHms(int samples, int& hours, int& minutes, int& seconds)
    {
        SamplesToHms(samples, &hours, &minutes, &seconds);
    }
    static int SamplesToMinutes(int samples) { return samples / kSamplesPerMinute; }
    // The analysed minutes of a recording of `sampleCount` samples whose
    // analysis starts at sample `analysisStart`: its whole minutes from the
    // minute of the analysis start on. The summary's total and the hourly
    // summary's column follow this one rule, so the hours add up to the total.
    // Noisy minutes count among them; they are told as rejected minutes.
    static int AnalysedMinutes(int sampleCount, int analysisStart);
    // The same minutes hour by hour: out[h] for each hour of the recording
    // (started hours counted whole, at most 24); later entries are left as
    // they are.
    static void AnalysedMinutesPerHour(int sampleCount, int analysisStart, int* out);
    // Page-length codes: 1 one minute, 5 five seconds, 10/20/30/60 minutes,
    // any other value a number of seconds. Partial pages are not counted.
    static int ScreensForSpan(int pageLength, int samples);
    // Whole pages of a page-length code in the sample file of g_pDataManager
    // (0 without one), or in a recording of sampleCount samples.
    int PagesForSpan(int pageLength) const;
    static int PagesForSpan(int pageLength, int sampleCount);

private:
    float m_gainCode = 1.0f;
    int m_fullDisclosureMinutesPerPage = 10;
    int m_fullDisclosureChannel = 0;
    int m_fullDisclosureStart = 0;
    int m_analysisChannel = 0;
    int m_currentPosition = 0;
    int m_selectedTemplate = -1;
    int m_templatePage = 0;
    std::array<std::uint8_t, kMaxRecords> m_recordHr{};
    int m_trendAll24Hours = 1;
    int m_trendStartHour = 0;
    int m_trendPage = 1;
    int m_trendMinute = 0;
    int m_standardEvent = 0;
};
