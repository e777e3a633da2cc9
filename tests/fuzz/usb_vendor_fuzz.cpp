// A USB device's vendor as the device listing reads it from the kernel's
// device tree: the tty is listed only for the FTDI vendor.
#include "FuzzSupport.h"

#include <filesystem>

#include "platform/SerialRecorderPort.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace fs = std::filesystem;
    static const fs::path root = [] {
        const fs::path sys = fs::path(fuzz::Folder()) / "sys";
        const fs::path port = sys / "devices" / "usb1" / "1-1" / "1-1:1.0" / "ttyUSB0";
        fs::create_directories(port);
        fs::create_directories(sys / "class" / "tty" / "ttyUSB0");
        fs::create_directory_symlink("../../../devices/usb1/1-1/1-1:1.0/ttyUSB0",
                                     sys / "class" / "tty" / "ttyUSB0" / "device");
        return sys;
    }();
    fuzz::WriteInput("sys/devices/usb1/1-1/idVendor", data, size);
    const std::vector<std::string> listed = SerialRecorderPort::FtdiDevicePaths(root.string());
    fuzz::Check(listed.empty() || listed == std::vector<std::string>{"/dev/ttyUSB0"}, "the tty or nothing");
    return 0;
}
