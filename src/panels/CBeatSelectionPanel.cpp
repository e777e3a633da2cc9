/*
 * Runs the screen on which the reference beat for an analysis is chosen. Opening it sets the
 * analysis to the first channel, looks for a reference beat, stores its range in the document and
 * draws the three channels where it was found. m_state holds the screen on show and the gain; the
 * paging and gain handlers change it first, pass the new values to the shared settings, document,
 * display or page strip that exist, and then redraw through DrawBeatStrip. The start and exit
 * buttons hand control to the view, and starting the classification deletes the panel.
 */
#include "panels/CBeatSelectionPanel.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>
#include <array>
#include <span>

#include "analysis/CMedianCalculator.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/Globals.h"
#include "data/RecordingUnits.h"
#include "display/CDisplayManager.h"
#include "host/CGlobalObjects.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "panels/PanelLayout.h"
#include "panels/PanelMessage.h"
#include "panels/PipelineReferenceFeed.h"
#include "panels/ReferenceBeatSearch.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/CloseUpComboBox.h"

namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kYellow = Rgb(255, 255, 150);
constexpr Colour kMagenta = Rgb(255, 0, 255);
constexpr int kGap = 14;

// The cast drops the fraction and does not round: an edge of 1279 with 0.02 gives 25, from 25.58.
int Truncated(int edge, double fraction)
{
    return static_cast<int>(edge * fraction);
}

} // namespace

CBeatSelectionPanel::CBeatSelectionPanel(QWidget* parent) : CControlPanel(kDialogId, 0, parent)
{
    PublishIn(g_pBeatSelectionPanel);
}

// ---- Start ---------------------------------------------------------------------

void CBeatSelectionPanel::OnInitDialog()
{
    CControlPanel::OnInitDialog();
    AddBitmapButton(kIdGain, QStringLiteral("Gain"), QStringLiteral("Change gain"));
    AddBitmapButton(kIdSelectManually, QStringLiteral("SelectManually"),
                    QStringLiteral("Select beat for classification manually"));
    AddBitmapButton(kIdStartClassification, QStringLiteral("StartClassification"),
                    QStringLiteral("Start classification and analysis"));
    AddBitmapButton(kIdExit, QStringLiteral("Exit"), QStringLiteral("Exit"));
    m_pChannelLabel = new QLabel(QStringLiteral("Analysis channel"), this);
    m_pChannel = new CloseUpComboBox(this);
    m_pChannel->addItems({QStringLiteral("CH 1"), QStringLiteral("CH 2"), QStringLiteral("CH 3")});
    m_pChannel->setCurrentIndex(0);
    m_pPolarity = new QCheckBox(QStringLiteral("Reverse polarity"), this);
    // Needs every control to exist already, because the positions come from their size hints.
    LayoutControls();

    connect(Button(kIdGain), &CBitmapButton::clicked, this, &CBeatSelectionPanel::OnBnClickedGain);
    connect(Button(kIdSelectManually), &CBitmapButton::clicked, this,
            &CBeatSelectionPanel::OnBnClickedSelectManually);
    connect(Button(kIdStartClassification), &CBitmapButton::clicked, this,
            &CBeatSelectionPanel::OnBnClickedStartClassification);
    connect(Button(kIdExit), &CBitmapButton::clicked, this, &CBeatSelectionPanel::OnBnClickedExit);
    connect(m_pPolarity, &QCheckBox::clicked, this, &CBeatSelectionPanel::OnBnClickedReversePolarity);
    // The two combo signals have different duties: closing the list takes the channel over, while
    // a change of index is only checked and perhaps undone. They are connected after the items are
    // filled in, so the filling itself runs no handler.
    connect(m_pChannel, &CloseUpComboBox::closedUp, this, &CBeatSelectionPanel::OnCbnCloseupChannel);
    connect(m_pChannel, &QComboBox::currentIndexChanged, this, &CBeatSelectionPanel::OnCbnSelchangeChannel);

    m_nChannel = 0;
    // One screen spans 8 seconds. The count must be in m_state before the search below picks the
    // screen to start at.
    m_state.SetScreenCount(g_pSettings ? g_pSettings->PagesForSpan(8) : 0);
    // The combo shows the first channel: the settings and the test say so too,
    // so that what is classified and what the test stores is the channel shown.
    if (g_pSettings)
        g_pSettings->SetAnalysisChannel(m_nChannel);
    if (COndrimaDoc* doc = GetDocument())
        doc->SetAnalysisChannel(m_nChannel);
    // Comes after the channel is set, which the search reads, and before the drawing, which needs
    // the screen and the analysis range it leaves behind.
    FindReferenceBeat();
    // setChecked() does not emit clicked(), so showing the stored polarity does not write it back
    // to the document.
    if (COndrimaDoc* doc = GetDocument())
        m_pPolarity->setChecked(doc->GetChannelInversion(m_nChannel) != 0);
    DrawBeatStrip();
}

