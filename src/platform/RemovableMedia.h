#pragma once

#include <string>
#include <vector>

// Where the user's removable drives are: the folders that the desktop's
// automounter mounts them on (/media/<user>/<label>, /run/media/<user>/<label>),
// read from the kernel's mount table, after the folders of a setting.
class RemovableMedia {
public:
    // Names the variable that lists folders (separated by ':') to offer as
    // removable drives before the mounted ones: a card reader mounted
    // elsewhere, or a test's folder.
    static constexpr const char* kFoldersVariable = "HOLTER_REMOVABLE_MEDIA";

    // The setting's folders that exist, then the mounted drives, each once.
    static std::vector<std::string> Folders();
    // The mount points of `mountTable` (the text of /proc/self/mounts) that
    // lie under /media/<user>/ or /run/media/<user>/, in table order.
    static std::vector<std::string> MountPoints(const std::string& mountTable, const std::string& user);
    // A field of the mount table with its octal escapes (\040 for a blank) undone.
    static std::string UnescapeField(const std::string& field);
    // The name of the user the program runs as.
    static std::string UserName();
};
