// Marking an ECG strip on the one-minute page of a review trend: the "Mark
// ECG Strip" menu of a right click, then a drag with the left button
// (mode 12) outlined as it goes, and the strip stored with its label.
#include "app/COndrimaView.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include <QMenu>

#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/CSettings.h"
#include "data/RecordingUnits.h"
#include "display/CDisplayManager.h"
#include "host/CUserMessageBox.h"
#include "panels/COneMinuteDisclosure.h"
#include "panels/CStripLabelEditor.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"

namespace {

constexpr int kStripsPerPage = 5;
constexpr Colour kCaptionColour = Rgb(255, 255, 255);

// Returns the button pressed, so the same box serves for plain notices and, with kButtonsYesNo,
// for the question in MarkDraggedStrip.
int Tell(const char* text, int buttonSet = kButtonsOk)
{
    return Reporter().ReportWithIcon(text, "Attention", buttonSet, 0.25f, 0.4f, CUserMessageBox::kIconHand);
}

} // namespace

void COndrimaView::ShowMarkEcgMenu(QPoint point)
{
    COneMinuteDisclosure* panel = g_pOneMinuteDisclosure;
    const CPage* pages = m_pDocument ? m_pDocument->GetMarkedPages() : nullptr;
    // The menu is refused while another pick or marking is under way, since OnMarkEcg would
    // overwrite its interaction mode.
    if (!panel || !pages || m_interactionMode != InteractionMode::None || panel->IsFiveSecondMode())
        return;
    if (pages->GetCount() >= CPage::kMaxPages) {
        const std::string text =
            StrFormat("Maximum %d pages can be marked for printing.\nPlease delete few marked "
                      "pages and then mark new one.",
                      CPage::kMaxPages);
        Tell(text.c_str());
        return;
    }
    std::array<int, CPage::kMaxPages> starts{};
    std::array<int, CPage::kMaxPages> ends{};
    const int position = g_pSettings ? g_pSettings->GetCurrentPosition() : 0;
    // The window length is in seconds: a page of 2 minutes asks for 120. A page already holding
    // five strips gets the message instead of the menu.
    if (pages->GetStripsInWindow(position, panel->GetPageMinutes() * 60, starts.data(), ends.data()) >=
        kStripsPerPage) {
        const std::string text =
            StrFormat("Maximum %d strips can be marked for each page for printing.\nPlease "
                      "delete few marked strips and then mark new one.",
                      kStripsPerPage);
        Tell(text.c_str());
        return;
    }
    QMenu menu(this);
    QAction* markEcg = menu.addAction(QStringLiteral("Mark ECG"));
    if (menu.exec(mapToGlobal(point)) == markEcg)
        OnMarkEcg();
}

// This just arms the marking; the drag starts with BeginStripDrag. The controls stay disabled
// until EndStripDrag. Pages count from 0, so page 3 of one-minute pages starts at sample 3 *
// kSamplesPerMinute.
void COndrimaView::OnMarkEcg()
{
    COneMinuteDisclosure* panel = g_pOneMinuteDisclosure;
    if (!panel)
        return;
    m_interactionMode = InteractionMode::StripMarking;
    panel->EnableControls(false);
    // The page's first sample, from which the hit tests count.
    if (g_pSettings)
        g_pSettings->SetCurrentPosition(panel->GetPage() * panel->GetPageMinutes() * kSamplesPerMinute);
}

void COndrimaView::BeginStripDrag(QPoint point)
{
    // A second press during a drag is ignored, so the starting point stays fixed.
    if (m_bStripDragging)
        return;
    m_bStripDragging = true;
    m_ptStripStart = point;
    // The first DragStrip passes this as the previous end of the outline, so it has to start at a
    // valid point.
    m_ptStripLast = point;
}

