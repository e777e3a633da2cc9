/*
 * Builds the review panel's row of buttons and two event lists, and turns clicks into screen
 * changes, jumps in the recording or redraws. OnInitDialog creates the controls first, then fills
 * them, takes the trend page and window from the settings and ends in DrawScreen, which chooses
 * trend or HRV drawing by the mode held in m_pages. Paging changes m_pages and then redraws along
 * the same path. A jump to an event stores the position in g_pSettings before g_pView is asked for
 * the one-minute page. The arrhythmia viewer and the median editor can change the data, so
 * LocateStandardEvents runs after them.
 */
#include "panels/CReviewControlPanel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHideEvent>
#include <QSignalBlocker>
#include <QStringList>

#include <algorithm>
#include <cstdint>

#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/Globals.h"
#include "data/RecordingUnits.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "panels/CArrhythmiaViewer.h"
#include "panels/CZoomMedian.h"
#include "panels/PanelLayout.h"
#include "panels/StandardEventList.h"
#include "platform/UserReporter.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/PaneHost.h"
#include "platform/qt/WaitCursor.h"

namespace {

constexpr int kDialogId = 139;
// ShowStrip picks the scroll strip out of the view's child panels by this id.
constexpr int kScrollStripDialog = 141;
// Height in pixels before scaling. The two median buttons use their own hint height instead, and
// Exit and Back take the height of the lists.
constexpr int kButtonHeight = 25;
// Previous stands 8 pixels into the group box, Next 20 pixels after Previous' left edge plus its width.
constexpr int kGroupInset = 8;
// With a Previous button 60 pixels wide, Previous covers 8 to 68 inside the group and Next starts
// at 80, which leaves 12 pixels between them.
constexpr int kGroupSpan = 20;

} // namespace

CReviewControlPanel::CReviewControlPanel(QWidget* parent) : CControlPanel(kDialogId, 0, parent)
{
    PublishIn(g_pReviewPanel);
}

CReviewControlPanel::~CReviewControlPanel()
{
    // The surface is a child of the panel's parent, not of the panel, so Qt does not delete it
    // along with the panel. If the parent has deleted it already, the QPointer is null and the
    // delete does nothing.
    delete m_pHrvSurface.data();
}

// ---- Start -----------------------------------------------------------------------

void CReviewControlPanel::OnInitDialog()
{
    CControlPanel::OnInitDialog();
    // This must come before the steps below: they fill the lists, hide Back and set the page
    // buttons through what is created here.
    InitButtons();
    FillPatientEvents();
    // Without settings the trend window keeps its member defaults, all 24 hours from hour 0.
    if (g_pSettings) {
        m_pages.SetTrendPage(g_pSettings->GetTrendPage());
        m_nAll24Hours = g_pSettings->GetTrendWindow(m_nTrendStartHour);
    }
    FillStandardEvents();
    LocateStandardEvents();
    // Back lies on the same spot as Exit, so one of the two has to be hidden. ShowHrvReport swaps
    // them.
    Button(kIdBack)->hide();
    // A new review screen starts on the trend pages, whatever the last one showed.
    m_pages.SetHrvMode(false);
    // The view keeps a flag of its own, which has to agree with m_pages before the first drawing.
    if (g_pView && g_pView->IsHrvReport())
        g_pView->SetHrvReport(false);
    DrawScreen();
}

