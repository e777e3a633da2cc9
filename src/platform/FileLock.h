#pragma once

#include <string>

// An exclusive lock on a file (flock), held until Release or the object goes.
// The kernel lets go of it when the holder ends, however it ends, so a killed
// program never leaves a stale lock behind. Two locks taken through separate
// opens conflict even within one process; the process keeps count of the
// files it holds, so that it can tell its own locks from another program's.
class FileLock {
public:
    enum class State {
        kHeld,          // this object holds the lock
        kHeldElsewhere, // another open file holds it
        kUnavailable,   // the file cannot be opened or made (the reason is given)
    };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // A lock file that stays where it is: made when missing (and then never
    // removed), taken without waiting.
    State HoldLockFile(const std::string& path, std::string* error = nullptr);
    // An existing file, taken without waiting.
    State Hold(const std::string& path, std::string* error = nullptr);
    // A folder itself, taken without waiting: the lock goes with the folder,
    // whatever happens to the files in it. kUnavailable where the file system
    // locks no folders (the reason is given).
    State HoldFolder(const std::string& path, std::string* error = nullptr);
    // A file that its writers replace by renaming a new file over it: taken,
    // waiting for another holder; when the name has moved on to a new file
    // meanwhile (the holder before saved), that one is taken instead.
    State LockReplacedFile(const std::string& path, std::string* error = nullptr);

    bool IsHeld() const { return m_fd >= 0; }
    void Release();

    // Whether another program holds an exclusive lock on the existing file
    // `path`. The locks of this program's FileLocks do not count.
    static bool IsHeldByAnotherProgram(const std::string& path);

private:
    // A plain file's descriptor locked (or closed).
    State Take(int fd, bool wait, const std::string& path, std::string* error);
    State Lock(int fd, bool wait, const std::string& path, std::string* error);

    int m_fd = -1;
};
