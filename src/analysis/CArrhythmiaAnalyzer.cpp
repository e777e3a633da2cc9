#include "analysis/CArrhythmiaAnalyzer.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "analysis/AnalysisProgress.h"
#include "data/BeatInterval.h"
#include "data/CArrhythmia.h"
#include "data/PauseTimeFile.h"
#include "data/PrematurityFile.h"
#include "data/RecordingUnits.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"

namespace {

using enum CArrhythmia::ArrhythmiaType;

constexpr int kRuleLimit = CArrhythmia::kMaxEvents;
constexpr int kLastMinute = kMinutesPerDay;
constexpr int kRawROnTPvc = 1; // a PVC on the T wave of the beat before
constexpr int kRawOther = 6;   // never supplied
constexpr int kSlowRR = 109;   // RR above it: under 55 beats a minute
constexpr int kFastRR = 57;    // RR below it: over 105 beats a minute
// The QT interval that Bazett's formula gives for a QTc of 440 ms:
// QT = 0.44 s x sqrt(RR in s).
constexpr float kQtcSeconds = 0.44f;
// An R-on-T PVC's R peak comes before the last tenth of that QT: its QRS then
// begins on the T wave's down slope. One later lands where the T wave ends,
// as a late PVC after a long interval does.
constexpr float kROnTShareOfQt = 0.9f;
// A beat's QRS ends within this many samples of its R peak.
constexpr int kAfterQrs = 15;
// The slowest mean interval of an SVE tachycardia: 100 beats a minute.
constexpr int kSlowestTachycardiaRR = 60;

int ClampPercent(int percent)
{
    return PrematurityFile::ValidPercent(percent) ? percent : PrematurityFile::kDefaultPercent;
}

// A damaged threshold file must not change the events unnoticed.
void ReportDamaged(const SettingsFile& file, const char* instead)
{
    if (file.IsDamaged())
        Reporter().Report(
            StrFormat("The settings file %s cannot be read (%s).\nThe analysis takes %s instead.",
                      FileNameOf(file.Path()).c_str(), file.Problem().c_str(), instead),
            "Error", kButtonsOk);
}

} // namespace

CArrhythmiaAnalyzer::CArrhythmiaAnalyzer(int analysisChannel)
{
    PrematurityFile prematurity;
    prematurity.Load();
    ReportDamaged(prematurity.File(), "an SVE prematurity of 20 %");
    PauseTimeFile pauseTime;
    pauseTime.Load();
    ReportDamaged(pauseTime.File(), "a pause time of 2.0 sec.");
    m_channel = analysisChannel;
    m_prematurityFactor = 100 - prematurity.AnalysisPercent();
    m_pauseSeconds = pauseTime.GetPauseSeconds();
}

CArrhythmiaAnalyzer::CArrhythmiaAnalyzer(int analysisChannel, int svePrematurityPercent, float pauseSeconds)
{
    m_channel = analysisChannel;
    m_prematurityFactor = 100 - ClampPercent(svePrematurityPercent);
    m_pauseSeconds = pauseSeconds;
}

void CArrhythmiaAnalyzer::AnalyzeBeats(const CBeatList& beats, CArrhythmia& events,
                                       const ChannelReader& readChannel, AnalysisProgress* progress)
{
    m_events = &events;
    m_readChannel = &readChannel;
    const int n = beats.GetCount();
    if (progress)
        progress->InitProgressRange();
    const int step = n / 100;
    // Each beat as its beat file keeps it, without the R peak the detector
    // gave it: the intervals are then the same whether the beats come from
    // the classification or from a saved test.
    BeatNode previous, next;
    const auto read = [&](int i) {
        beats.GetBeat(i, next);
        next.rPeak = -1;
    };
    if (n > 0)
        read(0);
    for (int i = 0; i < n; ++i) {
        if (n > 100 && i % step == 0 && progress)
            progress->StepProgress();
        m_current = next;
        if (i + 1 < n)
            read(i + 1);
        m_previousClass = i > 0 ? previous.beatClass : kBeatNoise;
        m_previousInterval = m_interval;
        m_interval = IntervalOf(m_current, i + 1 < n ? next.beatClass : kBeatNormal,
                                i > 0 ? &previous : nullptr, &m_intervalMeasured);
        previous = m_current;
        if (m_current.beatClass != kBeatNoise)
            ++m_nonNoiseBeats;
        const int minute =
            static_cast<int>(static_cast<float>(m_current.position) / static_cast<float>(kSamplesPerMinute));
        const int c = m_currentMinute;
        if (minute <= kLastMinute) {
            if (minute == c + 1) {
                m_currentMinute = c + 1;
                ProcessBeat();
            } else if (minute == c) {
                ProcessBeat();
            } else if (minute > c + 1) {
                // The first beat after a gap still meets the old history; then it is cleared.
                m_currentMinute = c + 1;
                ProcessBeat();
                m_currentMinute = minute;
                ResetHistory(true);
            }
        }
        if (m_current.beatClass == kBeatNormal)
            UpdateAverageRR();
    }
    CloseOpenRuns();
    m_events = nullptr;
    m_readChannel = nullptr;
}

