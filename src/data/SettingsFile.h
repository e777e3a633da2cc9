#pragma once

#include <functional>
#include <string>

class Archive;

// One settings file of the working folder as its page and its readers use it.
// A missing file leaves the caller's defaults without a word. A file that
// cannot be read whole is damaged: what could be read stays in the caller's
// members, the page tells the user, and the file is not replaced unless the
// page was changed and the user agrees, with a copy of it kept beside it.
// Saves go through a temporary file, so the old file stays whole until the
// new one is.
class SettingsFile {
public:
    enum class State { kNotRead, kLoaded, kMissing, kDamaged };

    // `serialize` is the owner's one list of the file's fields, for both
    // directions; it throws ArchiveError on what it cannot read.
    SettingsFile(std::string path, std::function<void(Archive&)> serialize);
    // The serializer belongs to the owner: a copy would serve the wrong one.
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Hands the whole file to the serializer. An ArchiveError out of it, or a
    // file that is there but cannot be read, makes the file damaged.
    State Load();
    // False with the reason in `error`.
    bool Save(std::string* error = nullptr);

    State GetState() const { return m_state; }
    bool IsDamaged() const { return m_state == State::kDamaged; }
    // Why a damaged file could not be read.
    const std::string& Problem() const { return m_problem; }
    const std::string& Path() const { return m_path; }

    // ---- What a page does with its file ----------------------------------
    // Tells the user the file is damaged; nothing for any other state.
    void ReportIfDamaged() const;
    // Saves for a page's OK and reports a failure. A damaged file is left
    // alone when the page was not changed; otherwise the user is asked, and
    // the file is copied aside before it is replaced.
    bool SaveFromPage(bool pageModified);
    // The last SaveFromPage meant to write the file and could not (the user
    // has been told why); a file left alone by choice is no failure.
    bool WriteFailed() const { return m_writeFailed; }
    // The first step of SaveFromPage, for a page that reports its own save
    // failure: true when the file may be written (asking the user about a
    // damaged one and copying it aside).
    bool MayReplace(bool pageModified) const { return AskToReplace(pageModified) == Replace::kYes; }
    // Where the copy of a damaged file goes.
    std::string DamagedCopyPath() const { return m_path + ".damaged"; }

private:
    enum class Replace { kYes, kNo, kCopyFailed };
    Replace AskToReplace(bool pageModified) const;

    std::string m_path;
    std::function<void(Archive&)> m_serialize;
    State m_state = State::kNotRead;
    std::string m_problem;
    bool m_writeFailed = false;
};
