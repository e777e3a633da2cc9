/*
 * Lists the folders where removable media may be found. Existing directories named in a
 * colon-separated environment variable come first, followed by the mount points below the user's
 * media folders. For these, Folders passes the mount table and the user name to MountPoints, and
 * AddOnce keeps the first of equal paths, so the order is stable.
 */
#include "platform/RemovableMedia.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

constexpr std::size_t kMaxTableBytes = 1 << 20;

bool IsOctal(char c)
{
    return c >= '0' && c <= '7';
}

std::string ReadMountTable()
{
    std::ifstream in("/proc/self/mounts");
    std::string text;
    char buffer[4096];
    while (in && text.size() < kMaxTableBytes) {
        // The last read usually comes up short and fails the stream, but gcount still tells how
        // many bytes arrived, so they are kept.
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

void AddOnce(std::vector<std::string>& list, const std::string& folder)
{
    if (!folder.empty() && std::find(list.begin(), list.end(), folder) == list.end())
        list.push_back(folder);
}

} // namespace

// The mount table writes a blank in a path as \040, which gives 0 * 64 + 4 * 8 + 0 = 32. A zero or
// a value above 255, such as \777, stays as written.
std::string RemovableMedia::UnescapeField(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
            IsOctal(field[i + 3])) {
            const int v = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            if (v > 0 && v < 256) {
                out += static_cast<char>(v);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::vector<std::string> RemovableMedia::MountPoints(const std::string& mountTable, const std::string& user)
{
    std::vector<std::string> points;
    // A slash in the name would make the roots below point to another level of the tree.
    if (user.empty() || user.find('/') != std::string::npos)
        return points;
    const std::string roots[] = {"/media/" + user + "/", "/run/media/" + user + "/"};
    std::istringstream lines(mountTable);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, point;
        if (!(fields >> device >> point))
            continue;
        // Unescaped only after the line is split, or a blank in the path would cut it short.
        point = UnescapeField(point);
        // The closing slash of each root keeps user "ann" from matching "/media/anna/disk", and
        // the length test leaves out the root itself.
        for (const std::string& root : roots)
            if (point.size() > root.size() && point.compare(0, root.size(), root) == 0)
                AddOnce(points, point);
    }
    return points;
}

std::string RemovableMedia::UserName()
{
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[1024];
    // The entry's strings lie in `buffer`, so the name is copied into the result before returning.
    // If the lookup fails, the empty name makes MountPoints return nothing.
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
        return found->pw_name;
    return {};
}

std::vector<std::string> RemovableMedia::Folders()
{
    std::vector<std::string> folders;
    if (const char* setting = std::getenv(kFoldersVariable); setting && *setting) {
        std::stringstream list(setting);
        std::string folder;
        while (std::getline(list, folder, ':')) {
            std::error_code ec;
            // With an error code, a folder that cannot be examined is skipped instead of throwing.
            if (std::filesystem::is_directory(folder, ec))
                AddOnce(folders, folder);
        }
    }
    for (const std::string& point : MountPoints(ReadMountTable(), UserName()))
        AddOnce(folders, point);
    return folders;
}
