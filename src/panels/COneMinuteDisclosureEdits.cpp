// The one-minute panel's marks, comments, noise and heart-rate corrections.
#include "panels/COneMinuteDisclosure.h"

#include <span>
#include <vector>

#include <QLineEdit>

#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/CSettings.h"
#include "data/RecordingUnits.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "panels/CCommentsEditor.h"
#include "panels/NoisyMinuteEdit.h"
#include "panels/PageMarking.h"
#include "platform/qt/CBitmapButton.h"

namespace {

// Carries out the operator's changes to the page on screen and brings the panel back in step with
// what was stored. Page marks and comments go into the document's list and are saved at once,
// noise goes through NoisyMinuteEdit, and heart rates go into the trend. Typed, caliper and
// counted rates all pass through ApplyHrCorrection. Handlers that depend on a check or the edit
// call UpdateData(true) first, since the members still hold the old state until then.
constexpr char kNewEntryComment[] = " ";

} // namespace

void COneMinuteDisclosure::OnBnClickedMarkPage()
{
    UpdateData(true);
    COndrimaDoc* doc = GetDocument();
    if (!doc || !doc->GetMarkedPages())
        return;
    // After UpdateData(true), m_nMarked holds what the operator has just asked for, not what the
    // list holds.
    const PageMarking::Result result = PageMarking::Toggle(*doc->GetMarkedPages(), m_nMarked != 0,
                                                           m_nPosition, m_nChannelIndex, m_nPageMinutes);
    if (result == PageMarking::Result::ListFull) {
        Tell(PageMarking::kListFullText, PageMarking::kListFullTitle);
        // Nothing was added, so the check is cleared again; UpdateData(false) below shows it.
        m_nMarked = 0;
    }
    doc->SaveHolFile();
    UpdateData(false);
    ApplyControlRules();
}

void COneMinuteDisclosure::OnBnClickedComments()
{
    COndrimaDoc* doc = GetDocument();
    if (!doc)
        return;
    const int entry = FindMarkedEntry();
    // Comments belong to a marked page's entry, so on an unmarked page no editor opens.
    if (entry >= 0) {
        CPage& pages = *doc->GetMarkedPages();
        std::string comment = pages.GetComment(entry);
        // A lone space means that nobody has written a comment yet. Only then is the chosen
        // event's preset offered, so text already written is not replaced.
        if (comment == kNewEntryComment) {
            const int event = g_pSettings ? g_pSettings->GetStandardEvent() : 0;
            if (const char* preset = StandardEventTable::CommentPreset(event))
                comment = preset;
        }
        CCommentsEditor editor(this);
        editor.SetComments(comment);
        // Cancelling leaves the entry as it was, even if a preset was shown in the editor.
        if (editor.exec() == QDialog::Accepted)
            pages.SetComment(entry, editor.GetComments());
    }
    doc->SaveHolFile();
}

void COneMinuteDisclosure::OnBnClickedGrid()
{
    // Fetches m_nGrid, which DrawSamples reads.
    UpdateData(true);
    DrawPage();
}

void COneMinuteDisclosure::OnBnClickedMarkNoise()
{
    UpdateData(true);
    COndrimaDoc* doc = GetDocument();
    if (!doc || m_nPageMinutes != 1)
        return;
    m_nNoiseEdited = 1;
    // m_nNoisy is now the check's new state: set marks the minute, clear unmarks it. DrawPage then
    // reads the state back from the document.
    if (m_nNoisy)
        NoisyMinuteEdit::Mark(*doc, g_pBeatList, m_nPage, AfterAnalysis());
    else
        NoisyMinuteEdit::Unmark(*doc, g_pBeatList, m_nPage, AfterAnalysis());
    DrawPage();
}

// ---- Heart-rate corrections --------------------------------------------------------

