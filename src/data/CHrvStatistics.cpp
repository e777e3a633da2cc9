#include "data/CHrvStatistics.h"

#include "data/CHrvArrays.h"
#include "data/CSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Order of the six hour averages; the last two are figures of the pairs.
constexpr int kRmssdAverage = 4;

struct HourFigures {
    int mean = 0, sdnn = 0, ratio = 0, rmssd = 0, nn50 = 0;
};

int TruncSqrt(std::int64_t value)
{
    return static_cast<int>(std::sqrt(static_cast<double>(value)));
}

HourFigures FiguresOfHour(const std::vector<int>& nn, int sum, const std::vector<int>& pairs)
{
    HourFigures f;
    const auto n = static_cast<std::int64_t>(nn.size());
    if (n > 0) {
        f.mean = static_cast<int>(sum / n);
        std::int64_t squares = 0;
        for (int x : nn)
            squares += static_cast<std::int64_t>(x - f.mean) * (x - f.mean);
        f.sdnn = TruncSqrt(squares / n);
        const int largest = *std::max_element(nn.begin(), nn.end());
        f.ratio = static_cast<int>((n - 1) / largest);
    }
    // The differences run between the earlier members of successive pairs and
    // are divided by the pair count, as the printed rMSSD has always been made.
    const auto p = static_cast<std::int64_t>(pairs.size());
    if (p > 0) {
        std::int64_t squares = 0;
        for (std::size_t k = 1; k < pairs.size(); ++k) {
            const std::int64_t d = pairs[k - 1] - pairs[k];
            squares += d * d;
            if (std::llabs(d) > 50)
                ++f.nn50;
        }
        f.rmssd = TruncSqrt(squares / p);
    }
    return f;
}

// Whole units plus one for a started one, at most `limit`.
int UnitsStarted(int minutes, int perUnit, int limit)
{
    if (minutes <= 0)
        return 0;
    const int units = minutes / perUnit + (minutes % perUnit >= 1 ? 1 : 0);
    return std::min(units, limit);
}

} // namespace

int CHrvStatistics::HoursOf(int sampleCount)
{
    return UnitsStarted(CSettings::SamplesToMinutes(sampleCount), 60, kHours);
}

int CHrvStatistics::SegmentsOf(int sampleCount)
{
    return UnitsStarted(CSettings::SamplesToMinutes(sampleCount), 5, CHrvArrays::kSegments);
}

void CHrvStatistics::ComputeHrv(const CHrvArrays& arrays, int sampleCount)
{
    ComputeHourly(arrays, HoursOf(sampleCount));
    ComputeFiveMinute(arrays, SegmentsOf(sampleCount));
}

void CHrvStatistics::ComputeHourly(const CHrvArrays& arrays, int hours)
{
    m_sdnn.fill(0);
    m_meanNN.fill(0);
    m_rmssd.fill(0);
    m_nn50.fill(0);
    m_ratio.fill(0);
    m_averages.fill(0);
    // An hour without NN intervals (or without pairs, for rMSSD and NN50) has
    // no figure: it stays out of the averages instead of pulling them to 0.
    int hoursWithNN = 0;
    int hoursWithPairs = 0;
    for (int h = 0; h < hours; ++h) {
        const std::vector<int>& nn = arrays.HourlyNN(h);
        const std::vector<int>& pairs = arrays.HourlyPairs(h);
        const HourFigures f = FiguresOfHour(nn, arrays.GetNNSum(true, h), pairs);
        m_meanNN[h] = f.mean;
        m_sdnn[h] = f.sdnn;
        m_ratio[h] = f.ratio;
        m_rmssd[h] = f.rmssd;
        m_nn50[h] = f.nn50;
        const int figures[6] = {static_cast<int>(nn.size()), f.mean, f.sdnn, f.ratio, f.rmssd, f.nn50};
        for (int i = 0; i < 6; ++i)
            m_averages[i] += figures[i];
        hoursWithNN += nn.empty() ? 0 : 1;
        hoursWithPairs += pairs.empty() ? 0 : 1;
    }
    for (int i = 0; i < 6; ++i) {
        const int divisor = i < kRmssdAverage ? hoursWithNN : hoursWithPairs;
        m_averages[i] = divisor > 0 ? m_averages[i] / divisor : 0;
    }
}

void CHrvStatistics::ComputeFiveMinute(const CHrvArrays& arrays, int segments)
{
    m_sdnnIndex = 0;
    m_sdann = 0;
    // Only segments that hold NN intervals have a mean: an empty one (noise,
    // an excluded period, the end of the recording) would count as a 0 ms mean
    // and make a steady record look wildly variable.
    std::vector<float> means;
    int sumOfDeviations = 0;
    float sumOfMeans = 0.0f;
    for (int s = 0; s < segments; ++s) {
        const std::vector<int>& nn = arrays.FiveMinuteNN(s);
        if (nn.empty())
            continue;
        const float n = static_cast<float>(nn.size());
        const float mean = static_cast<float>(arrays.GetNNSum(false, s)) / n;
        float squares = 0.0f;
        for (int x : nn) {
            const float d = static_cast<float>(x) - mean;
            squares += d * d;
        }
        sumOfDeviations += static_cast<int>(std::sqrt(squares / n));
        means.push_back(mean);
        sumOfMeans += mean;
    }
    if (means.empty())
        return;
    const int withNN = static_cast<int>(means.size());
    m_sdnnIndex = sumOfDeviations / withNN;
    const float grandMean = sumOfMeans / static_cast<float>(withNN);
    float spread = 0.0f;
    for (float mean : means)
        spread += (mean - grandMean) * (mean - grandMean);
    m_sdann = static_cast<int>(std::sqrt(spread / static_cast<float>(withNN)) + 0.5f);
}

void CHrvStatistics::GetHrvAverages(int out[6]) const
{
    std::copy(m_averages.begin(), m_averages.end(), out);
}

void CHrvStatistics::GetHourlySdnn(int out[kHours]) const
{
    std::copy(m_sdnn.begin(), m_sdnn.end(), out);
}

void CHrvStatistics::GetHourlyMeanRr(int out[kHours]) const
{
    std::copy(m_meanNN.begin(), m_meanNN.end(), out);
}

void CHrvStatistics::GetHourlyRmssd(int out[kHours]) const
{
    std::copy(m_rmssd.begin(), m_rmssd.end(), out);
}

void CHrvStatistics::GetHourlyNn50(int out[kHours]) const
{
    std::copy(m_nn50.begin(), m_nn50.end(), out);
}

void CHrvStatistics::GetHourlyRatio(int out[kHours]) const
{
    std::copy(m_ratio.begin(), m_ratio.end(), out);
}
