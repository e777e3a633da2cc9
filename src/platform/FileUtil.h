#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// File operations of the program. Paths use '/'. Every function reports failure
// through its result and, when given, a readable reason; none throws.

// The calls of these functions that change what a disk holds.
enum class FileCall { Create, Write, Flush, Rename, Link, Delete, Truncate, Copy };
// A test's hand in those calls: called before each with the file it is about
// ("" for a write through a descriptor), it returns 0 to let the call go on,
// or an errno value that the call then fails with, changing nothing. A fault
// for every call from the k-th on leaves a disk as a kill at that call
// leaves it; ENOSPC for the writes, a full disk. None is set in the program.
using FileCallFault = std::function<int(FileCall call, const std::string& path)>;
void SetFileCallFault(FileCallFault fault);

bool FileExists(const std::string& path);
// Size in bytes, or -1 when the file cannot be examined.
std::int64_t FileSize(const std::string& path);

// The most ReadWholeFile takes of each kind of the program's files: far more
// than the program ever writes of it, far less than would exhaust memory.
struct FileLimit {
    static constexpr std::size_t kSettings = std::size_t{4} << 20;   // settings, layouts, bitmaps
    static constexpr std::size_t kRegistry = std::size_t{64} << 20;  // the patient registry
    static constexpr std::size_t kDocument = std::size_t{64} << 20;  // a test document (.hol)
    static constexpr std::size_t kTestData = std::size_t{256} << 20; // beats, templates, trends
};

// Reads a regular file of at most `maxBytes` whole, without waiting on it: a
// FIFO, a device or a folder at the name, or a longer file, is refused, and
// the reason names the file ("cannot read <path>: not a regular file").
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::string* error = nullptr,
                   std::size_t maxBytes = FileLimit::kTestData);
// Something of any kind (a file, a folder, a FIFO, a link) stands at `path`.
bool NameInUse(const std::string& path);
// For small files in folders that others can write to (lock files, device
// facts): reads a regular file of at most `maxBytes` without following a link
// at its name and without waiting on it, so a FIFO, a device or a link planted
// there is refused instead of blocking or reading for ever.
bool ReadSmallRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out);

// Writes through a temporary file in the same folder, flushed to disk, then
// renamed over the target, and the folder flushed after the rename: the old
// file stays whole until the new one is, also across a power loss.
bool WriteFileAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes,
                     std::string* error = nullptr);

// The same, with the new file kept open and its lock held: the descriptor
// is the caller's to close, and until then the file is known to be in use.
// -1 on failure.
int WriteFileAtomicHeld(const std::string& path, const std::vector<std::uint8_t>& bytes,
                        std::string* error = nullptr);

// Creates `path` holding `bytes`, whole or not at all, unless something of
// that name is there already (made meanwhile by another program, say): then
// nothing is written. False only when the file could not be made.
bool WriteNewFileAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes,
                        std::string* error = nullptr);

// The same in steps, for a save written through a descriptor. The temporary
// file beside `path` is held by this process (a lock) until it is committed
// or discarded; the temporaries of `path` that no process holds any more (a
// save killed mid-write) are removed first, so they never pile up. -1 on failure.
int CreateTemporaryFile(const std::string& path, std::string& tmpPath, std::string* error = nullptr);
// Flushes and closes `fd`, renames `tmpPath` over `path` and flushes the
// folder; on failure the temporary file is removed.
bool CommitTemporaryFile(int fd, const std::string& tmpPath, const std::string& path,
                         std::string* error = nullptr);
void DiscardTemporaryFile(int fd, const std::string& tmpPath);

// Flushes a file written through other means (appended to, copied) to disk.
bool FlushFile(const std::string& path, std::string* error = nullptr);

// Flushes the folder of `path`, so that its renames and removals last.
bool SyncFolderOf(const std::string& path, std::string* error = nullptr);

// Removes from `folder` the temporary files that saves and copies of a
// program that has ended left behind: only names of the form
// TemporaryPathBeside gives, of a process that is gone, held by nobody.
// Returns how many went.
int RemoveStaleTemporaryFiles(const std::string& folder);

// The system's reason ("No space left on device") that ends every error text
// of these functions.
std::string SystemReasonOf(const std::string& error);

// Appends and flushes before returning.
bool AppendToFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  std::string* error = nullptr);

// Writes all n bytes to an open descriptor, through interrupted and partial writes.
bool WriteToDescriptor(int fd, const std::uint8_t* data, std::size_t n);
// Opens an existing file to append to it; -1 with the reason on failure.
int OpenToAppend(const std::string& path, std::string* error = nullptr);
// Cuts an open file to `bytes`; false on failure (errno says why).
bool TruncateDescriptor(int fd, std::int64_t bytes);

bool CopyFileTo(const std::string& from, const std::string& to, bool overwrite, std::string* error = nullptr);
// Copies through a temporary file beside `to`, flushed and renamed over it:
// `to` is the old file or the whole copy, never a part of it. The error names
// the system's reason.
bool CopyFileAtomic(const std::string& from, const std::string& to, std::string* error = nullptr);
// The same from the open descriptor `in` (closed here), of at most
// `maxBytes` (all when negative); `from` names it in the error.
bool CopyDescriptorAtomic(int in, const std::string& from, const std::string& to, std::int64_t maxBytes,
                          std::string* error = nullptr);
// Rename; across file systems a copy then a delete of the source.
bool MoveFileTo(const std::string& from, const std::string& to, std::string* error = nullptr);
bool DeleteFileAt(const std::string& path, std::string* error = nullptr);

// A name for a temporary file beside `path`, in the same folder:
// "<name>.tmp<process>-<count>".
std::string TemporaryPathBeside(const std::string& path);

std::string FileNameOf(const std::string& path); // after the last '/'
std::string FolderOf(const std::string& path);   // up to the last '/', without it; "" for a bare name
std::string JoinPath(const std::string& folder, const std::string& name);
