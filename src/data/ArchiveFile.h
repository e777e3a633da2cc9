#pragma once

#include <functional>
#include <string>

class Archive;

// Reads a whole archive file and hands it to `load`, which returns "" when
// the archive was whole or a description of what it could not read. False,
// with `problem` set, when the file cannot be read or is damaged; `what`
// names the file in the message ("beat file").
bool ReadArchiveFile(const std::string& path, const char* what,
                     const std::function<std::string(Archive&)>& load, std::string* problem);

// Collects what `store` writes and puts it in place through a temporary
// file, so the old file stays whole until the new one is.
bool WriteArchiveFile(const std::string& path, const std::function<void(Archive&)>& store,
                      std::string* error);
