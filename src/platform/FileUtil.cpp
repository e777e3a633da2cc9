/*
 * Reads, replaces, copies, moves and removes files, turning each failure into a result and an
 * optional text. The atomic saves share one path: a temporary file is created and locked beside
 * the target, filled, flushed and given the target's name, and then the folder is flushed. The
 * lock tells a save in progress from one that died, so clean-up removes a temporary only when it
 * can get that lock itself. Before a call that changes the disk, the installed fault function is
 * asked, and a nonzero errno value from it takes the place of the call.
 */
#include "platform/FileUtil.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/RegularFile.h"

namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, const std::string& what, const std::string& path, int err)
{
    if (error)
        *error = what + " " + path + ": " + std::strerror(err);
}

// One fault for the whole process, built on first use. No lock guards it, so it must not be
// replaced while another thread is running these functions.
FileCallFault& InstalledFault()
{
    static FileCallFault fault;
    return fault;
}

// 0, or the errno value the call is to fail with (set in errno too).
int Faulted(FileCall call, const std::string& path)
{
    // An empty function counts as no fault. Since errno is set as the real call would set it,
    // callers handle both kinds of failure in one branch.
    const FileCallFault& fault = InstalledFault();
    const int err = fault ? fault(call, path) : 0;
    if (err != 0)
        errno = err;
    return err;
}

} // namespace

void SetFileCallFault(FileCallFault fault)
{
    InstalledFault() = std::move(fault);
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t FileSize(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::string* error,
                   std::size_t maxBytes)
{
    out.clear();
    // Clears `out` as well, so a refused file never leaves part of its content with the caller.
    const auto refuse = [&](const char* why) {
        if (error)
            *error = "cannot read " + path + ": " + why;
        out.clear();
        return false;
    };
    const RegularFileOpening opened = OpenRegularFileNoWait(path);
    if (opened.notRegular)
        return refuse("not a regular file");
    if (opened.fd < 0) {
        SetError(error, "cannot open", path, opened.error);
        return false;
    }
    const int fd = opened.fd;
    const std::string tooLong = "larger than " + std::to_string(maxBytes) + " bytes";
    // Checked before the reserve below, so that an oversized file is refused before memory is set
    // aside for it.
    if (static_cast<std::uint64_t>(opened.size) > maxBytes) {
        ::close(fd);
        return refuse(tooLong.c_str());
    }
    // Only spares reallocations. The loop still reads to the end of the file, whose size may have
    // changed since it was opened.
    out.reserve(static_cast<std::size_t>(opened.size));
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t r = ::read(fd, buffer, sizeof buffer);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            SetError(error, "cannot read", path, errno);
            ::close(fd);
            out.clear();
            return false;
        }
        if (r == 0)
            break;
        // A file that grows while it is read is held to the same limit.
        if (static_cast<std::size_t>(r) > maxBytes - out.size()) {
            ::close(fd);
            return refuse(tooLong.c_str());
        }
        // The check above keeps out.size() at or below maxBytes, so its subtraction cannot wrap.
        // With a limit of 100 and 90 bytes held, a read of 20 is refused because 20 > 10.
        out.insert(out.end(), buffer, buffer + r);
    }
    ::close(fd);
    return true;
}

bool NameInUse(const std::string& path)
{
    struct stat st {};
    // lstat looks at the name itself, so a link whose target is missing still counts as in use.
    return ::lstat(path.c_str(), &st) == 0;
}

