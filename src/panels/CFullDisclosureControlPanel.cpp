/*
 * Shows a recording page by page for one channel, with a header in the panel and the samples drawn
 * through the display manager. The page itself (minutes, start sample and channel) is held in
 * g_pSettings. To change it, a handler takes a copy from Paging(), alters it and hands it to
 * StorePage; DrawPage then reads the settings again and redraws. UpdateData carries values between
 * the controls and the members, in the direction its argument gives. LayoutControls has to run
 * before the first drawing, since it also fixes where the header's texts stand.
 */
#include "panels/CFullDisclosureControlPanel.h"

#include <algorithm>
#include <span>

#include <QLabel>
#include <QPaintEvent>

#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/RecordingUnits.h"
#include "display/CDisplayManager.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "panels/CScrollBarControl.h"
#include "panels/PageMarking.h"
#include "panels/ScrollStripModel.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"
#include "platform/qt/BitmapCheckBox.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/CloseUpComboBox.h"

namespace {

constexpr Colour kNavy = Rgb(0, 0, 128);
constexpr float kTextY = 0.25f;

// Twice the width of a sample text in a caption font: the box DrawTextInRect clears.
int TextBoxWidth(Canvas& dc, int fontSize, const char* sample)
{
    // With no display manager the text gets no width of its own, and LayoutControls leaves just
    // the gap after it.
    if (!g_pDisplayManager)
        return 0;
    dc.SelectFont(g_pDisplayManager->CaptionFont("Verdana", fontSize));
    return 2 * dc.TextExtent(sample).cx;
}

} // namespace

CFullDisclosureControlPanel::CFullDisclosureControlPanel(QWidget* parent)
    : CControlPanel(kDialogId, 0, parent)
{
    PublishIn(g_pFullDisclosurePanel);
}

int CFullDisclosureControlPanel::SampleCount() const
{
    // Without a data manager the recording counts as empty, so DrawSamples passes 0 as the number
    // of samples to draw.
    return g_pDataManager ? g_pDataManager->GetSampleCount() : 0;
}

void CFullDisclosureControlPanel::OnInitDialog()
{
    CControlPanel::OnInitDialog();
    m_pMinLabel = new QLabel(QStringLiteral("Min "), this);
    m_pMinutes = new CloseUpComboBox(this);
    m_pMinutes->addItems({"10", "20", "30", "60"});
    m_pMinutes->setToolTip(QStringLiteral("Select minutes for disclosure"));
    m_pChannel = new CloseUpComboBox(this);
    m_pChannel->addItems({"CH 1", "CH 2", "CH 3"});
    m_pChannel->setToolTip(QStringLiteral("Select channel to view"));
    AddBitmapButton(kIdClassifyBeat, QStringLiteral("ClassifyBeat"),
                    QStringLiteral("Select beat for classification"));
    m_pMarkPage = new BitmapCheckBox(kIdMarkPage, 191, QStringLiteral("MarkPage"), this);
    m_pMarkPage->setToolTip(QStringLiteral("Mark page for printing"));
    AddBitmapButton(kIdExit, QStringLiteral("Exit"), QStringLiteral("Exit"));
    LayoutControls();

    // Filling an empty combo box selects its first item and reports a change. Connecting after
    // addItems keeps that report from the handlers, which would run before the settings are read.
    connect(m_pMinutes, &CloseUpComboBox::closedUp, this, &CFullDisclosureControlPanel::OnCbnCloseupMinutes);
    connect(m_pMinutes, &QComboBox::currentIndexChanged, this,
            &CFullDisclosureControlPanel::OnCbnSelchangeMinutes);
    connect(m_pChannel, &CloseUpComboBox::closedUp, this, &CFullDisclosureControlPanel::OnCbnCloseupChannel);
    connect(m_pChannel, &QComboBox::currentIndexChanged, this,
            &CFullDisclosureControlPanel::OnCbnSelchangeChannel);
    connect(m_pMarkPage, &BitmapCheckBox::clicked, this, &CFullDisclosureControlPanel::OnBnClickedMarkPage);
    // The switches destroy this panel: nothing of it is touched afterwards.
    connect(Button(kIdClassifyBeat), &CBitmapButton::clicked, this, [] { g_pView->ShowBeatSelection(); });
    connect(Button(kIdExit), &CBitmapButton::clicked, this, [] {
        g_pView->LeaveReanalysis();
        g_pView->ShowIdleScreen();
    });

    int channel = 0;
    if (g_pSettings)
        g_pSettings->GetFullDisclosurePage(m_nMinutesPerPage, m_nStartSample, channel);
    // The combo box has three items, so a stored channel of 5 becomes 2 and there is an item to
    // select.
    m_nChannelIndex = std::clamp(channel, 0, 2);
    m_nMinutesIndex = FullDisclosurePaging::IndexOfMinutes(m_nMinutesPerPage);
    m_nLastPage = Paging().LastPage();
    // The minutes per page serve as the row count. DrawPage does not set it, so it is set before
    // the first drawing here and again when the minutes change.
    if (g_pDisplayManager)
        g_pDisplayManager->SetRowsPerPage(m_nMinutesPerPage);
    DrawPage();
    // DrawPage ends with this call too, but returns early without settings; the controls are
    // filled in that case as well.
    UpdateData(false);
}

