#pragma once

#include <cstdint>

// The bytes the program and the recorder unit exchange.
namespace RecorderLinkBytes {

constexpr std::uint8_t kHighSpeedCommand = 0x55; // 'U'
constexpr std::uint8_t kLowSpeedCommand = 0x54;  // 'T'
// The unit's ready reply, sent back by the program as the acknowledgement of
// every packet at Low Speed. Chosen apart from the sync byte and both commands.
constexpr std::uint8_t kReady = 0x06;
constexpr std::uint8_t kSync = 0xFF;
// A minor version byte of 0xFF means the unit has no version.
constexpr std::uint8_t kNoVersion = 0xFF;

constexpr std::uint32_t kPacketBytes = 7936;
constexpr std::uint32_t kPacketCount = 3402;
constexpr std::uint32_t kTailBytes = 1728;
constexpr std::uint32_t kRecordingBytes = kPacketCount * kPacketBytes + kTailBytes; // 24 hours
static_assert(kRecordingBytes == 27000000);

} // namespace RecorderLinkBytes
