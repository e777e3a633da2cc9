#pragma once

#include <cstdint>

// The screen on show. The values are those the program has always used: the
// one-minute screens 3 to 5 differ only in where the page came from.
enum class ScreenMode : std::uint8_t {
    Idle = 0,
    Download = 1,
    FullDisclosure = 2,
    OneMinuteFromFullDisclosure = 3,
    OneMinuteFromReviewTrend = 4,
    OneMinuteFromReview = 5,
    BeatSelection = 6,
    TemplateClassification = 7,
    SimilarBeats = 8,
    Review = 9,
    Medians = 10,
};

constexpr int kScreenModeCount = 11;

constexpr int ScreenModeValue(ScreenMode mode)
{
    return static_cast<int>(mode);
}

constexpr bool IsOneMinuteScreen(ScreenMode mode)
{
    return mode == ScreenMode::OneMinuteFromFullDisclosure || mode == ScreenMode::OneMinuteFromReviewTrend ||
           mode == ScreenMode::OneMinuteFromReview;
}
