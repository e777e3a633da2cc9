/*
 * Runs the panel that shows a recording in pages of 1 to 60 minutes, before or after the analysis.
 * Members hold the page, channel and marks; UpdateData moves them to and from the controls, and
 * ApplyControlRules decides what is visible and enabled. Page changes follow one path: Paging()
 * makes a working object from the members, a step alters it, and TakePaging copies the result back
 * before DrawPage. The position is shared with other screens through CSettings. Leaving goes
 * through GoBack, which picks the next screen by what was edited.
 */
#include "panels/COneMinuteDisclosure.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/RecordingUnits.h"
#include "display/CDisplayManager.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "panels/CScrollBarControl.h"
#include "panels/NoisyMinuteEdit.h"
#include "panels/StandardEventList.h"
#include "platform/UserReporter.h"
#include "platform/qt/BitmapCheckBox.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/CloseUpComboBox.h"
#include "platform/qt/PaneHost.h"

COneMinuteDisclosure::COneMinuteDisclosure(QWidget* parent) : CControlPanel(kDialogId, 0, parent)
{
    PublishIn(g_pOneMinuteDisclosure);
}

int COneMinuteDisclosure::SampleCount() const
{
    // Without a data manager the recording counts as empty, so paging still gets a defined length.
    return g_pDataManager ? g_pDataManager->GetSampleCount() : 0;
}

OneMinutePaging COneMinuteDisclosure::Paging() const
{
    // The object is a temporary copy: moving it changes nothing in the panel until TakePaging is
    // called.
    return OneMinutePaging(m_nPageMinutes, m_nPosition, SampleCount());
}

// Page and last page depend on the page length and position, so all four are taken together;
// copying only some would let the scroll strip and the drawing disagree.
void COneMinuteDisclosure::TakePaging(const OneMinutePaging& paging)
{
    m_nPageMinutes = paging.PageMinutes();
    m_nPosition = paging.Position();
    m_nPage = paging.Page();
    m_nLastPage = paging.LastPage();
}

// ---- Start ----------------------------------------------------------------------

void COneMinuteDisclosure::OnInitDialog()
{
    CControlPanel::OnInitDialog();
    CreateControls();
    m_pChannel->clear();
    m_pChannel->addItems({"CH 1", "CH 2", "CH 3"});
    // Must be set before StartPosition, which works out the page and last page from this length.
    m_nPageMinutes = 1;
    StartPosition();
    if (g_pDisplayManager) {
        g_pDisplayManager->SetRowsPerPage(1);
        if (PaneHost* pane = g_pDisplayManager->GetPane(0))
            pane->setWindowTitle(AfterAnalysis() ? QStringLiteral("Page") : QStringLiteral("Minute"));
    }
    // Page-length index 0 is the entry "1", in agreement with the one-minute length set above.
    m_nPageLengthIndex = m_nMarked = m_nGrid = m_nNoisy = 0;
    m_nNoiseEdited = m_nHrEdited = 0;
    // Comes after StartPosition so that the channel of a stored standard event wins over the
    // starting channel, and before ConnectControls so that filling the combo does not run its
    // handler.
    FillStandardEvents();
    LayoutControls();
    ConnectControls();
    DrawPage();
    // Written after the drawing, so the controls show what the members hold once DrawPage is done.
    UpdateData(false);
}

