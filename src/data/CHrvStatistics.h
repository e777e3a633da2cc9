#pragma once

#include <array>

class CHrvArrays;

// Hourly and whole-recording interval statistics made from the NN arrays of
// the beat list. The arithmetic (integer per hour, single precision per
// five-minute segment) is the one the printed figures were always made with.
class CHrvStatistics {
public:
    static constexpr int kHours = 24;

    // sampleCount: samples per channel of the recording, which sets how many
    // hours and segments take part.
    void ComputeHrv(const CHrvArrays& arrays, int sampleCount);

    // The whole recording's NN count, mean NN, SDNN, ratio, rMSSD and NN50:
    // the counts are the hours' totals, the rest is made over all the NN
    // intervals (and pairs) of the hours that take part, as each hour's figures
    // are made over its own.
    void GetDayFigures(int out[6]) const;
    void GetHourlySdnn(int out[kHours]) const;
    void GetHourlyMeanRr(int out[kHours]) const;
    void GetHourlyRmssd(int out[kHours]) const;
    void GetHourlyNn50(int out[kHours]) const;
    void GetHourlyRatio(int out[kHours]) const;

    // Over the five-minute segments that hold NN intervals; 0 without any.
    int SdnnIndex() const { return m_sdnnIndex; }
    int Sdann() const { return m_sdann; }

    static int HoursOf(int sampleCount);
    static int SegmentsOf(int sampleCount);

private:
    void ComputeHourly(const CHrvArrays& arrays, int hours);
    void ComputeFiveMinute(const CHrvArrays& arrays, int segments);

    std::array<int, kHours> m_sdnn{};
    std::array<int, kHours> m_meanNN{};
    std::array<int, kHours> m_rmssd{};
    std::array<int, kHours> m_nn50{};
    std::array<int, kHours> m_ratio{};
    std::array<int, 6> m_day{};
    int m_sdnnIndex = 0;
    int m_sdann = 0;
};