int CArrhythmiaAnalyzer::IntervalOf(const BeatNode& beat, int nextClass, const BeatNode* previous,
                                    bool* measured)
{
    *measured = false;
    if (previous == nullptr || beat.beatClass == kBeatNoise || previous->beatClass == kBeatNoise)
        return beat.rr;
    const int distance = RPeakDistance(*previous, beat, nextClass);
    if (distance <= 0 || distance > kMaxInterval)
        return beat.rr;
    *measured = true;
    return distance;
}

// A run still open after the last beat ends there, as a closing beat would
// have ended it.
void CArrhythmiaAnalyzer::CloseOpenRuns()
{
    const Slot& last = m_pattern[0];
    if (m_vTachOpen)
        EndVTach(last.position + last.rr);
    if (m_sveTachOpen)
        EndSveTach(last.position + last.interval);
    if (m_bradyOpen)
        EndBradycardia();
    if (m_tachyOpen)
        EndTachycardia();
}

void CArrhythmiaAnalyzer::EndVTach(int end)
{
    if (++m_vTachCount < kRuleLimit)
        InsertWithBeats(kVTach, m_vTachStart, end - m_vTachStart, m_vTachFirstBeat, m_vTachBeats);
    m_vTachOpen = 0;
}

// A run slower than 100 a minute on average is no tachycardia: sinus rhythm
// that an average RR stretched by ectopic beats or pauses made look premature.
void CArrhythmiaAnalyzer::EndSveTach(int end)
{
    const bool fast = m_sveTachIntervalSum <= kSlowestTachycardiaRR * m_sveTachIntervals;
    if (fast && ++m_sveTachCount < kRuleLimit)
        Insert(kSveTach, m_sveTachStart, end - m_sveTachStart);
    m_sveTachOpen = 0;
    m_sveTachIntervalSum = m_sveTachIntervals = 0;
}

void CArrhythmiaAnalyzer::EndBradycardia()
{
    Insert(kBradycardia, m_bradyStart, m_bradySum);
    m_bradyOpen = 0;
    m_bradyStart = m_bradySum = 0;
}

void CArrhythmiaAnalyzer::EndTachycardia()
{
    Insert(kTachycardia, m_tachyStart, m_tachySum);
    m_tachyOpen = 0;
    m_tachyStart = m_tachySum = 0;
}

// The average RR that the SVE rules judge prematurity against is that of the
// sinus rhythm: it takes the intervals between two Normal beats, and once
// settled leaves out those around ectopic beats and pauses: a premature
// interval and the one after it, a pause and an interval of more than 1.5
// times the average (as a lost beat leaves). A PVC's coupling interval and
// its compensatory pause are not between two Normal beats. When eight in a
// row are left out, the rhythm itself has changed, and they count again.
void CArrhythmiaAnalyzer::UpdateAverageRR()
{
    const int r = m_interval;
    if (!m_intervalMeasured || m_previousClass != kBeatNormal)
        return;
    if (m_averagedIntervals >= kSettlingIntervals) {
        const int t = ThresholdOf(m_averageRR);
        const bool aside = r < t || m_previousInterval < t || r > PauseSamples() || 2 * r > 3 * m_averageRR;
        if (!aside)
            m_intervalsLeftOut = 0;
        else if (++m_intervalsLeftOut < kSettlingIntervals)
            return;
    }
    if (++m_averagedIntervals > kSettlingIntervals) {
        m_averageRR = m_averageRR - (m_averageRR - r) / 8;
    } else {
        m_averageRR = m_averageRR + r;
        if (m_averagedIntervals > 1)
            m_averageRR /= 2;
    }
}