void CBeatSelectionPanel::FindReferenceBeat()
{
    ReferenceBeat beat;
    if (g_pDataManager && g_pMedianCalculator && g_pBeatList) {
        PipelineReferenceFeed feed(*g_pDataManager, *g_pMedianCalculator, *g_pBeatList);
        beat = ReferenceBeatSearch::Find(feed, m_nChannel);
    }
    // The search may have needed a higher gain to find its beat. State and display take it over
    // here, before the document is given the gain code derived from the state.
    if (beat.gainRaised) {
        m_state.SetGain(ReferenceBeatSearch::kRaisedGain);
        if (g_pDisplayManager)
            g_pDisplayManager->SetGain(ReferenceBeatSearch::kRaisedGain);
    }
    if (beat.found && g_pView)
        g_pView->SetClassificationPosition(beat.position);
    COndrimaDoc* doc = GetDocument();
    if (doc)
        doc->SetGainCode(m_state.GainCode());
    // Whole-number division turns a sample position into a screen index: a beat 5 samples into the
    // third screen gives 2.
    if (beat.found) {
        m_state.StartAt(beat.position / BeatSelectionState::kScreenSamples);
    } else {
        m_state.StartAt(0);
        // With both values at zero the document gets the empty range 0 to 0, so no beat found
        // earlier stays stored as the reference.
        beat.position = beat.length = 0;
        ShowPanelMessage("As data is not available on analysis channel 1 select another channel for analysis",
                         "Attention Please!", kButtonsOk, kIconStop);
    }
    // The document keeps the start and end of the range; DrawBeatStrip turns them back into a
    // start and a length.
    if (doc)
        doc->SetAnalysisRange(beat.position, beat.position + beat.length);
}

// Places the controls in one row from left to right; the order of the place() calls is the order
// on screen.
void CBeatSelectionPanel::LayoutControls()
{
    const QRect pane = Pane0Rect();
    const int right = pane.x() + pane.width();
    const int bottom = pane.y() + pane.height();
    const int x0 = Truncated(right, 0.02);
    const int y = Truncated(bottom, 0.08);
    int x = x0;
    // Captures x by reference and moves it on after each control: one 120 wide placed at 25 puts
    // the next at 25 + 120 + 14 = 159. A height left at -1 means the control's own size hint.
    auto place = [&x, &pane](QWidget* w, int top, int height = -1) {
        const QSize own = w->sizeHint();
        const int h = height < 0 ? own.height() : height;
        w->setGeometry(x, FitTop(top, h, pane.height()), own.width(), h);
        x += own.width() + kGap;
    };
    place(m_pChannelLabel, y - 5);
    place(m_pChannel, y - 3);
    place(m_pPolarity, y - 5);
    place(Button(kIdGain), y - 3);
    const int height = Button(kIdSelectManually)->sizeHint().height();
    place(Button(kIdSelectManually), y - 3);
    // The start button borrows the height of the manual selection button, so the two match
    // whatever their own hints say.
    place(Button(kIdStartClassification), y - 3, height);
    CBitmapButton* exit = Button(kIdExit);
    // QRect::right() is the last pixel inside, one less than left plus width: a button at 400 that
    // is 100 wide gives 499, and the added 1 makes it 500.
    const int startRight = Button(kIdStartClassification)->geometry().right() + 1;
    const int exitWidth = exit->sizeHint().width();
    // Exit stands well apart from the start button, but never off the panel
    // on a narrow screen.
    const int wanted = startRight + (MainClientWidth() >= 1001 ? 550 : 342);
    // With the start button ending at 600, a pane 1024 wide and an exit button 60 wide, the wanted
    // 1150 is cut to 1024 - 60 - 17 = 947. The outer maximum has the last word, so the exit button
    // keeps at least the normal gap from the start button.
    const int exitLeft = std::max(std::min(wanted, pane.width() - exitWidth - 17), startRight + kGap);
    exit->setGeometry(exitLeft, FitTop(y - 3, height, pane.height()), exitWidth, height);
}

