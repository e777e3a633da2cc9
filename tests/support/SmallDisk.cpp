/*
 * Mounts a size-limited tmpfs on construction and detaches it on destruction; a failed mount is
 * kept as a text instead of thrown.
 */
#include "support/SmallDisk.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace testsupport {

SmallDisk::SmallDisk(const std::filesystem::path& folder, std::int64_t bytes) : m_folder(folder)
{
    // The code is not looked at: without the folder the mount below fails, and m_problem is filled
    // there.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!m_mounted)
        m_problem = std::string("a small tmpfs cannot be mounted here (") + std::strerror(errno) +
                    "); the test needs root";
}

SmallDisk::~SmallDisk()
{
    // Detached, so that a file still open elsewhere cannot keep it mounted.
    if (m_mounted)
        ::umount2(m_folder.c_str(), MNT_DETACH);
}

} // namespace testsupport
