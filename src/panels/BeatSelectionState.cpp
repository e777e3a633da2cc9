/*
 * Tracks which screen of the recording is shown and the display gain. Every move holds the screen
 * at or above the first one, even when the screen count is too small, and the gain code is
 * recomputed with each new gain.
 */
#include "panels/BeatSelectionState.h"

#include <algorithm>
#include <array>

namespace {

struct GainStep {
    float gain;
    float code;
    float next;
};

constexpr std::array<GainStep, 6> kGainTable{{
    {0.5f, 1.0f, 1.0f},
    {1.0f, 2.0f, 2.0f},
    {2.0f, 3.0f, 3.0f},
    {3.0f, 4.0f, 4.0f},
    {4.0f, 5.0f, 5.0f},
    {5.0f, 6.0f, 0.5f},
}};

const GainStep* StepOf(float gain)
{
    // Exact comparison works because 0.5 and the small whole numbers are stored exactly in a
    // float.
    for (const GainStep& step : kGainTable)
        if (step.gain == gain)
            return &step;
    return nullptr;
}

} // namespace

float BeatSelectionState::NextGain(float gain)
{
    const GainStep* step = StepOf(gain);
    return step ? step->next : gain;
}

float BeatSelectionState::GainCodeOf(float gain)
{
    const GainStep* step = StepOf(gain);
    return step ? step->code : 2.0f;
}

void BeatSelectionState::SetGain(float gain)
{
    m_gain = gain;
    m_gainCode = GainCodeOf(gain);
}

bool BeatSelectionState::Next()
{
    if (m_screen + 1 < m_screenCount) {
        ++m_screen;
        return true;
    }
    // With 10 screens, 8 moves on to 9, and 9 stays with false. With a count of 0 the first screen
    // wins over -1.
    m_screen = std::max(m_screenCount - 1, m_firstScreen);
    return false;
}

void BeatSelectionState::Previous()
{
    m_screen = std::max(m_screen - 1, m_firstScreen);
}

bool BeatSelectionState::ScrollTo(int screen)
{
    if (screen < m_firstScreen) {
        m_screen = m_firstScreen;
        return true;
    }
    if (screen > LastScreen()) {
        m_screen = std::max(LastScreen(), m_firstScreen);
        return true;
    }
    m_screen = screen;
    return false;
}