// Creates the controls, places them and then connects them. LayOutRow reads the size hints of the
// buttons and both lists, so it can run only after the last AddBitmapButton.
void CReviewControlPanel::InitButtons()
{
    m_pPatientEvents = new QComboBox(this);
    m_pPatientEvents->setObjectName(QStringLiteral("PatientEvents"));
    // Sized by its prompt, not by up to 86,400 clock times.
    m_pPatientEvents->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Twelve characters is the length of the prompt "Select Event".
    m_pPatientEvents->setMinimumContentsLength(12);
    m_pStandardEvents = new QComboBox(this);
    m_pStandardEvents->setObjectName(QStringLiteral("StandardEvents"));
    m_pStandardEvents->setToolTip(QStringLiteral("Go to standard events"));
    // Applies to the drop-down part, which may be wider than the closed list.
    m_pStandardEvents->view()->setMinimumWidth(130);
    m_pGroup = new QGroupBox(this);

    AddBitmapButton(kIdNext, QStringLiteral("Next"), QStringLiteral("View next trend page"));
    AddBitmapButton(kIdPrevious, QStringLiteral("Previous"), QStringLiteral("View previous trend page"));
    AddBitmapButton(kIdViewEcg, QStringLiteral("ViewECG"), QStringLiteral("View ECG"));
    AddBitmapButton(kIdEditTemplates, QStringLiteral("EditTemplates"), QStringLiteral("Edit templates"));
    AddBitmapButton(kIdViewMedians, QStringLiteral("ViewMedians"), QStringLiteral("View medians"));
    AddBitmapButton(kIdViewArrhythmia, QStringLiteral("ViewArrhythmia"), QStringLiteral("View arrhythmia"));
    AddBitmapButton(kIdReAnalyzeTest, QStringLiteral("ReAnalyzeTest"), QStringLiteral("ReAnalyze test"));
    AddBitmapButton(kIdExit, QStringLiteral("Exit"), QStringLiteral("Exit"));
    AddBitmapButton(kIdMarkNoise, QStringLiteral("MarkNoise"), QStringLiteral("Mark noise"));
    AddBitmapButton(kIdEditMaxMedian, QStringLiteral("EditMaxMedian"),
                    QStringLiteral("View and edit max +ve delta ST median"));
    AddBitmapButton(kIdEditMinMedian, QStringLiteral("EditMinMedian"),
                    QStringLiteral("View and edit max -ve delta ST median"));
    AddBitmapButton(kIdBack, QStringLiteral("Back"), QStringLiteral("Back"));
    LayOutRow();

    connect(Button(kIdNext), &CBitmapButton::clicked, this, &CReviewControlPanel::NextTrendPage);
    connect(Button(kIdPrevious), &CBitmapButton::clicked, this, &CReviewControlPanel::PreviousTrendPage);
    connect(Button(kIdViewEcg), &CBitmapButton::clicked, this, &CReviewControlPanel::OnBnClickedViewEcg);
    connect(Button(kIdViewMedians), &CBitmapButton::clicked, this,
            &CReviewControlPanel::OnBnClickedViewMedians);
    connect(Button(kIdViewArrhythmia), &CBitmapButton::clicked, this,
            &CReviewControlPanel::OnBnClickedViewArrhythmia);
    connect(Button(kIdReAnalyzeTest), &CBitmapButton::clicked, this,
            &CReviewControlPanel::OnBnClickedReAnalyzeTest);
    connect(Button(kIdEditTemplates), &CBitmapButton::clicked, this,
            &CReviewControlPanel::OnBnClickedEditTemplates);
    connect(Button(kIdMarkNoise), &CBitmapButton::clicked, this, &CReviewControlPanel::OnBnClickedMarkNoise);
    connect(Button(kIdEditMaxMedian), &CBitmapButton::clicked, this,
            &CReviewControlPanel::OnBnClickedEditMaxMedian);
    connect(Button(kIdEditMinMedian), &CBitmapButton::clicked, this,
            &CReviewControlPanel::OnBnClickedEditMinMedian);
    connect(Button(kIdExit), &CBitmapButton::clicked, this, &CReviewControlPanel::OnBnClickedExit);
    connect(Button(kIdBack), &CBitmapButton::clicked, this, &CReviewControlPanel::OnBnClickedBack);
    // The signal also fires when code changes the index, so the places that reset a list hold a
    // QSignalBlocker. Picking the entry already shown emits nothing.
    connect(m_pPatientEvents, &QComboBox::currentIndexChanged, this,
            &CReviewControlPanel::OnCbnSelchangePatientEvent);
    connect(m_pStandardEvents, &QComboBox::currentIndexChanged, this,
            &CReviewControlPanel::OnCbnSelchangeStandardEvent);
}

