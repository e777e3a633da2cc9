#pragma once

#include <string>

// The working folder of a program started from its desktop launcher: "holter"
// under the user's data folder, made from the installed resources (layout
// files, button images, the idle picture, the demo recording) on first start.
class UserWorkingFolder {
public:
    // $XDG_DATA_HOME/holter, or ~/.local/share/holter when XDG_DATA_HOME is
    // unset, empty or not absolute; "" without a home folder either.
    static std::string Path();

    // Copies every file under `resources` that `work` does not hold yet,
    // creating `work` and its subfolders. Files already there, the settings
    // the program saved among them, are left as they are; a copy lands under
    // its name only once it is whole. On failure `problem` says in one line
    // what went wrong.
    static bool Prepare(const std::string& resources, const std::string& work, std::string& problem);
};
