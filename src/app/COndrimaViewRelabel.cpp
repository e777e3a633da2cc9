// Relabelling on the analysis screens: the label menus of a template
// (classification screen) and of a beat (similar beats), and the commands
// that give a template with all its beats, or beats on their own, a new
// class. Nothing is saved here: the next commit stores the beat list and
// the templates.
#include "app/COndrimaView.h"

#include <QMenu>

#include <algorithm>
#include <array>
#include <memory>

#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/CSettings.h"
#include "data/CTemplate.h"
#include "display/CDisplayManager.h"
#include "host/CUserMessageBox.h"
#include "panels/CClassificationControlPanel.h"
#include "panels/CTemplateEditor.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"

namespace {

// The progress box is renewed with the beats still to do every so many beats.
constexpr int kBeatsPerProgressStep = 400;

// The label menu: Normal, PVC, Noise; the class chosen, or -1 when dismissed.
int ChooseLabel(QWidget* view, QPoint point)
{
    // The menu runs its own event loop and returns the action picked, or null when it is
    // dismissed. Null matches none of the three actions, so a dismissed menu falls through to -1,
    // which callers tell from a class by testing for >= 0.
    QMenu menu(view);
    QAction* normal = menu.addAction(QStringLiteral("Normal"));
    QAction* pvc = menu.addAction(QStringLiteral("PVC"));
    QAction* noise = menu.addAction(QStringLiteral("Noise"));
    const QAction* chosen = menu.exec(view->mapToGlobal(point));
    if (chosen == normal)
        return kBeatNormal;
    if (chosen == pvc)
        return kBeatPvc;
    if (chosen == noise)
        return kBeatNoise;
    return -1;
}

// The class is kept twice, on the template and on its beats, and both are changed here so that
// they agree. Neither global is tested, so callers check g_pTemplate and g_pBeatList first.
void RelabelWholeTemplate(int t, int beatClass)
{
    g_pTemplate->SetClass(t, beatClass);
    const std::vector<int> beats = g_pBeatList->GetBeatsOfTemplate(t);
    g_pBeatList->RelabelBeats(static_cast<int>(beats.size()), beats.data(), beatClass);
}

// The analysis channel over a beat's window, the waveform of a template made for it.
int ReadBeatWaveform(int beatIndex, std::array<std::uint8_t, CTemplate::kMaxLength>& waveform)
{
    // A beat that cannot be read gives length 0 and leaves the caller's array as it was, which is
    // why callers pass it zero-filled.
    BeatNode beat;
    if (!g_pBeatList->GetBeat(beatIndex, beat))
        return 0;
    // The beat's rr is the length of its window. The clamp keeps the span below inside the array:
    // a negative rr reads nothing, and one above kMaxLength is cut to kMaxLength.
    const int length = std::clamp(beat.rr, 0, CTemplate::kMaxLength);
    const int channel = std::clamp(g_pSettings ? g_pSettings->GetAnalysisChannel() : 0, 0, 2);
    if (g_pDataManager && length > 0)
        g_pDataManager->ReadSamples(beat.position, channel,
                                    std::span(waveform).first(static_cast<std::size_t>(length)));
    return length;
}

// The box is created without being run as a modal dialog, so the caller's loop goes on while it is
// up. The caller owns it and ends it by dropping the pointer.
std::unique_ptr<CUserMessageBox> ShowProgress(const QString& text)
{
    auto box = std::make_unique<CUserMessageBox>();
    box->SetParameters(text, QStringLiteral("Attention Please!!!"), QStringLiteral("Verdana"), 3,
                       QColor(212, 208, 200), 0.3f, 0.5f, kButtonsNone, QColor(0, 0, 0),
                       CUserMessageBox::kIconAsterisk);
    box->Create();
    return box;
}

QString FirstProgressText(int beatClass)
{
    switch (beatClass) {
    case kBeatNoise:
        return QStringLiteral("Renaming Beats To Noise,Please Wait...");
    case kBeatPvc:
        return QStringLiteral("Renaming Beats To PVC,Please Wait...");
    default:
        return QStringLiteral("Renaming Beats To Normal,Please Wait...");
    }
}

} // namespace