bool ReadSmallRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out)
{
    out.clear();
    const int fd = OpenRegularFileNoWait(path, LinkAtName::kRefuse).fd;
    if (fd < 0)
        return false;
    // One byte more than allowed tells a file that is too long.
    out.resize(maxBytes + 1);
    std::size_t got = 0;
    // With maxBytes 10 the buffer holds 11: a file of 10 bytes ends with got at 10 and passes, a
    // longer one fills all 11 and is refused.
    while (got < out.size()) {
        const ssize_t r = ::read(fd, out.data() + got, out.size() - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            // A failed read is made to look like a file that is too long, so the one test after
            // the loop refuses both.
            if (r < 0)
                got = out.size();
            break;
        }
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    if (got > maxBytes) {
        out.clear();
        return false;
    }
    out.resize(got);
    return true;
}

namespace {

// All n bytes, through interrupted and partial writes; at `offset`, or where
// the descriptor stands when it is negative.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t n, std::int64_t offset)
{
    // Asked once for the whole buffer, however many write calls it takes; an empty buffer does not
    // ask at all. Only the descriptor is known here, hence the empty path.
    if (n > 0 && Faulted(FileCall::Write, "") != 0)
        return false;
    while (n > 0) {
        const ssize_t w =
            offset < 0 ? ::write(fd, data, n) : ::pwrite(fd, data, n, static_cast<off_t>(offset));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take less than it was given: if 4 of 10 bytes went, the next turn starts at
        // data + 4 with 6 left. A given offset moves along, because pwrite leaves the descriptor's
        // own position alone.
        data += w;
        n -= static_cast<std::size_t>(w);
        if (offset >= 0)
            offset += w;
    }
    return true;
}

} // namespace

bool WriteToDescriptor(int fd, const std::uint8_t* data, std::size_t n)
{
    return WriteAll(fd, data, n, -1);
}

std::string TemporaryPathBeside(const std::string& path)
{
    // The process number keeps running programs apart, and the atomic counter keeps the threads
    // and saves of one program apart. In process 812, "a.txt" gives "a.txt.tmp812-0" first if
    // nothing was counted before.
    static std::atomic<unsigned> counter{0};
    return path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

namespace {

// Whether `name` is a temporary name TemporaryPathBeside gives, "<target>.tmp<process>-<count>";
// its target and process when it is.
bool IsTemporaryName(const std::string& name, std::string* target = nullptr, long long* process = nullptr)
{
    // The last mark counts, because the target's own name may contain one: "x.tmp1-2.tmp34-5" has
    // target "x.tmp1-2" and process 34. A mark at the very start leaves no target and is refused.
    const std::size_t mark = name.rfind(".tmp");
    if (mark == std::string::npos || mark == 0)
        return false;
    const std::string tail = name.substr(mark + 4);
    const std::size_t dash = tail.find('-');
    // At most 18 digits always fit in a long long, so the std::stoll below cannot throw.
    const auto digits = [](const std::string& t) {
        return !t.empty() && t.size() <= 18 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (dash == std::string::npos || !digits(tail.substr(0, dash)) || !digits(tail.substr(dash + 1)))
        return false;
    if (target)
        *target = name.substr(0, mark);
    if (process)
        *process = std::stoll(tail.substr(0, dash));
    return true;
}

bool IsTemporaryOf(const std::string& name, const std::string& target)
{
    std::string of;
    return IsTemporaryName(name, &of) && of == target;
}

bool SameFile(int fd, const std::string& path)
{
    struct stat held {
    }, named{};
    // lstat, not stat: the name must be the held file itself, and a link that leads to it does not
    // count.
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Removes the temporary file `stale` unless a process holds it; true when it went.
bool RemoveUnlessHeld(const std::string& stale)
{
    const int fd = ::open(stale.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The order matters. With the lock held, no running save owns the file; then SameFile makes
    // sure the name has not passed to another file since the open, and only then is the name
    // removed. The lock lasts until the close below.
    const bool gone = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, stale) &&
                      Faulted(FileCall::Delete, stale) == 0 && ::unlink(stale.c_str()) == 0;
    ::close(fd);
    return gone;
}

// A temporary file no process holds belongs to a save that never finished.
void RemoveStaleTemporaries(const std::string& path)
{
    const std::string folder = FolderOf(path).empty() ? "." : FolderOf(path);
    const std::string target = FileNameOf(path);
    std::error_code ec;
    // The error_code forms keep this from throwing. A folder that cannot be listed just ends the
    // loop, and the save goes on without the clean-up.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsTemporaryOf(name, target))
            RemoveUnlessHeld(JoinPath(folder, name));
    }
}

bool ProcessAlive(long long process)
{
    // Zero and negative numbers would make kill address process groups, and larger ones do not fit
    // the INT_MAX range, so neither is asked about.
    if (process <= 0 || process > INT_MAX)
        return false;
    // Signal 0 sends nothing and only checks that the process exists. EPERM means that it does,
    // but belongs to someone we may not signal.
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

} // namespace

bool SyncFolderOf(const std::string& path, std::string* error)
{
    const std::string folder = FolderOf(path).empty() ? "." : FolderOf(path);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open folder", folder, errno);
        return false;
    }
    // Some file systems cannot flush a folder; their renames are as safe as they get.
    const bool ok = Faulted(FileCall::Flush, folder) == 0 && (::fsync(fd) == 0 || errno == EINVAL);
    // Kept before close, which may change errno, for the text below.
    const int err = errno;
    ::close(fd);
    if (!ok)
        SetError(error, "cannot write folder", folder, err);
    return ok;
}

bool FlushFile(const std::string& path, std::string* error)
{
    // A read-only descriptor is enough: fsync flushes the file's data, including what was written
    // through other descriptors.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open", path, errno);
        return false;
    }
    const bool ok = Faulted(FileCall::Flush, path) == 0 && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok)
        SetError(error, "cannot write", path, err);
    return ok;
}

int CreateTemporaryFile(const std::string& path, std::string& tmpPath, std::string* error)
{
    RemoveStaleTemporaries(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Each attempt draws a new count, so a name left over from an earlier process with the
        // same number is passed over on the next turn.
        tmpPath = TemporaryPathBeside(path);
        // O_EXCL makes the open fail when the name exists, so a temporary is never shared with
        // another writer.
        const int fd =
            Faulted(FileCall::Create, tmpPath) != 0
                ? -1
                : ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            SetError(error, "cannot create", tmpPath, errno);
            return -1;
        }
        // Held from here on; another save's clean-up may have taken the file
        // between its creation and the lock: then it starts again.
        if (::flock(fd, LOCK_EX) == 0 && SameFile(fd, tmpPath))
            return fd;
        ::close(fd);
    }
    // Reached after 100 attempts that each lost the name or the file; EEXIST stands in as the
    // reason, whichever it was.
    SetError(error, "cannot create a temporary file for", path, EEXIST);
    return -1;
}

