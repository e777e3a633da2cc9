/*
 * Takes exclusive flock locks and keeps a process-wide record of them. Each locking method first
 * releases what the object holds, opens the path and passes the descriptor on; it ends up either
 * in m_fd or closed. Lock adds the file's device and inode to the shared record and Release takes
 * them out, both under its mutex. The query about other programs looks there first, because flock
 * itself does not say who holds a lock.
 */
#include "platform/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A link at the name is refused, a FIFO does not block the open, and a program started by exec
// does not inherit the descriptor and with it the lock.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

FileLock::State Unavailable(std::string* error, const std::string& what, const std::string& path, int err)
{
    if (error)
        *error = what + " " + path + ": " + std::strerror(err);
    return FileLock::State::kUnavailable;
}

bool IsRegular(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// A signal can interrupt a waiting flock; that is no failure, so the call is made again.
int Flock(int fd, int operation)
{
    int r;
    do
        r = ::flock(fd, operation);
    while (r != 0 && errno == EINTR);
    return r;
}

// Whether `fd` is still the file at `path`.
bool StillNamed(int fd, const std::string& path)
{
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

using FileId = std::pair<dev_t, ino_t>;

// The files this process holds a FileLock on, once for each lock. Never
// destroyed: a lock held by a static object goes after every other static.
struct HeldFiles {
    std::mutex mutex;
    std::multiset<FileId> ids;
};
HeldFiles& Held()
{
    static HeldFiles* held = new HeldFiles;
    return *held;
}

bool IdOf(int fd, FileId& id)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

} // namespace

FileLock::~FileLock()
{
    Release();
}

// The record needs no change, since it is kept by file and not by object. The source is left at
// -1, so its destructor releases nothing.
FileLock::FileLock(FileLock&& other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void FileLock::Release()
{
    if (m_fd < 0)
        return;
    FileId id;
    if (IdOf(m_fd, id)) {
        HeldFiles& held = Held();
        const std::lock_guard<std::mutex> guard(held.mutex);
        // Erased through the iterator, so just one entry goes; erasing by value would drop every
        // equal one.
        if (const auto it = held.ids.find(id); it != held.ids.end())
            held.ids.erase(it);
    }
    ::close(m_fd);
    m_fd = -1;
}

// Owns `fd` from here on. The type is checked on the open descriptor, so the file checked is the
// file locked.
FileLock::State FileLock::Take(int fd, bool wait, const std::string& path, std::string* error)
{
    if (!IsRegular(fd)) {
        ::close(fd);
        return Unavailable(error, "not a plain file:", path, EINVAL);
    }
    return Lock(fd, wait, path, error);
}

// Expects m_fd to be empty, which is why the callers release first; an older descriptor would be
// overwritten and stay open.
FileLock::State FileLock::Lock(int fd, bool wait, const std::string& path, std::string* error)
{
    if (Flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because close may change errno.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return State::kHeldElsewhere;
        return Unavailable(error, "cannot lock", path, err);
    }
    m_fd = fd;
    FileId id;
    if (IdOf(fd, id)) {
        HeldFiles& held = Held();
        const std::lock_guard<std::mutex> guard(held.mutex);
        held.ids.insert(id);
    }
    return State::kHeld;
}

FileLock::State FileLock::HoldLockFile(const std::string& path, std::string* error)
{
    // Without this, an object taking the same file again would conflict with its own older
    // descriptor and report kHeldElsewhere.
    Release();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0644);
    // A lock file that is there already is taken read-only where it cannot be written.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
    if (fd < 0)
        return Unavailable(error, "cannot open", path, errno);
    return Take(fd, false, path, error);
}

FileLock::State FileLock::Hold(const std::string& path, std::string* error)
{
    Release();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Unavailable(error, "cannot open", path, errno);
    return Take(fd, false, path, error);
}

FileLock::State FileLock::HoldFolder(const std::string& path, std::string* error)
{
    Release();
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Unavailable(error, "cannot open folder", path, errno);
    // Goes straight to Lock, since Take refuses whatever is not a regular file; O_DIRECTORY has
    // already checked the type.
    return Lock(fd, false, path, error);
}

FileLock::State FileLock::LockReplacedFile(const std::string& path, std::string* error)
{
    Release();
    // Each turn that finds a new file was a whole save by another writer.
    for (int turn = 0; turn < 1000; ++turn) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return Unavailable(error, "cannot open", path, errno);
        const State state = Take(fd, true, path, error);
        // Say we wait on inode 10 while its holder renames inode 11 over the name. The lock we
        // then get is on 10, the name gives 11, so 10 is released and the next turn opens 11.
        if (state != State::kHeld || StillNamed(m_fd, path))
            return state;
        Release();
    }
    return Unavailable(error, "cannot lock", path, EBUSY);
}

bool FileLock::IsHeldByAnotherProgram(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    FileId id;
    // Asked before flock is tried, because a lock of this process would refuse the shared one just
    // as a foreign lock does.
    bool ours = false;
    if (IdOf(fd, id)) {
        HeldFiles& held = Held();
        const std::lock_guard<std::mutex> guard(held.mutex);
        ours = held.ids.count(id) > 0;
    }
    // A shared lock is refused only while someone holds the exclusive one.
    const bool held = !ours && Flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
