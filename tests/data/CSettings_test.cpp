/*
 * Checks the view settings held by CSettings and its static conversions from sample counts to
 * times, pages and analysed minutes. The first tests set values and read them back; the later ones
 * run tables of inputs through functions that need no object. Two scales run through the numbers:
 * 100 samples a second, hence 6000 a minute, and one heart rate record for 6 seconds, hence 10 a
 * minute and 14400 a day.
 */
#include "data/CSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

TEST(CSettings, StartsWithTheInitialValues)
{
    const auto s = std::make_unique<CSettings>();
    EXPECT_EQ(s->GetGainCode(), 1.0f);
    // Starting from -1 makes a result of 0 proof that it was written. The outputs go by pointer
    // here and by reference in the next test.
    int perPage = -1, start = -1, channel = -1;
    s->GetFullDisclosurePage(&perPage, &start, &channel);
    EXPECT_EQ(perPage, 10);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(channel, 0);
    EXPECT_EQ(s->GetAnalysisChannel(), 0);
    EXPECT_EQ(s->GetCurrentPosition(), 0);
    EXPECT_EQ(s->GetSelectedTemplate(), -1);
    EXPECT_EQ(s->GetTemplatePage(), 0);
    int startHour = -1;
    EXPECT_EQ(s->GetTrendWindow(&startHour), 1);
    EXPECT_EQ(startHour, 0);
    EXPECT_EQ(s->GetTrendPage(), 1);
    EXPECT_EQ(s->GetTrendMinute(), 0);
    EXPECT_EQ(s->GetStandardEvent(), 0);
    std::vector<std::uint8_t> series(1440, 7);
    s->GetMinuteHrSeries(series.data(), 14400);
    EXPECT_EQ(series[0], 0);
    EXPECT_EQ(series[1439], 0);
}

TEST(CSettings, AccessorsKeepTheirArgumentOrder)
{
    CSettings s;
    s.SetFullDisclosurePage(30, 12000, 2);
    int perPage = 0, start = 0, channel = 0;
    s.GetFullDisclosurePage(perPage, start, channel);
    EXPECT_EQ(perPage, 30);
    EXPECT_EQ(start, 12000);
    EXPECT_EQ(channel, 2);
    // The first argument comes back as the return value, the second through the reference.
    s.SetTrendWindow(0, 12);
    int startHour = 0;
    EXPECT_EQ(s.GetTrendWindow(startHour), 0);
    EXPECT_EQ(startHour, 12);
    EXPECT_EQ(s.SetCurrentPosition(360000), 360000);
    EXPECT_EQ(s.GetCurrentPosition(), 360000);
}

TEST(CSettings, RecordHeartRatesGiveTheFirstRecordOfEachMinute)
{
    CSettings s;
    // The remainder of 250 keeps the value within a byte. Minute 25, for example, reads record 250
    // and so expects 0.
    for (int r = 0; r < 14400; ++r)
        s.SetRecordHr(static_cast<std::uint8_t>(r % 250), r);
    std::vector<std::uint8_t> series(1441, 0xAB);
    s.GetMinuteHrSeries(series.data(), 14400);
    for (int m = 0; m < 1440; ++m)
        ASSERT_EQ(series[m], (10 * m) % 250) << m;
    EXPECT_EQ(series[1440], 0xAB); // nothing past the 1,440 minutes

    // Record 20,000 lands on the last slot (14,399, the first of no minute)
    // and a negative record nowhere: the series is unchanged.
    const std::vector<std::uint8_t> before = series;
    s.SetRecordHr(99, 20000);
    s.SetRecordHr(55, -1);
    s.GetMinuteHrSeries(series.data(), 14400);
    EXPECT_EQ(series, before);

    std::vector<std::uint8_t> shortSeries(3, 0xAB);
    // 21 records are two full minutes and one record more; the third minute counts because its
    // first record exists.
    s.GetMinuteHrSeries(shortSeries.data(), 21); // records 0, 10, 20
    EXPECT_EQ(shortSeries[2], 20);
}

