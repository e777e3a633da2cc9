// The summary figures of a test and the summary text written from them.
#include "data/COndrimaDoc.h"

#include <algorithm>

#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/CSettings.h"
#include "data/RecordingUnits.h"
#include "platform/Numbers.h"

namespace {

constexpr const char* kChannelNames[3] = {"Ch1", "Ch2", "Ch3"};

// A channel not computed yet (-1) is named and counted as the first.
int ChannelIndex(int channel)
{
    // The member itself keeps its -1, which EnsureMaxDeltaSt needs to see that the figure is still
    // to be computed.
    return channel >= 0 && channel <= 2 ? channel : 0;
}

} // namespace

// The text form starts with the indent of the summary text. ComputeReportSummary searches with the
// plain form, which is also found inside the indented one.
std::string COndrimaDoc::HeartRateSentence(bool textForm) const
{
    return StrFormat("%sThe Average HR was %d, with a minimum of %d and maximum of %d.",
                     textForm ? "          " : "", m_averageHr, m_minHr, m_maxHr);
}

// Like the other sentence methods, it words the members as they are now. A caller that wants to
// replace the sentence must therefore fetch it before changing the figures.
std::string COndrimaDoc::VeSentence() const
{
    return StrFormat("Ventricular ectopic beats totalled %d, with %d VE pairs.", m_veTotal, m_vePairs);
}

std::string COndrimaDoc::SveSentence() const
{
    return StrFormat("SupraVentricular ectopics totalled %d and total SVE pairs were %d.", m_sveTotal,
                     m_svePairs);
}

std::string COndrimaDoc::BigeminySentence() const
{
    return StrFormat("Bigeminy count totalled %d and Trigeminy Count totalled %d.", m_bigeminyCount,
                     m_trigeminyCount);
}

std::string COndrimaDoc::PauseSentence() const
{
    return StrFormat("Pauses longer than 2.5 sec totalled %d.", m_pauseCount);
}

std::string COndrimaDoc::AnalysedSentence() const
{
    return StrFormat("The number of minutes of analyzed ECG data was %d", m_analysedMinutes);
}

// For five past nine, form 0 gives "09:05", form 1 "9:05" and form 2 "9:5". The older forms serve
// only to find sentences in kept texts.
std::string COndrimaDoc::StSentence(int olderForm) const
{
    const int positive = ChannelIndex(m_maxPositiveStChannel);
    const int negative = ChannelIndex(m_maxNegativeStChannel);
    // The clock as the page's other times give it: "09:05 hrs" ("9:5 hrs" reads as 9:50).
    const auto clock = [olderForm](int hour, int minute) {
        return olderForm == 2   ? StrFormat("%d:%d", hour, minute)
               : olderForm == 1 ? StrFormat("%d:%02d", hour, minute)
                                : StrFormat("%02d:%02d", hour, minute);
    };
    // The line break and indent in front are part of the sentence, so a search matches them too.
    // The depression minutes quoted are those of the channel with the maximum positive delta.
    return StrFormat(
        "\r\n          ST Depression minutes totalled %d for analyzed channel %s. The maximum +ve "
        "Delta ST of %2.2f mm occured at %s hrs in channel %s, The maximum -ve Delta ST of %2.2f "
        "mm occured at %s hrs in channel %s",
        m_stMinutes[positive], kChannelNames[positive], m_maxPositiveStValue,
        clock(m_maxPositiveStHour, m_maxPositiveStMinute).c_str(), kChannelNames[positive],
        m_maxNegativeStValue, clock(m_maxNegativeStHour, m_maxNegativeStMinute).c_str(),
        kChannelNames[negative]);
}

// Runs after loading, when the figures and the text come from the same file, so the sentence can
// be rebuilt in each older form and looked up. Times such as 12:30 read alike in all forms and
// need no change.
void COndrimaDoc::UpdateStClockForm()
{
    for (int older = 1; older <= kOlderStClockForms; ++older)
        UpdateSentence(StSentence(older), StSentence());
}