namespace {

// Horizontal gaps in pixels: x0 before the patient list, a between that list and the group box, b
// after the group box and after each command button, c between the standard list and Exit.
struct RowGaps {
    int x0, a, b, c;
};

} // namespace

// Places the row from left to right: patient list, Previous and Next in their frame, the eight
// commands, the standard list, then Exit and Back on one spot. It measures first, then settles the
// gaps and the scale, and only then sets geometry, because each x depends on the final widths
// before it.
void CReviewControlPanel::LayOutRow()
{
    const QRect pane = Pane0Rect();
    const int bottom = pane.y() + pane.height();
    const bool wide = MainClientWidth() > 1000;
    const RowGaps screenGaps = wide ? RowGaps{10, 20, 15, 20} : RowGaps{0, 10, 2, 2};
    // A tenth of the pane's bottom less 3.05, cut to whole pixels and never negative: a bottom of
    // 80 gives 4, a bottom of 20 gives 0.
    const int y = std::max(0, static_cast<int>(bottom * 0.1 - 3.05));
    const int commands[] = {kIdViewEcg,       kIdViewMedians, kIdReAnalyzeTest, kIdViewArrhythmia,
                            kIdEditTemplates, kIdMarkNoise,   kIdEditMaxMedian, kIdEditMinMedian};
    const int patientWidth = ComboWidth(m_pPatientEvents, QStringLiteral("Select Event"));
    const int standardWidth = StandardEventListWidth(*m_pStandardEvents);
    // On a low screen the lists keep within the panel.
    const int comboHeight = std::min(m_pStandardEvents->sizeHint().height(), std::max(pane.height() - y, 16));
    // Unscaled widths. Back is not counted because it shares the place of Exit and takes no room
    // of its own.
    int buttons = Button(kIdPrevious)->sizeHint().width() + Button(kIdNext)->sizeHint().width() +
                  Button(kIdExit)->sizeHint().width();
    for (int id : commands)
        buttons += Button(id)->sizeHint().width();
    // The part of the row that scaling cannot shrink. Gap b counts nine times, once after the
    // group box and once after each of the eight commands. Besides the two lists this comes to 213
    // pixels with the wide gaps and 58 with the narrow ones.
    auto fixedWidth = [&](const RowGaps& g) {
        return g.x0 + patientWidth + g.a + kGroupSpan + kGroupInset + 9 * g.b + standardWidth + g.c;
    };
    // The screen width's own gaps while the row fits the pane; else the narrow
    // screen's gaps; else the command buttons narrowed by one factor as well.
    RowGaps gaps = screenGaps;
    // Example: a pane of 1200, lists of 270 together and buttons of 1000. The wide gaps need 270 +
    // 213 + 1000 = 1483, so the narrow ones are taken, and room becomes 1200 - 328 = 872.
    if (fixedWidth(gaps) + buttons > pane.width())
        gaps = RowGaps{0, 10, 2, 2};
    const int room = pane.width() - fixedWidth(gaps);
    // With room 872 and buttons 1000 the factor is 0.872, so a button of 90 pixels becomes 78. The
    // floor of 0.3 keeps the buttons visible even where room is zero or negative, and the test for
    // buttons > 0 guards the division.
    const double scale = buttons > room && buttons > 0 ? std::max(0.3, double(room) / buttons) : 1.0;
    auto width = [scale](CBitmapButton* b) { return static_cast<int>(b->sizeHint().width() * scale); };
    // Heights shrink by the same factor as widths, so a button keeps its proportions. The lists
    // are not scaled.
    auto height = [scale](int h) { return scale < 1.0 ? static_cast<int>(h * scale) : h; };

    int x = gaps.x0;
    m_pPatientEvents->setGeometry(x, y, patientWidth, comboHeight);
    const int x1 = x + patientWidth + gaps.a;
    CBitmapButton* previous = Button(kIdPrevious);
    CBitmapButton* next = Button(kIdNext);
    previous->setGeometry(x1 + kGroupInset, y + 2, width(previous), height(kButtonHeight));
    next->setGeometry(x1 + kGroupSpan + width(previous), y + 2, width(next), height(kButtonHeight));
    const int groupWidth = kGroupSpan + width(previous) + width(next) + kGroupInset;
    // The frame begins 3 pixels above the panel and is made 3 pixels taller to match, so its
    // bottom edge stays at the pane's height, or at y + 33 in a lower pane.
    m_pGroup->setGeometry(x1, -3, groupWidth, std::max(pane.height(), y + kButtonHeight + 8) + 3);
    // Previous and Next are placed over the frame, not inside it as its children, so the frame
    // goes to the bottom of the stack where it cannot cover them.
    m_pGroup->lower();
    x = x1 + groupWidth + gaps.b;
    for (int id : commands) {
        CBitmapButton* b = Button(id);
        const bool ownHeight = id == kIdEditMaxMedian || id == kIdEditMinMedian;
        b->setGeometry(x, y, width(b), height(ownHeight ? b->sizeHint().height() : kButtonHeight));
        x += width(b) + gaps.b;
    }
    m_pStandardEvents->setGeometry(x, y, standardWidth, comboHeight);
    x += standardWidth + gaps.c;
    for (int id : {kIdExit, kIdBack})
        Button(id)->setGeometry(x, y, width(Button(id)), comboHeight);
}

