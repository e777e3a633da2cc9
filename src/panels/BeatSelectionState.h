#pragma once

#include "data/RecordingUnits.h"

// The beat selection screen's state without its widgets: the 8-second screen
// on show (never before the screen of the reference beat found at the start)
// and the display gain with the detector's gain code derived from it.
class BeatSelectionState {
public:
    static constexpr int kScreenSamples = kStripSamples;

    // The Gain button's cycle 0.5, 1, 2, 3, 4, 5 and back to 0.5, with the
    // codes 1.0 to 6.0. A gain outside the table stays and has code 2.0.
    static float NextGain(float gain);
    static float GainCodeOf(float gain);

    float Gain() const { return m_gain; }
    float GainCode() const { return m_gainCode; }
    void SetGain(float gain);
    void StepGain() { SetGain(NextGain(m_gain)); }

    // Whole 8-second screens of the recording.
    void SetScreenCount(int count) { m_screenCount = count; }
    int ScreenCount() const { return m_screenCount; }
    int LastScreen() const { return m_screenCount - 1; }
    // The screen of the reference beat: shown, and the first the user may go back to.
    void StartAt(int screen) { m_screen = m_firstScreen = screen; }
    int Screen() const { return m_screen; }
    int FirstScreen() const { return m_firstScreen; }
    int Position() const { return m_screen * kScreenSamples; }

    // One screen on: true when it moved (the strip and the strips are
    // redrawn); on the last screen nothing changes.
    bool Next();
    // One screen back, held at the first screen; always redrawn.
    void Previous();
    // The strip's thumb: true when the strip must be put back on the screen
    // shown because `screen` lies outside first screen .. last screen.
    bool ScrollTo(int screen);

private:
    int m_screen = 0;
    int m_screenCount = 0;
    int m_firstScreen = 0;
    float m_gain = 1.0f;
    float m_gainCode = 2.0f;
};