int CArrhythmiaAnalyzer::ThresholdOf(int averageRR) const
{
    return static_cast<int>(static_cast<float>(m_prematurityFactor) / 100.0f * static_cast<float>(averageRR));
}

int CArrhythmiaAnalyzer::PauseSamples() const
{
    return static_cast<int>(m_pauseSeconds * static_cast<float>(kSamplesPerSecond));
}

void CArrhythmiaAnalyzer::ResetHistory(bool keepFields)
{
    for (Slot& s : m_raw) {
        s.cls = kResetClass;
        if (!keepFields) {
            s.index = s.rr = s.position = s.interval = 0;
            s.measured = false;
        }
    }
}

// The beat list labels beats Noise, PVC and Normal only; the bradycardia,
// tachycardia, isolated-VE and R-on-T rules also look for finer raw classes.
// A Normal beat slower than 55 a minute is "slow" and faster than 105 "fast",
// so three in a row make a bradycardia or tachycardia run; the first Normal
// beat after a PVC is marked slow too (the post-ectopic beat the isolated-VE
// rule asks for), which cannot open a bradycardia run unless its RR is slow as
// well. A PVC that comes on the T wave of the beat before it, its coupling
// interval (R peak to R peak) shorter than 90 % of the QT interval of that
// beat's RR, is an R-on-T PVC; it stays a PVC for every other rule.
int CArrhythmiaAnalyzer::RhythmClass(int beatClass, int interval, const Slot& previous) const
{
    if (beatClass == kBeatPvc) {
        // The T wave is that of a sinus beat, whose own RR sets its QT.
        const bool afterSinus =
            previous.cls == kBeatNormal || previous.cls == kRawSlowNormal || previous.cls == kRawFastNormal;
        const bool onT = afterSinus && m_intervalMeasured && previous.measured &&
                         static_cast<float>(interval) < kROnTShareOfQt * QtSamples(previous.interval);
        return onT ? kRawROnTPvc : beatClass;
    }
    if (beatClass != kBeatNormal)
        return beatClass;
    if (interval > kSlowRR)
        return kRawSlowNormal;
    if (interval < kFastRR)
        return kRawFastNormal;
    if (IsPvcClass(previous.cls))
        return kRawSlowNormal;
    return kBeatNormal;
}

bool CArrhythmiaAnalyzer::IsPvcClass(int rawClass)
{
    return rawClass == kBeatPvc || rawClass == kRawROnTPvc;
}

float CArrhythmiaAnalyzer::QtSamples(int rrSamples)
{
    constexpr auto kRate = static_cast<float>(kSamplesPerSecond);
    return kQtcSeconds * std::sqrt(static_cast<float>(rrSamples) / kRate) * kRate;
}

void CArrhythmiaAnalyzer::ShiftHistories()
{
    const Slot previous = m_raw[0];
    for (int k = 5; k > 0; --k) {
        m_raw[k] = m_raw[k - 1];
        m_pattern[k] = m_pattern[k - 1];
    }
    const int raw = RhythmClass(m_current.beatClass, m_interval, previous);
    m_raw[0] = {m_current.index, raw, m_current.rr, m_current.position, m_interval, m_intervalMeasured};
    const int mapped = raw == kBeatNoise ? kBeatNoise : IsPvcClass(raw) ? kBeatPvc : kBeatNormal;
    m_pattern[0] = {m_current.index,    mapped,     m_current.rr,
                    m_current.position, m_interval, m_intervalMeasured};
}

// The newest `beats` beats each have the interval from the beat before them:
// no Noise beat among them or just before them, whose place in time is not
// that of a beat.
bool CArrhythmiaAnalyzer::Measured(int beats) const
{
    for (int k = 0; k < beats; ++k)
        if (!m_pattern[k].measured)
            return false;
    return true;
}