void CFullDisclosureControlPanel::LayoutControls()
{
    // One row at 8 % of pane 0's bottom less 2 pixels; gaps of 15 pixels, 27
    // on a client wider than 1,000.
    const bool wide = MainClientWidth() > 1000;
    const int g = wide ? 27 : 15;
    // A pane 100 pixels high gives 100 * 0.08 - 2 = 6; a very low one would give a negative row
    // and is held at 0.
    const int y = std::max(static_cast<int>(height() * 0.08 - 2.0), 0);
    CBitmapButton* classify = Button(kIdClassifyBeat);
    CBitmapButton* exit = Button(kIdExit);
    classify->resize(classify->sizeHint());
    exit->resize(exit->sizeHint().width(), classify->height());
    m_pMinLabel->adjustSize();
    m_pMinutes->resize(52, m_pMinutes->sizeHint().height());
    m_pChannel->resize(68, m_pChannel->sizeHint().height());
    m_pMarkPage->resize(m_pMarkPage->sizeHint().width() + 2, classify->height());

    // The row starts at 144 + 15 = 159 on a narrow client and at 254 + 27 = 281 on a wide one.
    int x = (wide ? 254 : 144) + g;
    m_pMinLabel->move(x, y + (m_pMinutes->height() - m_pMinLabel->height()) / 2);
    x += m_pMinLabel->width();
    for (QWidget* w : std::initializer_list<QWidget*>{m_pMinutes, m_pChannel, classify, m_pMarkPage}) {
        w->move(x, y);
        x += w->width() + g;
    }
    // QRect::right() is the last pixel inside, so 1 is added to get the first one after MarkPage.
    const int markRight = m_pMarkPage->geometry().right() + 1;

    // The read-out and the counter stand at 60 % and 80 % of the width where
    // the controls leave room there, else right after them; Exit at its
    // distance from MarkPage, but after the counter and inside the panel.
    const int w = std::max(width(), 1);
    auto dc = m_surface.Open();
    // With w = 1000, g = 15 and markRight = 500 the read-out stands at max(600, 515) = 600; with
    // markRight = 700 it moves to 715. The counter is then placed from rowX in the same way.
    const int rowX = std::max(static_cast<int>(w * 0.6), markRight + g);
    const int counterX = std::max(static_cast<int>(w * 0.8), rowX + TextBoxWidth(*dc, 3, "XXXXX") + g);
    int exitX = std::max(markRight + (wide ? 353 : 303), counterX + TextBoxWidth(*dc, 2, "XXXXXX") + g);
    // Applied last, so when space runs short, staying inside the right edge wins over keeping
    // clear of the counter.
    exitX = std::min(exitX, w - g - exit->width());
    exit->move(exitX, y);
    // Stored as shares of the width, the form the drawing calls take: 600 of 1,000 pixels becomes
    // 0.6. The lower limit of 1 on w keeps these divisions from dividing by zero.
    m_fRowTextX = static_cast<float>(rowX) / static_cast<float>(w);
    m_fCounterX = static_cast<float>(counterX) / static_cast<float>(w);
}

