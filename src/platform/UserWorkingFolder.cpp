/*
 * Finds the user's data folder and fills it with the installed resources that are missing there.
 * Prepare checks the resources, makes the folder, then walks the resource tree and hands missing
 * files to CopyOne. The first failure ends the walk and leaves the finished copies in place, so a
 * later call carries on from them.
 */
#include "platform/UserWorkingFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/FileUtil.h"

namespace fs = std::filesystem;

namespace {

std::string Environment(const char* name)
{
    // getenv gives null for an unset variable, which a std::string cannot be built from; unset and
    // empty look alike to Path.
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool Fail(std::string& problem, const std::string& text)
{
    problem = text;
    return false;
}

// One file of the resources into the working folder, through a temporary
// file beside the target so that an interrupted copy is not taken for a
// finished one at the next start.
bool CopyOne(const fs::path& from, const fs::path& to, const std::string& work, std::string& problem)
{
    const fs::path temporary = TemporaryPathBeside(to.string());
    std::error_code ec;
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(temporary, to, ec);
    if (ec) {
        // A second error code, so that the cleanup does not overwrite the reason in ec that the
        // message needs.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return Fail(problem, "The working folder " + work + " cannot be prepared: " + to.filename().string() +
                                 ": " + ec.message());
    }
    return true;
}

} // namespace

std::string UserWorkingFolder::Path()
{
    // As the XDG base directory rules say: a relative XDG_DATA_HOME is ignored.
    const std::string dataHome = Environment("XDG_DATA_HOME");
    if (!dataHome.empty() && dataHome.front() == '/')
        return JoinPath(dataHome, "holter");
    const std::string home = Environment("HOME");
    if (home.empty())
        return "";
    return JoinPath(home, ".local/share/holter");
}

bool UserWorkingFolder::Prepare(const std::string& resources, const std::string& work, std::string& problem)
{
    std::error_code ec;
    if (!fs::is_directory(resources, ec))
        return Fail(problem, "The program's resources are missing: no folder " + resources);
    if (work.empty())
        return Fail(problem, "No working folder: neither XDG_DATA_HOME nor HOME is set");
    const fs::path root(work);
    fs::create_directories(root, ec);
    if (ec || !fs::is_directory(root))
        return Fail(problem, "The working folder " + work +
                                 " cannot be prepared: " + (ec ? ec.message() : "it is not a folder"));
    fs::recursive_directory_iterator it(resources, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // With resources in /r, the entry /r/a/b.bmp becomes a/b.bmp under the root.
        const fs::path target = root / fs::relative(it->path(), resources);
        // The walk yields a folder before its contents, so the target folder exists by the time
        // its files are copied.
        if (it->is_directory()) {
            fs::create_directories(target, ec);
            if (ec)
                return Fail(problem, "The working folder " + work + " cannot be prepared: " + ec.message());
            continue;
        }
        // symlink_status does not follow links, so even a dangling link under the target's name
        // counts as present and is left alone.
        if (fs::exists(fs::symlink_status(target)))
            continue;
        if (!CopyOne(it->path(), target, work, problem))
            return false;
    }
    // A failed increment also ends the loop; this tells a broken walk from a finished one.
    if (ec)
        return Fail(problem, "The program's resources in " + resources + " cannot be read: " + ec.message());
    return true;
}
