/*
 * Shows the recording as six slots, each a median beat over its strip, and lets the user zoom in
 * time, change channel and edit fiducial points. m_zoom says which sample each slot stands for;
 * LoadMedians copies that data into the slot arrays and DrawMedians draws from them alone. A
 * change of level or channel must therefore load before it draws. Zooming in and editing take two
 * steps: the button sets the view's interaction mode, and the slot picked next arrives in ZoomInto
 * or EditFiducialPoints.
 */
#include "panels/CViewMediansPanel.h"

#include <QPushButton>

#include <algorithm>

#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/Globals.h"
#include "data/RecordingUnits.h"
#include "display/CDisplayManager.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "panels/CZoomMedian.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"
#include "platform/qt/CBitmapButton.h"
#include "platform/qt/CloseUpComboBox.h"

namespace {

constexpr int kDialogId = 185;
// The strip pane of the third slot, 2 + 7.
constexpr int kDemoPane = 9;
// Tests stored before this format version are saved on leaving the screen.
constexpr float kSavedOnLeavingBelow = 4.0f;
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kCyan = Rgb(0, 255, 255);

} // namespace

CViewMediansPanel::CViewMediansPanel(QWidget* parent) : CControlPanel(kDialogId, 0, parent)
{
    PublishIn(g_pViewMediansPanel);
}

CViewMediansPanel::~CViewMediansPanel() = default;

void CViewMediansPanel::OnInitDialog()
{
    CControlPanel::OnInitDialog();
    // The panel's own document goes first, then the view's. It may still be null, in which case
    // channel 0 is used and no clocks are drawn.
    COndrimaDoc* doc = GetDocument() ? GetDocument() : (g_pView ? g_pView->GetDocument() : nullptr);
    SetDocument(doc);
    m_nChannel = doc ? std::clamp(doc->GetAnalysisChannel(), 0, 2) : 0;
    // Needs m_nChannel already clamped, since the combo box opens on it.
    InitButtons();
    for (int k = 0; k < kSlots; ++k) {
        // Sized once here. LoadMedians just refills the buffers and passes their raw pointers on,
        // so this must come before it.
        m_medians[static_cast<std::size_t>(k)].assign(kBuffer, 0);
        m_strips[static_cast<std::size_t>(k)].assign(kBuffer, 0);
    }
    // Without a data manager the tree is built for 0 samples, so m_zoom exists for the handlers,
    // which use it unchecked.
    m_zoom = std::make_unique<MedianZoomTree>(g_pDataManager ? g_pDataManager->GetSampleCount() : 0);
    LoadMedians();
    DrawMedians();
}

void CViewMediansPanel::InitButtons()
{
    m_pChannel = new CloseUpComboBox(this);
    m_pChannel->addItems({QStringLiteral("CH 1"), QStringLiteral("CH 2"), QStringLiteral("CH 3")});
    m_pChannel->setCurrentIndex(m_nChannel);
    AddBitmapButton(kIdZoomOut, QStringLiteral("ZoomOut"), QStringLiteral("Zoom Out"));
    AddBitmapButton(kIdZoomIn, QStringLiteral("ZoomIn"), QStringLiteral("Zoom In"));
    AddBitmapButton(kIdEditFiducialPoints, QStringLiteral("EditFiducialPoints"),
                    QStringLiteral("Edit fiducial points"));
    AddBitmapButton(kIdBack, QStringLiteral("Back"), QStringLiteral("Back"));
    m_pRelearn = new QPushButton(QStringLiteral("Relearn"), this);
    m_pRelearn->setEnabled(false);

    const QRect pane = Pane0Rect();
    const int right = pane.x() + pane.width();
    const int bottom = pane.y() + pane.height();
    const QSize combo = m_pChannel->sizeHint();
    int x = static_cast<int>(right * 0.05);
    const int y = static_cast<int>(bottom * 0.01) + 2;
    m_pChannel->setGeometry(x, y, combo.width(), combo.height());
    x += combo.width();
    // The order on screen from left to right, which differs from the order of creation above.
    const struct {
        int id;
        int height;
    } row[] = {{kIdZoomIn, 25}, {kIdZoomOut, 25}, {kIdEditFiducialPoints, 28}, {kIdBack, 25}};
    for (const auto& item : row) {
        CBitmapButton* b = Button(item.id);
        // x runs along the row: a combo box from 50 to 130 puts the first button at 140, and the
        // next starts 10 past that one's right edge. Relearn stands 30 further on.
        x += 10;
        b->setGeometry(x, y, b->sizeHint().width(), item.height);
        x += b->sizeHint().width();
    }
    m_pRelearn->setGeometry(x + 30, y, m_pRelearn->sizeHint().width(), 25);

    connect(Button(kIdZoomIn), &CBitmapButton::clicked, this, &CViewMediansPanel::OnBnClickedZoomIn);
    connect(Button(kIdZoomOut), &CBitmapButton::clicked, this, &CViewMediansPanel::OnBnClickedZoomOut);
    connect(Button(kIdEditFiducialPoints), &CBitmapButton::clicked, this,
            &CViewMediansPanel::OnBnClickedEditFiducialPoints);
    connect(Button(kIdBack), &CBitmapButton::clicked, this, &CViewMediansPanel::GoBack);
    connect(m_pChannel, &CloseUpComboBox::closedUp, this, &CViewMediansPanel::OnCloseUpChannel);
}

