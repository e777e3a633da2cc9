#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The link to the recorder unit's USB serial converter: the operations the
// recorder link and the packet transfer use, each returning a status
// (kRecorderOk on success). SerialRecorderPort implements it on a tty; tests
// use scripted ports.

using RecorderHandle = std::uintptr_t; // 0: no device
using RecorderStatus = std::uint32_t;

enum : RecorderStatus {
    kRecorderOk = 0,
    kRecorderInvalidHandle = 1,
    kRecorderDeviceNotFound = 2,
    kRecorderDeviceNotOpened = 3,
    kRecorderIoError = 4,
    kRecorderInvalidParameter = 6,
    kRecorderInvalidBaudRate = 7,
    kRecorderOtherError = 18,
};

// One entry of the device list. Only the flags word decides whether a device is
// tried: a device is tried only when it is 0.
struct RecorderDeviceInfo {
    std::uint32_t flags = 0;
    std::string path;
};
constexpr std::uint32_t kRecorderDeviceBusy = 1; // opened by another program

constexpr std::uint8_t kRecorderBits8 = 8;
constexpr std::uint8_t kRecorderStopBits1 = 0;
constexpr std::uint8_t kRecorderStopBits2 = 2;
constexpr std::uint8_t kRecorderParityNone = 0;
constexpr std::uint8_t kRecorderParityOdd = 1;
constexpr std::uint8_t kRecorderParityEven = 2;
constexpr std::uint16_t kRecorderFlowNone = 0x0000;
constexpr std::uint16_t kRecorderFlowRtsCts = 0x0100;
constexpr std::uint32_t kRecorderPurgeRx = 1;
constexpr std::uint32_t kRecorderPurgeTx = 2;

class RecorderPort {
public:
    virtual ~RecorderPort() = default;

    // Builds the device list and gives its length.
    virtual RecorderStatus CreateDeviceInfoList(std::uint32_t* count) = 0;
    // The list built by the last CreateDeviceInfoList, in its order.
    virtual RecorderStatus GetDeviceInfoList(std::vector<RecorderDeviceInfo>* list) = 0;
    // Opens the device at that index of the list.
    virtual RecorderStatus Open(int index, RecorderHandle* handle) = 0;
    virtual RecorderStatus Close(RecorderHandle handle) = 0;

    virtual RecorderStatus SetBaudRate(RecorderHandle handle, std::uint32_t baud) = 0;
    virtual RecorderStatus SetDataCharacteristics(RecorderHandle handle, std::uint8_t wordLength,
                                                  std::uint8_t stopBits, std::uint8_t parity) = 0;
    virtual RecorderStatus SetUsbParameters(RecorderHandle handle, std::uint32_t inTransferSize,
                                            std::uint32_t outTransferSize) = 0;
    virtual RecorderStatus SetTimeouts(RecorderHandle handle, std::uint32_t readTimeoutMs,
                                       std::uint32_t writeTimeoutMs) = 0;
    virtual RecorderStatus SetFlowControl(RecorderHandle handle, std::uint16_t flow, std::uint8_t xon,
                                          std::uint8_t xoff) = 0;
    // mask: kRecorderPurgeRx and/or kRecorderPurgeTx.
    virtual RecorderStatus Purge(RecorderHandle handle, std::uint32_t mask) = 0;

    virtual RecorderStatus Write(RecorderHandle handle, const void* data, std::uint32_t count,
                                 std::uint32_t* written) = 0;
    virtual RecorderStatus GetStatus(RecorderHandle handle, std::uint32_t* rxQueue, std::uint32_t* txQueue,
                                     std::uint32_t* events) = 0;
    // Reads at most count bytes: returns when they have all come or when the read
    // time-out has passed since the call began, with kRecorderOk and what came.
    // A failure is reported only when the device has gone away.
    virtual RecorderStatus Read(RecorderHandle handle, void* data, std::uint32_t count,
                                std::uint32_t* read) = 0;
};