void COneMinuteDisclosure::CreateControls()
{
    m_pMinLabel = new QLabel(QStringLiteral("Min"), this);
    m_pPageLength = new CloseUpComboBox(this);
    // The order of the entries matters: OneMinutePaging::MinutesOfIndex turns the index into
    // minutes, so both have to change together.
    m_pPageLength->addItems({"1", "10", "20", "30", "60"});
    m_pChannel = new CloseUpComboBox(this);
    m_pMarkPage = new BitmapCheckBox(kIdMarkPage, 191, QStringLiteral("MarkPage"), this);
    m_pMarkPage->setToolTip(QStringLiteral("Mark page for printing"));
    AddBitmapButton(kIdComments, QStringLiteral("Comments"), QStringLiteral("Comments"));
    m_pGrid = new BitmapCheckBox(kIdGrid, 147, QStringLiteral("Check1"), this);
    m_pGrid->setToolTip(QStringLiteral("Grid ON/OFF"));
    AddBitmapButton(kIdClassifyBeat, QStringLiteral("ClassifyBeat"),
                    QStringLiteral("Select beat for classification"));
    m_pMarkNoise = new BitmapCheckBox(kIdMarkNoise, 201, QStringLiteral("Mark Noise"), this);
    m_pMarkNoise->setToolTip(QStringLiteral("Mark noise"));
    AddBitmapButton(kIdMarkRR, QStringLiteral("MarkRR"), QStringLiteral("Mark R-R interval"));
    m_pStandardEvent = new QComboBox(this);
    m_pStandardEvent->view()->setMinimumWidth(130);
    m_pHr = new QLineEdit(this);
    // With a validator set, QLineEdit emits editingFinished only for acceptable input, so an
    // emptied field does not reach OnEnKillfocusHr.
    m_pHr->setValidator(new QIntValidator(0, 999, m_pHr));
    m_pHr->setMaxLength(3);
    m_pBeatCount = new QPushButton(QStringLiteral("Beat Count"), this);
    AddBitmapButton(kIdBack, QStringLiteral("Back"), QStringLiteral("Back"));
}

void COneMinuteDisclosure::ConnectControls()
{
    // For page length and channel, the work is done when the list closes; the index-change
    // handlers only guard against key presses and adjust dependent controls. The standard-event
    // combo acts on the index change itself.
    connect(m_pPageLength, &CloseUpComboBox::closedUp, this, &COneMinuteDisclosure::OnCbnCloseupPageLength);
    connect(m_pPageLength, &QComboBox::currentIndexChanged, this,
            &COneMinuteDisclosure::OnCbnSelchangePageLength);
    connect(m_pChannel, &CloseUpComboBox::closedUp, this, &COneMinuteDisclosure::OnCbnCloseupChannel);
    connect(m_pChannel, &QComboBox::currentIndexChanged, this, &COneMinuteDisclosure::OnCbnSelchangeChannel);
    connect(m_pStandardEvent, &QComboBox::currentIndexChanged, this,
            &COneMinuteDisclosure::OnCbnSelchangeStandardEvent);
    connect(m_pMarkPage, &BitmapCheckBox::clicked, this, &COneMinuteDisclosure::OnBnClickedMarkPage);
    connect(Button(kIdComments), &CBitmapButton::clicked, this, &COneMinuteDisclosure::OnBnClickedComments);
    connect(m_pGrid, &BitmapCheckBox::clicked, this, &COneMinuteDisclosure::OnBnClickedGrid);
    connect(m_pMarkNoise, &BitmapCheckBox::clicked, this, &COneMinuteDisclosure::OnBnClickedMarkNoise);
    connect(m_pHr, &QLineEdit::editingFinished, this, &COneMinuteDisclosure::OnEnKillfocusHr);
    connect(Button(kIdMarkRR), &CBitmapButton::clicked, this, &COneMinuteDisclosure::OnBnClickedMarkRR);
    connect(m_pBeatCount, &QPushButton::clicked, this, &COneMinuteDisclosure::OnBnClickedBeatCount);
    // The switches destroy this panel: nothing of it is touched afterwards.
    connect(Button(kIdClassifyBeat), &CBitmapButton::clicked, this, [] { g_pView->ShowBeatSelection(); });
    connect(Button(kIdBack), &CBitmapButton::clicked, this, &COneMinuteDisclosure::GoBack);
}

