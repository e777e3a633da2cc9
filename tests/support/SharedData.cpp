/*
 * Finds the folder of shared test data and decides what its absence means. HasSharedData asks
 * MissingSharedData for a reason; an empty one means all files are there. Otherwise it fails the
 * test on CI and elsewhere only prints a note.
 */
#include "SharedData.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace fs = std::filesystem;

namespace testsupport {

fs::path SharedDataDir()
{
    const char* env = std::getenv("HOLTER_SHARED_DATA");
    fs::path dir = env ? fs::path(env) : fs::path();
    // With the error_code, a path that cannot be examined counts as no folder instead of throwing.
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec))
        return {};
    return dir;
}

bool SharedDataRequired()
{
    const char* ci = std::getenv("CI");
    return ci && (strcasecmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

std::string MissingSharedData(std::initializer_list<std::string> files)
{
    const char* env = std::getenv("HOLTER_SHARED_DATA");
    // A variable set to nothing is treated like one not set.
    if (!env || !*env)
        return "no shared data: HOLTER_SHARED_DATA is not set (ctest sets it to the folder beside the "
               "project)";
    const fs::path dir = SharedDataDir();
    if (dir.empty())
        return "no shared data: no folder " + std::string(env) + " (HOLTER_SHARED_DATA)";
    std::string missing;
    std::error_code ec;
    for (const std::string& file : files)
        if (!fs::exists(dir / file, ec))
            missing += (missing.empty() ? "" : ", ") + file;
    return missing.empty() ? std::string() : "the shared data in " + dir.string() + " lacks " + missing;
}

bool HasSharedData(std::initializer_list<std::string> files, const std::string& leftOut)
{
    const std::string missing = MissingSharedData(files);
    if (missing.empty())
        return true;
    // ADD_FAILURE does not leave the test, so the caller must still act on the false returned in
    // both cases.
    if (SharedDataRequired())
        ADD_FAILURE() << missing << " (CI=true: the shared data must be present)";
    else
        std::cout << "[ LEFT OUT ] " << leftOut << ": " << missing << '\n';
    return false;
}

} // namespace testsupport
