#pragma once

#include <functional>
#include <string>

class Archive;
class DamagedFile;

// Reads a whole archive file and hands it to `load`, which returns "" when
// the archive was whole or a description of what it could not read. False
// when the file cannot be read or is damaged: the description goes to
// `problem`, or, without one, to the user. `what` names the file in the
// message ("beat file").
bool ReadArchiveFile(const std::string& path, const char* what,
                     const std::function<std::string(Archive&)>& load, std::string* problem);

// Collects what `store` writes and puts it in place through a temporary
// file, so the old file stays whole until the new one is. A failure goes to
// `error`, or, without one, to the user; it names `toldAs`, the test's file
// that the one at `path` stands for, when given.
bool WriteArchiveFile(const std::string& path, const char* what, const std::function<void(Archive&)>& store,
                      std::string* error, const std::string& toldAs = {});

// Serialize of a stored type whose loading reports instead of throwing: a
// storing archive goes to `store`; a loading one to `load`, and what it could
// not read is thrown as ArchiveError, after every complete record is kept.
void SerializeArchive(Archive& ar, const std::function<void(Archive&)>& store,
                      const std::function<std::string(Archive&)>& load);

// ReadArchiveFile for a store that may be saved back: a file that is there
// but damaged is noted in `source` (a whole one clears it), so that
// WriteArchiveFileOver asks before replacing it.
bool ReadArchiveFileNoting(const std::string& path, const char* what,
                           const std::function<std::string(Archive&)>& load, std::string* problem,
                           DamagedFile& source);
// WriteArchiveFile after DamagedFile::AgreeToReplace; a save that replaced the
// damaged file clears `source`. `replaces` is the file the one at `path`
// will take the place of, when that is another ("" for `path` itself).
bool WriteArchiveFileOver(const std::string& path, const char* what, const std::string& holding,
                          const std::function<void(Archive&)>& store, std::string* error, DamagedFile& source,
                          const std::string& replaces = {});