// Rebuilds the list and m_patientEventPositions together. Entry 0 is the prompt, so entry i
// belongs to position i - 1; OnCbnSelchangePatientEvent relies on this. Without a document only
// the prompt remains.
void CReviewControlPanel::FillPatientEvents()
{
    COndrimaDoc* doc = GetDocument();
    m_patientEventPositions.clear();
    QStringList items{QStringLiteral("Select Event")};
    if (doc) {
        std::vector<int> marks(COndrimaDoc::kMaxEventMarks);
        const int n = doc->GetEventMarks(marks.data());
        // The count comes from the document, so it is held to the slots provided; a negative count
        // gives an empty list.
        marks.resize(static_cast<std::size_t>(std::clamp(n, 0, COndrimaDoc::kMaxEventMarks)));
        m_patientEventPositions = marks;
        // Each mark's clock time, "HH:MM".
        const CDateTime start = doc->GetStartTime() ? *doc->GetStartTime() : CDateTime(0, 0, 0, 0, 0, 0, 0);
        for (int position : marks)
            items.push_back(
                QString::fromStdString(ClockAt(start, SamplePosition(position)).FormatTime().substr(0, 5)));
    }
    // Refilling changes the current index. Unblocked, that would reach OnCbnSelchangePatientEvent
    // with index 0 and bring up its "Select an event" message.
    const QSignalBlocker blocker(m_pPatientEvents);
    m_pPatientEvents->clear();
    m_pPatientEvents->addItems(items);
    m_nPatientEventIndex = 0;
    m_pPatientEvents->setCurrentIndex(0);
}

void CReviewControlPanel::FillStandardEvents()
{
    FillStandardEventList(*m_pStandardEvents);
}

// Refreshes the table that OnCbnSelchangeStandardEvent looks positions up in. It needs both the
// recording and the arrhythmia table; if either is absent the table keeps its former contents.
void CReviewControlPanel::LocateStandardEvents()
{
    if (g_pDataManager && g_pArrhythmia)
        m_standardEvents.Locate(*g_pDataManager, *g_pArrhythmia);
}

// The elapsed time where the test has no start time to count from.
void CReviewControlPanel::ClockOfSample(int position, int& hour, int& minute) const
{
    if (!GetDocument() || !GetDocument()->GetStartTime()) {
        // The call needs a place for the seconds, which are then dropped.
        int second = 0;
        CSettings::SamplesToHms(position, hour, minute, second);
        return;
    }
    // The full start time takes part before hour and minute are read: a start at 10:00:30 and a
    // sample 45 seconds in give 10:01, where adding whole minutes would give 10:00.
    const CDateTime clock = ClockAt(*GetDocument()->GetStartTime(), SamplePosition(position));
    hour = clock.Hour();
    minute = clock.Minute();
}

// ---- Trend window and pages ------------------------------------------------------

