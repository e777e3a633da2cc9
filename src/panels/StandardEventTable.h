#pragma once

#include <array>

class CArrhythmia;
class CDataManager;

// The twelve standard events of a test: the minutes of maximum and minimum
// heart rate, of the longest ST episode, pause, VTach and SVE tach run, and of
// the largest positive and negative ST level of each channel. Each entry is
// the first sample of the event's minute, or -1 when the test has no such
// event. The review and one-minute panels list them after "Standard Events",
// so combo selection s stands for entry s - 1.
class StandardEventTable {
public:
    static constexpr int kEvents = 12;
    static constexpr int kNotDetected = -1;

    // "Max HR" ... "Max -ve delta ST Ch3"; empty outside 0..11.
    static const char* Name(int entry);
    // The comment preset of a new marked page for a stored standard event
    // (combo selection 1..12); null for 0 and anything else.
    static const char* CommentPreset(int selection);
    // The channel (0..2) an ST event (selection 7 to 12) is shown on; -1 for the others.
    static int ChannelOfSelection(int selection);

    // Rebuilds every entry from the trend records and the event table; every
    // query is read-only.
    void Locate(CDataManager& data, const CArrhythmia& events);

    int Position(int entry) const
    {
        return entry >= 0 && entry < kEvents ? m_positions[static_cast<std::size_t>(entry)] : kNotDetected;
    }
    const std::array<int, kEvents>& Positions() const { return m_positions; }
    // The selection whose entry starts at `position` (1..12), or 0.
    int SelectionAt(int position) const;

    // The minute that ends at an elapsed time (the heart-rate and ST-level
    // queries time a minute by its end), as its first sample, not below 0.
    static int MinuteEndingAt(int hours, int minutes);
    // The minute that holds a sample, as its first sample, not below 0.
    static int MinuteHolding(int sample);

private:
    std::array<int, kEvents> m_positions{kNotDetected, kNotDetected, kNotDetected, kNotDetected,
                                         kNotDetected, kNotDetected, kNotDetected, kNotDetected,
                                         kNotDetected, kNotDetected, kNotDetected, kNotDetected};
};
