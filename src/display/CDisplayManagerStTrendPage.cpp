// Review trend page 3: SVE tach counts in pane 2, the ST level per minute of
// the three channels in panes 3, 4 and 5.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "display/CDisplayManager.h"
#include "display/TrendPageFrame.h"
#include "platform/Numbers.h"

namespace {

using Window = TrendPageFrame::Window;

constexpr int kCountLimit = 50;
constexpr float kStLimitMm = 4.0f;

// Index into the ST scale, one step a seventh of a millimetre, after the
// level is held to +-4 mm. A level that is not a number sits on the zero
// line, so no index falls outside the scale.
int StIndex(float stMm)
{
    if (std::isnan(stMm))
        return 30;
    return 30 + static_cast<int>(7.0f * std::clamp(stMm, -kStLimitMm, kStLimitMm));
}

// From the top down, each label on its own grid line.
void SveTachAxis(TrendPageFrame& frame, const int* countY, const CanvasRect& reference)
{
    const int gridEnd = static_cast<int>(0.91 * reference.Width());
    for (int k = 5; k >= 0; --k) {
        frame.ValueTick(2, countY[10 * k], gridEnd);
        frame.ValueLabel(2, countY[10 * k], StrFormat("%d", 10 * k), 0.005f, reference);
    }
}

// A tick and grid line every millimetre, the even ones labelled, from the top down.
void StAxes(TrendPageFrame& frame, const int* stY, const CanvasRect& reference)
{
    for (int pane = 3; pane <= 5; ++pane) {
        const int gridEnd = static_cast<int>(0.91 * frame.Rect(pane).Width());
        for (int level = 4; level >= -4; --level) {
            const int y = stY[30 + 7 * level];
            frame.ValueTick(pane, y, gridEnd);
            if (level % 2 == 0)
                frame.ValueLabel(pane, y, StrFormat("%2d", level), 0.005f, reference);
        }
    }
}

void Titles(TrendPageFrame& frame, const CanvasRect& reference)
{
    const Colour white = TrendPageFrame::kWhite;
    frame.Text(2, 0.94f, 0.05f, "SVE", white, reference);
    frame.Text(2, 0.938f, 0.18f, "Tach", white, reference);
    static const char* const kChannels[3] = {"Ch1", "Ch2", "Ch3"};
    for (int pane = 3; pane <= 5; ++pane) {
        frame.Text(pane, 0.94f, 0.02f, kChannels[pane - 3], white, reference);
        frame.Text(pane, 0.94f, 0.16f, " ST", white, reference);
        frame.Text(pane, 0.94f, 0.28f, "Level", white, reference);
        frame.Text(pane, 0.94f, 0.41f, "(mm)", TrendPageFrame::kYellow, reference);
    }
}

} // namespace

void CDisplayManager::DrawSvTachAndStTrendPage(int startHour, bool is24Hours, const float* const stMm[3],
                                               const std::uint8_t* sveTach, const int* noisyStarts,
                                               const int* noisyEnds, int noisyCount,
                                               const CDateTime& recordingStart)
{
    static const std::array<std::uint8_t, kMinutesPerDay> kNoCounts{};
    static const std::array<float, kMinutesPerDay> kNoLevels{};
    const std::uint8_t* counts = sveTach ? sveTach : kNoCounts.data();
    const float* levels[3];
    for (int c = 0; c < 3; ++c)
        levels[c] = stMm && stMm[c] ? stMm[c] : kNoLevels.data();
    m_nTrendPage = 3;
    std::memcpy(m_TrendPageBytes[0].data(), counts, kMinutesPerDay);
    for (int c = 0; c < 3; ++c)
        std::memcpy(m_TrendPageFloats[static_cast<std::size_t>(c + 1)].data(), levels[c],
                    kMinutesPerDay * sizeof(float));
    if (!TrendPageFrame::ClearPanes(*this))
        return;

    const Window window = TrendPageFrame::MakeWindow(startHour, is24Hours);
    TrendPageFrame frame(*this, noisyStarts, noisyEnds, noisyCount);
    const CanvasRect reference = GetPaneRect(5);
    BuildCountYTable(frame.PlotFoot());
    BuildStLevelYTable(frame.PlotFoot());

    const int zeroY = m_StLevelY[30];
    const int zeroEnd = static_cast<int>(0.92 * frame.W2());
    for (int pane = 3; pane <= 5; ++pane) {
        frame.Dc(pane).MoveTo(frame.X0(), zeroY);
        frame.Dc(pane).LineTo(zeroEnd, zeroY);
    }
    frame.VerticalAxes(0.985f);
    SveTachAxis(frame, m_EventCountY.data(), reference);
    StAxes(frame, m_StLevelY.data(), reference);
    Titles(frame, reference);

    frame.TimeAxis(window, recordingStart);

    const int* stY = m_StLevelY.data();
    for (int c = 0; c < 3; ++c) {
        const float* st = levels[c];
        frame.PlotPane(3 + c, window, [&](int i) { return stY[StIndex(st[i])]; });
        frame.Dc(3 + c).SelectPen(TrendPageFrame::kAxisPen);
    }
    const int* countY = m_EventCountY.data();
    frame.PlotPane(2, window, [&](int i) { return countY[std::min<int>(counts[i], kCountLimit)]; });
}
