/*
 * Draws the parts of a 24-hour trend: the time axis, value labels and a line with one point a
 * minute. All x positions share one left edge and width, so the axis labels and the curve line up.
 * FillMinuteXTable must have filled the painter's minute table before DrawMinuteSeries runs, as
 * that reads it without a check.
 */
#include "printing/PrintedDayTrend.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/CDateTime.h"
#include "data/RecordingUnits.h"
#include "display/ValueLabelColumn.h"
#include "printing/CPrintManager.h"
#include "printing/PrintedClock.h"
#include "printing/ReportText.h"

namespace {

constexpr float kTrendLeftCm = 1.5f;
constexpr float kTrendWidthCm = 18.0f;

} // namespace

void FillMinuteXTable(CPrintManager& pm)
{
    auto& x = pm.MinuteXTable();
    const int left = pm.CmToPixelsX(kTrendLeftCm);
    // The width in device units, in proportion to the page width.
    const int width = static_cast<int>(static_cast<float>(pm.HorzRes()) * kTrendWidthCm / pm.PageWidthCm());
    for (int i = 0; i < CPrintManager::kMinutesPerDay; ++i)
        x[static_cast<std::size_t>(i)] =
            left + static_cast<int>(static_cast<long long>(i) * width / CPrintManager::kMinutesPerDay);
}

void DrawDayTimeAxis(CPrintManager& pm, const COndrimaDoc* doc, float dateYCm, float timeYCm)
{
    // Six labels, one every 4 hours from 0 to 20. 24 hours take 18 cm, so 4 hours take 3 cm.
    for (int j = 0; j <= 5; ++j) {
        const CDateTime clock = ClockAt(doc, HourStart(4 * j));
        const float x = kTrendLeftCm + 3.0f * static_cast<float>(j);
        TextAtCm(pm, x, dateYCm, clock.FormatDate(false));
        TextAtCm(pm, x, timeYCm, PrintedClock(clock));
    }
}

bool DrawValueLabel(CPrintManager& pm, ValueLabelColumn& column, float xCm, float lineYCm,
                    const std::string& text)
{
    Canvas& dc = pm.DC();
    // The label's height is measured in the font now selected, so the caller selects it first.
    // When the column finds no place, nothing is drawn.
    const std::optional<int> top = column.Place(pm.CmToPixelsY(lineYCm), dc.TextExtent(text).cy);
    if (!top)
        return false;
    dc.TextOut(pm.CmToPixelsX(xCm), *top, text);
    return true;
}

int CountScaleFactor(const std::uint8_t* values, int minutes, int n)
{
    const int m = std::clamp(minutes, 0, CPrintManager::kMinutesPerDay);
    if (!values || m < 1 || n < 1)
        return 1;
    const int peak = *std::max_element(values, values + m);
    // The smallest whole divisor that brings the peak below n: with n = 50, a peak of 49 gives 1
    // and a peak of 120 gives 3, as 120 / 3 = 40.
    return peak / n + 1;
}

std::string ScaledLabel(const std::string& label, int k)
{
    const std::size_t digits = label.find_first_of("0123456789");
    if (k == 1 || digits == std::string::npos)
        return label;
    // Text before the number is kept and text after it is dropped: "50" with k = 3 becomes "150".
    return label.substr(0, digits) + std::to_string(std::stoi(label.substr(digits)) * k);
}

void DrawMinuteSeries(CPrintManager& pm, std::uint8_t* values, int minutes, int n, float heightCm,
                      float baseCm, int noValue)
{
    const int m = std::min(minutes, CPrintManager::kMinutesPerDay);
    if (m < 2 || n < 1)
        return;
    const std::vector<int>& y = pm.BuildYTable(n, heightCm, baseCm);
    const auto& x = pm.MinuteXTable();
    const int limit = n - 1;
    // Runs of minutes with a value, each one polyline; a minute without one
    // ends the run before it.
    std::vector<CanvasPoint> run;
    run.reserve(static_cast<std::size_t>(m));
    int last = 0; // the minute of the run's last point
    // A minute alone between minutes without a value is a short stroke of
    // its own width, so that it still shows.
    auto flush = [&] {
        if (run.size() == 1) {
            const CanvasPoint p = run.front();
            // The last minute drawn has no next x to measure to, so it takes the minimum width of
            // 2.
            const int width = last + 1 < m ? std::max(x[static_cast<std::size_t>(last) + 1] - p.x, 2) : 2;
            const CanvasPoint stroke[2] = {p, {p.x + width, p.y}};
            pm.DC().Polyline(stroke, 2);
        } else if (run.size() >= 2) {
            pm.DC().Polyline(run.data(), static_cast<int>(run.size()));
        }
        run.clear();
    };
    for (int i = 0; i < m; ++i) {
        std::uint8_t& v = values[i];
        // Tested before the limit is applied, since a marker above the limit would otherwise be
        // cut down and drawn as a value.
        if (v == noValue) {
            flush();
            continue;
        }
        // Keeps the index into y within 0 to n - 1. The cut value is written back, so the caller's
        // array changes.
        if (v >= limit)
            v = static_cast<std::uint8_t>(limit);
        run.push_back({x[static_cast<std::size_t>(i)], y[v]});
        last = i;
    }
    // The last run has no gap after it to end it.
    flush();
}
