#pragma once

#include <string>

#include "data/CDateTime.h"

// What the page scroll strip does with a scroll, by the screen it lies on,
// without the widgets: the position and count it shows and, on the review
// screen, the trend window it steps itself.
class ScrollStripModel {
public:
    // What a position means on the screen.
    enum class Kind {
        Pages, // a page (or beat) index of the screen's panel: full disclosure, one-minute, beat selection
        SimilarBeats, // page or beat of the template editor, shown counted from 1
        TrendWindow,  // review: the start hour of the 12-hour window, or all 24 hours
        None,         // a screen without a strip
    };
    enum class Action { LineLeft, LineRight, ThumbTrack, Ignored };

    // What the panel of the screen is to do after an action.
    struct Call {
        enum What { Nothing, Previous, Next, ScrollTo, TrendWindow } what = Nothing;
        int argument = 0;       // ScrollTo: the page; TrendWindow: the start hour
        bool moveThumb = false; // the thumb goes to the position
    };

    static Kind KindOf(int screenMode);

    explicit ScrollStripModel(Kind kind = Kind::Pages) : m_kind(kind) {}

    Kind GetKind() const { return m_kind; }
    int Position() const { return m_position; }
    int Count() const { return m_count; }
    bool All24Hours() const { return m_all24Hours; }

    void SetPosition(int position, int count);
    // The review screen's window as CSettings keeps it.
    void SetTrendWindow(bool all24Hours, int startHour);
    // trackPosition: where the dragged thumb stands (ThumbTrack only).
    Call OnAction(Action action, double trackPosition);
    // The 12/24-hour button: the window the review panel and CSettings take.
    void ToggleHours();
    // The range the bar shows: 0..count, or 0..12 / 0..24 on the review screen.
    double RangeMaximum() const;

    // The bar's tooltip: the page counted from 1 on the similar-beats screen
    // (the count when the thumb stands at it), else the clock time of the ECG
    // position shown. Empty on the review screen, which keeps its text.
    std::string TooltipText(const CDateTime* recordingStart, int currentSamplePosition) const;
    // "%02d:%02d:%02d" of the recording start plus a sample position; dashes
    // for a start that is no time.
    static std::string ClockTimeText(const CDateTime* recordingStart, int samplePosition);

private:
    Call TrendWindowAction(Action action, double trackPosition);

    Kind m_kind;
    int m_position = 0;
    int m_count = 0;
    bool m_all24Hours = false;
};
