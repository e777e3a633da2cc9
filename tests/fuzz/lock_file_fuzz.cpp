// A serial device's lock file ("LCK..<device>") as the device listing reads it.
#include "FuzzSupport.h"

#include "platform/SerialRecorderPort.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteInput("LCK..ttyFUZZ0", data, size);
    SerialRecorderPort port(std::vector<std::string>{fuzz::Folder() + "/no-such-dir/ttyFUZZ0"});
    port.SetLockFolders({fuzz::Folder()});
    std::uint32_t count = 0;
    fuzz::Check(port.CreateDeviceInfoList(&count) == kRecorderOk && count == 1, "the device is listed");
    return 0;
}
