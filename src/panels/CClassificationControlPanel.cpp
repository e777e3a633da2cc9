/*
 * Shows the beat templates as pages of thumbnails and lets the user page through them, select or
 * open them, and start the analysis. m_pages turns the template count and page into a range of
 * indices, which the drawing lays out over consecutive panes, and m_selection decides whether a
 * click opens a template or changes the selection that colours the thumbnails. The template set is
 * shared with the rest of the program and can change under the panel, so the count is read again
 * when drawing. Paging stores the page in the settings, from which the panel starts when it is
 * next opened.
 */
#include "panels/CClassificationControlPanel.h"

#include <QFrame>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <array>

#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/CTemplate.h"
#include "data/Globals.h"
#include "data/RecordingUnits.h"
#include "display/CDisplayManager.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "panels/PanelLayout.h"
#include "panels/PanelMessage.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/Canvas.h"

namespace {

constexpr Colour kNavy = Rgb(0, 0, 128);
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kCyan = Rgb(0, 255, 255);
constexpr Colour kMagenta = Rgb(255, 0, 255);
constexpr Colour kNumberColour = Rgb(255, 255, 150);
constexpr int kMaxDrawnSamples = 52;
// This pane still belongs to the thumbnails: the loop that clears them and the click test both
// include it.
constexpr int kLastThumbnailPane = 16;
constexpr int kPageEditWidth = 48;

int Truncated(int edge, double fraction)
{
    return static_cast<int>(edge * fraction);
}

} // namespace

CClassificationControlPanel::CClassificationControlPanel(QWidget* parent)
    : CControlPanel(kDialogId, 0, parent)
{
    PublishIn(g_pClassificationPanel);
}

const char* CClassificationControlPanel::GetLabelName(int beatClass)
{
    return BeatClassName(beatClass);
}

int CClassificationControlPanel::TemplateCount() const
{
    // A missing template set counts as zero templates, so callers can ask for the count without
    // testing the pointer.
    return g_pTemplate ? g_pTemplate->GetTemplateCount() : 0;
}

// ---- Start ---------------------------------------------------------------------

void CClassificationControlPanel::OnInitDialog()
{
    CControlPanel::OnInitDialog();
    AddBitmapButton(kIdNext, QStringLiteral("Next"), QStringLiteral("View next template page"));
    AddBitmapButton(kIdPrevious, QStringLiteral("Previous"), QStringLiteral("View previous template page"));
    AddBitmapButton(kIdViewTrends, QStringLiteral("ViewTrends"),
                    QStringLiteral("Analyze test and view trends"));
    AddBitmapButton(kIdExit, QStringLiteral("Exit"), QStringLiteral("Exit"));
    AddBitmapButton(kIdGoToPage, QStringLiteral("GoToPage"), QStringLiteral("Display selected page"));
    m_pGroup = new QFrame(this);
    m_pGroup->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Sends the frame behind its sibling widgets, so it cannot cover the buttons placed inside it.
    m_pGroup->lower();
    m_pGroupCaption = new QLabel(QStringLiteral("Template"), this);
    m_pGroupCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pPageEdit = new QLineEdit(this);
    // The validator lets 0 through on purpose of range: OnEnKillfocusPage has its own message for
    // it. The edit owns the validator and deletes it.
    m_pPageEdit->setValidator(new QIntValidator(0, 99999, m_pPageEdit));
    m_pPageEdit->setAlignment(Qt::AlignRight);
    LayoutControls();

    connect(Button(kIdNext), &CBitmapButton::clicked, this, &CClassificationControlPanel::NextPage);
    connect(Button(kIdPrevious), &CBitmapButton::clicked, this, &CClassificationControlPanel::PreviousPage);
    connect(Button(kIdViewTrends), &CBitmapButton::clicked, this,
            &CClassificationControlPanel::OnBnClickedViewTrends);
    connect(Button(kIdGoToPage), &CBitmapButton::clicked, this,
            &CClassificationControlPanel::OnBnClickedGoToPage);
    connect(Button(kIdExit), &CBitmapButton::clicked, this, &CClassificationControlPanel::ConfirmExit);
    connect(m_pPageEdit, &QLineEdit::editingFinished, this, &CClassificationControlPanel::OnEnKillfocusPage);

    m_pages.SetTemplateCount(TemplateCount());
    m_pages.SetPage(g_pSettings ? g_pSettings->GetTemplatePage() : 0);
    if (g_pDisplayManager)
        g_pDisplayManager->DrawLiveHeartRateAxes();
    const bool reviewEdit = g_pView && g_pView->IsReviewEdit();
    // Replaces the state LayoutControls has just given the button, so on opening the review flag
    // decides. EnableViewTrends can still switch it on later.
    Button(kIdViewTrends)->setEnabled(reviewEdit);
    if (reviewEdit && g_pDisplayManager && g_pDataManager) {
        // An analysed test: its whole trend at once.
        std::array<std::uint8_t, kMinutesPerDay> perMinute{};
        // One byte for each minute of a day, zero-filled before the query writes into it.
        g_pDataManager->TrendQueries().GetMinuteHrSeries(perMinute.data());
        const int minutes = CSettings::SamplesToMinutes(g_pDataManager->GetSampleCount());
        // The plot is cut to the length of the array: a recording longer than a day shows its
        // first day of minutes, a shorter one just its own minutes.
        g_pDisplayManager->PlotLiveHeartRate(perMinute.data(), std::min(minutes, kMinutesPerDay));
    }
    if (m_pages.PageCount() < 1)
        EnablePageButtons(false, false);
    if (m_pages.PageCount() == 1)
        m_pPageEdit->setEnabled(false);
    ShowPageNumber();
    // Must come before the drawing, which takes each thumbnail's background from the selection.
    m_selection.Clear();
    DrawTemplatePage();
    if (g_pView)
        g_pView->SetInteractionMode(InteractionMode::PickTemplate);
}

