#pragma once

#include <cstdint>
#include <span>
#include <string>

// The rules of the heart-rate corrections of a one-minute page, without the
// widgets: which value a typed number, an R-R caliper or a beat count gives,
// and whether it may replace the HR of the minute's trend record.
class HeartRateCorrection {
public:
    static constexpr int kMinHr = 20;
    static constexpr int kMaxHr = 220;

    enum class Outcome {
        Unchanged, // nothing to store (the value shown already)
        Stored,    // the value replaces the record's HR
        Refused,   // out of range: the message, and the page HR back in the field
    };
    struct Result {
        Outcome outcome = Outcome::Unchanged;
        int value = 0;       // the value to store
        std::string message; // the refusal's text
    };

    static bool InRange(int hr) { return hr >= kMinHr && hr <= kMaxHr; }

    // A typed value against the page's HR.
    static Result Typed(int typed, int pageHr);
    // An R-R interval of rrSamples: 6000 / rr beats per minute, always stored
    // when in range. An interval of 0 or less (two clicks at one x) is refused.
    static Result Caliper(int rrSamples);
    // A beat count of the page against the page's HR. The count is checked
    // before it is taken as a byte, so 300 beats is refused, not stored as 44.
    static Result BeatCount(int count, int pageHr);

    // The beats the per-sample detector finds in one channel's samples, run
    // through a calculator of its own with the test's gain on that channel:
    // the samples, then 1,000 samples of the baseline after them. Nothing is added to any
    // beat list or template set, and no other calculator is touched.
    static int CountBeats(std::span<const std::uint8_t> samples, float gainCode, int channel);

    // A record the page may correct: one the trend file holds.
    static bool IsCorrectableRecord(int record, int recordCount)
    {
        return record >= 0 && record < recordCount;
    }
};
