/*
 * Turns scroll bar and 12/24-hour button events into calls on the panel that pages, and shows that
 * panel's position in return. A scroll goes from OnHScroll through ActionOf to m_model, whose
 * answer says whether the thumb moves and what Dispatch passes on. The way back is SetPosition,
 * which feeds the model first and then the bar and its tooltip. On the trend window the settings
 * take the window as well, and OnInitDialog reads it from there when the strip opens. The bar and
 * button are created in OnInitDialog, so they are null until it has run.
 */
#include "panels/CScrollBarControl.h"

#include <QCursor>
#include <QPushButton>
#include <QToolTip>

#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "host/Globals.h"
#include "host/ViewHost.h"

namespace {

ScrollStripModel::Action ActionOf(CDoubleScrollBar::ScrollCode code)
{
    switch (code) {
    case CDoubleScrollBar::ScrollCode::LineLeft:
        return ScrollStripModel::Action::LineLeft;
    case CDoubleScrollBar::ScrollCode::LineRight:
        return ScrollStripModel::Action::LineRight;
    case CDoubleScrollBar::ScrollCode::ThumbTrack:
        return ScrollStripModel::Action::ThumbTrack;
    default:
        // Page left and right, a released thumb and the rest do nothing.
        return ScrollStripModel::Action::Ignored;
    }
}

// Null without a view, a document or a start time; the tooltip text is then asked for with no
// start.
const CDateTime* RecordingStart()
{
    const COndrimaDoc* doc = g_pView ? g_pView->GetDocument() : nullptr;
    return doc ? doc->GetStartTime() : nullptr;
}

} // namespace

int CScrollBarControl::PaneOfScreen(ScreenMode screen)
{
    switch (screen) {
    case ScreenMode::SimilarBeats:
        return 30;
    case ScreenMode::Review:
        return 6;
    default:
        return 2;
    }
}

// The screen settles both the pane the strip lies over and the kind of model; neither changes
// later.
CScrollBarControl::CScrollBarControl(ScreenMode screen, QWidget* parent)
    : CControlPanel(kDialogId, PaneOfScreen(screen), parent),
      m_model(ScrollStripModel::KindOf(ScreenModeValue(screen)))
{
    PublishIn(g_pScrollBarControl);
}

void CScrollBarControl::OnInitDialog()
{
    CControlPanel::OnInitDialog();
    m_pScrollBar = new CDoubleScrollBar(this);
    m_pScrollBar->setObjectName(QStringLiteral("ScrollBar%1").arg(kIdScrollBar));
    m_pScrollBar->setToolTip(QStringLiteral("Browse Pages"));
    connect(m_pScrollBar, &CDoubleScrollBar::Scrolled, this, &CScrollBarControl::OnHScroll);
    m_pHours = new QPushButton(QStringLiteral("24hrs"), this);
    m_pHours->setFocusPolicy(Qt::NoFocus);
    connect(m_pHours, &QPushButton::clicked, this, &CScrollBarControl::OnBnClickedHours);
    PlaceControls();
    if (m_model.GetKind() == ScrollStripModel::Kind::TrendWindow) {
        // GetTrendWindow fills startHour and returns the 24-hour flag. Without settings the strip
        // opens on the 12-hour window at hour 0.
        int startHour = 0;
        const bool all24Hours = g_pSettings && g_pSettings->GetTrendWindow(startHour) != 0;
        m_model.SetTrendWindow(all24Hours, startHour);
        // The caption names the window a click switches to, not the one shown: with 24 hours on
        // show it reads 12.
        ShowTrendWindow(all24Hours ? "12Hrs" : "24Hrs");
    } else {
        m_pHours->hide();
    }
    FocusMainWindow();
}

void CScrollBarControl::PlaceControls()
{
    // A strip pane lower than the bar (the review's on a short screen) lets
    // the strip rise over the bottom of the pane above.
    if (height() < kLeastBarHeight) {
        // The bottom edge stays put and the top moves up. If the least height were 30, a pane at y
        // 700 with height 20 would become y 690 with height 30.
        const QRect pane = geometry();
        setGeometry(pane.x(), pane.y() + pane.height() - kLeastBarHeight, pane.width(), kLeastBarHeight);
    }
    const int w = width();
    const bool review = m_model.GetKind() == ScrollStripModel::Kind::TrendWindow;
    // At width 1000 the review's bar runs from 25 to 925, which leaves room for the button at 930;
    // on the other screens it runs from 5 to 985.
    const int left = static_cast<int>(w * (review ? 0.025 : 0.005));
    const int right = static_cast<int>(w * (review ? 0.925 : 0.985));
    const int barHeight = std::max(height() - 5, kLeastBarHeight);
    m_pScrollBar->setGeometry(left, 0, right - left, barHeight);
    m_pHours->adjustSize();
    // The button ends at the strip's right edge on narrow screens.
    const int hoursLeft = static_cast<int>(w * 0.93);
    // Cut to the space left of the strip, 70 pixels at width 1000, however wide the caption makes
    // the button.
    m_pHours->setGeometry(hoursLeft, 0, std::min(m_pHours->width(), w - hoursLeft), barHeight);
}

