#pragma once

#include <optional>
#include <string>

class QWidget;

// The file dialog in which the user picks the .evg or the .pat of a pair on a
// removable drive: no filter, opened in the working folder, with the working
// folder and every removable drive (RemovableMedia) at its side.
class RemovableDriveChooser {
public:
    static constexpr const char* kObjectName = "RemovableDriveChooser";
    // The chosen file, or nothing when the user cancels.
    static std::optional<std::string> Choose(QWidget* parent, const std::string& workingFolder);
};
