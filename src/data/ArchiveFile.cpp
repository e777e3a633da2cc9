/*
 * Loads and saves archive files with one way of telling failures: into the caller's string if
 * there is one, otherwise to the user. The basic pair reads or writes a file whole around a
 * callback. The other pair builds on it and shares a DamagedFile: reading notes a damaged file
 * there, and a later save asks it for agreement before replacing that file.
 */
#include "data/ArchiveFile.h"

#include <cstdint>
#include <vector>

#include "data/DamagedFile.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/UserReporter.h"

namespace {

// Always returns false, so a caller can report and leave in one statement.
bool Fail(const std::string& text, std::string* out)
{
    if (out)
        *out = text;
    else
        ReportNaming(text, "Error", kButtonsOk);
    return false;
}

} // namespace

bool ReadArchiveFile(const std::string& path, const char* what,
                     const std::function<std::string(Archive&)>& load, std::string* problem)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, &error, FileLimit::kTestData))
        return Fail(std::string("Unable to read the ") + what + ": " + error, problem);
    Archive ar = Archive::Loading(std::move(bytes));
    const std::string p = load(ar);
    if (!p.empty())
        return Fail(p, problem);
    // Cleared on success, so text left from an earlier call is not taken for a failure.
    if (problem)
        problem->clear();
    return true;
}

bool WriteArchiveFile(const std::string& path, const char* what, const std::function<void(Archive&)>& store,
                      std::string* error, const std::string& toldAs)
{
    Archive ar = Archive::Storing();
    store(ar);
    std::string reason;
    if (!WriteFileAtomic(path, ar.Bytes(), &reason))
        return Fail(std::string("Unable to save the ") + what + ": " +
                        (toldAs.empty() ? reason : "cannot write " + toldAs + ": " + SystemReasonOf(reason)),
                    error);
    return true;
}

void SerializeArchive(Archive& ar, const std::function<void(Archive&)>& store,
                      const std::function<std::string(Archive&)>& load)
{
    if (ar.IsStoring()) {
        store(ar);
        return;
    }
    // The exception is thrown only after load has returned, so whatever load stored before the
    // damage stays in place.
    const std::string problem = load(ar);
    if (!problem.empty())
        throw ArchiveError(problem);
}

bool ReadArchiveFileNoting(const std::string& path, const char* what,
                           const std::function<std::string(Archive&)>& load, std::string* problem,
                           DamagedFile& source)
{
    std::string found;
    // Passing `found` keeps ReadArchiveFile from telling the user itself; the text is needed for
    // the note first and is delivered below.
    const bool whole = ReadArchiveFile(path, what, load, &found);
    if (whole)
        source.Clear();
    else if (FileExists(path))
        source.Note(path, found);
    if (problem)
        *problem = found;
    else if (!whole)
        Fail(found, nullptr);
    return whole;
}

bool WriteArchiveFileOver(const std::string& path, const char* what, const std::string& holding,
                          const std::function<void(Archive&)>& store, std::string* error, DamagedFile& source,
                          const std::string& replaces)
{
    // The question and the note concern the file that will finally be replaced. With path "a.tmp"
    // and replaces "a.hol", agreement is sought for "a.hol" while the data goes to "a.tmp".
    const std::string replaced = replaces.empty() ? path : replaces;
    if (!source.AgreeToReplace(replaced, what, holding, error))
        return false;
    if (!WriteArchiveFile(path, what, store, error, replaced))
        return false;
    // A note about some other file stays, since this save did not replace it.
    if (source.Path() == replaced)
        source.Clear();
    return true;
}
