#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Archive.h"
#include "platform/FileUtil.h"

// Prepares a working folder as the run script does: the layout files, the
// button images and the idle picture; an Install.dat that asks for no advice
// when `adviceDone`.
inline bool PrepareWorkingFolder(const std::filesystem::path& work, bool adviceDone)
{
    namespace fs = std::filesystem;
    const fs::path source = std::getenv("HOLTER_SOURCE_DIR");
    const fs::path build = std::getenv("HOLTER_BUILD_DIR");
    for (const auto& entry : fs::directory_iterator(source / "resources"))
        if (entry.path().extension() == ".cfg")
            fs::copy_file(entry.path(), work / entry.path().filename(), fs::copy_options::overwrite_existing);
    fs::copy_file(build / "run" / "Ondrima.bmp", work / "Ondrima.bmp", fs::copy_options::overwrite_existing);
    fs::copy(build / "run" / "bitmaps", work / "bitmaps",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (!adviceDone)
        return true;
    Archive ar = Archive::Storing();
    ar.WriteFloat(6.5f);
    ar.WriteInt(1);
    return WriteFileAtomic((work / "Install.dat").string(), ar.TakeBytes());
}

// The one folder of a test program that lives for all its tests (a recording
// classified once), named after `stem` and the process; it goes at exit.
inline std::filesystem::path ProgramFolder(const std::string& stem)
{
    namespace fs = std::filesystem;
    struct Removed {
        fs::path folder;
        ~Removed()
        {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    };
    static const Removed held{fs::temp_directory_path() /
                              ("holter-" + stem + "-" + std::to_string(::getpid()))};
    return held.folder;
}
