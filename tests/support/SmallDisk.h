#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport {

// A real file system of `bytes` (a tmpfs) mounted at `folder` for the life of
// the object, for the faults of a full disk. Mounting needs root: where it
// cannot be done, Mounted() is false and Problem() says why, for the test to
// skip with that reason.
class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& folder, std::int64_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Problem() const { return m_problem; }

private:
    std::filesystem::path m_folder;
    bool m_mounted = false;
    std::string m_problem;
};

} // namespace testsupport
