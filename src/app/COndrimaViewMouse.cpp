// The view's mouse input: what a left click and a mouse move over the panes
// do, by the InteractionMode the panels set.
#include "app/COndrimaView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include "data/CSettings.h"
#include "display/CDisplayManager.h"
#include "panels/CFullDisclosureControlPanel.h"
#include "platform/qt/PickCursors.h"

namespace {

// The result adds up the bits: a plain click gives 1, and a click with Shift and Ctrl held gives 1
// + 4 + 8 = 13. The left-button bit is set without a test, as the press and release handlers call
// this only for the left button.
unsigned MouseFlags(const QMouseEvent* event)
{
    // As the platform's button-down flags: left button 1, Shift 4, Ctrl 8.
    unsigned flags = 1;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= 4;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= 8;
    return flags;
}

} // namespace

// Entering a two-click mode re-arms its first click, so a half-made pick is dropped even when the
// same mode is set again. The pick methods assign m_interactionMode directly when they finish and
// so skip this arming.
InteractionMode COndrimaView::SetInteractionMode(InteractionMode mode)
{
    // The reference beat and the caliper share one flag and one first-click position; the noisy
    // period keeps its own flag.
    if (mode == InteractionMode::PickReferenceBeat || mode == InteractionMode::RrCaliper) {
        m_bAwaitFirstClick = true;
        m_nFirstClickX = 0;
    } else if (mode == InteractionMode::MarkNoisyPeriod) {
        m_bAwaitNoiseStart = true;
    }
    return m_interactionMode = mode;
}

void COndrimaView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(MouseFlags(event), event->position().toPoint());
}

void COndrimaView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(MouseFlags(event), event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void COndrimaView::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    OnMouseMove(0, event->position().toPoint());
}

void COndrimaView::contextMenuEvent(QContextMenuEvent* event)
{
    OnContextMenu(event->pos());
}

// The pick methods use g_pDisplayManager without a test of their own in several places, so the
// guard here has to stay ahead of the switch. The mode is read after the similar-beats click, so a
// change made by that click decides what follows.
void COndrimaView::OnLButtonDown(unsigned flags, QPoint point)
{
    if (!g_pDisplayManager || !m_builtScreen)
        return;
    // The similar-beats screen takes every click on a beat, whatever the mode.
    if (m_builtScreen == ScreenMode::SimilarBeats)
        ClickSimilarBeat(flags, point);
    switch (m_interactionMode) {
    case InteractionMode::PickMinute:
        PickFullDisclosureMinute(point);
        break;
    case InteractionMode::PickTemplate:
        PickTemplate(flags, point);
        break;
    case InteractionMode::PickReferenceBeat:
        PickReferenceBeat(point);
        break;
    case InteractionMode::PickTrendMinute:
        PickTrendMinute(point);
        break;
    case InteractionMode::PickMedianToZoom:
        PickMedianToZoom(point);
        break;
    case InteractionMode::PickMedianToEdit:
        PickMedianToEdit(point);
        break;
    case InteractionMode::MarkNoisyPeriod:
        PickNoisyPeriod(point);
        break;
    case InteractionMode::RrCaliper:
        PickRrInterval(point);
        break;
    case InteractionMode::StripMarking:
        BeginStripDrag(point);
        break;
    default:
        break;
    }
}

void COndrimaView::OnLButtonUp(unsigned, QPoint point)
{
    // A release outside the view leaves the drag open for the next one inside.
    if (!g_pDisplayManager || !rect().contains(point))
        return;
    // This runs in every mode, so a release can arrive here with no strip drag begun.
    EndStripDrag(point);
}

void COndrimaView::ShowTrendFeedback(InteractionMode kind, QPoint point)
{
    unsetCursor();
    g_pDisplayManager->DrawCursor(kind, point.x(), 0);
    int hourOffset = 0;
    // Without settings the trend counts as showing all 24 hours, and hourOffset stays 0.
    const bool all24Hours = !g_pSettings || g_pSettings->GetTrendWindow(hourOffset) != 0;
    g_pDisplayManager->ShowTrendValuesAt(point.x(), point.y(), all24Hours, hourOffset);
}

// Moves only give feedback: the line drawn with a last argument of 0 follows the mouse, while the
// pick methods pass 1 to pin a line and 2 to erase it.
void COndrimaView::OnMouseMove(unsigned, QPoint point)
{
    if (!g_pDisplayManager || !m_builtScreen)
        return;
    switch (m_interactionMode) {
    case InteractionMode::PickMinute:
        setCursor(PickCursors::ZoomIn());
        // Off the ECG page the panel gets -1 in place of a row.
        if (g_pFullDisclosurePanel)
            g_pFullDisclosurePanel->ShowRowNumber(
                IsOnEcgPage(point) ? g_pDisplayManager->YToRowIndex(point.y()) : -1);
        break;
    case InteractionMode::PickReferenceBeat:
        unsetCursor();
        g_pDisplayManager->DrawCursor(InteractionMode::PickReferenceBeat, point.x(), 0);
        break;
    case InteractionMode::PickTrendMinute:
    case InteractionMode::MarkNoisyPeriod:
        ShowTrendFeedback(m_interactionMode, point);
        break;
    case InteractionMode::PickMedianToZoom:
    case InteractionMode::PickMedianToEdit:
        setCursor(PickCursors::HandPoint());
        break;
    case InteractionMode::RrCaliper:
        unsetCursor();
        g_pDisplayManager->DrawCursor(InteractionMode::RrCaliper, point.x(), 0);
        // This shows nothing until the first click has set the caliper's start.
        ShowRrInterval(point);
        break;
    case InteractionMode::StripMarking:
        unsetCursor();
        DragStrip(point);
        break;
    case InteractionMode::PickTemplate:
        // Both pane bounds are inclusive: over pane 17 the hand shows in the similar-beats mode (2
        // to 29) but not here (2 to 16).
        ShowHandOverThumbnails(2, 16, point);
        break;
    case InteractionMode::SimilarBeats:
        ShowHandOverThumbnails(2, 29, point);
        break;
    default:
        // A hand or zoom cursor left by an earlier mode is dropped at the next move.
        unsetCursor();
        break;
    }
}
