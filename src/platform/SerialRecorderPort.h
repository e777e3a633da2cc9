#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/RecorderPort.h"

// RecorderPort on a serial tty (the kernel's driver for the recorder's USB
// converter): raw 8N1 at 1,500,000 baud with RTS/CTS. A pseudo-terminal is
// accepted too; it ignores line speed and flow control, so settings it does not
// keep are not counted as failures there.
class SerialRecorderPort : public RecorderPort {
public:
    // Names the variable that lists device paths (separated by ':') in place
    // of the system's serial devices.
    static constexpr const char* kDevicesVariable = "HOLTER_RECORDER_DEVICES";

    // Looks for devices at every CreateDeviceInfoList (see SystemDevicePaths).
    SerialRecorderPort();
    // Lists exactly these paths.
    explicit SerialRecorderPort(std::vector<std::string> devicePaths);
    ~SerialRecorderPort() override;
    SerialRecorderPort(const SerialRecorderPort&) = delete;
    SerialRecorderPort& operator=(const SerialRecorderPort&) = delete;

    // The paths of kDevicesVariable when it is set and not empty; otherwise
    // FtdiDevicePaths(): no other serial device is ever opened or written to.
    static std::vector<std::string> SystemDevicePaths();
    // The ttys of USB serial converters whose vendor is FTDI (0x0403), as the
    // kernel's device tree under `sysfs` tells (the facts udev names them by):
    // /dev/<name> in name order, ttyUSB2 before ttyUSB10.
    static std::vector<std::string> FtdiDevicePaths(const std::string& sysfs = "/sys");
    // Where programs leave "LCK..<device>" files holding their process id.
    void SetLockFolders(std::vector<std::string> folders) { m_lockFolders = std::move(folders); }
    // Splits a kDevicesVariable value.
    static std::vector<std::string> SplitDeviceList(const std::string& value);

    RecorderStatus CreateDeviceInfoList(std::uint32_t* count) override;
    RecorderStatus GetDeviceInfoList(std::vector<RecorderDeviceInfo>* list) override;
    RecorderStatus Open(int index, RecorderHandle* handle) override;
    RecorderStatus Close(RecorderHandle handle) override;
    RecorderStatus SetBaudRate(RecorderHandle handle, std::uint32_t baud) override;
    RecorderStatus SetDataCharacteristics(RecorderHandle handle, std::uint8_t wordLength,
                                          std::uint8_t stopBits, std::uint8_t parity) override;
    RecorderStatus SetUsbParameters(RecorderHandle handle, std::uint32_t inTransferSize,
                                    std::uint32_t outTransferSize) override;
    RecorderStatus SetTimeouts(RecorderHandle handle, std::uint32_t readTimeoutMs,
                               std::uint32_t writeTimeoutMs) override;
    RecorderStatus SetFlowControl(RecorderHandle handle, std::uint16_t flow, std::uint8_t xon,
                                  std::uint8_t xoff) override;
    RecorderStatus Purge(RecorderHandle handle, std::uint32_t mask) override;
    RecorderStatus Write(RecorderHandle handle, const void* data, std::uint32_t count,
                         std::uint32_t* written) override;
    RecorderStatus GetStatus(RecorderHandle handle, std::uint32_t* rxQueue, std::uint32_t* txQueue,
                             std::uint32_t* events) override;
    RecorderStatus Read(RecorderHandle handle, void* data, std::uint32_t count, std::uint32_t* read) override;

private:
    struct Device {
        int fd = -1;
        bool pseudoTerminal = false;
        std::uint32_t readTimeoutMs = 0;
        std::uint32_t writeTimeoutMs = 0;
    };

    Device* Find(RecorderHandle handle);
    bool IsBusy(const std::string& path) const;
    bool HasLiveLockFile(const std::string& path) const;

    std::optional<std::vector<std::string>> m_fixedPaths;
    std::vector<std::string> m_lockFolders{"/run/lock", "/var/lock"};
    std::vector<RecorderDeviceInfo> m_list;
    std::map<RecorderHandle, Device> m_open;
    RecorderHandle m_nextHandle = 1;
};