void CFullDisclosureControlPanel::UpdateData(bool fromControls)
{
    if (fromControls) {
        m_nChannelIndex = m_pChannel->currentIndex();
        m_nMinutesIndex = m_pMinutes->currentIndex();
        m_nMarked = m_pMarkPage->isChecked() ? 1 : 0;
        return;
    }
    // Unblocked, setting the channel would run its change handler, whose UpdateData(true)
    // overwrites m_nMinutesIndex and m_nMarked with what the other two controls still show.
    const QSignalBlocker blockMinutes(m_pMinutes);
    const QSignalBlocker blockChannel(m_pChannel);
    m_pChannel->setCurrentIndex(m_nChannelIndex);
    m_pMinutes->setCurrentIndex(m_nMinutesIndex);
    m_pMarkPage->setChecked(m_nMarked != 0);
}

// Each call builds a new object from the settings, so changes made to it are lost unless StorePage
// writes them back. Without settings it stands for 10 minutes from sample 0.
FullDisclosurePaging CFullDisclosureControlPanel::Paging() const
{
    int minutes = 10;
    int start = 0;
    int channel = 0;
    if (g_pSettings)
        g_pSettings->GetFullDisclosurePage(minutes, start, channel);
    return FullDisclosurePaging(minutes, start, SampleCount());
}

int CFullDisclosureControlPanel::MinuteOfRow(int row) const
{
    return Paging().MinuteOfRow(row);
}

// ---- Drawing ------------------------------------------------------------------

void CFullDisclosureControlPanel::DrawPage()
{
    if (IsDestroyed() || !g_pSettings)
        return;
    int channel = 0;
    g_pSettings->GetFullDisclosurePage(m_nMinutesPerPage, m_nStartSample, channel);
    channel = std::clamp(channel, 0, 2);
    const FullDisclosurePaging paging = Paging();
    m_nPage = paging.Page();
    m_nLastPage = paging.LastPage();
    g_pSettings->SetCurrentPosition(m_nStartSample);
    COndrimaDoc* doc = GetDocument();
    // The mark is looked up by start sample, channel and minutes together, so it is worked out
    // anew at each drawing.
    m_nMarked = doc && doc->GetMarkedPages() &&
                PageMarking::IsMarked(*doc->GetMarkedPages(), m_nStartSample, channel, m_nMinutesPerPage);
    DrawHeader(m_nStartSample);
    DrawSamples(m_nStartSample, m_nMinutesPerPage, channel);
    if (doc && doc->IsDemoRecording() && g_pDisplayManager)
        g_pDisplayManager->DrawDemoMark(1);
    UpdateData(false);
}

void CFullDisclosureControlPanel::DrawHeader(int startSample)
{
    if (!g_pDisplayManager)
        return;
    const COndrimaDoc* doc = GetDocument();
    // Five characters cut a time such as 09:41:30 to 09:41; substr accepts a shorter text and
    // returns it whole.
    const std::string clock =
        ScrollStripModel::ClockTimeText(doc ? doc->GetStartTime() : nullptr, startSample).substr(0, 5);
    auto dc = m_surface.Open();
    const CanvasRect rect = m_surface.ClientRect();
    g_pDisplayManager->DrawTextInRect(*dc, 0.005f, kTextY, "Time : " + clock, kNavy, "Verdana", 3, rect,
                                      "XXXXXX", DialogBackgroundColour);
    g_pDisplayManager->DrawPageCounter(*dc, m_fCounterX, kTextY, rect, DialogBackgroundColour, m_nPage,
                                       m_nLastPage);
}