void CClassificationControlPanel::LayoutControls()
{
    // The positions are worked out from the pane's far edges, while the heights are fitted to the
    // pane itself.
    const QRect pane = Pane0Rect();
    const int right = pane.x() + pane.width();
    const int bottom = pane.y() + pane.height();
    const int height = pane.height();
    const int x = Truncated(right, 0.05);
    const int y = static_cast<int>(bottom * 0.03 - 1.0);
    CBitmapButton* previous = Button(kIdPrevious);
    CBitmapButton* next = Button(kIdNext);
    const int previousWidth = previous->sizeHint().width() + 7;
    const int nextWidth = next->sizeHint().width() + 7;
    // The frame holds its caption on the left and both buttons; it reaches
    // from above the panel to its foot.
    const int groupWidth = 68 + previousWidth + nextWidth + 8;
    // With both buttons 60 wide the frame is 68 + 60 + 60 + 8 = 196 wide. The previous button
    // covers 60 to 120 and the next one 128 to 188, which leaves 8 between them and 8 before the
    // frame's right side.
    m_pGroup->setGeometry(x, -1, groupWidth, height + 2);
    m_pGroupCaption->setGeometry(x + 6, 0, 52, height);
    previous->setGeometry(x + 60, FitTop(y + 7, 25, height), previousWidth, 25);
    next->setGeometry(x + 68 + previousWidth, FitTop(y + 7, 25, height), nextWidth, 25);
    const int top = FitTop(y + 4, 25, height);
    CBitmapButton* goToPage = Button(kIdGoToPage);
    // From here each control starts 10 pixels after the one before it, so a wider button pushes
    // the rest to the right.
    const int goLeft = x + groupWidth + 10;
    goToPage->setGeometry(goLeft, top, goToPage->sizeHint().width(), 25);
    const int editLeft = goLeft + goToPage->sizeHint().width() + 10;
    m_pPageEdit->setGeometry(editLeft, top, kPageEditWidth, 25);
    CBitmapButton* viewTrends = Button(kIdViewTrends);
    viewTrends->setGeometry(editLeft + kPageEditWidth + 10, top, viewTrends->sizeHint().width() + 1, 25);
    // Without a view, or before the classification has finished, the button stays off.
    viewTrends->setEnabled(g_pView && g_pView->IsClassificationFinished());
    CBitmapButton* exit = Button(kIdExit);
    // right - pane.x() is the pane's width again: at 1024, a button 60 wide starts at 947 and ends
    // 17 pixels before the edge.
    exit->setGeometry(right - pane.x() - exit->sizeHint().width() - 17, top, exit->sizeHint().width(), 25);
}

