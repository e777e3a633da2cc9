// Review trend pages 1 and 2: heart rate with the isolated VE, VTach and SVE
// counts, and the bigeminy, trigeminy, bradycardia and tachycardia counts.

#include <algorithm>
#include <array>
#include <cstring>

#include "display/CDisplayManager.h"
#include "display/TrendPageFrame.h"
#include "platform/Numbers.h"

namespace {

using Window = TrendPageFrame::Window;
using Row = std::array<std::uint8_t, kMinutesPerDay>;

constexpr int kHeartRateLimit = 250;
constexpr std::uint8_t kNoHeartRate = 255;
constexpr int kCountLimit = 50;

const std::uint8_t* OrZeros(const std::uint8_t* values)
{
    static const Row kZeros{};
    return values ? values : kZeros.data();
}

// A value of a minute on its pane's scale, held at the scale's limit.
int YOf(const std::uint8_t* values, int minute, const int* table, int limit)
{
    return table[std::min<int>(values[minute], limit)];
}

// The labelled values of a count pane: tick, grid line and label at each,
// from the top down.
void CountAxis(TrendPageFrame& frame, int pane, const int* countY, const CanvasRect& reference)
{
    const int gridEnd = static_cast<int>(0.91 * reference.Width());
    for (int k = 5; k >= 0; --k) {
        frame.ValueTick(pane, countY[10 * k], gridEnd);
        frame.ValueLabel(pane, countY[10 * k], StrFormat("%2d", 10 * k), 0.005f, reference);
    }
}

// The read-out copy of the four arrays (missing ones as 0), then the panes
// cleared; false when the screen has no trend panes.
bool BeginPage(CDisplayManager& dm, std::array<Row, 4>& readOut, const std::uint8_t* const rows[4])
{
    for (int r = 0; r < 4; ++r)
        std::memcpy(readOut[static_cast<std::size_t>(r)].data(), rows[r], readOut[0].size());
    return TrendPageFrame::ClearPanes(dm);
}

} // namespace

void CDisplayManager::DrawHeartRateTrendPage(int startHour, bool is24Hours, const std::uint8_t* heartRate,
                                             const std::uint8_t* isolatedVe, const std::uint8_t* vtach,
                                             const std::uint8_t* sve, const int* noisyStarts,
                                             const int* noisyEnds, int noisyCount,
                                             const CDateTime& recordingStart)
{
    const std::uint8_t* rows[4] = {OrZeros(heartRate), OrZeros(isolatedVe), OrZeros(vtach), OrZeros(sve)};
    m_nTrendPage = 1;
    if (!BeginPage(*this, m_TrendPageBytes, rows))
        return;

    const Window window = TrendPageFrame::MakeWindow(startHour, is24Hours);
    TrendPageFrame frame(*this, noisyStarts, noisyEnds, noisyCount);
    // Every text of this page, and the grid's end, take pane 5's rectangle.
    const CanvasRect reference = GetPaneRect(5);
    frame.VerticalAxes(0.95f);

    BuildHeartRateYTable(frame.PlotFoot());
    BuildCountYTable(frame.PlotFoot());
    const int gridEnd = static_cast<int>(0.91 * reference.Width());
    for (int k = 4; k >= 0; --k) {
        const int y = m_HeartRateY[static_cast<std::size_t>(50 * (k + 1))];
        frame.ValueTick(2, y, gridEnd);
        frame.ValueLabel(2, y, StrFormat("%3d", 50 * (k + 1)), 0.005f, reference);
    }
    for (int pane = 3; pane <= 5; ++pane)
        CountAxis(frame, pane, m_EventCountY.data(), reference);

    const Colour white = TrendPageFrame::kWhite;
    const Colour yellow = TrendPageFrame::kYellow;
    frame.Text(2, 0.95f, 0.05f, "HR", white, reference);
    frame.Text(2, 0.94f, 0.18f, "(bpm)", yellow, reference);
    frame.Text(3, 0.95f, 0.05f, "VE", white, reference);
    frame.Text(3, 0.925f, 0.18f, "(per Min)", yellow, reference);
    frame.Text(4, 0.94f, 0.05f, "V Tach", white, reference);
    frame.Text(5, 0.945f, 0.05f, "SVE", white, reference);
    frame.Text(5, 0.925f, 0.18f, "(Per Min)", yellow, reference);

    frame.TimeAxis(window, recordingStart);

    const int* hrY = m_HeartRateY.data();
    const int* countY = m_EventCountY.data();
    // A minute without a heart rate (255) has no point on the trend.
    frame.PlotPane(2, window, [&](int i) {
        return rows[0][i] == kNoHeartRate ? TrendPageFrame::kNoPoint : YOf(rows[0], i, hrY, kHeartRateLimit);
    });
    for (int pane = 3; pane <= 5; ++pane) {
        const std::uint8_t* counts = rows[pane - 2];
        frame.PlotPane(pane, window, [&](int i) { return YOf(counts, i, countY, kCountLimit); });
    }
}

void CDisplayManager::DrawArrhythmiaTrendPage(int startHour, bool is24Hours, const std::uint8_t* bigeminy,
                                              const std::uint8_t* trigeminy, const std::uint8_t* bradycardia,
                                              const std::uint8_t* tachycardia, const int* noisyStarts,
                                              const int* noisyEnds, int noisyCount,
                                              const CDateTime& recordingStart)
{
    const std::uint8_t* rows[4] = {OrZeros(bigeminy), OrZeros(trigeminy), OrZeros(bradycardia),
                                   OrZeros(tachycardia)};
    m_nTrendPage = 2;
    if (!BeginPage(*this, m_TrendPageBytes, rows))
        return;

    const Window window = TrendPageFrame::MakeWindow(startHour, is24Hours);
    TrendPageFrame frame(*this, noisyStarts, noisyEnds, noisyCount);
    // Value labels, titles and the 24-hour labels take pane 2's rectangle,
    // the 12-hour labels pane 5's.
    const CanvasRect reference = GetPaneRect(2);
    frame.VerticalAxes(0.98f);

    BuildCountYTable(frame.PlotFoot());
    for (int pane = 2; pane <= 5; ++pane)
        CountAxis(frame, pane, m_EventCountY.data(), reference);

    const Colour white = TrendPageFrame::kWhite;
    frame.Text(2, 0.905f, 0.05f, "Bigeminy", white, reference);
    frame.Text(3, 0.905f, 0.05f, "Trigeminy", white, reference);
    frame.Text(4, 0.89f, 0.05f, "Bradycardia", white, reference);
    frame.Text(5, 0.89f, 0.05f, "Tachycardia", white, reference);

    frame.TimeAxis(window, recordingStart);

    const int* countY = m_EventCountY.data();
    for (int pane = 2; pane <= 5; ++pane) {
        const std::uint8_t* counts = rows[pane - 2];
        frame.PlotPane(pane, window, [&](int i) { return YOf(counts, i, countY, kCountLimit); });
    }
}
