#include "printing/PrintedTrace.h"

#include <algorithm>

PrintedTrace::EventSweep::EventSweep(const std::vector<int>& starts, const std::vector<int>& durations,
                                     bool endIncluded)
{
    const std::size_t n = std::min(starts.size(), durations.size());
    m_events.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const long long end = static_cast<long long>(starts[i]) + durations[i] + (endIncluded ? 1 : 0);
        if (end > starts[i])
            m_events.emplace_back(starts[i], static_cast<int>(std::min<long long>(end, 0x7FFFFFFF)));
    }
    std::sort(m_events.begin(), m_events.end());
}

bool PrintedTrace::EventSweep::Covers(int sample)
{
    // An event that started at or before the sample covers it while the
    // largest end of all events started so far lies beyond it.
    while (m_next < m_events.size() && m_events[m_next].first <= sample) {
        m_coveredUntil =
            m_any ? std::max<long long>(m_coveredUntil, m_events[m_next].second) : m_events[m_next].second;
        m_any = true;
        ++m_next;
    }
    return m_any && sample < m_coveredUntil;
}

int PrintedTrace::Drawable(int count) const
{
    return std::max(0, std::min(count, static_cast<int>(m_x.size())));
}

CanvasPoint PrintedTrace::PointOf(int j, std::uint8_t value, int x0, int baseline) const
{
    return {x0 + m_x[static_cast<std::size_t>(j)], baseline - m_amplitude[value]};
}

void PrintedTrace::Draw(const std::uint8_t* samples, int count, int x0, int baseline)
{
    const int n = samples ? Drawable(count) : 0;
    if (n < 2)
        return;
    std::vector<CanvasPoint> points(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        points[static_cast<std::size_t>(j)] = PointOf(j, samples[j], x0, baseline);
    m_dc.Polyline(points.data(), n);
}

void PrintedTrace::Flush(std::vector<CanvasPoint>& run, const Pen& pen)
{
    if (run.size() >= 2) {
        m_dc.SelectPen(pen);
        m_dc.Polyline(run.data(), static_cast<int>(run.size()));
    }
    // The next run starts where this one ended.
    if (!run.empty())
        run.erase(run.begin(), run.end() - 1);
}

void PrintedTrace::DrawMarked(const std::uint8_t* samples, int count, int x0, int baseline, int firstSample,
                              EventSweep& events, const Pen& normal, const Pen& marked)
{
    const int n = samples ? Drawable(count) : 0;
    if (n < 1)
        return;
    const Pen previous = m_dc.CurrentPen();
    std::vector<CanvasPoint> run;
    run.reserve(static_cast<std::size_t>(n));
    // The line to the first sample starts on itself and draws nothing; its
    // pen only opens the first run.
    bool inEvent = events.Covers(firstSample);
    run.push_back(PointOf(0, samples[0], x0, baseline));
    for (int j = 1; j < n; ++j) {
        const bool covered = events.Covers(firstSample + j);
        if (covered != inEvent) {
            Flush(run, inEvent ? marked : normal);
            inEvent = covered;
        }
        run.push_back(PointOf(j, samples[j], x0, baseline));
    }
    Flush(run, inEvent ? marked : normal);
    m_dc.SelectPen(previous);
}