// ---- Drawing ---------------------------------------------------------------------

Colour CClassificationControlPanel::ThumbnailBack(int t) const
{
    // DrawTemplate and DrawTemplateLabels both ask here, so labels drawn alone get the same
    // background as the full thumbnail.
    return m_selection.IsSelected(t) ? kNavy : PaneBackgroundColour;
}

void CClassificationControlPanel::DrawTemplatePage()
{
    if (IsDestroyed())
        return;
    // The screen may have been built over another template set (the switch
    // makes the panel before the analysis' new one): the count is taken again.
    m_pages.SetTemplateCount(TemplateCount());
    Button(kIdPrevious)->setEnabled(m_pages.HasPrevious());
    Button(kIdNext)->setEnabled(m_pages.HasNext());
    // Schedules paintEvent, which writes the analysis channel on the panel itself. It comes before
    // the display test because that text does not belong to the panes.
    update();
    if (!g_pDisplayManager)
        return;
    // All thumbnail panes are cleared first: a last page may fill only some of them, and the
    // others would keep pictures from the page before.
    for (int pane = kFirstThumbnailPane; pane <= kLastThumbnailPane; ++pane)
        g_pDisplayManager->ClearPane(pane, PaneBackgroundColour);
    // The range excludes its end. If it starts at template 30, template 32 goes to the third
    // thumbnail pane.
    const ThumbnailPage items = m_pages.Items(TemplateCount());
    for (int t = items.first; t < items.end; ++t)
        DrawTemplate(kFirstThumbnailPane + t - items.first, t);
    if (COndrimaDoc* doc = GetDocument(); doc && doc->IsDemoRecording())
        g_pDisplayManager->DrawDemoMark(1);
    g_pDisplayManager->DrawTextInPane(1, 0.95f, 0.05f, "HR", kCyan, "Verdana", 4, "HR", PaneBackgroundColour);
}

void CClassificationControlPanel::DrawTemplate(int pane, int t)
{
    // Worked out once and passed to the pane and all its texts, so that no text box stands out
    // against a selected thumbnail.
    const Colour back = ThumbnailBack(t);
    g_pDisplayManager->ClearPane(pane, back);
    std::array<std::uint8_t, CTemplate::kMaxLength> waveform{};
    // The buffer has room for the longest template; the returned length tells how much of it is
    // waveform.
    const int length = g_pTemplate->CopyWaveform(t, waveform.data());
    // The template the user worked with last, while no templates are selected.
    const bool current =
        g_pSettings && g_pSettings->GetSelectedTemplate() == t && !(g_pView && g_pView->GetMultiSelection());
    // At most 52 samples are drawn: a template of 80 is cut to 52, one of 40 is drawn whole. The
    // full length goes along as the last argument, and the gain really used comes back.
    const float gain = g_pDisplayManager->DrawClassificationStrip(
        pane, waveform.data(), 0, 0, std::min(length, kMaxDrawnSamples), current ? kMagenta : kCyan, length);
    // A template scaled down to fit its thumbnail shows its gain, as the beat selection does.
    if (gain < g_pDisplayManager->Gain())
        g_pDisplayManager->DrawTextInPane(pane, 0.02f, 0.02f, StrFormat("Gain : %1.1f", gain), kWhite,
                                          "Verdana", 3, "", back);
    // Drawn after the waveform, so the count, number and class name lie on top of it.
    DrawLabels(pane, t, back);
}