void COndrimaView::DragStrip(QPoint point)
{
    if (!m_bStripDragging)
        return;
    // The call takes both the new end and the end of the outline drawn before, so m_ptStripLast
    // moves on after it, not ahead of it.
    g_pDisplayManager->DrawStripSelection(m_ptStripStart.x(), m_ptStripStart.y(), point.x(), point.y(),
                                          m_ptStripLast.x(), m_ptStripLast.y(), 0, 0);
    m_ptStripLast = point;
    const int samples = g_pDisplayManager->PointToSample(point.x(), point.y()) -
                        g_pDisplayManager->PointToSample(m_ptStripStart.x(), m_ptStripStart.y());
    // A drag to the left gives a negative difference, hence the absolute value. Part seconds are
    // dropped: two and a half seconds show as 2.
    ShowStripCaption(StrFormat("Selected Strip is of %d sec.", std::abs(samples / kSamplesPerSecond)));
}

void COndrimaView::ShowStripCaption(const std::string& text)
{
    // The box covers the whole of the longest caption, so that the empty one
    // at the end takes every caption away (eleven X left "2 sec." behind).
    g_pDisplayManager->DrawTextInPane(1, 0.3f, 0.001f, text, kCaptionColour, "Verdana", 3,
                                      "XXXXXXXXXXXXXXXXXXXX", PaneBackgroundColour);
}

void COndrimaView::EraseStripOutline(QPoint point)
{
    g_pDisplayManager->DrawStripSelection(m_ptStripStart.x(), m_ptStripStart.y(), point.x(), point.y(),
                                          m_ptStripLast.x(), m_ptStripLast.y(), 0, 2);
}

// One drag ends the marking, whether a strip was stored or refused, and another needs the menu
// again. The flags are reset after MarkDraggedStrip returns, so they stay set while its boxes and
// the label editor are open.
void COndrimaView::EndStripDrag(QPoint point)
{
    if (m_interactionMode != InteractionMode::StripMarking || !m_bStripDragging)
        return;
    MarkDraggedStrip(point);
    m_bStripDragging = false;
    m_interactionMode = InteractionMode::None;
    if (g_pOneMinuteDisclosure)
        g_pOneMinuteDisclosure->EnableControls(true);
    if (g_pDisplayManager)
        ShowStripCaption("");
}

void COndrimaView::MarkDraggedStrip(QPoint point)
{
    const int a = g_pDisplayManager->PointToSample(m_ptStripStart.x(), m_ptStripStart.y());
    const int b = g_pDisplayManager->PointToSample(point.x(), point.y());
    // PointToSample gives -1 for a point off the waveform, so both ends must lie on it.
    if (a == -1 || b == -1) {
        Tell("Please mark the strips within the waveform");
        EraseStripOutline(point);
        return;
    }
    // Ordering the ends makes a drag to the left store the same strip as one to the right.
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    // Exactly one minute is still accepted.
    if (hi - lo > kSamplesPerMinute) {
        Tell("You can select disclosure of maximum 1 min.");
        EraseStripOutline(point);
        return;
    }
    const int seconds = (hi - lo) / kSamplesPerSecond;
    // A drag shorter than one second is dropped without a question, as the first test settles the
    // condition before Tell is called.
    if (seconds <= 0 ||
        Tell("Are you sure, you want to mark the selected disclosure?.", kButtonsYesNo) != kResultYes) {
        EraseStripOutline(point);
        return;
    }
    // The label is taken however the editor was closed: empty unless OK.
    CStripLabelEditor editor(this);
    editor.exec();
    // The strip is stored as its first sample and whole seconds. This comes before the display
    // test below, so a strip already confirmed is kept even if the screen has gone.
    if (m_pDocument && m_pDocument->GetMarkedPages())
        m_pDocument->GetMarkedPages()->AddOperatorStrip(lo, seconds, editor.GetLabel());
    if (!g_pDisplayManager)
        return; // the editor's loop may have seen the screen go
    // The drag outline is taken away before the stored range is shown as selected.
    EraseStripOutline(point);
    g_pDisplayManager->SelectStripRange(lo, hi);
}