// Replaces exact matches only, so a sentence the user has reworded stays as it is and no longer
// follows the figures.
void COndrimaDoc::UpdateSentence(const std::string& before, const std::string& after)
{
    // An empty search string would match at every position, and the loop would insert text without
    // end.
    if (m_summaryText.empty() || before.empty() || before == after)
        return;
    // The search goes on behind the inserted text, so a replacement is not searched again.
    for (std::size_t at = m_summaryText.find(before); at != std::string::npos;
         at = m_summaryText.find(before, at + after.size())) {
        m_summaryText.replace(at, before.size(), after);
    }
}

// Without trend records the finders have nothing to find; the figures then
// stay "not computed" so that the first look with records computes them.
void COndrimaDoc::EnsureMaxDeltaSt(CDataManager* dataManager)
{
    if (!dataManager || dataManager->GetRecordCount() < 1)
        return;
    // Each figure is looked up only while its channel is -1, so one that is already set, by the
    // editor or from a file, is not overwritten.
    if (m_maxPositiveStChannel == -1)
        dataManager->FindMaxPositiveStClock(&m_maxPositiveStChannel, &m_maxPositiveStHour,
                                            &m_maxPositiveStMinute, &m_maxPositiveStValue);
    if (m_maxNegativeStChannel == -1)
        dataManager->FindMaxNegativeStClock(&m_maxNegativeStChannel, &m_maxNegativeStHour,
                                            &m_maxNegativeStMinute, &m_maxNegativeStValue);
}

// May compute and store both maxima on the first call. The channel handed out is always 0 to 2,
// even when there were no records to search.
void COndrimaDoc::GetMaxPositiveSt(int& channel, int& hour, int& minute, float& valueMm,
                                   CDataManager* dataManager)
{
    EnsureMaxDeltaSt(dataManager);
    channel = ChannelIndex(m_maxPositiveStChannel);
    hour = m_maxPositiveStHour;
    minute = m_maxPositiveStMinute;
    valueMm = m_maxPositiveStValue;
}

void COndrimaDoc::GetMaxNegativeSt(int& channel, int& hour, int& minute, float& valueMm,
                                   CDataManager* dataManager)
{
    EnsureMaxDeltaSt(dataManager);
    channel = ChannelIndex(m_maxNegativeStChannel);
    hour = m_maxNegativeStHour;
    minute = m_maxNegativeStMinute;
    valueMm = m_maxNegativeStValue;
}

// Writes the whole text anew, so any wording of the user's is lost. ComputeReportSummary calls it
// only when the text is empty.
void COndrimaDoc::BuildSummaryText(CDataManager* dataManager)
{
    // The document file does not store these two counts, so they are taken from the table before
    // their sentence is written.
    if (m_arrhythmia) {
        m_bigeminyCount = m_arrhythmia->GetCount(CArrhythmia::kBigeminy);
        m_trigeminyCount = m_arrhythmia->GetCount(CArrhythmia::kTrigeminy);
    }
    // Must come before StSentence, which would otherwise quote maxima not computed yet.
    EnsureMaxDeltaSt(dataManager);
    m_summaryText = HeartRateSentence(true) + " " + VeSentence() + " " + SveSentence() + " " +
                    BigeminySentence() + " " + PauseSentence() + " " + AnalysedSentence() + " " +
                    StSentence();
}

void COndrimaDoc::ComputeStFigures(CDataManager& dataManager)
{
    const CTrendQueries st = dataManager.StQueries();
    st.GetStDeviationMinutes(m_stMinutes);
    int hour = 0, minute = 0;
    m_longestStEpisodeMinutes = st.FindLongestStEpisode(&hour, &minute);
    // Turns the episode's position into clock time in place, which is why locals are passed and
    // the members set afterwards.
    st.ToClockTime(&hour, &minute);
    m_longestStEpisodeHour = hour;
    m_longestStEpisodeMinute = minute;
}

