/*
 * Turns ECG samples into polylines on the print canvas. Draw and DrawMarked map samples to points
 * with PointOf, collect them into runs and hand each run to ClippedPolyline, which cuts it to the
 * band if one is set. A run ends at a no-data sample and, in DrawMarked, also where the pen
 * changes. FitToBand comes before this: it works out the amplitude table and baseline that the
 * caller then draws with. The trace refers to its x and amplitude tables without copying them, so
 * both must outlive it.
 */
#include "printing/PrintedTrace.h"

#include <algorithm>
#include <cmath>

#include "display/FittingGain.h"

PrintedTrace::EventSweep::EventSweep(const std::vector<int>& starts, const std::vector<int>& durations,
                                     bool endIncluded)
{
    const std::size_t n = std::min(starts.size(), durations.size());
    m_events.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The sum is formed in 64 bits so that a late start plus a long duration cannot overflow.
        // Start 100 with duration 50 ends at 150 (exclusive), or at 151 with endIncluded.
        const long long end = static_cast<long long>(starts[i]) + durations[i] + (endIncluded ? 1 : 0);
        // An event without a sample of its own is dropped; with endIncluded, a duration of 0 still
        // covers its start sample.
        if (end > starts[i])
            m_events.emplace_back(starts[i], static_cast<int>(std::min<long long>(end, 0x7FFFFFFF)));
    }
    // Covers walks the events once from front to back, which works only when they are sorted by
    // start.
    std::sort(m_events.begin(), m_events.end());
}

bool PrintedTrace::EventSweep::Covers(int sample)
{
    // An event that started at or before the sample covers it while the
    // largest end of all events started so far lies beyond it.
    while (m_next < m_events.size() && m_events[m_next].first <= sample) {
        // The maximum matters when events nest: after 100-500 and 200-250 have both started,
        // sample 300 is still covered by the first.
        m_coveredUntil =
            m_any ? std::max<long long>(m_coveredUntil, m_events[m_next].second) : m_events[m_next].second;
        m_any = true;
        ++m_next;
    }
    return m_any && sample < m_coveredUntil;
}

PrintedTrace::Fit PrintedTrace::FitToBand(const std::array<int, 256>& amplitude, const std::uint8_t* samples,
                                          int count, const std::uint8_t* noData, int preferred, int top,
                                          int bottom)
{
    std::vector<std::uint8_t> drawn;
    if (samples)
        for (int j = 0; j < count; ++j)
            if (!noData || !noData[j])
                drawn.push_back(samples[j]);
    const FittedGain fitted =
        GainThatFits(amplitude.data(), drawn.data(), static_cast<int>(drawn.size()), bottom - top);
    Fit fit;
    fit.gain = fitted.gain;
    // The cast drops the fraction, so an amplitude of 33 at gain 0.5 becomes 16. At full gain the
    // table is copied unchanged.
    for (std::size_t v = 0; v < amplitude.size(); ++v)
        fit.amplitude[v] = fitted.gain < 1.0f
                               ? static_cast<int>(static_cast<float>(amplitude[v]) * fitted.gain)
                               : amplitude[v];
    // Too tall a trace overshoots both edges equally: in a band 100-300 with 150 up and 90 down,
    // the excess is 40, the baseline 250 - 20 = 230, and the trace runs from 80 to 320. Otherwise
    // the test guarantees top + up <= bottom - down, the order std::clamp requires of its limits.
    if (fitted.up + fitted.down > bottom - top)
        fit.baseline = top + fitted.up - (fitted.up + fitted.down - (bottom - top)) / 2;
    else
        fit.baseline = std::clamp(preferred, top + fitted.up, bottom - fitted.down);
    return fit;
}

int PrintedTrace::Drawable(int count) const
{
    // A negative count becomes 0, so the callers' loops do not start.
    return std::max(0, std::min(count, static_cast<int>(m_x.size())));
}

CanvasPoint PrintedTrace::PointOf(int j, std::uint8_t value, int x0, int baseline) const
{
    // Device y grows downwards, hence the subtraction. There is no check on j; Draw and DrawMarked
    // keep it below Drawable().
    return {x0 + m_x[static_cast<std::size_t>(j)], baseline - m_amplitude[value]};
}

