#pragma once

#include <cstdint>
#include <string>

// A regular file opened for reading without waiting on it: a FIFO, a device or
// a folder at the name is refused instead of blocking or being read for ever.
// The descriptor is close-on-exec and blocking, and the caller's to close.
struct RegularFileOpening {
    int fd = -1;
    std::int64_t size = 0;
    bool notRegular = false; // something else stands at the name
    int error = 0;           // errno of the look or the open that failed
};
// kRefuse: a link at the name counts as not a regular file, and is not followed.
enum class LinkAtName { kFollow, kRefuse };
RegularFileOpening OpenRegularFileNoWait(const std::string& path, LinkAtName link = LinkAtName::kFollow);

// OpenRegularFileNoWait with the reason in words: the descriptor, or -1 with
// the reason in `problem` (when given). `size` receives the file's length.
int OpenRegularFile(const std::string& path, std::int64_t* size, std::string* problem);

// Copies at most the first `maxBytes` of the regular file `from` to `to`,
// through a temporary file, so that `to` is whole or untouched. A sparse
// file is not copied past what is wanted of it. `truncated` tells whether
// `from` is longer.
bool CopyRegularFileHead(const std::string& from, const std::string& to, std::int64_t maxBytes,
                         bool* truncated, std::string* error);
