/*
 * Builds and runs the modal dialog that enlarges one median beat, lets the user step its points
 * and paints the result. The caller fills in samples, count, points and ST level before DoModal;
 * on the review screen OnInitDialog then replaces these with the values of the extreme ST minute.
 * From there each control works the same way: a handler changes the member state and calls
 * update() on the surface, whose paint event comes back to PaintMedian. That method reads only
 * members, so a new control needs no drawing code of its own.
 */
#include "panels/CZoomMedian.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "data/CDataManager.h"
#include "data/Globals.h"
#include "display/CDisplayManager.h"
#include "host/Globals.h"
#include "host/ViewHost.h"
#include "platform/Numbers.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/DeltaSpinButton.h"

namespace {

constexpr Colour kNavy = Rgb(0, 0, 128);
// The enlarged median: gain 2 at 5 cm/s, then the screens' 1 at 2.5 cm/s again.
constexpr float kZoomGain = 2.0f;
constexpr float kZoomSpeed = 5.0f;
constexpr float kScreenSpeed = 2.5f;

// Maps elapsed seconds to the six-second trend record that ends there: 120 s gives 120 / 6 - 1 =
// 19, the record of seconds 114 to 119. At 0 s the result would be -1, so it is held at 0.
int RecordOfSecond(int seconds)
{
    return std::max(seconds / 6 - 1, 0);
}

} // namespace

// The ECG paper with the median, painted from the dialog's state.
class CZoomMedian::MedianSurface : public QWidget {
public:
    explicit MedianSurface(CZoomMedian* owner) : QWidget(owner), m_owner(owner)
    {
        // Qt no longer clears the background before a paint, which avoids flicker but obliges
        // PaintMedian to cover the whole surface.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { m_owner->PaintMedian(this); }

private:
    // The owner is also the Qt parent, so it outlives this pointer.
    CZoomMedian* m_owner;
};

// Without a parent the dialog attaches to the main window. The child widgets get the dialog as
// parent, and Qt deletes them with it.
CZoomMedian::CZoomMedian(QWidget* parent) : QDialog(parent ? parent : g_pMainWnd)
{
    setFont(QFont(QStringLiteral("Arial"), 9));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(212, 208, 200));
    setPalette(palette);

    m_pSurface = new MedianSurface(this);
    const char* labels[3] = {" E point ", " J point ", " Post J point "};
    // The order must match the consecutive control ids, because Spin() turns an id into an index
    // by subtracting kIdESpin.
    const FiducialPoints::Point points[3] = {FiducialPoints::Point::E, FiducialPoints::Point::J,
                                             FiducialPoints::Point::PostJ};
    auto* controls = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        controls->addWidget(new QLabel(QString::fromLatin1(labels[i]), this));
        m_pSpins[i] = new DeltaSpinButton(this);
        controls->addWidget(m_pSpins[i]);
        // A copy for the lambda to capture by value; the press comes long after the loop has
        // ended.
        const FiducialPoints::Point point = points[i];
        connect(m_pSpins[i], &DeltaSpinButton::deltaPos, this,
                [this, point](int delta) { OnSpin(point, delta); });
        controls->addSpacing(12);
    }
    m_pGrid = new QCheckBox(QStringLiteral("GRID"), this);
    controls->addWidget(m_pGrid);
    m_pChannel = new QComboBox(this);
    controls->addWidget(m_pChannel);
    controls->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    controls->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pGrid, &QCheckBox::clicked, this, &CZoomMedian::OnGrid);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_pSurface, 1);
    layout->addLayout(controls);
}

CZoomMedian::~CZoomMedian() = default;

// Defined here because the conversion to QWidget* needs the full MedianSurface class, which the
// header only declares.
QWidget* CZoomMedian::Surface() const
{
    return m_pSurface;
}

// Reads kMedianBuffer samples whatever the sample count says, so the source must be that long. A
// null pointer leaves a buffer of zeros.
void CZoomMedian::SetMedian(const std::uint8_t* median)
{
    m_median.assign(kMedianBuffer, 0);
    if (median)
        std::copy_n(median, kMedianBuffer, m_median.begin());
}

DeltaSpinButton* CZoomMedian::Spin(int id) const
{
    return id >= kIdESpin && id <= kIdPostJSpin ? m_pSpins[id - kIdESpin] : nullptr;
}

// Initialises before exec() shows the window, so the setters must have been called by then. Every
// run starts with the change flag and the grid off.
int CZoomMedian::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? 1 : 2;
}

// The points are copied out even when the result is false. The flag says nothing about how the
// dialog was closed; that is DoModal's return value.
bool CZoomMedian::GetResult(std::uint8_t out[3]) const
{
    out[0] = m_points.e;
    out[1] = m_points.j;
    out[2] = m_points.postJ;
    return m_nChanged != 0;
}

void CZoomMedian::OnInitDialog()
{
    m_nChanged = 0;
    m_nGridShown = 0;
    m_pGrid->setChecked(false);
    m_bReviewScreen = g_pView && g_pView->GetScreenMode() == ScreenMode::Review;
    if (m_bReviewScreen)
        LoadReviewEvent();
    else
        m_pChannel->hide();
    // Comes last so that adjustSize() already takes account of a hidden channel list.
    SizeSurface();
}