void CScrollBarControl::SetPosition(int position, int count)
{
    // The model takes the position even before the bar exists; the null check guards just the
    // widget work.
    m_model.SetPosition(position, count);
    if (!m_pScrollBar)
        return;
    m_pScrollBar->SetRange(0.0, count);
    m_pScrollBar->SetPos(position);
    UpdateTooltip(false);
}

void CScrollBarControl::HideForHrv(bool hide)
{
    if (!m_pScrollBar)
        return;
    m_pScrollBar->setVisible(!hide);
    // On the other kinds the button was hidden for good in OnInitDialog, so showing the bar again
    // must not bring it back.
    if (m_model.GetKind() == ScrollStripModel::Kind::TrendWindow)
        m_pHours->setVisible(!hide);
}

void CScrollBarControl::OnHScroll(CDoubleScrollBar::ScrollCode code)
{
    const ScrollStripModel::Action action = ActionOf(code);
    // The model gets the tracked position of the drag and decides; the thumb follows its answer,
    // not the raw position.
    const ScrollStripModel::Call call = m_model.OnAction(action, m_pScrollBar->GetTrackPos());
    if (call.moveThumb)
        m_pScrollBar->SetPos(m_model.Position());
    Dispatch(call);
    // Dispatch hands control to another panel, so the strip checks that it still stands before it
    // touches its tooltip.
    if (action == ScrollStripModel::Action::ThumbTrack && !IsDestroyed())
        UpdateTooltip(true);
    FocusMainWindow();
}

void CScrollBarControl::Dispatch(const ScrollStripModel::Call& call)
{
    // Looked up afresh for each call and may be null; the page calls are then dropped, while a
    // trend window scroll still reaches the settings.
    CControlPanel* panel = CControlPanel::PagingPanel();
    switch (call.what) {
    case ScrollStripModel::Call::Nothing:
        return;
    case ScrollStripModel::Call::TrendWindow:
        // Flag 0 is the 12-hour window. ShowTrendWindow disables the bar while 24 hours are shown,
        // so a scroll here means a new start for the 12-hour window.
        if (g_pSettings)
            g_pSettings->SetTrendWindow(0, call.argument);
        if (panel)
            panel->SetTrendWindow(0, call.argument);
        return;
    case ScrollStripModel::Call::Previous:
        if (panel)
            panel->PreviousPage();
        return;
    case ScrollStripModel::Call::Next:
        if (panel)
            panel->NextPage();
        return;
    case ScrollStripModel::Call::ScrollTo:
        if (panel)
            panel->ScrollToPage(call.argument);
        return;
    }
}

void CScrollBarControl::OnBnClickedHours()
{
    // The model is toggled first, since the caption, the bar and both SetTrendWindow calls read
    // the new state from it.
    m_model.ToggleHours();
    const bool all24Hours = m_model.All24Hours();
    ShowTrendWindow(all24Hours ? "12 Hrs" : "24Hrs");
    if (CControlPanel* panel = CControlPanel::PagingPanel())
        panel->SetTrendWindow(all24Hours ? 1 : 0, m_model.Position());
    if (g_pSettings)
        g_pSettings->SetTrendWindow(all24Hours ? 1 : 0, m_model.Position());
    FocusMainWindow();
}

void CScrollBarControl::ShowTrendWindow(const char* caption)
{
    m_pScrollBar->SetRange(0.0, m_model.RangeMaximum());
    m_pScrollBar->SetPos(m_model.Position());
    // With all 24 hours on show there is nothing to scroll to.
    m_pScrollBar->setEnabled(!m_model.All24Hours());
    m_pHours->setText(QString::fromLatin1(caption));
}

void CScrollBarControl::UpdateTooltip(bool dragging)
{
    const int current = g_pSettings ? g_pSettings->GetCurrentPosition() : 0;
    const std::string text = m_model.TooltipText(RecordingStart(), current);
    // With no text the bar keeps the tooltip it had, at first "Browse Pages".
    if (text.empty())
        return;
    const QString tip = QString::fromStdString(text);
    m_pScrollBar->setToolTip(tip);
    // Qt shows a set tooltip after the mouse rests, so during a drag the text is put up at the
    // cursor at once.
    if (dragging)
        QToolTip::showText(QCursor::pos(), tip, m_pScrollBar);
}

void CScrollBarControl::FocusMainWindow()
{
    // The arrow keys keep reaching the view after a scroll.
    if (g_pView && g_pView->Widget())
        g_pView->Widget()->setFocus();
}
