#pragma once

#include <cstdint>
#include <string>

// Opens a regular file for reading without waiting on it: a FIFO, a device or
// a folder at the name is refused instead of blocking or being read for
// ever. The descriptor (close-on-exec) is the caller's; -1 with the reason in
// `problem` (when given) on failure. `size` receives the file's length.
int OpenRegularFile(const std::string& path, std::int64_t* size, std::string* problem);

// Copies at most the first `maxBytes` of the regular file `from` to `to`,
// through a temporary file, so that `to` is whole or untouched. A sparse
// file is not copied past what is wanted of it. `truncated` tells whether
// `from` is longer.
bool CopyRegularFileHead(const std::string& from, const std::string& to, std::int64_t maxBytes,
                         bool* truncated, std::string* error);
