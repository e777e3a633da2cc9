/*
 * Turns the result of stat into one value that can be compared, whether the file is given by path
 * or by open descriptor; a failed call gives no value.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

namespace {

FileIdentity FromStat(const struct stat& st)
{
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.bytes = static_cast<std::int64_t>(st.st_size);
    // Seconds and nanoseconds join in one 64-bit count: 2 s and 5 ns give 2000000005.
    id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

} // namespace

std::optional<FileIdentity> FileIdentity::Of(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FromStat(st);
}

std::optional<FileIdentity> FileIdentity::OfDescriptor(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return FromStat(st);
}