void CReviewControlPanel::SetTrendWindow(int all24Hours, int startHour)
{
    // The new window is held only in these members here. In HRV mode the redraw shows the HRV
    // page, and the window takes effect when the trends return.
    m_nAll24Hours = all24Hours;
    m_nTrendStartHour = startHour;
    DrawScreen();
}

void CReviewControlPanel::DrawScreen()
{
    if (IsDestroyed())
        return;
    // The HRV surface covers the trend panes, so in this mode neither the trend page nor the
    // summary boxes are redrawn.
    if (m_pages.IsHrvMode()) {
        DrawHrvReport();
        return;
    }
    DrawTrendPage();
    DrawStandardEventSummary();
}

void CReviewControlPanel::NextTrendPage()
{
    m_pages.Next();
    // Only a trend page is stored. ShowHrvReport reads it back when the HRV pages close, so paging
    // through those must not overwrite it.
    if (!m_pages.IsHrvMode() && g_pSettings)
        g_pSettings->SetTrendPage(m_pages.TrendPage());
    DrawScreen();
}

void CReviewControlPanel::PreviousTrendPage()
{
    m_pages.Previous();
    if (!m_pages.IsHrvMode() && g_pSettings)
        g_pSettings->SetTrendPage(m_pages.TrendPage());
    DrawScreen();
}

// Both page-drawing methods end with this call, so the two buttons follow the page just drawn.
void CReviewControlPanel::UpdatePageButtons()
{
    Button(kIdPrevious)->setEnabled(m_pages.PreviousEnabled());
    Button(kIdNext)->setEnabled(m_pages.NextEnabled());
}

// ---- HRV mode -------------------------------------------------------------------------

void CReviewControlPanel::EnableCommands(bool enable)
{
    // The page buttons, Exit and Back are left out on purpose: paging goes on in HRV mode, and
    // Exit and Back are shown or hidden instead.
    m_pPatientEvents->setEnabled(enable);
    m_pStandardEvents->setEnabled(enable);
    for (int id : {kIdViewEcg, kIdViewMedians, kIdReAnalyzeTest, kIdViewArrhythmia, kIdEditTemplates,
                   kIdMarkNoise, kIdEditMaxMedian, kIdEditMinMedian})
        Button(id)->setEnabled(enable);
}

void CReviewControlPanel::ShowStrip(bool show)
{
    if (!g_pView)
        return;
    // The search stops at the view's direct children. A panel marked destroyed may still be among
    // them and is skipped.
    for (CControlPanel* panel : g_pView->Widget()->findChildren<CControlPanel*>(Qt::FindDirectChildrenOnly))
        if (panel->DialogId() == kScrollStripDialog && !panel->IsDestroyed())
            panel->HideForHrv(!show);
}

void CReviewControlPanel::ShowHrvReport(bool on)
{
    EnableCommands(!on);
    Button(kIdBack)->setVisible(on);
    Button(kIdExit)->setVisible(!on);
    // The mode is set before any drawing because DrawHrvReport takes its page number, and
    // UpdatePageButtons its button states, from m_pages.
    m_pages.SetHrvMode(on);
    if (on) {
        ShowStrip(false);
        DrawHrvReport();
        return;
    }
    if (g_pView)
        g_pView->SetHrvReport(false);
    ShowStrip(true);
    if (g_pSettings)
        m_pages.SetTrendPage(g_pSettings->GetTrendPage());
    // The surface is hidden, not deleted; HrvCanvasHost shows it again the next time.
    if (m_pHrvSurface)
        m_pHrvSurface->hide();
    DrawTrendPage();
    DrawStandardEventSummary();
}

void CReviewControlPanel::hideEvent(QHideEvent* event)
{
    // The HRV pages lie over the whole screen: they go with the panel.
    if (m_pHrvSurface && !event->spontaneous())
        m_pHrvSurface->hide();
    CControlPanel::hideEvent(event);
}

// ---- Commands --------------------------------------------------------------------------

void CReviewControlPanel::Message(const QString& text, const QString& title)
{
    // Without a view the message is dropped.
    if (g_pView)
        g_pView->ShowMessage(text, title, kButtonsOk, CUserMessageBox::kIconHand);
}