// The name goes while the lock is still held, and then the descriptor closes. Both calls may
// change errno, so callers write their error text first.
void DiscardTemporaryFile(int fd, const std::string& tmpPath)
{
    if (Faulted(FileCall::Delete, tmpPath) == 0)
        ::unlink(tmpPath.c_str());
    ::close(fd);
}

bool CommitTemporaryFile(int fd, const std::string& tmpPath, const std::string& path, std::string* error)
{
    // The data must be on disk before the rename; otherwise a power loss could leave the new name
    // on a file whose content never arrived. `fd` is closed on every way out of this function.
    if (Faulted(FileCall::Flush, tmpPath) != 0 || ::fsync(fd) != 0) {
        SetError(error, "cannot write", path, errno);
        DiscardTemporaryFile(fd, tmpPath);
        return false;
    }
    // Renamed while still held, so no clean-up can take it in between.
    if (Faulted(FileCall::Rename, path) != 0 || ::rename(tmpPath.c_str(), path.c_str()) != 0) {
        SetError(error, "cannot replace", path, errno);
        DiscardTemporaryFile(fd, tmpPath);
        return false;
    }
    // The rename is done by now, so there is no temporary left to discard: a failure here or in
    // the folder flush returns false with the new file already at `path`.
    if (::close(fd) != 0) {
        SetError(error, "cannot write", path, errno);
        return false;
    }
    return SyncFolderOf(path, error);
}

bool WriteFileAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error)
{
    std::string tmp;
    const int fd = CreateTemporaryFile(path, tmp, error);
    if (fd < 0)
        return false;
    // From here the descriptor belongs to either the discard or the commit, and both close it.
    if (!WriteToDescriptor(fd, bytes.data(), bytes.size())) {
        SetError(error, "cannot write", path, errno);
        DiscardTemporaryFile(fd, tmp);
        return false;
    }
    return CommitTemporaryFile(fd, tmp, path, error);
}

