#pragma once

#include <cstdint>
#include <string>
#include <vector>

// File operations of the program. Paths use '/'. Every function reports failure
// through its result and, when given, a readable reason; none throws.

bool FileExists(const std::string& path);
// Size in bytes, or -1 when the file cannot be examined.
std::int64_t FileSize(const std::string& path);

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::string* error = nullptr);

// Writes through a temporary file in the same folder, flushed to disk, then
// renamed over the target: the old file stays whole until the new one is.
bool WriteFileAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes,
                     std::string* error = nullptr);

// Appends and flushes before returning.
bool AppendToFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  std::string* error = nullptr);

// Writes all n bytes to an open descriptor, through interrupted and partial writes.
bool WriteToDescriptor(int fd, const std::uint8_t* data, std::size_t n);

bool CopyFileTo(const std::string& from, const std::string& to, bool overwrite, std::string* error = nullptr);
// Rename; across file systems a copy then a delete of the source.
bool MoveFileTo(const std::string& from, const std::string& to, std::string* error = nullptr);
bool DeleteFileAt(const std::string& path, std::string* error = nullptr);

// A name for a temporary file beside `path`, in the same folder.
std::string TemporaryPathBeside(const std::string& path);

std::string FileNameOf(const std::string& path); // after the last '/'
std::string FolderOf(const std::string& path);   // up to the last '/', without it; "" for a bare name
std::string JoinPath(const std::string& folder, const std::string& name);