// ---- The menus -------------------------------------------------------------------

void COndrimaView::OnContextMenu(QPoint point)
{
    // FinishScreen sets m_builtScreen, so it is empty until a first screen has been built. The
    // display manager is tested here because both label menus use it without a test of their own.
    if (!g_pDisplayManager || !m_builtScreen)
        return;
    if (*m_builtScreen == ScreenMode::OneMinuteFromReviewTrend)
        ShowMarkEcgMenu(point);
    else if (*m_builtScreen == ScreenMode::TemplateClassification)
        ShowTemplateLabelMenu(point);
    else if (*m_builtScreen == ScreenMode::SimilarBeats)
        ShowBeatLabelMenu(point);
}

// The point is turned into a pane, the pane into a template, and the class chosen goes to
// RelabelTemplates. In multi-selection the template clicked just opens the menu and becomes the
// selected one; the class goes to the panel's selection instead.
void COndrimaView::ShowTemplateLabelMenu(QPoint point)
{
    CClassificationControlPanel* panel = g_pClassificationPanel;
    if (!panel)
        return;
    const int t = panel->TemplateAtPane(g_pDisplayManager->TemplatePaneFromPoint(point.x(), point.y()));
    if (t < 0)
        return;
    m_nContextTemplate = t;
    if (!g_pTemplate || m_nContextTemplate >= g_pTemplate->GetTemplateCount()) {
        Reporter().ReportWithIcon("This is not a valid template.", "Template label?", kButtonsOk, 0.25f, 0.4f,
                                  CUserMessageBox::kIconAsterisk);
        return;
    }
    const int beatClass = ChooseLabel(this, point);
    // Chosen or not, the template right-clicked becomes the selected one.
    if (g_pSettings)
        g_pSettings->SetSelectedTemplate(m_nContextTemplate);
    // The menu has run an event loop since the panel was first looked up, so the global is read
    // and tested again.
    if (g_pClassificationPanel)
        g_pClassificationPanel->DrawTemplatePage();
    if (beatClass >= 0)
        RelabelTemplates(beatClass);
}

void COndrimaView::ShowBeatLabelMenu(QPoint point)
{
    CTemplateEditor* editor = g_pTemplateEditor;
    if (!editor)
        return;
    // A page shows several beats, so the pane clicked decides which one is meant; otherwise the
    // editor's current beat is taken. Either way m_nContextBeat is a position among the editor's
    // beats, which RelabelOneBeat turns into a beat list index.
    if (editor->IsPageMode()) {
        const int beat = editor->BeatAtPane(g_pDisplayManager->TemplatePaneFromPoint(point.x(), point.y()));
        if (beat < 0)
            return;
        m_nContextBeat = beat;
        if (m_nContextBeat >= editor->GetBeatCount()) {
            Reporter().ReportWithIcon("This is not a valid beat.", "There is no beat.", kButtonsOk, 0.25f,
                                      0.4f, CUserMessageBox::kIconAsterisk);
            return;
        }
    } else {
        m_nContextBeat = editor->GetCurrentBeat();
    }
    const int beatClass = ChooseLabel(this, point);
    if (beatClass >= 0)
        RelabelBeats(beatClass);
}

// ---- Templates ---------------------------------------------------------------------

void COndrimaView::RelabelTemplates(int beatClass)
{
    CClassificationControlPanel* panel = g_pClassificationPanel;
    if (!g_pTemplate || !g_pBeatList)
        return;
    // The multi-selection serves one command: the flag is cleared afterwards, so the next label
    // goes to the template clicked.
    if (m_bMultiSelection) {
        if (!panel)
            return;
        for (int t : panel->GetSelectedTemplates())
            RelabelWholeTemplate(t, beatClass);
        m_bMultiSelection = false;
        panel->DrawTemplatePage();
        return;
    }
    if (m_nContextTemplate < 0 || m_nContextTemplate >= g_pTemplate->GetTemplateCount())
        return;
    // The class is set ahead of the beats so that the labels drawn next already show it.
    // RelabelWholeTemplate then sets the same class again along with the beats.
    g_pTemplate->SetClass(m_nContextTemplate, beatClass);
    if (panel)
        panel->DrawTemplateLabels();
    RelabelWholeTemplate(m_nContextTemplate, beatClass);
}

