/*
 * Guards a test's old analysis by renaming files to their aside names and back. Keep comes first,
 * then SetFilesAside, and either Discard or Restore ends the cycle and clears the flags. The aside
 * copy of the document doubles as the mark of an unfinished reanalysis, which RecoverCutShort
 * looks for using the disk alone, since the members did not survive.
 */
#include "data/PreviousAnalysis.h"

#include "platform/FileUtil.h"

bool PreviousAnalysis::Keep(const std::function<std::string(const char*)>& testFile, std::string* error)
{
    // Ends an earlier cycle while m_hol and m_files still name its files.
    Discard();
    m_hol = testFile("hol");
    m_files = {testFile("trd"), testFile("bit"), testFile("tpt")};
    m_hadAnalysis = false;
    for (const std::string& file : m_files)
        m_hadAnalysis = m_hadAnalysis || FileExists(file);
    if (FileExists(m_hol) && !CopyFileTo(m_hol, AsidePath(m_hol), true, error))
        return false;
    m_kept = true;
    return true;
}

bool PreviousAnalysis::SetFilesAside(std::string* error)
{
    // A second pass would move the new analysis's files over the old ones kept aside.
    if (!m_kept || m_filesAside)
        return true;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        m_moved[i] = false;
        if (!FileExists(m_files[i]))
            continue;
        // If the third file fails, the first two are moved back.
        if (!MoveFileTo(m_files[i], AsidePath(m_files[i]), error)) {
            // What went aside comes back: the old analysis stays whole.
            for (std::size_t k = 0; k < i; ++k)
                if (m_moved[k])
                    MoveFileTo(AsidePath(m_files[k]), m_files[k]);
            m_moved = {};
            return false;
        }
        m_moved[i] = true;
    }
    m_filesAside = true;
    return true;
}

void PreviousAnalysis::Discard()
{
    if (m_kept) {
        // The document's copy goes first: without it a later start finds no
        // reanalysis cut short, only files to leave.
        if (FileExists(AsidePath(m_hol)))
            DeleteFileAt(AsidePath(m_hol));
        for (std::size_t i = 0; i < m_files.size(); ++i)
            if (m_moved[i])
                DeleteFileAt(AsidePath(m_files[i]));
    }
    m_kept = false;
    m_filesAside = false;
    m_moved = {};
}

bool PreviousAnalysis::Restore(std::string* error)
{
    if (!m_kept)
        return true;
    bool ok = true;
    // Until the files went aside, those in place are still the old analysis and must not be
    // touched.
    if (m_filesAside) {
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            // A file moved aside replaces its new version; one that was absent then but exists now
            // came from the new analysis and is deleted. Each call stands before "&& ok", so a
            // failure does not stop the remaining files.
            if (m_moved[i])
                ok = MoveFileTo(AsidePath(m_files[i]), m_files[i], error) && ok;
            else if (FileExists(m_files[i]))
                ok = DeleteFileAt(m_files[i], error) && ok;
        }
    }
    const std::string holAside = AsidePath(m_hol);
    if (FileExists(holAside))
        ok = MoveFileTo(holAside, m_hol, error) && ok;
    m_kept = false;
    m_filesAside = false;
    m_moved = {};
    return ok;
}

bool PreviousAnalysis::RecoverCutShort(const std::function<std::string(const char*)>& testFile,
                                       bool* recovered, std::string* error)
{
    *recovered = false;
    const std::string hol = testFile("hol");
    if (!FileExists(AsidePath(hol)))
        return true;
    *recovered = true;
    bool ok = true;
    for (const char* extension : {"trd", "bit", "tpt"}) {
        const std::string file = testFile(extension);
        if (FileExists(AsidePath(file)))
            ok = MoveFileTo(AsidePath(file), file, error) && ok;
    }
    // The document goes back last: while anything is still aside, the next
    // open tries again.
    return ok && MoveFileTo(AsidePath(hol), hol, error);
}