void COneMinuteDisclosure::ApplyHrCorrection(const HeartRateCorrection::Result& result, bool flagMarkedPage)
{
    switch (result.outcome) {
    case HeartRateCorrection::Outcome::Unchanged:
        return;
    case HeartRateCorrection::Outcome::Refused:
        Tell(result.message, "Attention");
        // The edit goes back to the stored rate: with 72 stored and 300 refused, it shows 72
        // again.
        m_nHr = m_pageHr;
        UpdateData(false);
        return;
    case HeartRateCorrection::Outcome::Stored:
        break;
    }
    const int record = Paging().RecordIndex();
    const int records = g_pDataManager ? g_pDataManager->GetRecordCount() : 0;
    // Only a record of the trend file: SetRecordHr would move any other onto the last one.
    if (!HeartRateCorrection::IsCorrectableRecord(record, records))
        return;
    // The rate is stored as one byte, in which ShowPageHr reads 0 as noise and 255 as no data.
    g_pDataManager->SetRecordHr(record, static_cast<std::uint8_t>(result.value));
    m_nHrEdited = 1;
    if (flagMarkedPage)
        if (COndrimaDoc* doc = GetDocument(); doc && doc->GetMarkedPages()) {
            CPage& pages = *doc->GetMarkedPages();
            // The page's mark may not exist or may be on another channel; then the rate is stored
            // and no entry is flagged.
            const int entry = pages.FindPage(CPage::kOneMinutePage, m_nPosition, m_nChannelIndex, "", 1);
            if (entry >= 0)
                pages.SetEdited(entry);
        }
}

void COneMinuteDisclosure::OnEnKillfocusHr()
{
    // The refusal's message box takes the focus, which would end the edit again.
    if (m_bInKillFocus || !AfterAnalysis() || m_hrState != HrState::Value)
        return;
    m_bInKillFocus = true;
    UpdateData(true);
    ApplyHrCorrection(HeartRateCorrection::Typed(m_nHr, m_pageHr), true);
    // The flag stays set after the first stored correction, so later passes look for the events
    // again even when this one changed nothing.
    if (m_nHrEdited)
        LocateStandardEvents();
    DrawPage();
    m_bInKillFocus = false;
}

void COneMinuteDisclosure::OnBnClickedMarkRR()
{
    if (!g_pView)
        return;
    // The measurement comes back later through SetMarkedRRInterval.
    g_pView->SetInteractionMode(InteractionMode::RrCaliper);
    m_bCaliperPending = true;
    ApplyControlRules();
}

void COneMinuteDisclosure::SetMarkedRRInterval(int rrSamples)
{
    if (IsDestroyed())
        return;
    // Pages made longer while the caliper was pending: the interval lies in
    // some minute of the page, not in the last one that a correction takes.
    if (m_nPageMinutes == 1)
        ApplyHrCorrection(HeartRateCorrection::Caliper(rrSamples), false);
    if (m_nHrEdited)
        LocateStandardEvents();
    // Cleared even when the interval was not used, and before DrawPage, which applies the control
    // rules again.
    m_bCaliperPending = false;
    UpdateData(false);
    DrawPage();
}

void COneMinuteDisclosure::OnBnClickedBeatCount()
{
    if (m_nPageMinutes != 1 || m_hrState != HrState::Value)
        return;
    const COndrimaDoc* doc = GetDocument();
    // Filled with the baseline, so that without a data manager the count runs over a flat line.
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(kSamplesPerMinute), kSampleBaseline);
    if (g_pDataManager)
        g_pDataManager->ReadSamples(m_nPosition, m_nChannelIndex, std::span<std::uint8_t>(samples));
    const int count =
        HeartRateCorrection::CountBeats(samples, doc ? doc->GetGainCode() : 1.0f, m_nChannelIndex);
    // The count is shown before it is judged, so it stands in the edit while a refusal is being
    // told.
    m_nHr = count;
    UpdateData(false);
    ApplyHrCorrection(HeartRateCorrection::BeatCount(count, m_pageHr), true);
    if (m_nHrEdited)
        LocateStandardEvents();
    DrawPage();
}
