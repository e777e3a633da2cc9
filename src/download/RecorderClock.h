#pragma once

#include <cstdint>

// The tick count the recorder link waits on. Tests give one that advances on
// its own; the program uses SystemTickClock.
class RecorderClock {
public:
    virtual ~RecorderClock() = default;
    // Milliseconds since an arbitrary start; wraps around.
    virtual std::uint32_t TickCountMs() = 0;
    // Called on every turn of a waiting loop.
    virtual void Idle() = 0;
};

class SystemTickClock : public RecorderClock {
public:
    std::uint32_t TickCountMs() override;
    // Gives the processor away for a millisecond instead of spinning.
    void Idle() override;
};

// Waits until `seconds` (truncated to whole milliseconds) have passed on the
// clock; the unsigned difference keeps the wait right across a wrap.
void DelaySeconds(float seconds, RecorderClock& clock);
