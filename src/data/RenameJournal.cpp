/*
 * Writes, reads and finds the small file that records a base name change in progress. Write keeps
 * the descriptor it gets in m_held, and Remove or the destructor closes it. A later run lists
 * candidates with FoundIn, which goes by extension alone, and passes each to Read, which judges
 * name and contents.
 */
#include "data/RenameJournal.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "data/TestBaseName.h"
#include "platform/FileUtil.h"

namespace {

// A base name as the base-name builder makes it: a plain name, one line.
bool PlainName(const std::string& name)
{
    // The length 4 is given so that the NUL counts as one of the refused characters instead of
    // ending the string.
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           name.find_first_of(std::string("/\n\r\0", 4)) == std::string::npos;
}

std::string Extension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

} // namespace

RenameJournal::RenameJournal(std::string folder, std::string oldBase, std::string newBase)
    : m_folder(std::move(folder)), m_oldBase(std::move(oldBase)), m_newBase(std::move(newBase))
{
}

RenameJournal::~RenameJournal()
{
    // Only the hold ends here; the journal stays on disk unless Remove was called, so an
    // unfinished move can still be found.
    if (m_held >= 0)
        ::close(m_held);
}

std::string RenameJournal::Path() const
{
    return TestFilePath(m_folder, m_newBase, kExtension);
}

std::string RenameJournal::OldFile(const char* extension) const
{
    return TestFilePath(m_folder, m_oldBase, extension);
}

std::string RenameJournal::NewFile(const char* extension) const
{
    return TestFilePath(m_folder, m_newBase, extension);
}

bool RenameJournal::Write(std::string* error)
{
    const std::string text = m_oldBase + "\n" + m_newBase + "\n";
    if (m_held >= 0)
        ::close(m_held);
    m_held = WriteFileAtomicHeld(Path(), std::vector<std::uint8_t>(text.begin(), text.end()), error);
    return m_held >= 0;
}

bool RenameJournal::Read(const std::string& path, RenameJournal& out)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadSmallRegularFile(path, kMaxBytes, bytes))
        return false;
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t first = text.find('\n');
    if (first == std::string::npos || text.empty() || text.back() != '\n')
        return false;
    std::string oldBase = text.substr(0, first);
    // The 2 stands for both line ends: "ab\ncd\n" has 6 bytes and first is 2, leaving 2 bytes,
    // "cd". With one line only, the name comes out empty, and with a third line it contains a line
    // end; PlainName refuses both.
    std::string newBase = text.substr(first + 1, text.size() - first - 2);
    if (!PlainName(oldBase) || !PlainName(newBase) || oldBase == newBase)
        return false;
    // The journal carries the new base name as its own name.
    const std::string name = FileNameOf(path);
    if (name != newBase + "." + kExtension)
        return false;
    // `out` is filled only once every check has passed, so a refused journal leaves it unchanged.
    out.m_folder = FolderOf(path);
    out.m_oldBase = std::move(oldBase);
    out.m_newBase = std::move(newBase);
    return true;
}

bool RenameJournal::Remove(std::string* error)
{
    // The folder is flushed only after a successful delete, and the hold is released last, whether
    // or not that worked.
    const bool removed = DeleteFileAt(Path(), error) && SyncFolderOf(Path(), error);
    if (m_held >= 0) {
        ::close(m_held);
        m_held = -1;
    }
    return removed;
}

std::vector<std::string> RenameJournal::FoundIn(const std::string& folder)
{
    std::vector<std::string> paths;
    std::error_code ec;
    // An empty folder means the current one. An error ends the walk, and the paths found so far
    // are returned.
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (Extension(name) == kExtension)
            paths.push_back(JoinPath(folder, name));
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    return paths;
}
