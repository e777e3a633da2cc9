#include "panels/HeartRateCorrection.h"

#include <vector>

#include "analysis/CMedianCalculator.h"
#include "data/RecordingUnits.h"
#include "data/SampleValue.h"
#include "platform/Numbers.h"

namespace {

constexpr int kFlushSamples = 1000;

HeartRateCorrection::Result Refusal(const char* format)
{
    HeartRateCorrection::Result r;
    r.outcome = HeartRateCorrection::Outcome::Refused;
    r.message = StrFormat(format, HeartRateCorrection::kMinHr, HeartRateCorrection::kMaxHr);
    return r;
}

HeartRateCorrection::Result Store(int value)
{
    HeartRateCorrection::Result r;
    r.outcome = HeartRateCorrection::Outcome::Stored;
    r.value = value;
    return r;
}

} // namespace

HeartRateCorrection::Result HeartRateCorrection::Typed(int typed, int pageHr)
{
    if (typed == pageHr)
        return {};
    if (!InRange(typed))
        return Refusal("HR value should be between %d and %d");
    return Store(typed);
}

HeartRateCorrection::Result HeartRateCorrection::Caliper(int rrSamples)
{
    const char* const text = "HR value should be between %d and %d\n\n Please mark the RR interval properly";
    if (rrSamples <= 0)
        return Refusal(text);
    const int hr = static_cast<int>(static_cast<double>(kSamplesPerMinute) / rrSamples);
    if (!InRange(hr))
        return Refusal(text);
    return Store(hr);
}

HeartRateCorrection::Result HeartRateCorrection::BeatCount(int count, int pageHr)
{
    if (count == pageHr)
        return {};
    if (!InRange(count))
        return Refusal("No of Bits are not within %d and %d");
    return Store(count);
}

int HeartRateCorrection::CountBeats(std::span<const std::uint8_t> samples, float gainCode, int channel)
{
    if (channel < 0 || channel > 2)
        return 0;
    // A calculator without a beat list has no block stage: it scales and
    // detects only.
    CMedianCalculator calculator;
    calculator.Initialize(3, kSamplesPerSecond, 256);
    calculator.SetGain(gainCode, channel);
    // The tail lets the detector finish the page's last beat. It is the
    // baseline, not 0: the step from the trace down to 0 was itself detected,
    // so every count came out one beat high (a flat minute counted 1).
    std::vector<std::uint8_t> buffer(samples.begin(), samples.end());
    buffer.resize(buffer.size() + kFlushSamples, kSampleBaseline);
    unsigned char frame[3] = {kSampleBaseline, kSampleBaseline, kSampleBaseline};
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        frame[channel] = buffer[i];
        calculator.ProcessSample(channel, static_cast<int>(i), frame);
    }
    return calculator.TakeDetectionCount();
}