void CClassificationControlPanel::DrawLabels(int pane, int t, Colour back)
{
    g_pDisplayManager->DrawThumbnailBeatCount(pane, g_pTemplate->GetBeatCount(t), kWhite, back);
    // Templates count from 0 inside and from 1 on screen, so template 0 carries the number 1.
    g_pDisplayManager->DrawThumbnailNumber(pane, t + 1, kNumberColour, back);
    // The box that clears a longer label before is drawn in the pane colour:
    // on a selected (navy) thumbnail the text's own background does it.
    g_pDisplayManager->DrawTextInPane(pane, 0.81f, 0.53f, GetLabelName(g_pTemplate->GetClass(t)), kCyan,
                                      "Verdana", 3, back == PaneBackgroundColour ? "Normal" : "", back);
}

// Writes the labels of the current page again without clearing panes or redrawing waveforms, which
// is enough when only counts or classes have changed.
void CClassificationControlPanel::DrawTemplateLabels()
{
    // DrawLabels uses the display manager and the template set without testing them, so both are
    // checked here.
    if (IsDestroyed() || !g_pDisplayManager || !g_pTemplate)
        return;
    const ThumbnailPage items = m_pages.Items(TemplateCount());
    for (int t = items.first; t < items.end; ++t)
        DrawLabels(kFirstThumbnailPane + t - items.first, t, ThumbnailBack(t));
}

void CClassificationControlPanel::paintEvent(QPaintEvent* event)
{
    // The base class paints first; done afterwards, it could cover the channel text.
    CControlPanel::paintEvent(event);
    if (IsDestroyed() || !g_pDisplayManager)
        return;
    COndrimaDoc* doc = GetDocument();
    // Without a document the first channel is named. The clamp and the added 1 keep the number
    // shown between 1 and 3.
    const int channel = std::clamp(doc ? doc->GetAnalysisChannel() : 0, 0, 2);
    WidgetCanvas canvas(this);
    g_pDisplayManager->DrawTextInRect(canvas, 0.7f, 0.25f, StrFormat("Analysis Channel - %d", channel + 1),
                                      kNavy, "Verdana", 3, canvas.ClientRect(), "Analysis Channel - 3",
                                      DialogBackgroundColour);
}

// ---- Pages -------------------------------------------------------------------

void CClassificationControlPanel::EnablePageButtons(bool previous, bool next)
{
    Button(kIdPrevious)->setEnabled(previous);
    Button(kIdNext)->setEnabled(next);
}

void CClassificationControlPanel::TemplateCountChanged(int count)
{
    m_pages.SetTemplateCount(count);
    if (count > TemplatePageState::kTemplatesPerPage)
        EnablePageButtons(true, true);
    // The drawing reads the count from the template set once more and settles the page buttons by
    // whether a page lies on either side.
    DrawTemplatePage();
}

void CClassificationControlPanel::ShowPageNumber()
{
    // Pages count from 0 inside and from 1 in the edit, so page 0 reads "1".
    m_pPageEdit->setText(QString::number(m_pages.Page() + 1));
}

void CClassificationControlPanel::StorePageAndDraw()
{
    // OnInitDialog reads this value back, so a panel built anew opens on the same page.
    if (g_pSettings)
        g_pSettings->SetTemplatePage(m_pages.Page());
    ShowPageNumber();
    DrawTemplatePage();
}

void CClassificationControlPanel::NextPage()
{
    // At the last page nothing is stored or redrawn; PreviousPage does the same at the first.
    if (m_pages.Next())
        StorePageAndDraw();
}

void CClassificationControlPanel::PreviousPage()
{
    if (m_pages.Previous())
        StorePageAndDraw();
}

void CClassificationControlPanel::OnBnClickedGoToPage()
{
    // The typed number has already been handed to m_pages by OnEnKillfocusPage when editing ended,
    // so all that is left is to draw the current page.
    DrawTemplatePage();
}