// ---- The six slots --------------------------------------------------------------

void CViewMediansPanel::LoadMedians()
{
    CDataManager* recording = g_pDataManager;
    for (int k = 0; k < kSlots; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const int position = m_zoom ? m_zoom->SlotPosition(k) : 0;
        m_slotPosition[i] = position;
        // Cleared before the check for a recording, so a slot without data shows nothing of the
        // previous level or channel.
        std::fill(m_medians[i].begin(), m_medians[i].end(), std::uint8_t{0});
        std::fill(m_strips[i].begin(), m_strips[i].end(), std::uint8_t{0});
        m_medianLength[i] = 0;
        m_fiducials[i] = {};
        m_stValue[i] = 0.0f;
        if (!recording)
            continue;
        // The median is asked for by second, the strip below by sample: at 100 samples a second,
        // position 6000 is second 60.
        recording->GetRecordMedian(position / kSamplesPerSecond, m_nChannel, m_medians[i].data(),
                                   &m_medianLength[i]);
        // A slot without a median keeps its strip of zeros.
        if (m_medianLength[i] > 0)
            recording->ReadSamples(position, m_nChannel, std::span(m_strips[i]).first(kStripSamples));
        // The trend data has its own record index. The three points and the ST value come from the
        // same record, so they belong together.
        const int record = MedianZoomTree::SlotRecord(position);
        const CTrendQueries trend = recording->TrendQueries();
        m_fiducials[i] = {trend.GetEPoint(record), trend.GetJPoint(record), trend.GetPostJPoint(record)};
        m_stValue[i] = trend.GetRecordSt(m_nChannel, record);
    }
}

void CViewMediansPanel::DrawMedians()
{
    CDisplayManager* dm = g_pDisplayManager;
    if (!dm || IsDestroyed())
        return;
    for (int k = 0; k < kSlots; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const FiducialPoints& p = m_fiducials[i];
        // Slot 0 has its median in pane 1 and its strip in pane 7, slot 5 in panes 6 and 12.
        dm->DrawMedianBeat(k + 1, m_medians[i].data(), m_medianLength[i], p.e, p.j, p.postJ, m_stValue[i]);
        dm->DrawStripInPane(k + 7, m_strips[i].data(), PaneBackgroundColour, kBuffer);
        // Comes after the median, which shares the pane, so that the text lies on top.
        DrawSlotClock(k);
    }
    if (GetDocument() && GetDocument()->IsDemoRecording())
        dm->DrawDemoMark(kDemoPane);
}

void CViewMediansPanel::DrawSlotClock(int slot)
{
    COndrimaDoc* doc = GetDocument();
    CDisplayManager* dm = g_pDisplayManager;
    if (!doc || !dm)
        return;
    // Recording start plus the slot's offset in seconds: a start at 08:00:00 and sample 360000, at
    // 100 a second, give 09:00:00.
    const CDateTime clock(doc->GetStartTime()->ToCTime() +
                          SecondOf(SamplePosition(m_slotPosition[static_cast<std::size_t>(slot)])));
    const int pane = slot + 1;
    const std::string date = clock.FormatDate();
    const std::string time = StrFormat("%02d:%02d:%02d", clock.Hour(), clock.Minute(), clock.Second());
    // Half way across the pane, or further left where the text would run past its edge.
    const int width = dm->GetPaneRect(pane).Width();
    // Stays at the middle if the pane gives no canvas or has no width, which also avoids a
    // division by zero.
    float x = 0.5f;
    if (auto dc = dm->OpenPaneCanvas(pane); dc && width > 0) {
        // Must be the font of the two DrawTextInPane calls below, or the measured width is wrong.
        dc->SelectFont(dm->CaptionFont("Verdana", 3));
        const int widest = std::max(dc->TextExtent(date).cx, dc->TextExtent(time).cx);
        // The wider line sets x for both, with 2 pixels to spare: width 200 and text 120 give 78 /
        // 200 = 0.39. Text wider than the pane starts at 0.
        x = std::clamp(static_cast<float>(width - widest - 2) / static_cast<float>(width), 0.0f, 0.5f);
    }
    dm->DrawTextInPane(pane, x, 0.08f, date, kWhite, "Verdana", 3, "XXX", PaneBackgroundColour);
    dm->DrawTextInPane(pane, x, 0.25f, time, kCyan, "Verdana", 3, "XXX", PaneBackgroundColour);
}

