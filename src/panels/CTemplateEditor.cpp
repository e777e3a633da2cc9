/*
 * Shows the beats of one template, as pages of thumbnails or as one beat in three channels, and
 * lets the user select among them. m_state holds the mode, page, current beat and selection, all
 * counted by a beat's place within the template. m_beatIndexes and m_positions run parallel and
 * turn that place into a beat-list index and a sample position. DrawPage rebuilds both through
 * RefreshBeats before it draws, so they must keep the length given to m_state. Paging changes
 * m_state, tells the strip and then redraws.
 */
#include "panels/CTemplateEditor.h"

#include <algorithm>
#include <array>
#include <span>

#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/CTemplate.h"
#include "data/Globals.h"
#include "data/RecordingUnits.h"
#include "display/CDisplayManager.h"
#include "host/CGlobalObjects.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "panels/PanelLayout.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/Canvas.h"

namespace {

constexpr Colour kNavy = Rgb(0, 0, 128);
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBeatColour = Rgb(255, 74, 74);
constexpr Colour kMagenta = Rgb(255, 0, 255);
// 2.5 seconds around a beat on a thumbnail, 8 seconds of the three channels alone.
constexpr int kThumbnailSamples = 250;
// One second of the thumbnail's 2.5 lies before the beat and 1.5 after it.
constexpr int kThumbnailLead = kSamplesPerSecond;
// At 250 samples to 2.5 seconds, 350 samples put 3.5 seconds before the beat.
constexpr int kStripLead = 350;

} // namespace

CTemplateEditor::CTemplateEditor(QWidget* parent) : CControlPanel(kDialogId, 0, parent)
{
    PublishIn(g_pTemplateEditor);
}

// Class 3 must be tested before the range 1 to 10, which contains it and would call it "Normal".
// Values outside 0 to 10, such as the -1 paintEvent uses without a template set, give an empty
// label.
const char* CTemplateEditor::GetLabelText(int beatClass)
{
    if (beatClass == 0)
        return "Noise";
    if (beatClass == 3)
        return "PVC";
    if (beatClass >= 1 && beatClass <= 10)
        return "Normal";
    return "";
}

// ---- Start ---------------------------------------------------------------------

void CTemplateEditor::OnInitDialog()
{
    CControlPanel::OnInitDialog();
    CBitmapButton* back = AddBitmapButton(kIdBack, QStringLiteral("Back"), QStringLiteral("Back"));
    const QSize own = back->sizeHint();
    // A window exactly 1000 wide still takes the left place, 720.
    back->setGeometry(MainClientWidth() > 1000 ? 950 : 720, FitTop(3, own.height(), Pane0Rect().height()),
                      own.width(), own.height());
    connect(back, &CBitmapButton::clicked, this, &CTemplateEditor::GoBack);

    // The state starts before RefreshBeats, which then gives it the real beat count.
    m_state.Start(0);
    m_nTemplateIndex = g_pSettings ? g_pSettings->GetSelectedTemplate() : -1;
    RefreshBeats();
    // An empty template leaves the screen without a page, and the view keeps its interaction mode.
    if (m_state.BeatCount() == 0) {
        Reporter().ReportPlain("There are no Beats in this template");
        return;
    }
    DrawPage();
    if (g_pView)
        g_pView->SetInteractionMode(InteractionMode::SimilarBeats);
}

void CTemplateEditor::RefreshBeats()
{
    int count = g_pTemplate ? g_pTemplate->GetBeatCount(m_nTemplateIndex) : 0;
    m_beatIndexes =
        g_pBeatList && count > 0 ? g_pBeatList->GetBeatsOfTemplate(m_nTemplateIndex) : std::vector<int>();
    // The template's count and the beats that carry it can part (a template
    // reused when the set was full): only beats that exist are shown.
    count = std::min(count, static_cast<int>(m_beatIndexes.size()));
    // Cuts the list when it is the longer one: a count of 37 with 40 beats found keeps the first
    // 37, while a count of 40 with 37 found was already lowered to 37 above.
    m_beatIndexes.resize(static_cast<std::size_t>(std::max(count, 0)));
    m_positions.assign(m_beatIndexes.size(), 0);
    // GetPositions writes through the raw pointer, so m_positions must have its full size before
    // this call.
    if (g_pBeatList && count > 0)
        g_pBeatList->GetPositions(count, m_beatIndexes.data(), m_positions.data());
    // Comes last, when the count is final and both arrays match it.
    m_state.Refresh(count);
}

int CTemplateEditor::GetBeatListIndex(int i) const
{
    return i >= 0 && i < static_cast<int>(m_beatIndexes.size()) ? m_beatIndexes[static_cast<std::size_t>(i)]
                                                                : -1;
}