void CZoomMedian::SizeSurface()
{
    // The median lies 4/28 of the main width in and its baseline 4/17 of it
    // down; its texts take their size from the main height and stand 5 % of
    // the paper's height apart, so the paper is sized from both.
    const int w = g_pDisplayManager ? g_pDisplayManager->MainWidth() : 800;
    const int h = g_pDisplayManager ? g_pDisplayManager->MainHeight() : 600;
    // Without a display manager the 800 by 600 fallback gives a surface of 576 by 360 pixels.
    m_pSurface->setFixedSize(static_cast<int>(w * 0.72), static_cast<int>(h * 0.6));
    adjustSize();
}

void CZoomMedian::LoadReviewEvent()
{
    {
        // On a second run the list is still connected from the first, and refilling it would call
        // OnSelchangeChannel halfway through the load.
        const QSignalBlocker blocker(m_pChannel);
        m_pChannel->clear();
        m_pChannel->addItems({QStringLiteral("CH 1"), QStringLiteral("CH 2"), QStringLiteral("CH 3")});
    }
    m_nChannel = 0;
    CDataManager* recording = g_pDataManager;
    if (!recording)
        return;
    int hours = 0;
    int minutes = 0;
    float value = 0.0f;
    if (m_nPositiveEvent == 1)
        recording->FindMaxPositiveStElapsed(&m_nChannel, &hours, &minutes, &value);
    else
        recording->FindMaxNegativeStElapsed(&m_nChannel, &hours, &minutes, &value);
    // Whole minutes as seconds: 1 h 2 min becomes 3720, which RecordOfSecond turns into record
    // 619.
    m_nSeconds = (hours * 60 + minutes) * 60;
    {
        const QSignalBlocker blocker(m_pChannel);
        m_pChannel->setCurrentIndex(std::clamp(m_nChannel, 0, 2));
    }
    m_median.assign(kMedianBuffer, 0);
    recording->GetRecordMedian(m_nSeconds, m_nChannel, m_median.data(), &m_nCount);
    // The last record of the minute found; a minute never found reads the first.
    const int record = RecordOfSecond(m_nSeconds);
    const CTrendQueries trend = recording->TrendQueries();
    m_points = {trend.GetEPoint(record), trend.GetJPoint(record), trend.GetPostJPoint(record)};
    m_fStValue = value;
    // Connected only once the event is loaded; UniqueConnection keeps a repeated run from adding a
    // second call per selection.
    connect(m_pChannel, &QComboBox::currentIndexChanged, this, &CZoomMedian::OnSelchangeChannel,
            Qt::UniqueConnection);
}

// Stays in the minute that LoadReviewEvent found and swaps the channel. Points moved by hand are
// replaced by the record's.
void CZoomMedian::LoadChannel(int channel)
{
    CDataManager* recording = g_pDataManager;
    if (!recording)
        return;
    m_nChannel = channel;
    m_median.assign(kMedianBuffer, 0);
    recording->GetRecordMedian(m_nSeconds, channel, m_median.data(), &m_nCount);
    const int record = RecordOfSecond(m_nSeconds);
    const CTrendQueries trend = recording->TrendQueries();
    // The points are read by record alone, so the three channels share them; the ST level below is
    // read per channel.
    m_points = {trend.GetEPoint(record), trend.GetJPoint(record), trend.GetPostJPoint(record)};
    m_fStValue = trend.GetRecordSt(channel, record);
}

void CZoomMedian::OnSelchangeChannel(int channel)
{
    if (channel < 0 || channel > 2)
        return;
    LoadChannel(channel);
    m_pSurface->update();
}

// The change flag records the press, even one that Spin refuses at a limit. The level is then
// measured afresh from the samples, replacing the stored trend value shown until now.
void CZoomMedian::OnSpin(FiducialPoints::Point point, int delta)
{
    m_nChanged = 1;
    m_points.Spin(point, delta, m_nCount);
    m_fStValue = m_points.StLevelMm(m_median.data(), m_nCount);
    m_pSurface->update();
}

void CZoomMedian::OnGrid()
{
    m_nGridShown = m_pGrid->isChecked() ? 1 : 0;
    m_pSurface->update();
}

void CZoomMedian::PaintMedian(QWidget* surface)
{
    WidgetCanvas dc(surface);
    const CanvasRect rect = dc.ClientRect();
    // Drawn before the display manager is checked, so the paper appears even without one.
    CDisplayManager::DrawGrid(m_nGridShown != 0, dc, rect, DialogBackgroundColour, DialogBackgroundColour,
                              2.0f, 2.0f);
    CDisplayManager* dm = g_pDisplayManager;
    if (!dm)
        return;
    // The display manager is shared with the other screens, so the enlargement must not outlast
    // this paint: the gain is saved and put back, the speed is set to the screens' fixed value.
    const float gain = dm->Gain();
    dm->SetGain(kZoomGain);
    dm->SetPaperSpeed(kZoomSpeed);
    // The count comes from outside, so it is clamped to keep the drawing within m_median.
    dm->DrawZoomedMedian(rect, dc, m_median.data(), std::clamp(m_nCount, 0, kMedianBuffer), m_points.e,
                         m_points.j, m_points.postJ, m_fStValue);
    dm->SetGain(gain);
    dm->SetPaperSpeed(kScreenSpeed);
    dm->DrawTextInRect(dc, 0.65f, 0.54f, StrFormat("%3d %s", m_points.PostJOffsetMs(), "ms Post J"), kNavy,
                       "Verdana", 4, rect, "000", DialogBackgroundColour);
}
