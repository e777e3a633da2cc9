// The test document file (.hol) and the patient-only form (.pat).
//
// One list of the fields in file order serves both directions: each Field call
// writes the member to a storing archive or reads it from a loading one. A
// store always takes the path of a version 6.5 test document file, so every
// version gate below is passed and the recording start goes after the
// analysis channel. Range checks apply to what is read.
#include "data/COndrimaDoc.h"

#include <cmath>

#include "platform/Archive.h"

namespace {

constexpr const char* kSignature = "Ondrima";
constexpr int kFormatNumber = 4;

void Field(Archive& ar, std::int32_t& v)
{
    if (ar.IsStoring())
        ar.WriteInt(v);
    else
        v = ar.ReadInt();
}
void Field(Archive& ar, float& v)
{
    if (ar.IsStoring())
        ar.WriteFloat(v);
    else
        v = ar.ReadFloat();
}
void Field(Archive& ar, std::uint8_t& v)
{
    if (ar.IsStoring())
        ar.WriteU8(v);
    else
        v = ar.ReadU8();
}
void Field(Archive& ar, std::string& v)
{
    if (ar.IsStoring())
        ar.WriteString(v);
    else
        v = ar.ReadString();
}
template <std::size_t N> void Field(Archive& ar, int (&values)[N])
{
    for (int& v : values)
        Field(ar, v);
}

// A value read that the data model cannot hold makes the file damaged.
void Check(const Archive& ar, bool ok, const char* what)
{
    if (ar.IsLoading() && !ok)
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

// Field 29 (31 in files older than 5.53).
void StartTime(Archive& ar, TestDocumentData& d)
{
    d.m_startTime->Serialize(ar);
    Check(ar, DateTimeFieldsValid(*d.m_startTime), "recording start out of range");
}

// Block A: fields 5 to 9.
void HospitalAndRange(Archive& ar, TestDocumentData& d)
{
    Field(ar, d.m_hospitalName);
    Field(ar, d.m_reservedInt);
    Field(ar, d.m_templateCount);
    Field(ar, d.m_analysisStart);
    Field(ar, d.m_analysisEnd);
    Check(ar, d.m_templateCount >= 0, "template count out of range");
}

// Fields 10 to 28.
void Particulars(Archive& ar, TestDocumentData& d)
{
    Field(ar, d.m_patientId);
    Field(ar, d.m_serialNo);
    Field(ar, d.m_patientName);
    Field(ar, d.m_sex);
    Field(ar, d.m_address);
    Field(ar, d.m_age);
    Field(ar, d.m_phone);
    Field(ar, d.m_doctor);
    Field(ar, d.m_doctorDesignation);
    Field(ar, d.m_referredBy);
    Field(ar, d.m_technician);
    Field(ar, d.m_medication);
    Field(ar, d.m_reservedText);
    Field(ar, d.m_diagnosis);
    Field(ar, d.m_weight);
    Field(ar, d.m_height);
    Field(ar, d.m_indication);
    Field(ar, d.m_pacemaker);
    Field(ar, d.m_analysisChannel);
    Check(ar, d.m_analysisChannel >= 0 && d.m_analysisChannel <= 2, "analysis channel out of range");
}

// Fields 43 and 44: value, hour, minute, channel.
void MaxDeltaSt(Archive& ar, float& value, int& hour, int& minute, int& channel)
{
    Field(ar, value);
    Field(ar, hour);
    Field(ar, minute);
    Field(ar, channel);
    Check(ar, channel >= -1 && channel <= 2, "ST channel out of range");
}

// Fields 32 to 46; the maximum negative delta ST only from 5.2 on.
void SummaryFigures(Archive& ar, TestDocumentData& d, float v)
{
    Field(ar, d.m_averageHr);
    Field(ar, d.m_maxHr);
    Field(ar, d.m_maxHrHour);
    Field(ar, d.m_maxHrMinute);
    Field(ar, d.m_minHr);
    Field(ar, d.m_minHrHour);
    Field(ar, d.m_minHrMinute);
    Field(ar, d.m_pauseCount);
    Field(ar, d.m_longestPause);
    Field(ar, d.m_longestPauseHour);
    Field(ar, d.m_longestPauseMinute);
    Field(ar, d.m_totalBeats);
    Field(ar, d.m_veTotal);
    Field(ar, d.m_sveTotal);
    Field(ar, d.m_vePairs);
    Field(ar, d.m_svePairs);
    Field(ar, d.m_longestVTach);
    Field(ar, d.m_longestSveTach);
    Field(ar, d.m_stMinutes);
    Field(ar, d.m_longestStEpisodeMinutes);
    Field(ar, d.m_longestStEpisodeHour);
    Field(ar, d.m_longestStEpisodeMinute);
    MaxDeltaSt(ar, d.m_maxPositiveStValue, d.m_maxPositiveStHour, d.m_maxPositiveStMinute,
               d.m_maxPositiveStChannel);
    if (v >= 5.2f)
        MaxDeltaSt(ar, d.m_maxNegativeStValue, d.m_maxNegativeStHour, d.m_maxNegativeStMinute,
                   d.m_maxNegativeStChannel);
    Field(ar, d.m_analysedMinutes);
    Field(ar, d.m_rejectedMinutes);
    Field(ar, d.m_rejectedPercent);
}

// Fields 48 and 49: the count, then that many sample positions.
void EventMarks(Archive& ar, TestDocumentData& d)
{
    int marks = d.m_eventMarkCount;
    Field(ar, marks);
    Check(ar, marks >= 0 && marks <= TestDocumentData::kMaxEventMarks, "event mark count out of range");
    for (int i = 0; i < marks; ++i) {
        Field(ar, d.m_eventMarks[i]);
        Check(ar, d.m_eventMarks[i] >= 0 && d.m_eventMarks[i] <= TestDocumentData::kMaxSamples,
              "event mark out of range");
    }
    d.m_eventMarkCount = marks;
}

// Fields 53 and 54: the count, then (start, end) minute pairs.
void NoisyPeriods(Archive& ar, TestDocumentData& d)
{
    int periods = d.m_noisyCount;
    Field(ar, periods);
    Check(ar, periods >= 0 && periods <= TestDocumentData::kMaxNoisyPeriods,
          "noisy period count out of range");
    for (int i = 0; i < periods; ++i) {
        Field(ar, d.m_noisyStart[i]);
        Field(ar, d.m_noisyEnd[i]);
        Check(ar,
              d.m_noisyStart[i] >= 0 && d.m_noisyStart[i] < d.m_noisyEnd[i] &&
                  d.m_noisyEnd[i] <= TestDocumentData::kMinutesPerDay,
              "noisy period out of range");
    }
    d.m_noisyCount = periods;
}

// Block B: fields 30 to 56.
void AnalysisResults(Archive& ar, TestDocumentData& d, float v)
{
    Field(ar, d.m_trendRecordCount);
    Check(ar, d.m_trendRecordCount >= 0 && d.m_trendRecordCount <= TestDocumentData::kMaxTrendRecords,
          "trend record count out of range");
    if (v < 5.53f)
        StartTime(ar, d);
    SummaryFigures(ar, d, v);
    Field(ar, d.m_summaryText);
    EventMarks(ar, d);
    d.m_markedPages->Serialize(ar);
    d.m_arrhythmia->Serialize(ar);
    if (v >= 2.0f) {
        Field(ar, d.m_inverted);
        NoisyPeriods(ar, d);
        Field(ar, d.m_hospitalAddress);
    }
    if (v >= 3.0f) {
        Field(ar, d.m_preAnalysisNoisyCount);
        Check(ar, d.m_preAnalysisNoisyCount >= 0 && d.m_preAnalysisNoisyCount <= d.m_noisyCount,
              "pre-analysis noisy count out of range");
    }
}

// Fields 57 to 59.
void LateFields(Archive& ar, TestDocumentData& d, float v)
{
    if (v >= 4.1f)
        Field(ar, d.m_referrerDesignation);
    if (v >= 5.52f)
        Field(ar, d.m_unitVersion);
    if (v >= 6.2f) {
        Field(ar, d.m_gainCode);
        Check(ar, std::isfinite(d.m_gainCode) && d.m_gainCode > 0.0f, "gain code out of range");
    }
}

} // namespace

void COndrimaDoc::Serialize(Archive& ar, DocumentFileForm form)
{
    SerializeData(ar, *this, form);
    if (ar.IsLoading()) {
        PublishArrhythmiaTable();
        UpdateStClockForm();
    }
}

void COndrimaDoc::SerializeData(Archive& ar, TestDocumentData& d, DocumentFileForm form)
{
    // A closed document has let its objects go; it still reads and writes a whole file.
    if (!d.m_markedPages)
        d.m_markedPages = std::make_unique<CPage>();
    if (!d.m_startTime)
        d.m_startTime = std::make_unique<CDateTime>();
    if (!d.m_arrhythmia)
        d.m_arrhythmia = std::make_unique<CArrhythmia>();
    // Every file written is the whole test document file.
    const bool patientOnly = ar.IsLoading() && form == DocumentFileForm::PatientOnlyForm;

    // Version gates compare the stored float with single-precision constants,
    // so a file written as 4.7f passes its own ">= 4.7" gate.
    float v = kFormatVersion;
    Field(ar, v);
    d.m_fileVersion = v;
    if (v >= 4.7f) {
        std::string signature = kSignature;
        Field(ar, signature);
        if (signature != kSignature)
            return;
        int number = kFormatNumber;
        Field(ar, number);
        if (number != kFormatNumber)
            return;
    }
    if (ar.IsLoading())
        d.m_valid = 1;
    // Written so that NaN stops here too.
    if (!(v >= 1.0f))
        return;

    Field(ar, d.m_demo);
    if (!patientOnly)
        HospitalAndRange(ar, d);
    Particulars(ar, d);
    if (v >= 5.53f)
        StartTime(ar, d);
    if (!patientOnly)
        AnalysisResults(ar, d, v);
    LateFields(ar, d, v);
}