int CTemplateEditor::BeatAtPane(int pane) const
{
    if (pane < kFirstThumbnailPane || pane >= kFirstThumbnailPane + TemplateEditorState::kBeatsPerPage)
        return -1;
    // Pages count from 0: pane 5 on page 2 is beat 2 * 28 + 5 - 2 = 59. The result is not checked
    // against the beat count; OnBeatClick does that.
    return GetPage() * TemplateEditorState::kBeatsPerPage + pane - kFirstThumbnailPane;
}

// ---- Drawing ---------------------------------------------------------------------

void CTemplateEditor::DrawPage()
{
    if (IsDestroyed() || !g_pDisplayManager)
        return;
    for (int pane = 0; pane <= 28; ++pane)
        g_pDisplayManager->ClearPane(pane, PaneBackgroundColour);
    // Must come before the drawing below, which indexes the beat arrays without a bounds check of
    // its own.
    RefreshBeats();
    // The header line with the label and counter is drawn in paintEvent, so a new page or beat
    // needs a repaint as well as new panes.
    update();
    if (m_state.IsPageMode())
        DrawThumbnails();
    else
        DrawSingleBeat();
    if (const COndrimaDoc* doc = g_pView ? g_pView->GetDocument() : nullptr; doc && doc->IsDemoRecording())
        g_pDisplayManager->DrawDemoMark(m_state.IsPageMode() ? 12 : 1);
}

void CTemplateEditor::DrawThumbnails()
{
    const int channel = std::clamp(g_pSettings ? g_pSettings->GetAnalysisChannel() : 0, 0, 2);
    g_pDisplayManager->ShowThumbnailPanes();
    const ThumbnailPage items = m_state.PageItems();
    // Runs over the panes past the last beat too, so a short last page shows no leftovers.
    // Thumbnails fill panes 2 to 29; pane 30 just gets the plain background.
    for (int pane = kFirstThumbnailPane; pane <= 30; ++pane) {
        const int beat = items.first + pane - kFirstThumbnailPane;
        const bool onPage =
            beat < items.end && pane < kFirstThumbnailPane + TemplateEditorState::kBeatsPerPage;
        g_pDisplayManager->ClearPane(
            pane, onPage && m_state.Selection().IsSelected(beat) ? kNavy : PaneBackgroundColour);
    }
    std::array<std::uint8_t, kThumbnailSamples> samples{};
    for (int beat = items.first; beat < items.end; ++beat) {
        const std::size_t i = static_cast<std::size_t>(beat);
        // Near the start of the recording the lead shrinks: a beat at sample 60 gives start 0
        // instead of -40. DrawTemplateBeat gets start and position both, so the beat can still be
        // placed.
        const int start = std::max(m_positions[i] - kThumbnailLead, 0);
        // Reset for each beat, so samples that are not read show the baseline and not the beat
        // before.
        samples.fill(kSampleBaseline);
        if (g_pDataManager)
            g_pDataManager->ReadSamples(start, channel, samples);
        BeatNode node;
        if (g_pBeatList)
            g_pBeatList->GetBeat(m_beatIndexes[i], node);
        // Two separate signs: the navy ground cleared above means selected, the magenta trace
        // means marked.
        g_pDisplayManager->DrawTemplateBeat(
            kFirstThumbnailPane + beat - items.first, samples.data(), start, m_positions[i], node.rr,
            m_state.IsMarked(beat) ? kMagenta : kBeatColour, kThumbnailSamples);
    }
}

void CTemplateEditor::DrawSingleBeat()
{
    g_pDisplayManager->ShowSinglePane();
    const int beat = m_state.CurrentBeat();
    const std::size_t i = static_cast<std::size_t>(beat);
    const int position = m_positions[i];
    const int sampleCount = g_pDataManager ? g_pDataManager->GetSampleCount() : 0;
    int start = std::max(position - kStripLead, 0);
    // A start past the end of the recording falls back to its last second: with 10000 samples and
    // a beat at 10400, start is 10050 and becomes 9900.
    if (start > sampleCount)
        start = std::max(sampleCount - kSamplesPerSecond, 0);
    std::array<std::array<std::uint8_t, kStripSamples>, 3> strips{};
    for (int c = 0; c < 3; ++c) {
        strips[static_cast<std::size_t>(c)].fill(kSampleBaseline);
        if (g_pDataManager)
            g_pDataManager->ReadSamples(start, c, strips[static_cast<std::size_t>(c)]);
    }
    // Also handed to the text below, so the caption's ground matches the pane's.
    const Colour back = m_state.Selection().IsSelected(beat) ? kNavy : PaneBackgroundColour;
    g_pDisplayManager->ClearPane(1, back);
    BeatNode node;
    if (g_pBeatList)
        g_pBeatList->GetBeat(m_beatIndexes[i], node);
    // Pointers into the local strips, good just until this method returns.
    const unsigned char* channels[3] = {strips[0].data(), strips[1].data(), strips[2].data()};
    g_pDisplayManager->DrawTemplateEditorStrip(channels, start, position, node.rr, kBeatColour,
                                               kStripSamples);
    // The number is the beat's index in the whole beat list; the counter in the header gives its
    // place within the template.
    g_pDisplayManager->DrawTextInPane(1, 0.85f, 0.02f, StrFormat("BEAT NO : %d", m_beatIndexes[i]), kWhite,
                                      "Verdana", 3, "xxxxxx", back);
}

