#pragma once

#include <cstdint>

// What a sample byte stands for: an unsigned 8-bit value about the baseline
// 128, which is also what a stretch without signal reads as. The recorder
// stores its third channel (index 2) turned over about the baseline; the
// sample store turns it back on every read.
inline constexpr std::uint8_t kSampleBaseline = 128;
inline constexpr int kStoredTurnedOverChannel = 2;

// `v` turned over about the baseline, kept to 8 bits: (256 - v) mod 256.
constexpr std::uint8_t TurnedOver(std::uint8_t v)
{
    return static_cast<std::uint8_t>(256 - v);
}

// Whether the stored samples of `channel` are turned over to present them
// upright, given the test's inversion flag of that channel.
constexpr bool PresentedTurnedOver(int channel, bool inversionFlag)
{
    return (channel == kStoredTurnedOverChannel) != inversionFlag;
}
