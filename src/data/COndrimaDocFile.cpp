// The test document file (.hol) and the patient-only form (.pat).
#include "data/COndrimaDoc.h"

#include <cmath>

#include "platform/Archive.h"

namespace {

constexpr const char* kSignature = "Ondrima";
constexpr int kFormatNumber = 4;

void Check(bool ok, const char* what)
{
    if (!ok)
        throw ArchiveError(what);
}

bool DateTimeFieldsValid(const CDateTime& t)
{
    // Exactly what the validated setters accept, so anything the program can set it can read back.
    CDateTime probe;
    int year;
    std::uint8_t month, day, hour, minute, second;
    t.GetDate(year, month, day);
    t.GetTime(hour, minute, second);
    return t.Millisecond() <= 32767 && probe.SetDate(year, month, day) &&
           probe.SetTime(hour, minute, second, static_cast<std::int16_t>(t.Millisecond()));
}

} // namespace

void COndrimaDoc::Serialize(Archive& ar)
{
    SerializeData(ar, *this);
    if (ar.IsLoading())
        PublishArrhythmiaTable();
}

namespace {

void StoreSummaryFigures(Archive& ar, const TestDocumentData& d)
{
    ar.WriteU8(d.m_averageHr);
    ar.WriteU8(d.m_maxHr);
    ar.WriteInt(d.m_maxHrHour);
    ar.WriteInt(d.m_maxHrMinute);
    ar.WriteU8(d.m_minHr);
    ar.WriteInt(d.m_minHrHour);
    ar.WriteInt(d.m_minHrMinute);
    ar.WriteInt(d.m_pauseCount);
    ar.WriteFloat(d.m_longestPause);
    ar.WriteInt(d.m_longestPauseHour);
    ar.WriteInt(d.m_longestPauseMinute);
    ar.WriteInt(d.m_totalBeats);
    ar.WriteInt(d.m_veTotal);
    ar.WriteInt(d.m_sveTotal);
    ar.WriteInt(d.m_vePairs);
    ar.WriteInt(d.m_svePairs);
    ar.WriteFloat(d.m_longestVTach);
    ar.WriteFloat(d.m_longestSveTach);
    for (int v : d.m_stMinutes)
        ar.WriteInt(v);
    ar.WriteInt(d.m_longestStEpisodeMinutes);
    ar.WriteInt(d.m_longestStEpisodeHour);
    ar.WriteInt(d.m_longestStEpisodeMinute);
    ar.WriteFloat(d.m_maxPositiveStValue);
    ar.WriteInt(d.m_maxPositiveStHour);
    ar.WriteInt(d.m_maxPositiveStMinute);
    ar.WriteInt(d.m_maxPositiveStChannel);
    ar.WriteFloat(d.m_maxNegativeStValue);
    ar.WriteInt(d.m_maxNegativeStHour);
    ar.WriteInt(d.m_maxNegativeStMinute);
    ar.WriteInt(d.m_maxNegativeStChannel);
    ar.WriteInt(d.m_analysedMinutes);
    ar.WriteInt(d.m_rejectedMinutes);
    ar.WriteFloat(d.m_rejectedPercent);
}

// Fields 32 to 46; the maximum negative delta ST only from 5.2 on.
void LoadSummaryFigures(Archive& ar, TestDocumentData& d, float v)
{
    d.m_averageHr = ar.ReadU8();
    d.m_maxHr = ar.ReadU8();
    d.m_maxHrHour = ar.ReadInt();
    d.m_maxHrMinute = ar.ReadInt();
    d.m_minHr = ar.ReadU8();
    d.m_minHrHour = ar.ReadInt();
    d.m_minHrMinute = ar.ReadInt();
    d.m_pauseCount = ar.ReadInt();
    d.m_longestPause = ar.ReadFloat();
    d.m_longestPauseHour = ar.ReadInt();
    d.m_longestPauseMinute = ar.ReadInt();
    d.m_totalBeats = ar.ReadInt();
    d.m_veTotal = ar.ReadInt();
    d.m_sveTotal = ar.ReadInt();
    d.m_vePairs = ar.ReadInt();
    d.m_svePairs = ar.ReadInt();
    d.m_longestVTach = ar.ReadFloat();
    d.m_longestSveTach = ar.ReadFloat();
    for (int& m : d.m_stMinutes)
        m = ar.ReadInt();
    d.m_longestStEpisodeMinutes = ar.ReadInt();
    d.m_longestStEpisodeHour = ar.ReadInt();
    d.m_longestStEpisodeMinute = ar.ReadInt();
    d.m_maxPositiveStValue = ar.ReadFloat();
    d.m_maxPositiveStHour = ar.ReadInt();
    d.m_maxPositiveStMinute = ar.ReadInt();
    d.m_maxPositiveStChannel = ar.ReadInt();
    Check(d.m_maxPositiveStChannel >= -1 && d.m_maxPositiveStChannel <= 2, "ST channel out of range");
    if (v >= 5.2f) {
        d.m_maxNegativeStValue = ar.ReadFloat();
        d.m_maxNegativeStHour = ar.ReadInt();
        d.m_maxNegativeStMinute = ar.ReadInt();
        d.m_maxNegativeStChannel = ar.ReadInt();
        Check(d.m_maxNegativeStChannel >= -1 && d.m_maxNegativeStChannel <= 2, "ST channel out of range");
    }
    d.m_analysedMinutes = ar.ReadInt();
    d.m_rejectedMinutes = ar.ReadInt();
    d.m_rejectedPercent = ar.ReadFloat();
}

void SerializeParticulars(Archive& ar, TestDocumentData& d)
{
    if (ar.IsStoring()) {
        ar.WriteString(d.m_patientId);
        ar.WriteInt(d.m_serialNo);
        ar.WriteString(d.m_patientName);
        ar.WriteString(d.m_sex);
        ar.WriteString(d.m_address);
        ar.WriteInt(d.m_age);
        ar.WriteString(d.m_phone);
        ar.WriteString(d.m_doctor);
        ar.WriteString(d.m_doctorDesignation);
        ar.WriteString(d.m_referredBy);
        ar.WriteString(d.m_technician);
        ar.WriteString(d.m_medication);
        ar.WriteString(d.m_reservedText);
        ar.WriteString(d.m_diagnosis);
        ar.WriteFloat(d.m_weight);
        ar.WriteInt(d.m_height);
        ar.WriteString(d.m_indication);
        ar.WriteInt(d.m_pacemaker);
        ar.WriteInt(d.m_analysisChannel);
        return;
    }
    d.m_patientId = ar.ReadString();
    d.m_serialNo = ar.ReadInt();
    d.m_patientName = ar.ReadString();
    d.m_sex = ar.ReadString();
    d.m_address = ar.ReadString();
    d.m_age = ar.ReadInt();
    d.m_phone = ar.ReadString();
    d.m_doctor = ar.ReadString();
    d.m_doctorDesignation = ar.ReadString();
    d.m_referredBy = ar.ReadString();
    d.m_technician = ar.ReadString();
    d.m_medication = ar.ReadString();
    d.m_reservedText = ar.ReadString();
    d.m_diagnosis = ar.ReadString();
    d.m_weight = ar.ReadFloat();
    d.m_height = ar.ReadInt();
    d.m_indication = ar.ReadString();
    d.m_pacemaker = ar.ReadInt();
    d.m_analysisChannel = ar.ReadInt();
    Check(d.m_analysisChannel >= 0 && d.m_analysisChannel <= 2, "analysis channel out of range");
}

void LoadStartTime(Archive& ar, TestDocumentData& d)
{
    d.m_startTime->Serialize(ar);
    Check(DateTimeFieldsValid(*d.m_startTime), "recording start out of range");
}

} // namespace

