/*
 * Supplies the real clock and a wait built on any RecorderClock.
 */
#include "download/RecorderClock.h"

#include <chrono>
#include <thread>

std::uint32_t SystemTickClock::TickCountMs()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SystemTickClock::Idle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void DelaySeconds(float seconds, RecorderClock& clock)
{
    const double ms = seconds * 1000.0;
    const std::uint32_t wait = ms > 0.0 ? static_cast<std::uint32_t>(ms) : 0u;
    const std::uint32_t start = clock.TickCountMs();
    // With a start of 4294967290 and a count now at 10, the difference is 16 ms, not a negative
    // number.
    while (static_cast<std::uint32_t>(clock.TickCountMs() - start) < wait)
        clock.Idle();
}