// Each group of figures is handled alike: word the sentence with the old values, compute the new
// ones, then swap the sentence in the text. A pause count going from 3 to 5 turns "totalled 3."
// into "totalled 5." and leaves the user's additions around it alone.
void COndrimaDoc::ComputeReportSummary(bool hr, bool events, bool st, CDataManager* dataManager,
                                       const CBeatList* beatList)
{
    // The ST figures leave out the records of the beats labelled Noise in the
    // list the figures are computed from.
    struct BeatListForSt {
        // Null when no beat list was passed; then nothing is exchanged and nothing is put back.
        CDataManager* data;
        const CBeatList* before;
        ~BeatListForSt()
        {
            // Being in a destructor, this puts the former list back on every way out, an exception
            // included.
            if (data)
                data->SetBeatList(before);
        }
    } beatsForSt{beatList ? dataManager : nullptr, dataManager ? dataManager->GetOwnBeatList() : nullptr};
    if (beatsForSt.data)
        dataManager->SetBeatList(beatList);
    // Taken before either branch below, since both the events and the ST figures change the
    // minutes this sentence quotes.
    const std::string stBefore = StSentence();
    // A text kept from an older version holds the sentence in an older clock form.
    std::string stBeforeOlder[kOlderStClockForms];
    for (int older = 1; older <= kOlderStClockForms; ++older)
        stBeforeOlder[older - 1] = StSentence(older);
    if (hr && dataManager) {
        const std::string before = HeartRateSentence(false);
        int hour = 0, minute = 0;
        const CTrendQueries trend = dataManager->TrendQueries();
        trend.FindMaxHr(&m_maxHr, &hour, &minute);
        trend.ToClockTime(&hour, &minute);
        m_maxHrHour = hour;
        m_maxHrMinute = minute;
        trend.FindMinHr(&m_minHr, &hour, &minute);
        trend.ToClockTime(&hour, &minute);
        m_minHrHour = hour;
        m_minHrMinute = minute;
        m_averageHr = trend.GetMeanHr();
        UpdateSentence(before, HeartRateSentence(false));
    }
    if (events && m_arrhythmia) {
        const CArrhythmia& table = *m_arrhythmia;
        int start = 0, hour = 0, minute = 0, second = 0;
        m_longestPause = table.GetLongestPause(start);
        // Gives the time elapsed from the first sample, which stands if there is no data manager
        // or no valid start time.
        CSettings::SamplesToHms(start, hour, minute, second);
        // On the clock, its seconds counted, where the test has a start time.
        const CDateTime clock = m_startTime ? ClockAt(*m_startTime, SamplePosition(start)) : CDateTime(-1);
        // With a start at 08:59:50, a pause 15 seconds in is reported at 09:00, which adding hours
        // and minutes alone would miss.
        if (dataManager && clock.IsValid()) {
            hour = clock.Hour();
            minute = clock.Minute();
        }
        m_longestPauseHour = hour;
        m_longestPauseMinute = minute;

        std::string before = PauseSentence();
        m_pauseCount = table.CountLongPauses();
        UpdateSentence(before, PauseSentence());

        // Beats labelled Noise are not part of the total, and without a beat list it is 0.
        m_totalBeats = beatList ? beatList->GetCount() - beatList->GetNoiseBeatCount() : 0;

        // The ventricular ectopic beats themselves (beats of noisy minutes are
        // Noise), not the isolated VE events: couplets, runs and bigeminy
        // are made of such beats too.
        before = VeSentence();
        m_veTotal = beatList ? beatList->CountBeatsOfClass(kBeatPvc, m_analysisStart) : 0;
        m_vePairs = table.GetCount(CArrhythmia::kVePair);
        UpdateSentence(before, VeSentence());

        before = SveSentence();
        m_sveTotal = table.GetCount(CArrhythmia::kSve);
        m_svePairs = table.GetCount(CArrhythmia::kSvePair);
        UpdateSentence(before, SveSentence());

        before = BigeminySentence();
        m_bigeminyCount = table.GetCount(CArrhythmia::kBigeminy);
        m_trigeminyCount = table.GetCount(CArrhythmia::kTrigeminy);
        UpdateSentence(before, BigeminySentence());

        int vtachStart = 0, sveTachStart = 0;
        table.GetLongestRuns(m_longestVTach, m_longestSveTach, vtachStart, sveTachStart);

        if (dataManager)
            ComputeStFigures(*dataManager);

        // The stretch before the analysis start counts as rejected, on top of the noise time.
        const int minutesBeforeAnalysis = CSettings::SamplesToMinutes(m_analysisStart);
        m_rejectedMinutes =
            (beatList ? CSettings::SamplesToMinutes(beatList->GetNoiseTime()) : 0) + minutesBeforeAnalysis;
        before = AnalysedSentence();
        // Stretches flat or on a rail after the analysis start hold no ECG:
        // they are not analysed.
        const int dead =
            dataManager
                ? CSettings::SamplesToMinutes(dataManager->DeadSamples(GetAnalysisChannel(), m_analysisStart))
                : 0;
        // Held at 0, because the dead stretches can be longer than what is left after the analysis
        // start. With 1430 minutes and 30 dead, 1400 remain; 70 rejected minutes then give 5
        // percent below.
        m_analysedMinutes = std::max(
            CSettings::AnalysedMinutes(dataManager ? dataManager->GetSampleCount() : 0, m_analysisStart) -
                dead,
            0);
        UpdateSentence(before, AnalysedSentence());
        // No analysed minutes: nothing was rejected from them.
        m_rejectedPercent = m_analysedMinutes > 0 ? static_cast<float>(m_rejectedMinutes) * 100.0f /
                                                        static_cast<float>(m_analysedMinutes)
                                                  : 0.0f;
    }
    // Covers a call for the ST figures alone, or one without an arrhythmia table, where the branch
    // above did not run.
    if (st && dataManager)
        ComputeStFigures(*dataManager);
    // The ST sentence follows the ST minutes it quotes (the maximum delta ST
    // figures themselves change only through their editor).
    UpdateSentence(stBefore, StSentence());
    // Only a text still holding an older clock form matches here; it gets the new figures and the
    // current form in one step.
    for (const std::string& older : stBeforeOlder)
        UpdateSentence(older, StSentence());
    // Comes after all figures are set, so a new text starts out with the current values.
    if (m_summaryText.empty())
        BuildSummaryText(dataManager);
    // Keeps the maxima as they were at this summary, so that GetSummaryReferenceSt still returns
    // them after a later edit. ChannelIndex makes the channel 0 or more, which also marks the copy
    // as taken.
    m_summaryPositiveStChannel = ChannelIndex(m_maxPositiveStChannel);
    m_summaryPositiveStValue = m_maxPositiveStValue;
    m_summaryNegativeStChannel = ChannelIndex(m_maxNegativeStChannel);
    m_summaryNegativeStValue = m_maxNegativeStValue;
}