void CTemplateEditor::paintEvent(QPaintEvent* event)
{
    CControlPanel::paintEvent(event);
    if (IsDestroyed() || !g_pDisplayManager)
        return;
    WidgetCanvas canvas(this);
    const CanvasRect rect = canvas.ClientRect();
    const int beatClass = g_pTemplate ? g_pTemplate->GetClass(m_nTemplateIndex) : -1;
    auto header = [&](float x, const std::string& text, const std::string& sample) {
        g_pDisplayManager->DrawTextInRect(canvas, x, 0.23f, text, kNavy, "Verdana", 4, rect, sample,
                                          DialogBackgroundColour);
    };
    header(0.2f, "Template No", "Normal");
    // Shown counting from 1, so the index -1 of no template reads 0.
    header(0.35f, StrFormat("%d", m_nTemplateIndex + 1), "Normal");
    header(0.4f, GetLabelText(beatClass), "Norm");
    if (m_state.IsPageMode())
        g_pDisplayManager->DrawPageCounter(canvas, 0.7f, 0.25f, rect, DialogBackgroundColour, m_state.Page(),
                                           m_state.PageCount() - 1);
    else
        g_pDisplayManager->DrawPageCounter(canvas, 0.7f, 0.25f, rect, DialogBackgroundColour,
                                           m_state.CurrentBeat(), m_state.BeatCount() - 1);
}

// ---- Paging -------------------------------------------------------------------

void CTemplateEditor::SetStripPosition()
{
    // Works without a view or strip; the page is then just drawn.
    if (!g_pView)
        return;
    if (CControlPanel* strip = g_pView->Objects().strip.Get())
        strip->SetPosition(m_state.ScrollPosition(), m_state.ScrollCount());
}

void CTemplateEditor::Next()
{
    m_state.Next();
    SetStripPosition();
    DrawPage();
}

void CTemplateEditor::Previous()
{
    m_state.Previous();
    SetStripPosition();
    DrawPage();
}

void CTemplateEditor::ScrollTo(int n)
{
    // The strip is not told here, because the call comes from its own thumb; the other moves do
    // tell it.
    m_state.ScrollTo(n);
    DrawPage();
}

void CTemplateEditor::ShowBeat(int i)
{
    m_state.ShowBeat(i);
    SetStripPosition();
    DrawPage();
}

// ---- Selection and Back ------------------------------------------------------------

void CTemplateEditor::OnBeatClick(int beat, unsigned keyFlags)
{
    // BeatAtPane gives -1 for a pane without a thumbnail and may give a number past the last beat
    // on a short page. Both stop here, before the selection sees them.
    if (beat < 0 || beat >= m_state.BeatCount())
        return;
    const ThumbnailSelection::ClickResult result = m_state.Selection().Click(ClickOfKeyFlags(keyFlags), beat);
    switch (result.action) {
    case ThumbnailSelection::ClickResult::Action::Open:
        if (g_pView)
            g_pView->SetMultiSelection(false);
        // OnInitDialog reads this setting, so a panel opened later starts on the same template.
        if (g_pSettings)
            g_pSettings->SetSelectedTemplate(m_nTemplateIndex);
        ShowBeat(beat);
        return;
    case ThumbnailSelection::ClickResult::Action::Redraw:
        if (g_pView)
            g_pView->SetMultiSelection(result.multiSelection);
        DrawPage();
        return;
    case ThumbnailSelection::ClickResult::Action::None:
        return;
    }
}

std::vector<int> CTemplateEditor::GetSelectedBeats()
{
    std::vector<int> beats;
    // The selection holds places within the template, which GetBeatListIndex translates with the
    // arrays of the last refresh. The indices must therefore be taken before a relabelling and
    // redraw rebuild those arrays.
    for (int i : m_state.Selection().TakeSelected(m_state.BeatCount()))
        beats.push_back(GetBeatListIndex(i));
    return beats;
}

void CTemplateEditor::GoBack()
{
    ViewHost* view = g_pView;
    if (view)
        view->SetMultiSelection(false);
    // False means the state went from a single beat back to its page, so the panel stays and
    // redraws. True means it was on the pages already, and the screen is left.
    if (!m_state.GoBack()) {
        SetStripPosition();
        DrawPage();
        return;
    }
    // The switch deletes this panel: nothing of it is touched afterwards.
    if (view)
        view->ShowTemplateClassification(8);
}