void COneMinuteDisclosure::StartPosition()
{
    const COndrimaDoc* doc = GetDocument();
    // A channel taken from a file is held to the three there are.
    const int analysisChannel = std::clamp(doc ? doc->GetAnalysisChannel() : 0, 0, 2);
    int position = g_pSettings ? g_pSettings->GetCurrentPosition() : 0;
    // Mode 3 takes over the channel of the full-disclosure page, mode 4 starts at the minute
    // picked in the trend, and other modes use the stored position. Outside mode 3 the analysis
    // channel is shown.
    if (m_nMode == 3) {
        int minutes = 0;
        int start = 0;
        int channel = 0;
        if (g_pSettings)
            g_pSettings->GetFullDisclosurePage(minutes, start, channel);
        m_nChannelIndex = std::clamp(channel, 0, 2);
    } else {
        m_nChannelIndex = analysisChannel;
        if (m_nMode == 4)
            position = std::max(g_pSettings ? g_pSettings->GetTrendMinute() : 0, 0) * kSamplesPerMinute;
    }
    // A minute picked at the recording's very end has no sample: its last minute shows.
    const int samples = SampleCount();
    if (samples > 0 && position >= samples)
        position = (samples - 1) / kSamplesPerMinute * kSamplesPerMinute;
    m_nPosition = std::max(position, 0);
    // The corrected position is stored back, so that CSettings and this panel agree from the
    // start.
    if (g_pSettings)
        g_pSettings->SetCurrentPosition(m_nPosition);
    TakePaging(Paging());
}

void COneMinuteDisclosure::FillStandardEvents()
{
    // Before the analysis the combo stays empty; ApplyControlRules hides it then.
    if (!AfterAnalysis())
        return;
    FillStandardEventList(*m_pStandardEvent);
    if (g_pSettings)
        SetChannelOfStandardEvent(g_pSettings->GetStandardEvent());
    LocateStandardEvents();
}

void COneMinuteDisclosure::SetChannelOfStandardEvent(int selection)
{
    const int channel = StandardEventTable::ChannelOfSelection(selection);
    // A selection without a channel of its own gives a negative number and leaves the present
    // channel alone.
    if (channel >= 0)
        m_nChannelIndex = channel;
}

void COneMinuteDisclosure::LocateStandardEvents()
{
    const COndrimaDoc* doc = GetDocument();
    // Without the trend records or the event table every entry stays not detected.
    if (g_pDataManager && doc && doc->GetArrhythmia())
        m_standardEvents.Locate(*g_pDataManager, *doc->GetArrhythmia());
}

void COneMinuteDisclosure::UpdateData(bool fromControls)
{
    if (fromControls) {
        m_nChannelIndex = m_pChannel->currentIndex();
        m_nPageLengthIndex = m_pPageLength->currentIndex();
        m_nMarked = m_pMarkPage->isChecked() ? 1 : 0;
        m_nGrid = m_pGrid->isChecked() ? 1 : 0;
        m_nNoisy = m_pMarkNoise->isChecked() ? 1 : 0;
        bool ok = false;
        const int hr = m_pHr->text().toInt(&ok);
        // Text that is no number, such as an empty field, keeps the previous heart rate.
        if (ok)
            m_nHr = hr;
        return;
    }
    // Unblocked, writing a longer page length would run OnCbnSelchangePageLength, which resets the
    // standard event. The heart-rate field needs no blocker, as setText does not emit
    // editingFinished.
    const QSignalBlocker blockChannel(m_pChannel);
    const QSignalBlocker blockLength(m_pPageLength);
    m_pChannel->setCurrentIndex(m_nChannelIndex);
    m_pPageLength->setCurrentIndex(m_nPageLengthIndex);
    m_pMarkPage->setChecked(m_nMarked != 0);
    m_pGrid->setChecked(m_nGrid != 0);
    m_pMarkNoise->setChecked(m_nNoisy != 0);
    m_pHr->setText(QString::number(m_nHr));
}

