#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/RecordingUnits.h"
#include "display/ValueLabelColumn.h"
#include "platform/qt/Canvas.h"

class CDateTime;
class CDisplayManager;

// The frame the review trend pages share, over the four trend panes 2..5:
// their canvases prepared for the page and given back as they were, the
// pens, the value axes, the time axis, the noisy-minute test and the
// per-minute segments. All scales come from pane 2 (pane 5 sets only the
// lower end of its own axis), as the layout gives the four panes one size.
class TrendPageFrame {
public:
    static constexpr int kFirstPane = 2;
    static constexpr int kPanes = 4;
    static constexpr int kDayMinutes = kMinutesPerDay;

    static const Pen kAxisPen;
    static const Pen kTracePen;
    static const Pen kNoisyPen;
    static const Pen kGridPen;
    static constexpr Colour kYellow = Rgb(255, 255, 150);
    static constexpr Colour kWhite = Rgb(255, 255, 255);

    // The minutes a page shows: 720 from hour startHour (held to 0..12, so
    // the last segment ends at minute 1439 at most) or the whole day.
    struct Window {
        bool is24Hours = true;
        int startHour = 0;
        int FirstMinute() const { return is24Hours ? 0 : 60 * startHour; }
        int Minutes() const { return is24Hours ? kDayMinutes : kDayMinutes / 2; }
    };
    static Window MakeWindow(int startHour, bool is24Hours);

    // Clears panes 2..5 and then pane 1 for a new page; false, with nothing
    // drawn, when the screen lacks any of them.
    static bool ClearPanes(CDisplayManager& dm);

    // Takes the canvases of panes 2..5 (after the caller cleared them), sets
    // a transparent background and yellow text and selects the axis pen.
    TrendPageFrame(CDisplayManager& dm, const int* noisyStarts, const int* noisyEnds, int noisyCount);
    // Gives each canvas its pen, background mode and text colour back.
    ~TrendPageFrame();
    TrendPageFrame(const TrendPageFrame&) = delete;
    TrendPageFrame& operator=(const TrendPageFrame&) = delete;

    Canvas& Dc(int pane) { return *m_dc[static_cast<std::size_t>(pane - kFirstPane)]; }
    CanvasRect Rect(int pane) const;

    int W2() const { return m_w2; }
    int H2() const { return m_h2; }
    int X0() const { return m_x0; }
    int Yb() const { return m_yb; }

    // The axis of every pane from trunc(f x h2) (pane 5: trunc(0.995 x h5))
    // up to trunc(0.02 x h2).
    void VerticalAxes(float f);
    // A value tick left of the axis at y, then the dotted grid line to gridEndX.
    void ValueTick(int pane, int y, int gridEndX);
    // The label of the grid line at y, at relX of the reference width, its
    // text centred on the line. Called from the top line down: a label whose
    // line lies outside its pane, or that would run into the label above it,
    // is left out. True when drawn.
    bool ValueLabel(int pane, int y, const std::string& text, float relX, const CanvasRect& reference);
    // A page text: "Verdana" size 3, sizing "x", placed on the reference
    // rectangle, moved into its pane where it would be cut.
    void Text(int pane, float relX, float relY, const std::string& text, Colour colour,
              const CanvasRect& reference);
    // The foot of the plots, the same in every pane: the hour labels' band
    // lies under it at pane 5's foot, clear of every trace and grid line.
    int PlotFoot();
    // The hour ticks' length; how far the labels stand under the plots' foot,
    // which leaves a tick over a label a few pixels and a pixel clear of it.
    static constexpr int kTickLength = 7;
    static constexpr int kLabelDrop = 6;
    // Hour ticks of every pane hanging from just under the plots' foot, and
    // the clock labels in pane 5's band under it. Each label starts just
    // right of its tick (the first right of the value axis; the last is left
    // out where the pane ends first); where they would run together only
    // every second, third, ... hour is labelled.
    void TimeAxis(const Window& window, const CDateTime& recordingStart);

    // Noisy test of a recording minute: inside the first period holding it.
    bool IsNoisy(int minute) const { return m_noisy[static_cast<std::size_t>(minute)] != 0; }
    const Pen& PenOfMinute(int minute) const { return IsNoisy(minute) ? kNoisyPen : kTracePen; }

    // The window's segments in one pane: minute i of the recording, shown as
    // minute j of the window, joins (x[j], yOf(i)) and (x[j + 1], yOf(i + 1))
    // in the colour of minute i. A minute whose yOf is kNoPoint has no point:
    // no segment leads to or from it. Needs the time axis built first.
    static constexpr int kNoPoint = std::numeric_limits<int>::min();
    template <class YOf> void PlotPane(int pane, const Window& window, YOf yOf)
    {
        Canvas& dc = Dc(pane);
        const int* x = MinuteX();
        const int first = window.FirstMinute();
        for (int j = 0; j + 1 < window.Minutes(); ++j) {
            const int i = first + j;
            const int from = yOf(i);
            const int to = yOf(i + 1);
            if (from == kNoPoint || to == kNoPoint)
                continue;
            dc.SelectPen(PenOfMinute(i));
            dc.MoveTo(x[j], from);
            dc.LineTo(x[j + 1], to);
        }
    }

private:
    struct HourLabel {
        int left;
        std::string text;
    };

    const int* MinuteX() const;
    // The top of the hour labels: their boxes at pane 5's foot.
    int LabelTop();
    // What a page text takes of its pane: the text, and the box of the
    // sizing text behind it (none for an empty one).
    CanvasSize TextBox(int pane, const std::string& text, const char* sizing = "x");
    // A text's width in pane 5's caption font.
    int TextWidth(const std::string& text);
    // A page text with its top-left at (x, y) of its pane, moved in where it
    // would be cut; the top it was drawn at.
    int TextAt(int pane, int x, int y, const std::string& text, Colour colour, const char* sizing = "x");
    // The hour labels that keep clear of each other: every `step` hours,
    // the smallest step from `firstStep` on that divides the window's hours.
    std::vector<HourLabel> PlaceHourLabels(const std::vector<int>& tickX,
                                           const std::vector<std::string>& texts, int firstStep);

    CDisplayManager& m_dm;
    std::array<std::unique_ptr<Canvas>, kPanes> m_dc;
    std::array<Pen, kPanes> m_savedPen;
    std::array<BackgroundMode, kPanes> m_savedMode{};
    std::array<Colour, kPanes> m_savedText{};
    std::array<std::uint8_t, kDayMinutes> m_noisy{};
    int m_w2 = 0;
    int m_h2 = 0;
    int m_h5 = 0;
    int m_x0 = 0;
    int m_tickLength = 0;
    int m_yb = 0;
    std::array<ValueLabelColumn, kPanes> m_valueLabels{};
};