// Two intervals that together last no longer than about one average RR
// surround a detection between two beats in time (an artefact), not an
// early beat: a premature beat's own interval and the next add up to more.
bool CArrhythmiaAnalyzer::ExtraDetection(int twoIntervals) const
{
    return 5 * twoIntervals <= 6 * m_averageRR;
}

bool CArrhythmiaAnalyzer::Pattern(const char* newestFirst) const
{
    for (int k = 0; newestFirst[k] != '\0'; ++k) {
        const char want = newestFirst[k];
        if ((want == 'N' && !IsN(k)) || (want == 'V' && !IsV(k)))
            return false;
    }
    return true;
}

void CArrhythmiaAnalyzer::Insert(int type, int start, int duration)
{
    m_events->InsertEvent(type, start, duration);
}

void CArrhythmiaAnalyzer::InsertWithBeats(int type, int start, int duration, int firstBeat, int beatCount)
{
    m_events->InsertEvent(type, start, duration);
    m_events->InsertBeatRef(type, firstBeat, beatCount);
}

void CArrhythmiaAnalyzer::ProcessBeat()
{
    ShiftHistories();
    IsolatedVe();
    ROnT();
    Bigeminy();
    Trigeminy();
    VePair();
    VTach();
    UpdateSveThreshold();
    Sve();
    SvePair();
    SveTach();
    Bradycardia();
    Tachycardia();
    Pause();
}

void CArrhythmiaAnalyzer::IsolatedVe()
{
    const int after = m_raw[1].cls;
    if (Pattern("NNVNNN") && (after == kRawSlowNormal || after == kRawROnTPvc || after == kRawFastNormal))
        InsertWithBeats(kIsolatedVe, m_pattern[2].position, m_pattern[2].rr, m_pattern[2].index, 1);
}

void CArrhythmiaAnalyzer::ROnT()
{
    const int now = m_raw[0].cls;
    if ((now == kRawSlowNormal || now == kRawOther || now == kBeatNormal) && m_raw[1].cls == kRawROnTPvc)
        Insert(kROnT, m_raw[1].position, m_raw[1].rr);
}

void CArrhythmiaAnalyzer::Bigeminy()
{
    if (!Pattern("VNVN"))
        return;
    if (++m_bigeminyCount < kRuleLimit)
        InsertWithBeats(kBigeminy, m_pattern[3].position,
                        m_pattern[0].position + m_pattern[0].rr - m_pattern[3].position, m_pattern[3].index,
                        4);
}

void CArrhythmiaAnalyzer::Trigeminy()
{
    if (!Pattern("VNNVNN"))
        return;
    if (++m_trigeminyCount < kRuleLimit)
        InsertWithBeats(kTrigeminy, m_pattern[5].position,
                        m_pattern[0].position + m_pattern[0].rr - m_pattern[5].position, m_pattern[5].index,
                        6);
}

void CArrhythmiaAnalyzer::VePair()
{
    if (!Pattern("NVVN"))
        return;
    if (++m_vePairCount < kRuleLimit)
        InsertWithBeats(kVePair, m_pattern[2].position,
                        m_pattern[1].position + m_pattern[1].rr - m_pattern[2].position, m_pattern[2].index,
                        2);
}

void CArrhythmiaAnalyzer::VTach()
{
    if (!m_vTachOpen) {
        if (Pattern("VVV")) {
            m_vTachOpen = 1;
            m_vTachStart = m_pattern[2].position;
            m_vTachFirstBeat = m_pattern[2].index;
            m_vTachBeats = 3;
        }
        return;
    }
    if (IsN(0)) {
        EndVTach(m_pattern[0].position);
    } else {
        ++m_vTachBeats; // a PVC or a Noise beat inside the run
    }
}

void CArrhythmiaAnalyzer::UpdateSveThreshold()
{
    if (!m_sveTachOpen)
        m_threshold = ThresholdOf(m_averageRR);
}

void CArrhythmiaAnalyzer::Sve()
{
    // The interval before the early one joins two Normal beats: after a PVC
    // it is a compensatory pause, against which no beat tells its timing.
    if (m_nonNoiseBeats < 9 || !Pattern("NNNN") || !Measured(3))
        return;
    const int t = m_threshold;
    if (m_pattern[0].interval > t && m_pattern[1].interval < t && m_pattern[2].interval > t &&
        !ExtraDetection(m_pattern[1].interval + m_pattern[0].interval) && ++m_sveCount < kRuleLimit)
        Insert(kSve, m_pattern[1].position, m_pattern[1].interval);
}