namespace {

// The part of the segment a-b inside [left, right] x [top, bottom]
// (Liang-Barsky), its ends rounded to pixels; false when none of it is.
bool ClipSegment(CanvasPoint& a, CanvasPoint& b, int left, int top, int right, int bottom)
{
    const double x0 = a.x, y0 = a.y;
    const double dx = b.x - x0, dy = b.y - y0;
    double t0 = 0.0, t1 = 1.0;
    // For each edge (left, right, top, bottom), a negative p means the segment is entering through
    // it and a positive p that it is leaving. From x -10 to 10 against left 0, r = -10 / -20 =
    // 0.5, so the visible part begins halfway, at x 0.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int k = 0; k < 4; ++k) {
        // The segment runs parallel to this edge: it lies wholly outside when q is negative,
        // otherwise the edge does not limit it.
        if (p[k] == 0.0) {
            if (q[k] < 0.0)
                return false;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0.0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    if (t0 > t1)
        return false;
    auto at = [&](double t) {
        return CanvasPoint{std::clamp(static_cast<int>(std::lround(x0 + t * dx)), left, right),
                           std::clamp(static_cast<int>(std::lround(y0 + t * dy)), top, bottom)};
    };
    const CanvasPoint from = at(t0);
    b = at(t1);
    a = from;
    return true;
}

} // namespace

void PrintedTrace::ClippedPolyline(const std::vector<CanvasPoint>& points)
{
    if (points.size() < 2)
        return;
    if (!m_clip) {
        m_dc.Polyline(points.data(), static_cast<int>(points.size()));
        return;
    }
    // Not even the pen's width crosses the band's edges.
    const int inset = (std::max(m_dc.CurrentPen().width, 1) + 1) / 2;
    // A pen 3 wide gives an inset of 2 pixels, one of width 0 or 1 an inset of 1.
    const int left = m_clip->left + inset;
    const int right = m_clip->right - inset;
    const int top = m_clip->top + inset;
    const int bottom = m_clip->bottom - inset;
    // A band thinner than the pen needs draws nothing; this also keeps the limits in order for the
    // clamps in ClipSegment.
    if (left > right || top > bottom)
        return;
    std::vector<CanvasPoint> piece;
    auto endPiece = [&] {
        if (piece.size() >= 2)
            m_dc.Polyline(piece.data(), static_cast<int>(piece.size()));
        piece.clear();
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        CanvasPoint a = points[i - 1];
        CanvasPoint b = points[i];
        if (!ClipSegment(a, b, left, top, right, bottom)) {
            endPiece();
            continue;
        }
        // A piece continues only while the cut segment starts at the point where the last one
        // ended. A line that left the band and comes back elsewhere opens a new piece, so no false
        // line runs along the edge.
        if (piece.empty() || !(piece.back() == a)) {
            endPiece();
            piece.push_back(a);
        }
        piece.push_back(b);
    }
    endPiece();
}

int PrintedTrace::HeldY(int y) const
{
    // The inner max keeps the clamp limits in order if the band's bottom lies above its top; y is
    // then held at top.
    return m_clip ? std::clamp(y, m_clip->top, std::max(m_clip->top, m_clip->bottom)) : y;
}

void PrintedTrace::Draw(const std::uint8_t* samples, int count, int x0, int baseline,
                        const std::uint8_t* noData)
{
    const int n = samples ? Drawable(count) : 0;
    if (n < 2)
        return;
    std::vector<CanvasPoint> run;
    run.reserve(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        if (noData && noData[j]) {
            ClippedPolyline(run);
            run.clear();
            continue;
        }
        run.push_back(PointOf(j, samples[j], x0, baseline));
    }
    ClippedPolyline(run);
}

void PrintedTrace::Flush(std::vector<CanvasPoint>& run, const Pen& pen)
{
    // A single point draws nothing but is kept below, so it can still start the next run.
    if (run.size() >= 2) {
        m_dc.SelectPen(pen);
        ClippedPolyline(run);
    }
    // The next run starts where this one ended.
    if (!run.empty())
        run.erase(run.begin(), run.end() - 1);
}

void PrintedTrace::DrawMarked(const std::uint8_t* samples, int count, int x0, int baseline, int firstSample,
                              EventSweep& events, const Pen& normal, const Pen& marked,
                              const std::uint8_t* noData)
{
    const int n = samples ? Drawable(count) : 0;
    if (n < 1)
        return;
    const Pen previous = m_dc.CurrentPen();
    std::vector<CanvasPoint> run;
    run.reserve(static_cast<std::size_t>(n));
    // The line to the first sample of a run starts on itself and draws
    // nothing; its pen only opens the run.
    bool inEvent = false;
    for (int j = 0; j < n; ++j) {
        // The sweep only moves forward and keeps its place between calls, so a sweep used for
        // several stretches must meet them in ascending firstSample order.
        const bool covered = events.Covers(firstSample + j);
        if (noData && noData[j]) {
            // Nothing leads to or from a no-data sample.
            Flush(run, inEvent ? marked : normal);
            run.clear();
            continue;
        }
        if (run.empty()) {
            inEvent = covered;
        } else if (covered != inEvent) {
            // If sample 5 is the first covered one, the run up to 4 is drawn in the normal pen and
            // point 4 stays behind, so the line from 4 to 5 is drawn in the marked pen.
            Flush(run, inEvent ? marked : normal);
            inEvent = covered;
        }
        run.push_back(PointOf(j, samples[j], x0, baseline));
    }
    Flush(run, inEvent ? marked : normal);
    m_dc.SelectPen(previous);
}
