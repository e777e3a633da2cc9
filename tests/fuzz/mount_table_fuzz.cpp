// The kernel's mount table as the removable-drive import reads it.
#include "FuzzSupport.h"

#include "platform/RemovableMedia.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string table(reinterpret_cast<const char*>(data), size);
    for (const std::string& point : RemovableMedia::MountPoints(table, "user"))
        fuzz::Check(point.rfind("/media/user/", 0) == 0 || point.rfind("/run/media/user/", 0) == 0,
                    "a mount point of the user's drives");
    return 0;
}