// ---- Drawing ---------------------------------------------------------------------

void CBeatSelectionPanel::DrawBeatStrip()
{
    // This test of the display manager also covers DrawCaptions, which uses the pointer without
    // asking again.
    if (IsDestroyed() || !g_pDisplayManager)
        return;
    const int position = m_state.Position();
    if (g_pSettings)
        g_pSettings->SetCurrentPosition(position);
    // Zero-filled, so without a data manager the display gets defined samples and not leftover
    // memory.
    std::array<std::array<std::uint8_t, BeatSelectionState::kScreenSamples>, 3> strips{};
    for (int c = 0; c < 3; ++c)
        if (g_pDataManager)
            g_pDataManager->ReadSamples(position, c, strips[static_cast<std::size_t>(c)]);
    const unsigned char* channels[3] = {strips[0].data(), strips[1].data(), strips[2].data()};
    int start = 0, end = 0;
    if (COndrimaDoc* doc = GetDocument())
        doc->GetAnalysisRange(start, end);
    // The channel is taken from the settings and not from m_nChannel, so handlers must store a new
    // channel there before they redraw. The clamp keeps it within the three strips.
    const int analysisChannel = std::clamp(g_pSettings ? g_pSettings->GetAnalysisChannel() : 0, 0, 2);
    g_pDisplayManager->DrawBeatSelectionStrips(channels, position, start, end - start, kMagenta,
                                               BeatSelectionState::kScreenSamples, analysisChannel);
    DrawCaptions(position);
    if (COndrimaDoc* doc = GetDocument(); doc && doc->IsDemoRecording())
        g_pDisplayManager->DrawDemoMark(1);
}

void CBeatSelectionPanel::DrawCaptions(int position)
{
    auto caption = [](float y, const std::string& text, Colour colour) {
        g_pDisplayManager->DrawTextInPane(1, 0.84f, y, text, colour, "Verdana", 4, "XXXXX",
                                          PaneBackgroundColour);
    };
    caption(0.05f, StrFormat("Gain : %1.1f", m_state.Gain()), kWhite);
    // Screens count from 0 inside and from 1 for the user: screen 0 of 12 shows as "1/12".
    caption(0.15f, StrFormat("%d/%d", m_state.Screen() + 1, m_state.ScreenCount()), kYellow);
    CDateTime clock;
    // Without a document or a start time the caption is worked out from a default CDateTime.
    if (COndrimaDoc* doc = GetDocument(); doc && doc->GetStartTime())
        clock = *doc->GetStartTime();
    caption(0.2f, ClockAt(clock, SamplePosition(position)).FormatTime(), kWhite);
}

// ---- Screens -------------------------------------------------------------------

void CBeatSelectionPanel::SetStripPosition()
{
    if (!g_pView)
        return;
    if (CControlPanel* strip = g_pView->Objects().strip.Get())
        strip->SetPosition(m_state.Screen(), m_state.LastScreen());
}

