#pragma once

#include <functional>
#include <string>

class Archive;

// Reads a whole archive file and hands it to `load`, which returns "" when
// the archive was whole or a description of what it could not read. False
// when the file cannot be read or is damaged: the description goes to
// `problem`, or, without one, to the user. `what` names the file in the
// message ("beat file").
bool ReadArchiveFile(const std::string& path, const char* what,
                     const std::function<std::string(Archive&)>& load, std::string* problem);

// Collects what `store` writes and puts it in place through a temporary
// file, so the old file stays whole until the new one is. A failure goes to
// `error`, or, without one, to the user.
bool WriteArchiveFile(const std::string& path, const char* what, const std::function<void(Archive&)>& store,
                      std::string* error);

// Serialize of a stored type whose loading reports instead of throwing: a
// storing archive goes to `store`; a loading one to `load`, and what it could
// not read is thrown as ArchiveError, after every complete record is kept.
void SerializeArchive(Archive& ar, const std::function<void(Archive&)>& store,
                      const std::function<std::string(Archive&)>& load);
