#pragma once

#include <string>

// What a store knows of the file it was read from when that file was
// damaged: the store holds what could be read, and the file is replaced only
// when the user agrees, after a copy of it has been kept beside it.
class DamagedFile {
public:
    // The file at `path` could not be read whole; `problem` says what was read.
    void Note(const std::string& path, const std::string& problem);
    void Clear();
    bool IsDamaged() const { return !m_problem.empty(); }
    const std::string& Path() const { return m_path; }
    const std::string& Problem() const { return m_problem; }

    // The message that tells the user (UTF-8): which file, what could be read,
    // and that the file is kept. Empty when the file was whole.
    std::string Notice() const;

    // Before a save to `path`: true when the save may go ahead. Over the
    // damaged file the user is asked first (`holding` says what would replace
    // it, "the 4,410 beats held now"), and the file is copied to CopyPath
    // before it is replaced. A refusal or a failed copy gives false, with the
    // reason in `error` (or, without one, a failed copy goes to the user).
    bool AgreeToReplace(const std::string& path, const char* what, const std::string& holding,
                        std::string* error) const;

    static std::string CopyPath(const std::string& path) { return path + ".damaged"; }

private:
    std::string m_path;
    std::string m_problem;
};