void COndrimaDoc::SerializeData(Archive& ar, TestDocumentData& d)
{
    // A closed document has let its objects go; it still reads and writes a whole file.
    if (!d.m_markedPages)
        d.m_markedPages = std::make_unique<CPage>();
    if (!d.m_startTime)
        d.m_startTime = std::make_unique<CDateTime>();
    if (!d.m_arrhythmia)
        d.m_arrhythmia = std::make_unique<CArrhythmia>();
    if (ar.IsStoring()) {
        d.m_fileVersion = kFormatVersion;
        ar.WriteFloat(kFormatVersion);
        ar.WriteString(kSignature);
        ar.WriteInt(kFormatNumber);
        ar.WriteInt(d.m_demo);
        ar.WriteString(d.m_hospitalName);
        ar.WriteInt(d.m_reservedInt);
        ar.WriteInt(d.m_templateCount);
        ar.WriteInt(d.m_analysisStart);
        ar.WriteInt(d.m_analysisEnd);
        SerializeParticulars(ar, d);
        d.m_startTime->Serialize(ar);
        ar.WriteInt(d.m_trendRecordCount);
        StoreSummaryFigures(ar, d);
        ar.WriteString(d.m_summaryText);
        ar.WriteInt(d.m_eventMarkCount);
        for (int i = 0; i < d.m_eventMarkCount; ++i)
            ar.WriteInt(d.m_eventMarks[i]);
        d.m_markedPages->Serialize(ar);
        d.m_arrhythmia->Serialize(ar);
        for (int v : d.m_inverted)
            ar.WriteInt(v);
        ar.WriteInt(d.m_noisyCount);
        for (int i = 0; i < d.m_noisyCount; ++i) {
            ar.WriteInt(d.m_noisyStart[i]);
            ar.WriteInt(d.m_noisyEnd[i]);
        }
        ar.WriteString(d.m_hospitalAddress);
        ar.WriteInt(d.m_preAnalysisNoisyCount);
        ar.WriteString(d.m_referrerDesignation);
        ar.WriteFloat(d.m_unitVersion);
        ar.WriteFloat(d.m_gainCode);
        return;
    }

    // Version gates compare the stored float with single-precision constants,
    // so a file written as 4.7f passes its own ">= 4.7" gate.
    const float v = ar.ReadFloat();
    d.m_fileVersion = v;
    if (v >= 4.7f) {
        if (ar.ReadString() != kSignature)
            return;
        if (ar.ReadInt() != kFormatNumber)
            return;
    }
    d.m_valid = 1;
    // Written so that NaN stops here too.
    if (!(v >= 1.0f))
        return;

    const bool patientOnly = g_bPenDriveImport;
    d.m_demo = ar.ReadInt();
    if (!patientOnly) {
        d.m_hospitalName = ar.ReadString();
        d.m_reservedInt = ar.ReadInt();
        d.m_templateCount = ar.ReadInt();
        d.m_analysisStart = ar.ReadInt();
        d.m_analysisEnd = ar.ReadInt();
        Check(d.m_templateCount >= 0, "template count out of range");
    }
    SerializeParticulars(ar, d);
    if (v >= 5.53f)
        LoadStartTime(ar, d);

    if (!patientOnly) {
        d.m_trendRecordCount = ar.ReadInt();
        Check(d.m_trendRecordCount >= 0 && d.m_trendRecordCount <= kMaxTrendRecords,
              "trend record count out of range");
        if (v < 5.53f)
            LoadStartTime(ar, d);
        LoadSummaryFigures(ar, d, v);
        d.m_summaryText = ar.ReadString();
        const int marks = ar.ReadInt();
        Check(marks >= 0 && marks <= kMaxEventMarks, "event mark count out of range");
        for (int i = 0; i < marks; ++i) {
            d.m_eventMarks[i] = ar.ReadInt();
            Check(d.m_eventMarks[i] >= 0 && d.m_eventMarks[i] <= kMaxSamples, "event mark out of range");
        }
        d.m_eventMarkCount = marks;
        d.m_markedPages->Serialize(ar);
        d.m_arrhythmia->Serialize(ar);
        if (v >= 2.0f) {
            for (int& flag : d.m_inverted)
                flag = ar.ReadInt();
            const int periods = ar.ReadInt();
            Check(periods >= 0 && periods <= kMaxNoisyPeriods, "noisy period count out of range");
            for (int i = 0; i < periods; ++i) {
                d.m_noisyStart[i] = ar.ReadInt();
                d.m_noisyEnd[i] = ar.ReadInt();
                Check(d.m_noisyStart[i] >= 0 && d.m_noisyStart[i] < d.m_noisyEnd[i] &&
                          d.m_noisyEnd[i] <= kMinutesPerDay,
                      "noisy period out of range");
            }
            d.m_noisyCount = periods;
            d.m_hospitalAddress = ar.ReadString();
        }
        if (v >= 3.0f) {
            d.m_preAnalysisNoisyCount = ar.ReadInt();
            Check(d.m_preAnalysisNoisyCount >= 0 && d.m_preAnalysisNoisyCount <= d.m_noisyCount,
                  "pre-analysis noisy count out of range");
        }
    }
    if (v >= 4.1f)
        d.m_referrerDesignation = ar.ReadString();
    if (v >= 5.52f)
        d.m_unitVersion = ar.ReadFloat();
    if (v >= 6.2f) {
        d.m_gainCode = ar.ReadFloat();
        Check(std::isfinite(d.m_gainCode) && d.m_gainCode > 0.0f, "gain code out of range");
    }
}