void COneMinuteDisclosure::ApplyControlRules()
{
    // The master switch of EnableControls: it can only disable controls, while what is visible
    // depends on the analysis, the page length and the heart-rate state.
    const bool on = m_bControlsEnabled;
    const bool after = AfterAnalysis();
    const bool one = m_nPageMinutes == 1;
    const bool value = m_hrState == HrState::Value;
    m_pMinLabel->setVisible(after);
    m_pPageLength->setVisible(after);
    m_pPageLength->setEnabled(on && after);
    m_pChannel->setEnabled(on);
    m_pStandardEvent->setVisible(after);
    m_pStandardEvent->setEnabled(on && after && one);
    m_pMarkPage->setEnabled(on);
    m_pGrid->setEnabled(on && one);
    Button(kIdClassifyBeat)->setVisible(!after);
    Button(kIdClassifyBeat)->setEnabled(on && !after);
    // A minute marked noisy before the analysis was left out of it: it stays so here.
    const COndrimaDoc* doc = GetDocument();
    // The page number is passed as the minute, which fits one-minute pages; on longer pages the
    // box is disabled by the page length anyway.
    const bool preAnalysisNoise = after && doc && NoisyMinuteEdit::IsPreAnalysis(*doc, m_nPage);
    m_pMarkNoise->setEnabled(on && one && !preAnalysisNoise);
    Button(kIdMarkRR)->setVisible(after);
    // Stays disabled while a caliper measurement is pending, so a second one cannot be started
    // from here.
    Button(kIdMarkRR)->setEnabled(on && after && one && !m_bCaliperPending);
    m_pHr->setVisible(after && m_hrState != HrState::Noise);
    m_pHr->setEnabled(on && one && value);
    m_pBeatCount->setVisible(after && one && value);
    m_pBeatCount->setEnabled(on);
    // Comments belong to a marked page: the button waits until the page on show is marked.
    Button(kIdComments)->setEnabled(on && m_nMarked != 0);
}

// ---- Paging ----------------------------------------------------------------------

void COneMinuteDisclosure::ShowPageMoved()
{
    if (g_pScrollBarControl)
        g_pScrollBarControl->SetPosition(m_nPage, m_nLastPage);
    DrawPage();
}

void COneMinuteDisclosure::NextPage()
{
    StepPage(true);
}

void COneMinuteDisclosure::PreviousPage()
{
    StepPage(false);
}

void COneMinuteDisclosure::StepPage(bool forward)
{
    if (g_pView && g_pView->GetInteractionMode() == InteractionMode::StripMarking)
        return;
    // A step leaves the minute of the chosen event, so the stored selection goes back to 0.
    if (g_pSettings)
        g_pSettings->SetStandardEvent(0);
    m_nNoisy = 0;
    OneMinutePaging paging = Paging();
    // Past the last page the position stays; below the first it goes to 0.
    const bool moved = forward ? paging.Next() : paging.Previous();
    // A step forward that does not move leaves CSettings untouched, while a step back stores the
    // position either way. The redraw below happens in all these cases.
    if ((moved || !forward) && g_pSettings)
        g_pSettings->SetCurrentPosition(paging.Position());
    TakePaging(paging);
    ShowPageMoved();
}

void COneMinuteDisclosure::ScrollToPage(int page)
{
    // While a strip is marked the page must not move under it.
    if (g_pView && g_pView->GetInteractionMode() == InteractionMode::StripMarking) {
        // Puts the scroll strip back on the page still shown, undoing the user's drag.
        ShowPageMoved();
        return;
    }
    OneMinutePaging paging = Paging();
    paging.ScrollTo(page);
    if (g_pSettings)
        g_pSettings->SetCurrentPosition(paging.Position());
    TakePaging(paging);
    DrawPage();
}

void COneMinuteDisclosure::OnCbnCloseupPageLength()
{
    // A combo hidden with the panel by a screen switch reports its list closed.
    if (IsDestroyed())
        return;
    UpdateData(true);
    OneMinutePaging paging = Paging();
    // The new length is set on the paging object rather than on the member, so that page and last
    // page are worked out anew with it.
    paging.SetPageMinutes(OneMinutePaging::MinutesOfIndex(m_nPageLengthIndex));
    TakePaging(paging);
    if (g_pScrollBarControl)
        g_pScrollBarControl->SetPosition(m_nPage, m_nLastPage);
    // One row is drawn per minute; the display has to know the number before DrawPage.
    if (g_pDisplayManager)
        g_pDisplayManager->SetRowsPerPage(m_nPageMinutes);
    DrawPage();
}