// ---- Zoom ----------------------------------------------------------------------------

void CViewMediansPanel::Message(const QString& text)
{
    if (g_pView)
        g_pView->ShowMessage(text, QStringLiteral("Message !"), kButtonsOk, CUserMessageBox::kIconHand);
}

void CViewMediansPanel::DisarmZoomPick()
{
    // Ends a pending zoom pick and leaves other modes, such as a pick for the editor, as they are.
    if (g_pView && g_pView->GetInteractionMode() == InteractionMode::PickMedianToZoom)
        g_pView->SetInteractionMode(InteractionMode::None);
}

void CViewMediansPanel::OnBnClickedZoomIn()
{
    // At the deepest level a pick could lead nowhere, so one still pending is ended before the
    // message.
    if (!m_zoom->CanZoomIn()) {
        DisarmZoomPick();
        Message(QStringLiteral("ZoomIn Complete."));
        return;
    }
    // The next click on a median or its strip picks the interval; the level
    // changes with the pick, so a pick given up changes nothing.
    if (g_pView)
        g_pView->SetInteractionMode(InteractionMode::PickMedianToZoom);
}

void CViewMediansPanel::ZoomInto(int slot)
{
    // A refused slot leaves the level and the loaded data as they were. After a zoom the slots
    // stand for new positions, so they are loaded afresh.
    if (!m_zoom->ZoomInto(slot))
        return;
    LoadMedians();
    DrawMedians();
}

void CViewMediansPanel::OnBnClickedZoomOut()
{
    // First of all, because after the change of level a pending pick would land on other intervals
    // than the user saw.
    DisarmZoomPick();
    if (!m_zoom->ZoomOut()) {
        Message(QStringLiteral("Zoom Out Complete."));
        return;
    }
    LoadMedians();
    DrawMedians();
}

void CViewMediansPanel::OnCloseUpChannel()
{
    const int channel = m_pChannel->currentIndex();
    // Qt gives -1 when nothing is selected; the channel shown then stays.
    if (channel < 0 || channel > 2)
        return;
    m_nChannel = channel;
    LoadMedians();
    DrawMedians();
}

// ---- Fiducial points -------------------------------------------------------------

void CViewMediansPanel::OnBnClickedEditFiducialPoints()
{
    // The next click on a median or its strip opens it in the median editor.
    if (g_pView)
        g_pView->SetInteractionMode(InteractionMode::PickMedianToEdit);
}

void CViewMediansPanel::EditFiducialPoints(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    const std::size_t i = static_cast<std::size_t>(slot);
    // The editor works on the values loaded for this slot, not on a new read of the recording.
    CZoomMedian editor;
    editor.SetSampleCount(m_medianLength[i]);
    editor.SetFiducials(m_fiducials[i].e, m_fiducials[i].j, m_fiducials[i].postJ);
    editor.SetStValue(m_stValue[i]);
    editor.SetMedian(m_medians[i].data());
    // Any other result leaves the slot, the recording and the drawing untouched.
    if (editor.DoModal() != 1)
        return;
    std::uint8_t points[3] = {0, 0, 0};
    CDataManager* recording = g_pDataManager;
    if (editor.GetResult(points) && recording && recording->GetRecordCount() > 0) {
        // The slot's own copy is changed as well, since DrawMedians draws from it without a
        // reload.
        m_fiducials[i] = {points[0], points[1], points[2]};
        // A slot stands for a stretch of records, and the edit goes to the whole range, not just
        // to the record whose points were shown.
        const MedianZoomTree::RecordRange range = m_zoom->EditRange(slot);
        recording->SetFiducialPoints(range.first, range.last, points);
        recording->SaveTrendFile();
        // Read again after the points are set, as the ST value shown must belong to the new
        // points. It is taken from the last record of the range.
        m_stValue[i] = recording->TrendQueries().GetRecordSt(m_nChannel, range.last);
        if (GetDocument())
            GetDocument()->ComputeReportSummary(false, false, true, recording, g_pBeatList);
    }
    DrawMedians();
}

void CViewMediansPanel::GoBack()
{
    ViewHost* view = g_pView;
    COndrimaDoc* doc = GetDocument();
    // A test of version 3.9 is saved here, one of 4.0 is not. The save comes before the review
    // takes over the screen.
    if (doc && doc->GetFileVersion() < kSavedOnLeavingBelow)
        doc->SaveHolFile();
    if (view)
        view->ShowReview();
}