void CFullDisclosureControlPanel::DrawSamples(int startSample, int minutes, int channel)
{
    if (!g_pDisplayManager)
        return;
    const int span = minutes * kSamplesPerMinute;
    // The buffer is sized for the full page even where the recording ends inside it: with 4
    // minutes left on a 10-minute page it holds 10, and drawn limits the trace to 4.
    m_samples.resize(static_cast<std::size_t>(span));
    if (g_pDataManager)
        g_pDataManager->ReadSamples(startSample, channel, std::span<std::uint8_t>(m_samples));
    else
        std::fill(m_samples.begin(), m_samples.end(), kSampleBaseline);
    // The last page ends where the recording does.
    const int drawn = std::clamp(SampleCount() - startSample, 0, span);
    const COndrimaDoc* doc = GetDocument();
    // A null pointer goes with a count of 0 when there is no document.
    const int* marks = doc ? doc->m_eventMarks.data() : nullptr;
    const int markCount = doc ? doc->m_eventMarkCount : 0;
    g_pDisplayManager->DrawDisclosurePage(m_samples.data(), minutes, 0, startSample, nullptr, nullptr,
                                          Rgb(255, 74, 74), drawn, marks, markCount);
}

void CFullDisclosureControlPanel::ShowRowNumber(int row)
{
    if (!g_pDisplayManager || IsDestroyed())
        return;
    // Rows count from 0 but are shown from 1, so row 4 reads 5; a negative row stands for none and
    // shows a dash.
    const std::string text = row < 0 ? std::string("Row No: -") : StrFormat("Row No: %2d ", row + 1);
    auto dc = m_surface.Open();
    g_pDisplayManager->DrawTextInRect(*dc, m_fRowTextX, kTextY, text, kNavy, "Verdana", 3,
                                      m_surface.ClientRect(), "XXXXX", DialogBackgroundColour);
}

void CFullDisclosureControlPanel::paintEvent(QPaintEvent*)
{
    // DrawHeader and ShowRowNumber draw into m_surface when their texts change, so painting works
    // nothing out again.
    m_surface.Paint();
}

// ---- Paging --------------------------------------------------------------------

void CFullDisclosureControlPanel::StorePage(const FullDisclosurePaging& paging, int channel)
{
    if (!g_pSettings)
        return;
    g_pSettings->SetFullDisclosurePage(paging.MinutesPerPage(), paging.StartSample(), channel);
    g_pSettings->SetCurrentPosition(paging.StartSample());
    m_nPage = paging.Page();
    m_nLastPage = paging.LastPage();
}

void CFullDisclosureControlPanel::ShowPageMoved()
{
    // The strip gets m_nPage and m_nLastPage as StorePage left them, so StorePage has to come
    // first; DrawPage recomputes them only afterwards.
    if (g_pScrollBarControl)
        g_pScrollBarControl->SetPosition(m_nPage, m_nLastPage);
    DrawPage();
}

void CFullDisclosureControlPanel::NextPage()
{
    // Brings m_nChannelIndex up to date, since StorePage writes it to the settings along with the
    // new start.
    UpdateData(true);
    FullDisclosurePaging paging = Paging();
    // When Next reports no move, the settings, the strip and the screen stay as they are.
    if (!paging.Next())
        return;
    StorePage(paging, m_nChannelIndex);
    ShowPageMoved();
}

void CFullDisclosureControlPanel::PreviousPage()
{
    UpdateData(true);
    FullDisclosurePaging paging = Paging();
    if (!paging.Previous())
        return;
    StorePage(paging, m_nChannelIndex);
    ShowPageMoved();
}

