/*
 * Finds where a test's notable events lie and keeps them as sample positions, one array slot per
 * event. Locate fills the slots and has to run again when the recording's results change, as
 * nothing here follows them; before its first run each slot holds -1. Slots count from 0 but combo
 * selections from 1, because selection 0 is the heading.
 */
#include "panels/StandardEventTable.h"

#include <algorithm>
#include <cstdint>

#include "data/CArrhythmia.h"
#include "data/CDataManager.h"
#include "data/RecordingUnits.h"

namespace {

// These values index m_positions, and their order must match kNames and kPresets. The two ST level
// entries take three slots each, one per channel, so kMaxNegativeSt is 6 + 3 = 9 and its last slot
// is 11.
enum Entry {
    kMaxHr,
    kMinHr,
    kLongestSt,
    kLongestPause,
    kLongestVTach,
    kLongestSvTach,
    kMaxPositiveSt, // channels 1 to 3
    kMaxNegativeSt = kMaxPositiveSt + 3,
};

} // namespace

const char* StandardEventTable::Name(int entry)
{
    static const char* const kNames[kEvents] = {"Max HR",
                                                "Min HR",
                                                "Longest ST",
                                                "Longest Pause",
                                                "Longest VTach",
                                                "Longest SVTach",
                                                "Max +ve delta ST Ch1",
                                                "Max +ve delta ST Ch2",
                                                "Max +ve delta ST Ch3",
                                                "Max -ve delta ST Ch1",
                                                "Max -ve delta ST Ch2",
                                                "Max -ve delta ST Ch3"};
    return entry >= 0 && entry < kEvents ? kNames[entry] : "";
}

const char* StandardEventTable::CommentPreset(int selection)
{
    // The trailing blanks are part of the texts printed with the page.
    static const char* const kPresets[kEvents] = {
        "Max HR Event",
        "Min HR Event",
        "Longest ST Event",
        "Longest Pause Event",
        "Longest VTach Event",
        "Longest SVTach Event",
        "Max +ve Delta ST Event Channel 1",
        "Max +ve Delta ST Event Channel 2 ",
        "Max +ve Delta ST Event Channel 3 ",
        "Max -ve Delta ST Event Channel 1",
        "Max -ve Delta ST Event Channel 2 ",
        "Max -ve Delta ST Event Channel 3 ",
    };
    return selection >= 1 && selection <= kEvents ? kPresets[selection - 1] : nullptr;
}

int StandardEventTable::ChannelOfSelection(int selection)
{
    if (selection < 7 || selection > 12)
        return -1;
    // Selections 7 to 9 are the positive levels and 10 to 12 the negative ones, both in channel
    // order: 11 gives (11 - 7) % 3 = 1, the second channel.
    return (selection - 7) % 3;
}

int StandardEventTable::SelectionAt(int position) const
{
    // Undetected entries hold -1: no position stands for them.
    if (position < 0)
        return 0;
    // Events in the same minute share a position; the one earlier in the table wins.
    for (int i = 0; i < kEvents; ++i)
        if (m_positions[static_cast<std::size_t>(i)] == position)
            return i + 1;
    return 0;
}

int StandardEventTable::MinuteEndingAt(int hours, int minutes)
{
    // The time marks the minute's end, so one minute comes off: 1 h 5 min is 65 minutes and gives
    // 64 * kSamplesPerMinute. An elapsed time of 0 would give -1 and is held at 0.
    return std::max(hours * 60 + minutes - 1, 0) * kSamplesPerMinute;
}

int StandardEventTable::MinuteHolding(int sample)
{
    return std::max(sample / kSamplesPerMinute, 0) * kSamplesPerMinute;
}

void StandardEventTable::Locate(CDataManager& data, const CArrhythmia& events)
{
    auto& p = m_positions;
    int hours = 0;
    int minutes = 0;
    std::uint8_t hr = 0;
    data.TrendQueries().FindMaxHr(hr, hours, minutes);
    p[kMaxHr] = MinuteEndingAt(hours, minutes);
    data.TrendQueries().FindMinHr(hr, hours, minutes);
    p[kMinHr] = MinuteEndingAt(hours, minutes);

    for (int c = 0; c < 3; ++c) {
        float level = 0.0f;
        // Reset so that nothing from the query before is carried over should this one write
        // nothing.
        hours = minutes = 0;
        data.FindChannelMaxStElapsed(c, hours, minutes, level);
        // A positive entry needs a level above zero and the negative one below needs a level under
        // zero, so a level of exactly 0 counts for neither.
        p[static_cast<std::size_t>(kMaxPositiveSt + c)] =
            level > 0.0f ? MinuteEndingAt(hours, minutes) : kNotDetected;
        level = 0.0f;
        hours = minutes = 0;
        data.FindChannelMinStElapsed(c, hours, minutes, level);
        p[static_cast<std::size_t>(kMaxNegativeSt + c)] =
            level < 0.0f ? MinuteEndingAt(hours, minutes) : kNotDetected;
    }

    // The longest episode is timed by the start of its first record, not by
    // the end of a minute: that time's own minute holds the episode's start.
    const int episodeMinutes = data.StQueries().FindLongestStEpisode(hours, minutes);
    // No minute comes off here: a start at 2 h 10 min gives 130 * kSamplesPerMinute, where
    // MinuteEndingAt would give 129.
    p[kLongestSt] = episodeMinutes >= 1 ? (hours * 60 + minutes) * kSamplesPerMinute : kNotDetected;

    int start = 0;
    const float pauseSeconds = events.GetLongestPause(start);
    p[kLongestPause] = pauseSeconds > 0.0f ? MinuteHolding(start) : kNotDetected;

    float vtachSeconds = 0.0f;
    float sveTachSeconds = 0.0f;
    int vtachStart = 0;
    int sveTachStart = 0;
    // One query fills both runs, but each length is tested by itself, as a test may have one kind
    // without the other.
    events.GetLongestRuns(vtachSeconds, sveTachSeconds, vtachStart, sveTachStart);
    p[kLongestVTach] = vtachSeconds > 0.0f ? MinuteHolding(vtachStart) : kNotDetected;
    p[kLongestSvTach] = sveTachSeconds > 0.0f ? MinuteHolding(sveTachStart) : kNotDetected;
}