TEST(CSettings, SamplesToHmsAndMinutes)
{
    struct Case {
        int samples, h, m, s;
    };
    // 366100 samples are 3661 s, so 1 h 1 min 1 s. A part of a second is dropped, a negative count
    // gives 0, and 24 hours do not wrap to 0.
    const Case cases[] = {{99, 0, 0, 0},       {100, 0, 0, 1},  {366100, 1, 1, 1},
                          {8640000, 24, 0, 0}, {-500, 0, 0, 0}, {359999, 0, 59, 59}};
    for (const Case& c : cases) {
        int h = -1, m = -1, s = -1;
        CSettings::SamplesToHms(c.samples, &h, &m, &s);
        EXPECT_EQ(h, c.h) << c.samples;
        EXPECT_EQ(m, c.m) << c.samples;
        EXPECT_EQ(s, c.s) << c.samples;
    }
    EXPECT_EQ(CSettings::SamplesToMinutes(5999), 0);
    EXPECT_EQ(CSettings::SamplesToMinutes(6000), 1);
    // A negative count is not raised to 0 here, unlike in SamplesToHms.
    EXPECT_EQ(CSettings::SamplesToMinutes(-6000), -1);
}

TEST(CSettings, TheHoursAnalysedMinutesAddUpToTheRecordingsTotal)
{
    constexpr int kMinute = 6000;
    struct Case {
        const char* what;
        int samples, analysisStart, total;
        std::vector<int> hours; // the hours written, then -7 where nothing is
    };
    // Start and end both round down to whole minutes: 9000 samples are 1.5 minutes, so the
    // analysis counts from minute 1 and 1440 - 1 = 1439 remain. An hour is written once it holds a
    // whole recorded minute, even when the analysis skipped it and its value is 0.
    const Case cases[] = {
        {"a whole day", 1440 * kMinute, 0, 1440, std::vector<int>(24, 60)},
        {"analysis from 90 s in", 1440 * kMinute, 9000, 1439,
         [] {
             std::vector<int> h(24, 60);
             h[0] = 59;
             return h;
         }()},
        {"2 h 20 min 30 s", 140 * kMinute + 3000, 0, 140, {60, 60, 20, -7}},
        {"2 h 0 min 30 s: no started third hour", 120 * kMinute + 3000, 0, 120, {60, 60, -7}},
        {"analysis from hour 1 on", 150 * kMinute, 75 * kMinute, 75, {0, 45, 30, -7}},
        {"analysis after the end", 10 * kMinute, 20 * kMinute, 0, {0, -7}},
        {"no samples", 0, 0, 0, {-7}},
        {"longer than a day: 24 hours shown", 1500 * kMinute, 0, 1500, std::vector<int>(24, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CSettings::AnalysedMinutes(c.samples, c.analysisStart), c.total);
        int hours[24];
        // No count can be -7, so it marks the hours that the call left alone.
        std::fill(std::begin(hours), std::end(hours), -7);
        CSettings::AnalysedMinutesPerHour(c.samples, c.analysisStart, hours);
        for (std::size_t h = 0; h < c.hours.size(); ++h)
            EXPECT_EQ(hours[h], c.hours[h]) << "hour " << h;
        int sum = 0;
        for (int m : hours)
            sum += std::max(m, 0);
        // Beyond a day the 24 hours add up to 1440 while the total counts all 1500 minutes, so the
        // two cannot agree.
        if (c.samples <= 1440 * kMinute) {
            EXPECT_EQ(sum, c.total);
        }
    }
}

TEST(CSettings, PageCounts)
{
    struct Case {
        int code, samples, pages;
    };
    // Codes 5 and 8 are seconds a page and 0 means 20 seconds (8640000 / 2000 = 4320); the other
    // codes are minutes. A page of 60 takes 360000 samples, and one sample less than a day gives
    // 23 because a part page is dropped.
    const Case cases[] = {{60, 8640000, 24},   {60, 8639999, 23},   {10, 8640000, 144}, {1, 8640000, 1440},
                          {5, 8640000, 17280}, {8, 8640000, 10800}, {20, 8640000, 72},  {30, 8640000, 48},
                          {0, 8640000, 4320},  {60, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CSettings::PagesForSpan(c.code, c.samples), c.pages) << c.code << " " << c.samples;
    EXPECT_EQ(CSettings::ScreensForSpan(60, 8640000), 24);
    // Code 0 means 500 samples here, not the 2000 that PagesForSpan uses.
    EXPECT_EQ(CSettings::ScreensForSpan(0, 1000), 2); // five-second screens
    EXPECT_EQ(CSettings::ScreensForSpan(5, 1000), 2);
    EXPECT_EQ(CSettings::ScreensForSpan(1, 5999), 0);
}