void CFullDisclosureControlPanel::ScrollToPage(int page)
{
    FullDisclosurePaging paging = Paging();
    // The page reached can differ from the one asked for: if 12 is asked for and 11 reached, the
    // strip is set back to 11 below. ShowPageMoved is not used because it would set the strip on
    // every call.
    paging.ScrollTo(page);
    StorePage(paging, m_nChannelIndex);
    // The strip has placed its thumb; a page held back from the recording's
    // end puts it where the page shown is.
    if (paging.Page() != page && g_pScrollBarControl)
        g_pScrollBarControl->SetPosition(m_nPage, m_nLastPage);
    DrawPage();
}

// ---- Controls ------------------------------------------------------------------

void CFullDisclosureControlPanel::OnCbnCloseupMinutes()
{
    // A combo hidden with the panel by a screen switch reports its list closed.
    if (IsDestroyed())
        return;
    UpdateData(true);
    FullDisclosurePaging paging = Paging();
    // Paging() still had the old length, as the settings change only in StorePage. Going from 10
    // to 30 minutes at minute 50 gives page 50 / 30 = 1, counted from 0.
    paging.SetMinutesPerPage(FullDisclosurePaging::MinutesOfIndex(m_nMinutesIndex));
    if (g_pDisplayManager)
        g_pDisplayManager->SetRowsPerPage(paging.MinutesPerPage());
    // The start stays where it was: the page index follows by truncation.
    StorePage(paging, m_nChannelIndex);
    ShowPageMoved();
}

void CFullDisclosureControlPanel::OnCbnSelchangeMinutes()
{
    // An arrow key pages the screen; it does not change the page length.
    if (KeyDownFlag()) {
        // The combo box has already taken the new item, so the old index is put back, with signals
        // blocked to keep this handler from being entered again.
        const QSignalBlocker block(m_pMinutes);
        m_pMinutes->setCurrentIndex(m_nMinutesIndex);
        return;
    }
    // Only the members follow the choice here; storing and redrawing wait until the list closes.
    UpdateData(true);
}

void CFullDisclosureControlPanel::OnCbnCloseupChannel()
{
    // A combo hidden with the panel by a screen switch reports its list closed.
    if (IsDestroyed())
        return;
    UpdateData(true);
    // Start and length are written back unchanged with the new channel, so the page index holds
    // and the strip needs no update.
    StorePage(Paging(), m_nChannelIndex);
    DrawPage();
}

void CFullDisclosureControlPanel::OnCbnSelchangeChannel()
{
    // m_nChannelIndex still holds the channel from before the key, which is what the combo box is
    // set back to.
    if (KeyDownFlag()) {
        const QSignalBlocker block(m_pChannel);
        m_pChannel->setCurrentIndex(m_nChannelIndex);
        return;
    }
    UpdateData(true);
}

void CFullDisclosureControlPanel::OnBnClickedMarkPage()
{
    // The check box has already switched when the click arrives, so m_nMarked now holds the state
    // wanted, not the former one.
    UpdateData(true);
    COndrimaDoc* doc = GetDocument();
    if (!doc || !doc->GetMarkedPages())
        return;
    // Start and minutes are those of the page last drawn, the same values DrawPage looks the mark
    // up by.
    const PageMarking::Result result = PageMarking::Toggle(
        *doc->GetMarkedPages(), m_nMarked != 0, m_nStartSample, m_nChannelIndex, m_nMinutesPerPage);
    if (result == PageMarking::Result::ListFull) {
        g_pView->ShowMessage(QString::fromLatin1(PageMarking::kListFullText),
                             QString::fromLatin1(PageMarking::kListFullTitle), kButtonsOk, kIconStop);
        // The page did not get into the full list, so the check mark is taken back;
        // UpdateData(false) below shows that.
        m_nMarked = 0;
    }
    doc->SaveHolFile();
    UpdateData(false);
}
