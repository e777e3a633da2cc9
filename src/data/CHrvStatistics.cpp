#include "data/CHrvStatistics.h"

#include "data/CHrvArrays.h"
#include "data/CSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Figures {
    int mean = 0, sdnn = 0, ratio = 0, rmssd = 0, nn50 = 0;
};

// The successive differences of a stretch's pairs.
struct PairSums {
    std::int64_t squares = 0;
    std::int64_t pairs = 0;
    int nn50 = 0;

    void Add(const PairSums& other)
    {
        squares += other.squares;
        pairs += other.pairs;
        nn50 += other.nn50;
    }
};

int TruncSqrt(std::int64_t value)
{
    return static_cast<int>(std::sqrt(static_cast<double>(value)));
}

// The differences run between the earlier members of successive pairs, and
// the sum of their squares is divided by the pair count, as the printed
// rMSSD has always been made.
PairSums SumsOfPairs(const std::vector<int>& pairs)
{
    PairSums sums;
    sums.pairs = static_cast<std::int64_t>(pairs.size());
    for (std::size_t k = 1; k < pairs.size(); ++k) {
        const std::int64_t d = pairs[k - 1] - pairs[k];
        sums.squares += d * d;
        if (std::llabs(d) > 50)
            ++sums.nn50;
    }
    return sums;
}

// The figures of the NN values of `stretches` taken together (an hour, or
// every hour of the day), in integer arithmetic.
Figures FiguresOf(const std::vector<const std::vector<int>*>& stretches, const PairSums& pairs)
{
    Figures f;
    std::int64_t n = 0;
    std::int64_t sum = 0;
    int largest = 0;
    for (const std::vector<int>* nn : stretches) {
        n += static_cast<std::int64_t>(nn->size());
        for (int x : *nn) {
            sum += x;
            largest = std::max(largest, x);
        }
    }
    if (n > 0 && largest > 0) {
        f.mean = static_cast<int>(sum / n);
        std::int64_t squares = 0;
        for (const std::vector<int>* nn : stretches)
            for (int x : *nn)
                squares += static_cast<std::int64_t>(x - f.mean) * (x - f.mean);
        f.sdnn = TruncSqrt(squares / n);
        f.ratio = static_cast<int>((n - 1) / largest);
    }
    if (pairs.pairs > 0) {
        f.rmssd = TruncSqrt(pairs.squares / pairs.pairs);
        f.nn50 = pairs.nn50;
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
    m_day.fill(0);
    // The day's figures are made over all the hours' intervals and pairs, not
    // from the hours' figures: an average of hourly SDNNs leaves out how the
    // rate moves from hour to hour, which is most of a day's variability.
    std::vector<const std::vector<int>*> day;
    PairSums dayPairs;
    for (int h = 0; h < hours; ++h) {
        const std::vector<int>& nn = arrays.HourlyNN(h);
        const PairSums pairs = SumsOfPairs(arrays.HourlyPairs(h));
        const Figures f = FiguresOf({&nn}, pairs);
        m_meanNN[h] = f.mean;
        m_sdnn[h] = f.sdnn;
        m_ratio[h] = f.ratio;
        m_rmssd[h] = f.rmssd;
        m_nn50[h] = f.nn50;
        day.push_back(&nn);
        dayPairs.Add(pairs);
    }
    const Figures f = FiguresOf(day, dayPairs);
    std::int64_t count = 0;
    for (const std::vector<int>* nn : day)
        count += static_cast<std::int64_t>(nn->size());
    m_day = {static_cast<int>(count), f.mean, f.sdnn, f.ratio, f.rmssd, f.nn50};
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

void CHrvStatistics::GetDayFigures(int out[6]) const
{
    std::copy(m_day.begin(), m_day.end(), out);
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
