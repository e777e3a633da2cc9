#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileUtil.h"

int OpenRegularFile(const std::string& path, std::int64_t* size, std::string* problem)
{
    auto fail = [problem](const std::string& text) {
        if (problem)
            *problem = text;
        return -1;
    };
    struct stat st {};
    // Looked at before the open too, so that opening a FIFO or a device has no effect on it.
    if (::stat(path.c_str(), &st) != 0)
        return fail(errno == ENOENT ? "it is missing" : std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return fail("it is not a regular file");
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(std::strerror(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("it is not a regular file");
    }
    // Reads of a regular file do not wait; the flag goes for the callers' sake.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (size)
        *size = static_cast<std::int64_t>(st.st_size);
    return fd;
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
    if (truncated)
        *truncated = size > maxBytes;
    return CopyDescriptorAtomic(in, from, to, std::min(size, maxBytes), error);
}
