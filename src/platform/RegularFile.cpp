/*
 * Opens a file only if it is a regular one, checking both the name and the opened descriptor.
 * OpenRegularFileNoWait does the work, OpenRegularFile puts its failure into words, and
 * CopyRegularFileHead hands the descriptor on for copying. On failure fd stays -1 and either
 * notRegular or error is set.
 */
#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileUtil.h"

RegularFileOpening OpenRegularFileNoWait(const std::string& path, LinkAtName link)
{
    RegularFileOpening opened;
    const bool follow = link == LinkAtName::kFollow;
    struct stat st {};
    // Looked at before the open too, so that opening a FIFO or a device neither waits nor acts.
    if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        opened.error = errno;
        return opened;
    }
    // With kRefuse, lstat has described the link itself, so a link ends here.
    if (!S_ISREG(st.st_mode)) {
        opened.notRegular = true;
        return opened;
    }
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        opened.error = errno;
        return opened;
    }
    // The name may have come to mean something else between the look and the open, so the
    // descriptor itself is checked; the size is also taken from this second look.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        opened.notRegular = true;
        return opened;
    }
    // Reads of a regular file do not wait; the flag goes for the callers' sake.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    opened.fd = fd;
    opened.size = static_cast<std::int64_t>(st.st_size);
    return opened;
}

int OpenRegularFile(const std::string& path, std::int64_t* size, std::string* problem)
{
    const RegularFileOpening opened = OpenRegularFileNoWait(path);
    if (opened.fd < 0) {
        // notRegular is tested first, because `error` is still 0 in that case.
        if (problem)
            *problem = opened.notRegular        ? "it is not a regular file"
                       : opened.error == ENOENT ? "it is missing"
                                                : std::strerror(opened.error);
        return -1;
    }
    if (size)
        *size = opened.size;
    return opened.fd;
}

bool CopyRegularFileHead(const std::string& from, const std::string& to, std::int64_t maxBytes,
                         bool* truncated, std::string* error)
{
    std::int64_t size = 0;
    std::string problem;
    const int in = OpenRegularFile(from, &size, &problem);
    if (in < 0) {
        if (error)
            *error = "cannot copy " + from + ": " + problem;
        return false;
    }
    // A file of exactly maxBytes is not truncated. The size is that at opening, so later growth is
    // not counted.
    if (truncated)
        *truncated = size > maxBytes;
    return CopyDescriptorAtomic(in, from, to, std::min(size, maxBytes), error);
}
