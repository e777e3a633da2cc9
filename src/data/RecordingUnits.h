#pragma once

#include <cstdint>

class CDateTime;

// The units a recording is counted in: its time in samples, 100 a second on
// each channel, a trend record every six seconds; its amplitude in sample
// counts about the baseline, 10 mm per millivolt on screen and paper.

inline constexpr int kSamplesPerSecond = 100;
inline constexpr int kSamplesPerRecord = 6 * kSamplesPerSecond;
inline constexpr int kSamplesPerMinute = 60 * kSamplesPerSecond;
inline constexpr int kSamplesPerHour = 60 * kSamplesPerMinute;
inline constexpr int kSamplesPerDay = 24 * kSamplesPerHour;
inline constexpr int kMinutesPerDay = 24 * 60;
inline constexpr int kRecordsPerDay = kSamplesPerDay / kSamplesPerRecord;
// The strip of the screens and reports that show a stretch around a beat or
// an event: eight seconds.
inline constexpr int kStripSamples = 8 * kSamplesPerSecond;

// A place in a recording, in samples from its first frame (a sample time, as
// WFDB counts one). It is kept apart from a count of samples: no int turns
// into a position unasked, nor a position into an int, so a length is never
// taken for a place. Two positions differ by a count; a count moves one.
class SamplePosition {
public:
    constexpr SamplePosition() = default;
    constexpr explicit SamplePosition(int sample) : m_sample(sample) {}

    constexpr int Sample() const { return m_sample; }

    friend constexpr bool operator==(SamplePosition, SamplePosition) = default;
    friend constexpr bool operator<(SamplePosition a, SamplePosition b) { return a.m_sample < b.m_sample; }
    friend constexpr bool operator>(SamplePosition a, SamplePosition b) { return b < a; }
    friend constexpr bool operator<=(SamplePosition a, SamplePosition b) { return !(b < a); }
    friend constexpr bool operator>=(SamplePosition a, SamplePosition b) { return !(a < b); }

    friend constexpr int operator-(SamplePosition later, SamplePosition earlier)
    {
        return later.m_sample - earlier.m_sample;
    }
    friend constexpr SamplePosition operator+(SamplePosition p, int samples)
    {
        return SamplePosition(p.m_sample + samples);
    }
    friend constexpr SamplePosition operator-(SamplePosition p, int samples)
    {
        return SamplePosition(p.m_sample - samples);
    }

private:
    int m_sample = 0;
};

// The second, six-second record, minute and hour of the recording a position
// lies in, counted from 0. A negative position rounds toward 0, as integer
// division does (callers guard where it matters).
constexpr int SecondOf(SamplePosition p)
{
    return p.Sample() / kSamplesPerSecond;
}
constexpr int RecordOf(SamplePosition p)
{
    return p.Sample() / kSamplesPerRecord;
}
constexpr int MinuteOf(SamplePosition p)
{
    return p.Sample() / kSamplesPerMinute;
}
constexpr int HourOf(SamplePosition p)
{
    return p.Sample() / kSamplesPerHour;
}

// The first sample of a record, a minute or an hour.
constexpr SamplePosition RecordStart(int record)
{
    return SamplePosition(record * kSamplesPerRecord);
}
constexpr SamplePosition MinuteStart(int minute)
{
    return SamplePosition(minute * kSamplesPerMinute);
}
constexpr SamplePosition HourStart(int hour)
{
    return SamplePosition(hour * kSamplesPerHour);
}

// The clock time of a position in a recording that started at
// `recordingStart`: the elapsed whole seconds added to the start's instant at
// once, so that the wall clock of either daylight-saving night is read right.
// A position before the start gives the start; an invalid start stays as it
// is.
CDateTime ClockAt(const CDateTime& recordingStart, SamplePosition position);

// 256/11 sample counts make a centimetre, written 23.272728 as the scale has
// always been given. The screen's amplitude table divides by it in double
// precision; the millimetres below, and the printed amplitude table, by its
// float.
inline constexpr double kCountsPerCm = 23.272728;
inline constexpr float kCountsPerCmFloat = static_cast<float>(kCountsPerCm);
inline constexpr float kMmPerCm = 10.0f;

// Sample counts as millimetres, in single precision.
constexpr float CountsToMm(int counts)
{
    return static_cast<float>(counts) * kMmPerCm / kCountsPerCmFloat;
}

// The ST level of a median beat: its value at Post J less its value at E, in
// millimetres. Whether the points lie on the median is the caller's to check.
constexpr float StLevelMm(std::uint8_t postJValue, std::uint8_t eValue)
{
    return CountsToMm(static_cast<int>(postJValue) - static_cast<int>(eValue));
}
