#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/RecorderPort.h"

namespace testsupport {

// A scripted RecorderPort that records every call. Incoming bytes are queued
// with marks where a read stops early (as at a time-out) or fails; a read of an
// empty queue brings nothing, as from a silent unit.
class FakeRecorderPort : public RecorderPort {
public:
    struct Device {
        std::uint32_t flags = 0;
        bool openFails = false;
        std::string failingCall; // e.g. "SetBaudRate": that call fails on this device
    };

    std::vector<Device> devices{Device{}};
    std::vector<std::string> calls; // "Open 1", "Close 1", "Purge 3", "Write 55", ... (reads are not listed)
    std::vector<std::uint8_t> written;
    // Called with the handle and the bytes of every write, after they are recorded.
    std::function<void(RecorderHandle, const std::vector<std::uint8_t>&)> onWrite;
    std::uint32_t readTimeoutMs = 0;
    int reads = 0;

    void Feed(std::vector<std::uint8_t> bytes);
    void FeedPause();
    void FeedError(RecorderStatus status = kRecorderIoError);
    // Every queued byte, also those behind a mark: the queue status reports them.
    std::size_t Pending() const;
    int OpenCount() const { return m_openCount; }
    std::vector<std::string> CallsNamed(const std::string& prefix) const;

    RecorderStatus CreateDeviceInfoList(std::uint32_t* count) override;
    RecorderStatus GetDeviceInfoList(std::vector<RecorderDeviceInfo>* list) override;
    RecorderStatus Open(int index, RecorderHandle* handle) override;
    RecorderStatus Close(RecorderHandle handle) override;
    RecorderStatus SetBaudRate(RecorderHandle handle, std::uint32_t baud) override;
    RecorderStatus SetDataCharacteristics(RecorderHandle handle, std::uint8_t wordLength,
                                          std::uint8_t stopBits, std::uint8_t parity) override;
    RecorderStatus SetUsbParameters(RecorderHandle handle, std::uint32_t in, std::uint32_t out) override;
    RecorderStatus SetTimeouts(RecorderHandle handle, std::uint32_t readMs, std::uint32_t writeMs) override;
    RecorderStatus SetFlowControl(RecorderHandle handle, std::uint16_t flow, std::uint8_t xon,
                                  std::uint8_t xoff) override;
    RecorderStatus Purge(RecorderHandle handle, std::uint32_t mask) override;
    RecorderStatus Write(RecorderHandle handle, const void* data, std::uint32_t count,
                         std::uint32_t* written) override;
    RecorderStatus GetStatus(RecorderHandle handle, std::uint32_t* rx, std::uint32_t* tx,
                             std::uint32_t* events) override;
    RecorderStatus Read(RecorderHandle handle, void* data, std::uint32_t count, std::uint32_t* read) override;

private:
    struct Item {
        enum Kind { kData, kPause, kError } kind = kData;
        std::vector<std::uint8_t> bytes;
        std::size_t offset = 0;
        RecorderStatus status = kRecorderOk;
    };
    RecorderStatus Call(RecorderHandle handle, const std::string& name, const std::string& args);

    std::deque<Item> m_rx;
    int m_openCount = 0;
    std::vector<bool> m_isOpen;
};

} // namespace testsupport