void CClassificationControlPanel::OnEnKillfocusPage()
{
    // The message box takes the focus: its own end of editing is not checked again.
    if (m_bCheckingPage || IsDestroyed())
        return;
    // Must be cleared on every way out. The cases below leave by break and not by return, because
    // a return would keep the flag set and later entries would go unchecked.
    m_bCheckingPage = true;
    bool ok = false;
    // Text that is no number, such as an empty field, leaves ok false: no message appears and the
    // page number is simply written back.
    const int typed = m_pPageEdit->text().toInt(&ok);
    if (ok) {
        switch (m_pages.TypePage(typed)) {
        case TemplatePageState::Typed::Zero:
            ShowPanelMessage("Invalid page no !!!", "Attention Please !", kButtonsOk, kIconStop);
            break;
        case TemplatePageState::Typed::AbovePageCount:
            ShowPanelMessage(StrFormat("Enter a value less than %d !!", m_pages.PageCount()).c_str(),
                             "Attention Please !", kButtonsOk, kIconStop);
            break;
        case TemplatePageState::Typed::Accepted:
            // Shown by GoToPage.
            break;
        }
    }
    // Puts the page held by m_pages into the edit, so a refused entry does not stay there.
    ShowPageNumber();
    m_bCheckingPage = false;
}

// ---- Selection and leaving ---------------------------------------------------------

int CClassificationControlPanel::TemplateAtPane(int pane) const
{
    // -1 tells the caller that the pane holds no thumbnail.
    if (pane < kFirstThumbnailPane || pane > kLastThumbnailPane)
        return -1;
    // The reverse of the layout in DrawTemplatePage: on page 1 the third thumbnail pane gives one
    // full page plus 2. Both must change together.
    return GetPage() * TemplatePageState::kTemplatesPerPage + pane - kFirstThumbnailPane;
}

void CClassificationControlPanel::OnTemplateClick(int t, unsigned keyFlags)
{
    ViewHost* view = g_pView;
    // The selection object judges the click together with the held keys and has already updated
    // itself when it returns; the cases below only carry out what it reports.
    const ThumbnailSelection::ClickResult result = m_selection.Click(ClickOfKeyFlags(keyFlags), t);
    switch (result.action) {
    case ThumbnailSelection::ClickResult::Action::Open:
        if (!view)
            return;
        // Opening concerns a single template, so multiple selection ends first. The chosen index
        // is stored before the switch, and DrawTemplate later uses it to mark the template worked
        // with last in magenta.
        view->SetMultiSelection(false);
        if (g_pSettings)
            g_pSettings->SetSelectedTemplate(t);
        // The switch deletes this panel: nothing of it is touched afterwards.
        view->ShowSimilarBeats();
        return;
    case ThumbnailSelection::ClickResult::Action::Redraw:
        // Set before redrawing, because DrawTemplate reads this flag from the view to decide
        // whether a template is drawn in magenta.
        if (view)
            view->SetMultiSelection(result.multiSelection);
        DrawTemplatePage();
        return;
    case ThumbnailSelection::ClickResult::Action::None:
        return;
    }
}

std::vector<int> CClassificationControlPanel::GetSelectedTemplates()
{
    return m_selection.TakeSelected(TemplateCount());
}

void CClassificationControlPanel::EnableViewTrends()
{
    Button(kIdViewTrends)->setEnabled(true);
}

void CClassificationControlPanel::OnBnClickedViewTrends()
{
    // The selection is dropped before the view takes over, and no member of the panel is used
    // after that call.
    m_selection.Clear();
    if (ViewHost* view = g_pView)
        view->CommitEditsAndReanalyse();
}

void CClassificationControlPanel::ConfirmExit()
{
    ViewHost* view = g_pView;
    if (!view)
        return;
    const int answer = ShowPanelMessage("If you have not yet analyzed the test,\nyou might need to classify "
                                        "the test again.\n\nDo you really want to exit?",
                                        "Warning !", kButtonsYesNo, kIconStop);
    // Any answer but Yes leaves the selection, the interaction mode and the screen as they were.
    if (answer != kResultYes)
        return;
    m_selection.Clear();
    // Template picking is switched off before the idle screen takes the panel's place.
    view->SetInteractionMode(InteractionMode::None);
    view->LeaveReanalysis();
    view->ShowIdleScreen();
}