void CBeatSelectionPanel::NextBeat()
{
    // When the state reports no further screen, neither the thumb nor the strips are touched.
    if (!m_state.Next())
        return;
    SetStripPosition();
    DrawBeatStrip();
}

void CBeatSelectionPanel::PreviousBeat()
{
    m_state.Previous();
    SetStripPosition();
    DrawBeatStrip();
}

void CBeatSelectionPanel::ScrollToBeat(int screen)
{
    // Only the thumb depends on the result; the strips are redrawn in either case.
    if (m_state.ScrollTo(screen))
        SetStripPosition();
    DrawBeatStrip();
}

// ---- Handlers -------------------------------------------------------------------

void CBeatSelectionPanel::OnBnClickedGain()
{
    // The step comes first, since all the values passed on below are read from the new state. The
    // display takes the gain itself, while the settings, the median calculator and the document
    // take its code.
    m_state.StepGain();
    const float code = m_state.GainCode();
    if (g_pDisplayManager)
        g_pDisplayManager->SetGain(m_state.Gain());
    if (g_pSettings)
        g_pSettings->SetGainCode(code);
    if (g_pMedianCalculator)
        g_pMedianCalculator->SetGain(code, m_nChannel);
    if (COndrimaDoc* doc = GetDocument())
        doc->SetGainCode(code);
    DrawBeatStrip();
}

void CBeatSelectionPanel::OnBnClickedSelectManually()
{
    // The next two clicks on the strips pick the reference beat.
    if (g_pView)
        g_pView->SetInteractionMode(InteractionMode::PickReferenceBeat);
}

void CBeatSelectionPanel::OnBnClickedStartClassification()
{
    ViewHost* view = g_pView;
    if (!view)
        return;
    // The review flag and the gain code are set before the switch, because m_state can no longer
    // be read after it.
    view->SetReviewEdit(false);
    if (g_pSettings)
        g_pSettings->SetGainCode(m_state.GainCode());
    // The switch deletes this panel: nothing of it is touched afterwards.
    view->ShowTemplateClassification(6);
}

void CBeatSelectionPanel::OnBnClickedExit()
{
    if (ViewHost* view = g_pView) {
        view->LeaveReanalysis();
        view->ShowIdleScreen();
    }
}

void CBeatSelectionPanel::OnBnClickedReversePolarity()
{
    // clicked() arrives after the box has changed, so isChecked() is already the new setting. It
    // is stored for the analysis channel alone and before the strips are drawn again.
    if (COndrimaDoc* doc = GetDocument())
        doc->SetChannelInversion(m_nChannel, m_pPolarity->isChecked() ? 1 : 0);
    DrawBeatStrip();
}

void CBeatSelectionPanel::OnCbnCloseupChannel()
{
    // An empty combo selection has the index -1, which the clamp turns into the first channel.
    m_nChannel = std::clamp(m_pChannel->currentIndex(), 0, 2);
    if (g_pSettings)
        g_pSettings->SetAnalysisChannel(m_nChannel);
    if (COndrimaDoc* doc = GetDocument())
        doc->SetAnalysisChannel(m_nChannel);
    DrawBeatStrip();
    // Polarity is kept per channel, so the box must follow the channel just chosen. Setting it
    // here does not run the polarity handler.
    if (COndrimaDoc* doc = GetDocument())
        m_pPolarity->setChecked(doc->GetChannelInversion(m_nChannel) != 0);
}

void CBeatSelectionPanel::OnCbnSelchangeChannel()
{
    // A key pressed in the combo pages the screen: the combo keeps the channel.
    if (KeyDownFlag() && m_pChannel->currentIndex() != m_nChannel) {
        // m_nChannel is the channel taken over at the last close-up. If it is 0 and an arrow key
        // moves the combo to 1, the index goes back to 0; the blocker keeps that step from sending
        // another change signal.
        const QSignalBlocker blocker(m_pChannel);
        m_pChannel->setCurrentIndex(m_nChannel);
    }
}
