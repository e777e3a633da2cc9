#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Which version of a file stands at a name: the file itself (its device and
// inode, which a save that renames a new file over the name changes) with its
// size and last change (for a writer that rewrites it in place).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t bytes = 0;
    std::int64_t modifiedNs = 0;

    bool operator==(const FileIdentity&) const = default;

    // The file at `path`, followed through a link; none when nothing is there
    // or it cannot be examined.
    static std::optional<FileIdentity> Of(const std::string& path);
    // The file open at `fd`.
    static std::optional<FileIdentity> OfDescriptor(int fd);
};