void COneMinuteDisclosure::OnCbnSelchangePageLength()
{
    // A change made by a key is undone from the last index UpdateData knows, with signals blocked
    // so this handler does not run again.
    if (KeyDownFlag()) {
        const QSignalBlocker block(m_pPageLength);
        m_pPageLength->setCurrentIndex(m_nPageLengthIndex);
        return;
    }
    // The standard events are minutes: they go with one-minute pages only.
    const bool one = OneMinutePaging::MinutesOfIndex(m_pPageLength->currentIndex()) == 1;
    if (!one) {
        // Blocked, so the standard-event handler does not run and the selection stored in
        // CSettings is not changed here.
        const QSignalBlocker block(m_pStandardEvent);
        m_pStandardEvent->setCurrentIndex(0);
    }
    m_pStandardEvent->setEnabled(one && m_bControlsEnabled);
}

void COneMinuteDisclosure::OnCbnCloseupChannel()
{
    // A combo hidden with the panel by a screen switch reports its list closed.
    if (IsDestroyed())
        return;
    UpdateData(true);
    if (g_pDisplayManager)
        g_pDisplayManager->SetRowsPerPage(m_nPageMinutes);
    DrawPage();
}

void COneMinuteDisclosure::OnCbnSelchangeChannel()
{
    if (KeyDownFlag()) {
        const QSignalBlocker block(m_pChannel);
        m_pChannel->setCurrentIndex(m_nChannelIndex);
    }
}

void COneMinuteDisclosure::OnCbnSelchangeStandardEvent()
{
    const int selection = m_pStandardEvent->currentIndex();
    // Covers entry 0 and the -1 of a combo without a selection: the value is stored, but the page
    // does not move.
    if (selection < 1) {
        if (g_pSettings)
            g_pSettings->SetStandardEvent(selection);
        return;
    }
    // Entry 0 stands for no event, so the events are counted from entry 1: selection 3 asks for
    // event 2.
    const int entry = m_standardEvents.Position(selection - 1);
    if (entry < 0) {
        Tell("This event is not detected", "Attention !");
        // The combo returns to entry 0 without running this handler again, and neither the page
        // nor the stored selection changes.
        const QSignalBlocker block(m_pStandardEvent);
        m_pStandardEvent->setCurrentIndex(0);
        return;
    }
    if (g_pSettings)
        g_pSettings->SetStandardEvent(selection);
    SetChannelOfStandardEvent(selection);
    OneMinutePaging paging = Paging();
    // The found entry is a position in the recording, not a page number; the paging object works
    // out the page that belongs to it.
    paging.SetPosition(entry);
    TakePaging(paging);
    if (g_pSettings)
        g_pSettings->SetCurrentPosition(m_nPosition);
    DrawPage();
    if (g_pScrollBarControl)
        g_pScrollBarControl->SetPosition(m_nPage, m_nLastPage);
}

// ---- Leaving and the view's calls ------------------------------------------------

void COneMinuteDisclosure::GoBack()
{
    COndrimaDoc* doc = GetDocument();
    // Saved before any branch, so the document is written whichever screen follows.
    if (doc)
        doc->SaveHolFile();
    if (!AfterAnalysis()) {
        g_pView->ShowFullDisclosure(g_pView->IsReanalysisEntry());
        return;
    }
    // Changed noise marks alter what is analysed, so the whole analysis runs again; this branch
    // comes before the smaller update for heart-rate edits.
    if (m_nNoiseEdited) {
        g_pView->CommitEditsAndReanalyse();
        return;
    }
    if (m_nHrEdited && doc) {
        // The hourly counts are renewed before the report summary is computed. Without an event
        // table that step is skipped, but the summary is still made.
        if (CArrhythmia* events = doc->GetArrhythmia())
            events->ComputeHourlyCounts(g_pDataManager);
        doc->ComputeReportSummary(true, false, false, g_pDataManager, g_pBeatList);
    }
    g_pView->ShowReview();
}

void COneMinuteDisclosure::EnableControls(bool enable)
{
    // Takes the controls' current values first, because the rules depend on them: the Comments
    // button, for instance, follows m_nMarked.
    UpdateData(true);
    m_bControlsEnabled = enable;
    ApplyControlRules();
}

void COneMinuteDisclosure::Tell(const std::string& text, const char* title)
{
    // Without a view the message is dropped, and callers carry on as if it had been shown.
    if (g_pView)
        g_pView->ShowMessage(QString::fromStdString(text), QString::fromLatin1(title), kButtonsOk, kIconStop);
}
