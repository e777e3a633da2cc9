#pragma once

#include <cstdint>
#include <string>

// Opens a regular file for reading without waiting on it: a FIFO, a device or
// a folder at the name is refused instead of blocking or being read for
// ever. The descriptor (close-on-exec) is the caller's; -1 with the reason in
// `problem` (when given) on failure. `size` receives the file's length.
int OpenRegularFile(const std::string& path, std::int64_t* size, std::string* problem);