void CArrhythmiaAnalyzer::SvePair()
{
    if (m_nonNoiseBeats < 9 || !IsN(2) || !IsN(3) || !Measured(6))
        return;
    const int t = m_threshold;
    const Slot* m = m_pattern;
    if (m[0].interval > t && m[1].interval > t && m[2].interval < t && m[3].interval < t &&
        m[4].interval > t && m[5].interval > t && !ExtraDetection(m[3].interval + m[2].interval) &&
        ++m_svePairCount < kRuleLimit)
        Insert(kSvePair, m[3].position, m[3].interval + m[2].interval);
}

void CArrhythmiaAnalyzer::SveTach()
{
    const int t = m_threshold;
    if (m_sveTachOpen) {
        if (m_pattern[0].interval >= t || !IsN(0)) {
            EndSveTach(m_pattern[1].position + m_pattern[1].interval);
        } else {
            m_sveTachIntervalSum += m_pattern[0].interval;
            ++m_sveTachIntervals;
        }
        return;
    }
    if (m_nonNoiseBeats >= 9 && Pattern("NNN") && Measured(3) && m_pattern[0].interval < t &&
        m_pattern[1].interval < t && m_pattern[2].interval < t && !m_tachyOpen) {
        m_sveTachOpen = 1;
        m_sveTachStart = m_pattern[2].position;
        m_sveTachIntervalSum = m_pattern[0].interval + m_pattern[1].interval + m_pattern[2].interval;
        m_sveTachIntervals = 3;
    }
}

void CArrhythmiaAnalyzer::Bradycardia()
{
    const Slot* r = m_raw;
    if (m_bradyOpen) {
        if (r[0].cls == kRawSlowNormal && r[0].interval > kSlowRR)
            m_bradySum += r[0].interval;
        else
            EndBradycardia();
        return;
    }
    bool run = true;
    for (int k = 0; k < 3; ++k)
        run = run && r[k].cls == kRawSlowNormal && r[k].interval > kSlowRR;
    if (run) {
        m_bradyOpen = 1;
        m_bradySum = r[0].interval + r[1].interval + r[2].interval;
        m_bradyStart = r[2].position;
    }
}

void CArrhythmiaAnalyzer::Tachycardia()
{
    const Slot* r = m_raw;
    if (m_tachyOpen) {
        if (r[0].cls == kRawFastNormal && r[0].interval < kFastRR)
            m_tachySum += r[0].interval;
        else
            EndTachycardia();
        return;
    }
    bool run = !m_sveTachOpen;
    for (int k = 0; k < 3; ++k)
        run = run && r[k].cls == kRawFastNormal && r[k].interval < kFastRR;
    if (run) {
        m_tachyOpen = 1;
        m_tachySum = r[0].interval + r[1].interval + r[2].interval;
        m_tachyStart = r[2].position;
    }
}

void CArrhythmiaAnalyzer::Pause()
{
    const Slot& m0 = m_pattern[0];
    if (m_nonNoiseBeats < 9 || m_averageRR < 1 || !IsN(0) || m0.interval <= PauseSamples())
        return;
    ++m_pauseCandidates;
    if (m_pauseCandidates >= kRuleLimit || m0.interval < 21 || m0.position <= m0.interval)
        return;
    // The stretch is read from the beat before's window onset. From the end
    // of that beat's QRS (its R peak kWindowOnsetShare of a mean interval
    // in, plus 150 ms) the signal must be quiet enough to say no beat is there: a
    // beat missed in noise, early or late in the stretch, makes no pause.
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(m0.interval));
    (*m_readChannel)(m0.position - m0.interval, m_channel, samples);
    const int quietFrom =
        std::min(static_cast<int>(kWindowOnsetShare * m_averageRR) + kAfterQrs, m0.interval / 2);
    for (int j = quietFrom; j <= m0.interval - 11; ++j)
        if (std::abs(samples[j + 1] - samples[j]) > 10)
            return;
    Insert(kPause, m0.position - m0.interval, m0.interval);
}
