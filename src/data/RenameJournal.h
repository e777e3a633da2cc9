#pragma once

#include <string>
#include <vector>

// The journal of a test's move to a new base name: written beside the test's
// files before the first of them moves, removed after the last, so that a
// move cut short (the program killed, the power gone) is found the next time
// and finished or undone. It names the two base names, one line each; its own
// name is the new base name with the extension "rename". The program that
// writes it holds it (a lock) until it is removed, so that nobody finishes a
// move that is still under way.
class RenameJournal {
public:
    static constexpr const char* kExtension = "rename";
    // Nothing bigger is a journal: two base names of at most 255 bytes each.
    static constexpr std::size_t kMaxBytes = 1024;

    RenameJournal() = default;
    RenameJournal(std::string folder, std::string oldBase, std::string newBase);
    ~RenameJournal();
    RenameJournal(const RenameJournal&) = delete;
    RenameJournal& operator=(const RenameJournal&) = delete;

    const std::string& Folder() const { return m_folder; }
    const std::string& OldBase() const { return m_oldBase; }
    const std::string& NewBase() const { return m_newBase; }
    std::string Path() const;
    // folder/<base>.<extension> of either name.
    std::string OldFile(const char* extension) const;
    std::string NewFile(const char* extension) const;

    // Written whole and flushed, with its folder, or not at all, and held;
    // false with the reason.
    bool Write(std::string* error = nullptr);
    // Reads the journal at `path`. Only two plain file names of `path`'s
    // folder are taken: nothing else of the folder and nothing outside it can
    // be named by a journal.
    static bool Read(const std::string& path, RenameJournal& out);
    // Removes the journal, flushes the folder and lets go of it.
    bool Remove(std::string* error = nullptr);

    // The journals lying in `folder`, by path.
    static std::vector<std::string> FoundIn(const std::string& folder);

private:
    std::string m_folder;
    std::string m_oldBase;
    std::string m_newBase;
    int m_held = -1;
};