// ---- Beats ---------------------------------------------------------------------------

void COndrimaView::RelabelBeats(int beatClass)
{
    CTemplateEditor* editor = g_pTemplateEditor;
    if (!editor || !g_pTemplate || !g_pBeatList)
        return;
    // This is the template the beats are leaving, whose beat count goes down. The editor's own
    // index stands in when there are no settings.
    const int templateIndex = g_pSettings ? g_pSettings->GetSelectedTemplate() : editor->GetTemplateIndex();
    if (m_bMultiSelection)
        RelabelSelectedBeats(beatClass, templateIndex);
    else
        RelabelOneBeat(beatClass, templateIndex);
    editor->DrawPage();
}

void COndrimaView::RelabelSelectedBeats(int beatClass, int templateIndex)
{
    // The selection is copied before anything changes. Multi-selection ends here even when nothing
    // was selected.
    const std::vector<int> beats = g_pTemplateEditor->GetSelectedBeats();
    m_bMultiSelection = false;
    if (beats.empty())
        return;
    const int n = static_cast<int>(beats.size());
    // The first selected beat gives the new template its waveform.
    std::array<std::uint8_t, CTemplate::kMaxLength> waveform{};
    const int length = ReadBeatWaveform(beats.front(), waveform);
    const int newTemplate = g_pTemplate->AddTemplate(waveform.data(), length, beatClass);
    // The new template gets its full count at once, while the old one loses one per beat in the
    // loop. With 4 beats selected out of 30, the counts end at 4 and 26.
    g_pTemplate->SetBeatCount(newTemplate, n);
    std::unique_ptr<CUserMessageBox> progress = ShowProgress(FirstProgressText(beatClass));
    for (int i = 0; i < n; ++i) {
        g_pTemplate->DecrementBeatCount(templateIndex);
        g_pBeatList->SetBeatClass(beats[static_cast<std::size_t>(i)], beatClass, newTemplate);
        // With 1000 beats the box is renewed at i = 400, showing 600, and at i = 800, showing 200.
        // With 400 beats or fewer the first box stays up throughout.
        if (n > kBeatsPerProgressStep && i > 0 && i % kBeatsPerProgressStep == 0) {
            // The new box is created before the assignment destroys the old one, so there is no
            // moment without a box.
            progress = ShowProgress(QString::fromStdString(
                StrFormat("Renaming of %d beats is remaining, Please Wait...", n - i)));
        }
    }
    // The progress box goes before the closing message, which would otherwise wait for the user
    // with "Please Wait" still up.
    progress.reset();
    Reporter().ReportWithIcon("Renaming of all seleceted Beats is complete", "Attention Please!!!",
                              kButtonsOk, 0.3f, 0.5f, CUserMessageBox::kIconAsterisk);
}

void COndrimaView::RelabelOneBeat(int beatClass, int templateIndex)
{
    const int beatIndex = g_pTemplateEditor->GetBeatListIndex(m_nContextBeat);
    // Splitting off a template's sole beat would leave the old template with none, so no new
    // template is made and the index check below is not reached.
    if (g_pTemplate->GetBeatCount(templateIndex) == 1) {
        // The template's only beat: the template itself takes the label.
        RelabelWholeTemplate(templateIndex, beatClass);
        return;
    }
    if (beatIndex < 0 || beatIndex >= g_pBeatList->GetCount()) {
        Reporter().ReportPlain("Selected beat number does not exist. Please enter existing beat number.");
        return;
    }
    std::array<std::uint8_t, CTemplate::kMaxLength> waveform{};
    // The beat becomes a template of its own, with its own waveform. AddTemplate has to come
    // before SetBeatClass, which needs the new template's index.
    const int length = ReadBeatWaveform(beatIndex, waveform);
    g_pTemplate->DecrementBeatCount(templateIndex);
    const int newTemplate = g_pTemplate->AddTemplate(waveform.data(), length, beatClass);
    g_pBeatList->SetBeatClass(beatIndex, beatClass, newTemplate);
}
