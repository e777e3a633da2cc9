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

// InteractionMode
constexpr int kPickMinute = 0;
constexpr int kPickTemplate = 3;
constexpr int kPickReferenceBeat = 4;
constexpr int kSimilarBeats = 5;
constexpr int kPickTrendMinute = 6;
constexpr int kPickMedianToZoom = 7;
constexpr int kPickMedianToEdit = 10;
constexpr int kRrCaliper = 11;
constexpr int kMarkNoisyPeriod = 9;
constexpr int kStripMarking = 12;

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

int COndrimaView::SetInteractionMode(int mode)
{
    if (mode == kPickReferenceBeat || mode == kRrCaliper) {
        m_bAwaitFirstClick = true;
        m_nFirstClickX = 0;
    } else if (mode == kMarkNoisyPeriod) {
        m_bAwaitNoiseStart = true;
    }
    return m_nInteractionMode = mode;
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

void COndrimaView::OnLButtonDown(unsigned flags, QPoint point)
{
    if (!g_pDisplayManager || !m_builtScreen)
        return;
    // The similar-beats screen takes every click on a beat, whatever the mode.
    if (m_builtScreen == ScreenMode::SimilarBeats)
        ClickSimilarBeat(flags, point);
    switch (m_nInteractionMode) {
    case kPickMinute:
        PickFullDisclosureMinute(point);
        break;
    case kPickTemplate:
        PickTemplate(flags, point);
        break;
    case kPickReferenceBeat:
        PickReferenceBeat(point);
        break;
    case kPickTrendMinute:
        PickTrendMinute(point);
        break;
    case kPickMedianToZoom:
        PickMedianToZoom(point);
        break;
    case kPickMedianToEdit:
        PickMedianToEdit(point);
        break;
    case kMarkNoisyPeriod:
        PickNoisyPeriod(point);
        break;
    case kRrCaliper:
        PickRrInterval(point);
        break;
    case kStripMarking:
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
    EndStripDrag(point);
}

void COndrimaView::ShowTrendFeedback(int kind, QPoint point)
{
    unsetCursor();
    g_pDisplayManager->DrawCursor(kind, point.x(), 0);
    int hourOffset = 0;
    const bool all24Hours = !g_pSettings || g_pSettings->GetTrendWindow(hourOffset) != 0;
    g_pDisplayManager->ShowTrendValuesAt(point.x(), point.y(), all24Hours, hourOffset);
}

void COndrimaView::OnMouseMove(unsigned, QPoint point)
{
    if (!g_pDisplayManager || !m_builtScreen)
        return;
    switch (m_nInteractionMode) {
    case kPickMinute:
        setCursor(PickCursors::ZoomIn());
        if (g_pFullDisclosurePanel)
            g_pFullDisclosurePanel->ShowRowNumber(
                IsOnEcgPage(point) ? g_pDisplayManager->YToRowIndex(point.y()) : -1);
        break;
    case kPickReferenceBeat:
        unsetCursor();
        g_pDisplayManager->DrawCursor(kPickReferenceBeat, point.x(), 0);
        break;
    case kPickTrendMinute:
    case kMarkNoisyPeriod:
        ShowTrendFeedback(m_nInteractionMode, point);
        break;
    case kPickMedianToZoom:
    case kPickMedianToEdit:
        setCursor(PickCursors::HandPoint());
        break;
    case kRrCaliper:
        unsetCursor();
        g_pDisplayManager->DrawCursor(kRrCaliper, point.x(), 0);
        ShowRrInterval(point);
        break;
    case kStripMarking:
        unsetCursor();
        DragStrip(point);
        break;
    case kPickTemplate:
        ShowHandOverThumbnails(2, 16, point);
        break;
    case kSimilarBeats:
        ShowHandOverThumbnails(2, 29, point);
        break;
    default:
        unsetCursor();
        break;
    }
}
