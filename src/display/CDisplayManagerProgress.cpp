// The live heart-rate trend of the classification screen and the progress
// box of the arrhythmia analysis.
#include "display/CDisplayManager.h"

#include <algorithm>

#include <QProgressBar>

#include "data/CSettings.h"
#include "platform/Numbers.h"
#include "platform/qt/PaneHost.h"

namespace {

constexpr Colour kTrendColour = Rgb(255, 255, 150);
constexpr int kLivePane = 1;
constexpr int kHighestPlotted = 220;
constexpr int kNoHeartRate = 255;

int Trunc(double v)
{
    return static_cast<int>(v);
}

} // namespace

void CDisplayManager::DrawLiveHeartRateAxes()
{
    auto dc = OpenPaneCanvas(kLivePane);
    if (!dc)
        return;
    const CanvasRect pane = GetPaneRect(kLivePane);
    const int w = pane.right;
    const int h = pane.bottom;
    const int x0 = Trunc(w * 0.05);
    const float W = static_cast<float>(m_nMainWidth);
    const Pen saved = dc->SelectPen({PenStyle::Solid, 1, kTrendColour});
    dc->MoveTo(x0, Trunc(h * 0.85));
    dc->LineTo(Trunc(w * 0.97), Trunc(h * 0.85));
    dc->MoveTo(x0, Trunc(h * 0.05));
    dc->LineTo(x0, Trunc(h * 0.99));

    // 0 to 300 beats per minute over 3.5 screen centimetres.
    const int tick = static_cast<int>(W * 0.25f / 28.0f);
    const int unit = Trunc(m_nMainHeight * 3.5 / 17);
    const int base = h - Trunc(m_nMainHeight * 0.6 / 17);
    for (int i = 0; i <= 300; ++i)
        m_LiveHeartRateY[static_cast<std::size_t>(i)] =
            base - static_cast<int>(static_cast<float>(i) * static_cast<float>(unit) / 301.0f);

    // The recording's minutes over 25 of the 28 screen centimetres. A
    // recording shorter than a minute has its one position at the axis.
    const int samples = m_Context.sampleCount ? m_Context.sampleCount() : 0;
    m_nLiveMinutes = std::clamp(CSettings::SamplesToMinutes(samples), 0, kMinutesPerDay);
    const int span = static_cast<int>(W * 0.89285713f);
    m_LiveMinuteX.fill(x0);
    for (int i = 0; i <= m_nLiveMinutes && m_nLiveMinutes > 0; ++i)
        m_LiveMinuteX[static_cast<std::size_t>(i)] =
            static_cast<int>(static_cast<float>(i) * static_cast<float>(span) /
                             static_cast<float>(m_nLiveMinutes)) +
            x0;

    // The labels sit at fixed fractions of the pane, not at the ticks.
    for (int k = 0; k <= 5; ++k) {
        const int v = 50 * k;
        const int y = m_LiveHeartRateY[static_cast<std::size_t>(v)];
        dc->MoveTo(x0, y);
        dc->LineTo(x0 - tick, y);
    }
    int hours = 0, minutes = 0, seconds = 0;
    CSettings::SamplesToHms(samples, hours, minutes, seconds);
    hours = std::min(hours, m_nLiveMinutes / 60);
    const int yl = static_cast<int>(static_cast<float>(pane.bottom - pane.top) * 0.785f);
    for (int n = 0; n <= hours; ++n) {
        const int x = m_LiveMinuteX[static_cast<std::size_t>(60 * n)];
        dc->MoveTo(x, yl + 8);
        dc->LineTo(x, yl + 15);
    }
    dc->SelectPen(saved);
    for (int n = 0; n <= hours; ++n) {
        const int x = m_LiveMinuteX[static_cast<std::size_t>(60 * n)];
        const float relX = static_cast<float>(n < 10 ? x - 10 : x - 5) / W;
        DrawTextInRect(*dc, relX, 0.865f, StrFormat("%d", n), kTrendColour, "Verdana", 3, pane, "x",
                       PaneBackgroundColour);
    }
    dc.reset();
    // From the top label down: the box each clears reaches below its text,
    // and the next label is drawn over it.
    for (int k = 5; k >= 0; --k)
        DrawTextInPane(kLivePane, 0.005f, 0.81f - 0.16f * static_cast<float>(k), StrFormat("%2d", 50 * k),
                       kTrendColour, "Verdana", 3, "x", PaneBackgroundColour);
}

