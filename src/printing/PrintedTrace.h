#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/qt/Canvas.h"

// A printed ECG trace: consecutive samples joined by straight lines, sample j
// at (x0 + x[j], baseline - amplitude[v]) with the print manager's x table and
// amplitude table (CPrintManager::BuildXTable, BuildAmplitudeTable). A trace
// never reads past its samples or its x table: it draws the shorter of the two.
//
// A trace keeps to its band: with a clip set, every line is cut where it
// would leave the band, so that not even the pen's width reaches past it. A
// sample of a no-data frame (255 on all three channels) is left out: no line
// leads to or from it, as on the screen.
//
// Runs of segments that share a pen go to the canvas as one polyline, so a
// 60-minute page of 360,000 samples stays a few thousand calls.
class PrintedTrace {
public:
    // The arrhythmia events of a stretch (start sample, duration in samples),
    // asked in ascending sample order: Covers(s) says whether s lies inside one.
    // Any order of the events will do; starts and durations of unequal length
    // count as far as both go.
    class EventSweep {
    public:
        // `endIncluded`: the sample start + duration still belongs to the event.
        EventSweep(const std::vector<int>& starts, const std::vector<int>& durations, bool endIncluded);
        // Samples must be asked in non-decreasing order.
        bool Covers(int sample);

    private:
        std::vector<std::pair<int, int>> m_events; // start, end (exclusive), by start
        std::size_t m_next = 0;
        long long m_coveredUntil = 0; // largest end of the events started so far
        bool m_any = false;
    };

    // A trace fitted into a band, from `top` to `bottom` in device pixels:
    // drawn at the first tenth of its gain, from 1.0 down to 0.1, at which its
    // samples span no more than the band, with its baseline at `preferred`
    // when it fits there and else moved as little as lets it fit (a tall R
    // wave keeps its apex); one taller than the band even at 0.1 is centred
    // on it.
    struct Fit {
        float gain = 1.0f;
        int baseline = 0;
        std::array<int, 256> amplitude{}; // the amplitude table at that gain
    };
    // Over the first `count` samples but those `noData` flags, which are not drawn.
    static Fit FitToBand(const std::array<int, 256>& amplitude, const std::uint8_t* samples, int count,
                         const std::uint8_t* noData, int preferred, int top, int bottom);

    PrintedTrace(Canvas& dc, const std::vector<int>& xTable, const std::array<int, 256>& amplitude)
        : m_dc(dc), m_x(xTable), m_amplitude(amplitude)
    {
    }

    // Samples drawable: the shorter of `count` and the x table.
    int Drawable(int count) const;
    // The device point of sample j of a trace.
    CanvasPoint PointOf(int j, std::uint8_t value, int x0, int baseline) const;

    // The band (device pixels, edges included) the lines that follow keep to.
    void SetClip(const CanvasRect& band) { m_clip = band; }

    // `noData`, where given, holds one flag per sample: nonzero for a sample
    // of a no-data frame.
    // The trace in the canvas's current pen.
    void Draw(const std::uint8_t* samples, int count, int x0, int baseline,
              const std::uint8_t* noData = nullptr);
    // The trace in `normal`, the line to every sample that lies inside one of
    // the events in `marked`. `firstSample` is the recording position of
    // samples[0]. The canvas's pen is left as it was.
    void DrawMarked(const std::uint8_t* samples, int count, int x0, int baseline, int firstSample,
                    EventSweep& events, const Pen& normal, const Pen& marked,
                    const std::uint8_t* noData = nullptr);
    // A device y held inside the band (unchanged without one): where a mark
    // through a trace point goes when the point lies beyond it.
    int HeldY(int y) const;

private:
    void Flush(std::vector<CanvasPoint>& run, const Pen& pen);
    // The polyline through `points` in the canvas's current pen, cut to the
    // band: the pieces inside it.
    void ClippedPolyline(const std::vector<CanvasPoint>& points);

    Canvas& m_dc;
    const std::vector<int>& m_x;
    const std::array<int, 256>& m_amplitude;
    std::optional<CanvasRect> m_clip;
};