void CReviewControlPanel::OnBnClickedViewEcg()
{
    // The next click on a trend minute opens its one-minute page.
    if (g_pView)
        g_pView->SetInteractionMode(InteractionMode::PickTrendMinute);
}

void CReviewControlPanel::OnBnClickedViewMedians()
{
    if (g_pView)
        g_pView->ShowViewMedians();
}

void CReviewControlPanel::OnBnClickedReAnalyzeTest()
{
    if (g_pView)
        g_pView->ShowFullDisclosure(true);
}

void CReviewControlPanel::OnBnClickedEditTemplates()
{
    if (g_pView)
        g_pView->ShowTemplateClassification(9);
}

void CReviewControlPanel::OnBnClickedMarkNoise()
{
    // The next two clicks on the trends mark a noisy period; the view enables the button again.
    if (g_pView)
        g_pView->SetInteractionMode(InteractionMode::MarkNoisyPeriod);
    // While the button is off, a second click cannot start the marking afresh between the two
    // trend clicks.
    Button(kIdMarkNoise)->setEnabled(false);
}

void CReviewControlPanel::EnableMarkNoise()
{
    Button(kIdMarkNoise)->setEnabled(true);
}

void CReviewControlPanel::OnBnClickedExit()
{
    // The document is saved before the screen is left. The view is held in a local, and no member
    // is used after ShowIdleScreen, which may take this panel away.
    ViewHost* view = g_pView;
    if (GetDocument())
        GetDocument()->SaveHolFile();
    if (view)
        view->ShowIdleScreen();
}

void CReviewControlPanel::OnBnClickedBack()
{
    // Lives to the end of the method, so the wait cursor covers the whole redraw of the trends.
    const WaitCursor wait;
    ShowHrvReport(false);
}

void CReviewControlPanel::OnBnClickedViewArrhythmia()
{
    const CArrhythmia* events = g_pArrhythmia;
    bool any = false;
    // A null table ends the loop at once and counts as no arrhythmias. One type with a count above
    // zero is enough to go on.
    for (int type = 0; events && type < CArrhythmia::kTypes; ++type)
        any = any || events->GetCount(type) > 0;
    if (!any) {
        Message(QStringLiteral("No Arrhythmias detected"), QStringLiteral("Attention !"));
        return;
    }
    if (g_pView && !g_pView->CanSwitchScreen())
        return;
    // Returns only when the dialog has closed, so the refresh below sees its changes.
    RunArrhythmiaViewer();
    // The viewer may have changed the type or the extent of events.
    LocateStandardEvents();
    DrawTrendPage();
    DrawStandardEventSummary();
}

void CReviewControlPanel::RunArrhythmiaViewer()
{
    // The parent is the top-level window, not this panel, so the dialog belongs to the whole
    // application window.
    CArrhythmiaViewer viewer(window());
    viewer.SetDocument(GetDocument());
    viewer.exec();
}

void CReviewControlPanel::OnCbnSelchangePatientEvent(int index)
{
    // A key pressed on the list pages the screen; it does not choose an event.
    if (KeyDownFlag()) {
        // Puts back the entry last accepted, blocked so that the change does not call this handler
        // again.
        const QSignalBlocker blocker(m_pPatientEvents);
        m_pPatientEvents->setCurrentIndex(m_nPatientEventIndex);
        return;
    }
    m_nPatientEventIndex = index;
    if (index <= 0) {
        Message(QStringLiteral("Select an event "), QStringLiteral("Attention.....!"));
        return;
    }
    if (index > static_cast<int>(m_patientEventPositions.size()) || !g_pSettings)
        return;
    // Entry 1 is the first mark, since entry 0 is the prompt.
    const int mark = m_patientEventPositions[static_cast<std::size_t>(index - 1)];
    // The mark is taken back to the start of its minute, so a mark at 2 min 30 s opens the page of
    // minute 2. The checks below use the position that SetCurrentPosition returns, not the value
    // passed in.
    const int position =
        g_pSettings->SetCurrentPosition(CSettings::SamplesToMinutes(mark) * kSamplesPerMinute);
    // Without a recording the count is 0, so the test below fails and the message appears.
    const int samples = g_pDataManager ? g_pDataManager->GetSampleCount() : 0;
    // A mark before the recording (a damaged document) has no ECG either.
    if (position >= 0 && mark >= 0 && position < samples) {
        g_pView->ShowOneMinuteFromReview();
        return;
    }
    Message(QStringLiteral("ECG of the selected event not present"), QStringLiteral("Attention.....!"));
}