int CDisplayManager::LivePlotted(int heartRate)
{
    if (heartRate == kNoHeartRate)
        return kNoLivePoint;
    return std::clamp(heartRate, 0, kHighestPlotted);
}

void CDisplayManager::PlotLiveHeartRate(const std::uint8_t* heartRates, int count)
{
    auto dc = OpenPaneCanvas(kLivePane);
    if (!dc || !heartRates || count <= 0) {
        m_nLivePointCount = 0;
        return;
    }
    const Pen saved = dc->SelectPen({PenStyle::Solid, 1, kTrendColour});
    int previousX = Trunc(GetPaneRect(kLivePane).right * 0.05);
    int previous = LivePlotted(heartRates[0]);
    m_nLivePointCount = 0;
    for (int i = 0; i < count; ++i) {
        // Past the recording's last minute a point keeps the x of the one before.
        const int x = m_nLivePointCount <= m_nLiveMinutes
                          ? m_LiveMinuteX[static_cast<std::size_t>(m_nLivePointCount)]
                          : previousX;
        const int v = LivePlotted(heartRates[i]);
        if (previous != kNoLivePoint && v != kNoLivePoint) {
            dc->MoveTo(previousX, m_LiveHeartRateY[static_cast<std::size_t>(previous)]);
            dc->LineTo(x, m_LiveHeartRateY[static_cast<std::size_t>(v)]);
        }
        previousX = x;
        previous = v;
        ++m_nLivePointCount;
    }
    dc->SelectPen(saved);
}

void CDisplayManager::AppendLiveHeartRate(std::uint8_t heartRate)
{
    const int i = m_nLivePointCount++;
    const int v = LivePlotted(heartRate);
    const int from = m_nLiveHeartRate;
    m_nLiveHeartRate = v;
    auto dc = OpenPaneCanvas(kLivePane);
    // A point past the recording's last minute has nowhere to go.
    if (!dc || i < 0 || i + 1 > m_nLiveMinutes || from == kNoLivePoint || v == kNoLivePoint)
        return;
    const Pen saved = dc->SelectPen({PenStyle::Solid, 1, kTrendColour});
    dc->MoveTo(m_LiveMinuteX[static_cast<std::size_t>(i)], m_LiveHeartRateY[static_cast<std::size_t>(from)]);
    dc->LineTo(m_LiveMinuteX[static_cast<std::size_t>(i + 1)], m_LiveHeartRateY[static_cast<std::size_t>(v)]);
    dc->SelectPen(saved);
}

void CDisplayManager::ShowAnalysisProgress()
{
    if (!m_pPaneParent)
        return;
    const int a = m_nMainWidth / 4;
    const int b = m_nMainHeight / 4;
    // The box over the middle of the main window, above its panes.
    delete m_ProgressBox.data();
    auto* box = new PaneHost(m_pPaneParent, QRect(a, b, 2 * a, 2 * b), DialogBackgroundColour);
    m_ProgressBox = box;
    if (auto dc = box->OpenCanvas()) {
        // "Analysing data ..." at 0.4 / 0.5 of the main client area.
        dc->SetBackgroundMode(BackgroundMode::Transparent);
        dc->SelectFont(CaptionFont("Verdana", 4));
        dc->SetTextColour(Rgb(0, 0, 0));
        dc->TextOut(static_cast<int>(static_cast<float>(m_nMainWidth) * 0.4f) - a,
                    static_cast<int>(static_cast<float>(m_nMainHeight) * 0.5f) - b, "Analysing data ...");
    }
    const QRect bar(QPoint(Trunc(3 * a * 0.36), Trunc(3 * b * 0.8)),
                    QPoint(Trunc(3 * a * 0.97), Trunc(3 * b * 0.86)));
    delete m_ProgressBar.data();
    m_ProgressBar = new QProgressBar(box);
    m_ProgressBar->setTextVisible(false);
    m_ProgressBar->setGeometry(bar.translated(-a, -b));
    box->show();
    box->raise();
    // The rules run without the event loop: the box paints itself now.
    box->repaint();
}

void CDisplayManager::InitProgressRange()
{
    if (m_ProgressBar)
        m_ProgressBar->setRange(0, 100);
}

void CDisplayManager::StepProgress()
{
    const int position = m_nProgressPos++;
    if (!m_ProgressBar)
        return;
    // The control keeps a position past its range at the end.
    m_ProgressBar->setValue(std::clamp(position, m_ProgressBar->minimum(), m_ProgressBar->maximum()));
    m_ProgressBar->repaint();
}