void COndrimaDoc::ComputeAnalysisFigures(CDataManager& dataManager, const CBeatList* beatList)
{
    if (m_arrhythmia)
        m_arrhythmia->ComputeHourlyCounts(&dataManager);
    // The ST flag can stay false because the events part computes the ST minutes itself when there
    // is a table.
    ComputeReportSummary(true, true, false, &dataManager, beatList);
    m_summaryPending = 0;
}

// Returns true only when the figures were computed again, so a caller can tell that the document's
// values and text may have changed.
bool COndrimaDoc::EnsureAnalysisFigures(CDataManager& dataManager, const CBeatList* beatList)
{
    bool missing = m_summaryPending != 0;
    if (m_arrhythmia && dataManager.GetRecordCount() > 0 && m_arrhythmia->IsHourlyTableEmpty()) {
        // A table the records leave empty (no heart rate, no event) is whole as it is.
        m_arrhythmia->ComputeHourlyCounts(&dataManager);
        // The table was empty before, so entries now mean the figures had not been computed from
        // these records. If it is still empty, only a pending summary leads to a new computation.
        missing = missing || !m_arrhythmia->IsHourlyTableEmpty();
    }
    if (!missing)
        return false;
    ComputeReportSummary(true, true, false, &dataManager, beatList);
    m_summaryPending = 0;
    return true;
}

// Before any summary has been computed in this document, the current maxima stand in for the kept
// ones, with an uncomputed channel given as the first.
void COndrimaDoc::GetSummaryReferenceSt(int& positiveChannel, float& positiveMm, int& negativeChannel,
                                        float& negativeMm) const
{
    const bool computed = m_summaryPositiveStChannel >= 0;
    positiveChannel = computed ? m_summaryPositiveStChannel : ChannelIndex(m_maxPositiveStChannel);
    positiveMm = computed ? m_summaryPositiveStValue : m_maxPositiveStValue;
    negativeChannel = computed ? m_summaryNegativeStChannel : ChannelIndex(m_maxNegativeStChannel);
    negativeMm = computed ? m_summaryNegativeStValue : m_maxNegativeStValue;
}