namespace {

// A temporary file beside `path`, held, holding `bytes` flushed to disk; -1 on failure.
int FlushedTemporary(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& tmp,
                     std::string* error)
{
    const int fd = CreateTemporaryFile(path, tmp, error);
    if (fd < 0)
        return -1;
    // Flushed here so that the callers can give the file its final name straight away, by rename
    // or by link, with the content already on disk.
    if (!WriteToDescriptor(fd, bytes.data(), bytes.size()) || Faulted(FileCall::Flush, tmp) != 0 ||
        ::fsync(fd) != 0) {
        SetError(error, "cannot write", path, errno);
        DiscardTemporaryFile(fd, tmp);
        return -1;
    }
    return fd;
}

} // namespace

int WriteFileAtomicHeld(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error)
{
    std::string tmp;
    const int fd = FlushedTemporary(path, bytes, tmp, error);
    if (fd < 0)
        return -1;
    // The lock belongs to the open file and not to its name, so it survives the rename: the file
    // is locked from the moment it appears at `path`.
    if (Faulted(FileCall::Rename, path) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
        SetError(error, "cannot replace", path, errno);
        DiscardTemporaryFile(fd, tmp);
        return -1;
    }
    // Closing gives up the lock, but the new file stays at `path`, since the rename has already
    // happened.
    if (!SyncFolderOf(path, error)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool WriteNewFileAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error)
{
    std::string tmp;
    const int fd = FlushedTemporary(path, bytes, tmp, error);
    if (fd < 0)
        return false;
    // A link never replaces a file: one made meanwhile by another program stays.
    if (Faulted(FileCall::Link, path) != 0) {
        SetError(error, "cannot create", path, errno);
        DiscardTemporaryFile(fd, tmp);
        return false;
    }
    // After a successful link the file has two names, and the discard removes only the temporary
    // one. EEXIST also counts as success: the existing file stays, and the temporary goes with the
    // new content.
    if (::link(tmp.c_str(), path.c_str()) == 0 || errno == EEXIST) {
        DiscardTemporaryFile(fd, tmp);
        return SyncFolderOf(path, error);
    }
    // Where the file system has no links, the rename of every other save.
    if (FileExists(path)) {
        DiscardTemporaryFile(fd, tmp);
        return true;
    }
    // Reached when link failed for some other reason than an existing name and no regular file is
    // at `path`.
    return CommitTemporaryFile(fd, tmp, path, error);
}

int RemoveStaleTemporaryFiles(const std::string& folder)
{
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        long long process = 0;
        std::error_code typeEc;
        // is_regular_file follows links, so a link to a regular file has to be excluded
        // separately.
        if (!IsTemporaryName(name, nullptr, &process) || !it->is_regular_file(typeEc) ||
            it->is_symlink(typeEc))
            continue;
        // Copies that take no lock are known by their process, which is gone.
        if (ProcessAlive(process))
            continue;
        // Adds 1 when the file went and 0 when it was held or could not be removed.
        removed += RemoveUnlessHeld(JoinPath(folder, name));
    }
    return removed;
}

std::string SystemReasonOf(const std::string& error)
{
    // The last separator counts, because a path may contain one too: "cannot open a: b: No such
    // file or directory" gives "No such file or directory". A text without a separator comes back
    // whole.
    const std::size_t colon = error.rfind(": ");
    return colon == std::string::npos ? error : error.substr(colon + 2);
}

bool AppendToFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error)
{
    const int fd = Faulted(FileCall::Create, path) != 0
                       ? -1
                       : ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, "cannot open", path, errno);
        return false;
    }
    const bool ok = WriteToDescriptor(fd, bytes.data(), bytes.size());
    const int err = errno;
    if (::close(fd) != 0 || !ok) {
        // The first failure is the one reported: the write's saved errno if the write failed,
        // otherwise the one close has just set.
        SetError(error, "cannot write", path, ok ? errno : err);
        return false;
    }
    return true;
}