void CReviewControlPanel::OnCbnSelchangeStandardEvent(int selection)
{
    // Entry 0 and the -1 of an empty list are not events.
    if (selection <= 0 || selection > StandardEventTable::kEvents)
        return;
    // List entries count from 1 and the table from 0. A negative position means that the event was
    // not found.
    const int position = m_standardEvents.Position(selection - 1);
    if (position < 0 || !g_pSettings) {
        Message(QStringLiteral("This event is not detected"), QStringLiteral("Attention !"));
        const QSignalBlocker blocker(m_pStandardEvents);
        // Back to entry 0, so that choosing the same missing event again changes the index and
        // brings the message again.
        m_pStandardEvents->setCurrentIndex(0);
        return;
    }
    // Stored as the list's number, counted from 1, not as the table's index.
    g_pSettings->SetStandardEvent(selection);
    g_pSettings->SetCurrentPosition(position);
    g_pView->ShowOneMinuteFromReview();
}

// Finds the minute, loads its median into the editor and runs it. If points were moved it writes
// them to the record, saves the trend file, recomputes the report summary and locates the events
// anew, in that order, so each step works on the changed points.
void CReviewControlPanel::EditStMedian(bool positive)
{
    CDataManager* recording = g_pDataManager;
    if (!recording)
        return;
    int channel = 0;
    int hours = 0;
    int minutes = 0;
    float level = 0.0f;
    if (positive)
        recording->FindMaxPositiveStElapsed(&channel, &hours, &minutes, &level);
    else
        recording->FindMaxNegativeStElapsed(&channel, &hours, &minutes, &level);
    // The last six-second record of the minute found; with no such minute the
    // query gives 0:00, and no record is read or written.
    const int elapsedMinutes = hours * 60 + minutes;
    // Ten records make a minute and they count from 0. A result of 1:05 is 65 minutes and gives
    // record 649, which covers seconds 3894 to 3900; 0:00 gives -1 and is turned away below.
    const int record = 10 * elapsedMinutes - 1;
    if (record < 0 || record >= recording->GetRecordCount()) {
        Message(QStringLiteral("This event is not detected"), QStringLiteral("Attention !"));
        DrawTrendPage();
        DrawStandardEventSummary();
        return;
    }
    std::vector<std::uint8_t> median(CZoomMedian::kMedianBuffer, 0);
    int length = 0;
    // The median is asked for by elapsed seconds, not by record: 65 minutes become 3900.
    recording->GetRecordMedian(elapsedMinutes * 60, channel, median.data(), &length);

    CZoomMedian editor;
    editor.SetPositiveEvent(positive ? 1 : 0);
    editor.SetSampleCount(length);
    const CTrendQueries trend = recording->TrendQueries();
    // The three points come from the same record that SetFiducialPoints writes below, so the
    // editor starts from the values it may replace.
    editor.SetFiducials(trend.GetEPoint(record), trend.GetJPoint(record), trend.GetPostJPoint(record));
    editor.SetStValue(level);
    editor.DoModal();
    // Moved points count however the editor was closed.
    std::uint8_t points[3] = {0, 0, 0};
    if (editor.GetResult(points)) {
        // First and last record are the same, so only this one record changes.
        recording->SetFiducialPoints(record, record, points);
        recording->SaveTrendFile();
        if (GetDocument())
            GetDocument()->ComputeReportSummary(false, false, true, recording, g_pBeatList);
        LocateStandardEvents();
    }
    // The panes are redrawn even when no point was moved.
    DrawTrendPage();
    DrawStandardEventSummary();
}