int OpenToAppend(const std::string& path, std::string* error)
{
    // Without O_CREAT a missing file is a failure and is not made. The caller closes the
    // descriptor.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        SetError(error, "cannot open", path, errno);
    return fd;
}

bool TruncateDescriptor(int fd, std::int64_t bytes)
{
    // ftruncate leaves the descriptor's position alone, and a length beyond the end extends the
    // file with zero bytes.
    return Faulted(FileCall::Truncate, "") == 0 && ::ftruncate(fd, static_cast<off_t>(bytes)) == 0;
}

bool CopyFileTo(const std::string& from, const std::string& to, bool overwrite, std::string* error)
{
    std::error_code ec;
    const auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    // The injected error goes into `ec`, so it takes the same branch as a real one and the copy is
    // never started.
    if (const int err = Faulted(FileCall::Copy, to))
        ec = std::error_code(err, std::generic_category());
    if (ec || !fs::copy_file(from, to, options, ec)) {
        if (error)
            *error = "cannot copy " + from + " to " + to + ": " + (ec ? ec.message() : "file exists");
        return false;
    }
    return true;
}

bool CopyFileAtomic(const std::string& from, const std::string& to, std::string* error)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        SetError(error, "cannot open", from, errno);
        return false;
    }
    // Hands `in` over, to be closed there on success and failure alike; -1 means no limit.
    return CopyDescriptorAtomic(in, from, to, -1, error);
}

bool CopyDescriptorAtomic(int in, const std::string& from, const std::string& to, std::int64_t maxBytes,
                          std::string* error)
{
    std::string tmp;
    const int out = CreateTemporaryFile(to, tmp, error);
    if (out < 0) {
        ::close(in);
        return false;
    }
    std::uint8_t buffer[65536];
    // A negative limit is never counted down, so the loop runs to the end of the input. A limit of
    // 100000 asks for 65536 bytes first and, if those all come, for 34464 next, then stops at 0. A
    // limit of 0 reads nothing and commits an empty file.
    for (std::int64_t left = maxBytes; left != 0;) {
        const std::size_t want =
            left < 0 ? sizeof buffer : static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof buffer));
        const ssize_t r = ::read(in, buffer, want);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0)
            break;
        const bool readFailed = r < 0;
        // The read result is tested first, so a negative r never reaches the cast to an unsigned
        // size.
        if (readFailed || !WriteToDescriptor(out, buffer, static_cast<std::size_t>(r))) {
            SetError(error, readFailed ? "cannot read" : "cannot write", readFailed ? from : to, errno);
            ::close(in);
            DiscardTemporaryFile(out, tmp);
            return false;
        }
        if (left > 0)
            left -= r;
    }
    ::close(in);
    return CommitTemporaryFile(out, tmp, to, error);
}

bool MoveFileTo(const std::string& from, const std::string& to, std::string* error)
{
    if (Faulted(FileCall::Rename, to) != 0) {
        SetError(error, "cannot move " + from + " to", to, errno);
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    // EXDEV says that the two names are on different file systems, which rename cannot cross;
    // every other error is final.
    if (errno != EXDEV) {
        SetError(error, "cannot move " + from + " to", to, errno);
        return false;
    }
    // Overwrites, as a rename would. The source is deleted only after the copy succeeded; if that
    // delete fails, the result is false and both files exist.
    if (!CopyFileTo(from, to, true, error))
        return false;
    return DeleteFileAt(from, error);
}

bool DeleteFileAt(const std::string& path, std::string* error)
{
    // unlink removes a link itself and not the file it leads to.
    if (Faulted(FileCall::Delete, path) != 0 || ::unlink(path.c_str()) != 0) {
        SetError(error, "cannot delete", path, errno);
        return false;
    }
    return true;
}

std::string FileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // A path that ends in '/' has an empty file name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // An empty folder gives the bare name; adding a '/' would turn "b" into "/b", a path from the
    // root.
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}
