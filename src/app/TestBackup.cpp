#include "app/TestBackup.h"

#include <filesystem>
#include <system_error>

#include "data/TestFileSet.h"
#include "platform/FileUtil.h"

namespace fs = std::filesystem;

namespace {

// Through a temporary file beside the target, renamed over it at the end.
bool CopyThroughTemporary(const std::string& from, const std::string& to)
{
    const std::string temporary = TemporaryPathBeside(to);
    if (!CopyFileTo(from, temporary, true)) {
        DeleteFileAt(temporary);
        return false;
    }
    std::error_code ec;
    fs::rename(temporary, to, ec);
    if (ec) {
        DeleteFileAt(temporary);
        return false;
    }
    return true;
}

bool SameFolder(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::equivalent(a.empty() ? "." : a, b.empty() ? "." : b, ec);
}

} // namespace

TestBackup::Result TestBackup::Run(const std::string& sourceHol, const std::string& folder,
                                   const Hooks& hooks)
{
    // Copying the files onto themselves could only damage them.
    if (SameFolder(FolderOf(sourceHol), folder)) {
        hooks.reportSameFolder(folder);
        return Result::Cancelled;
    }
    // The base name keeps its point: "<name>." + extension.
    const std::string source = sourceHol.substr(0, sourceHol.size() - 3);
    const std::string target = JoinPath(folder, FileNameOf(source));
    bool failed = false;
    for (const char* extension : TestFileSet::kExtensions) {
        const std::string from = source + extension;
        const std::string to = target + extension;
        const bool tpt = std::string(extension) == "tpt";
        if (FileExists(to) && !hooks.askOverwrite(folder, tpt ? 4 : 3)) {
            // No to the .hol leaves the backup alone; to another file, that file.
            if (std::string(extension) == "hol")
                return Result::Cancelled;
            continue;
        }
        const bool ecg = std::string(extension) == "ecg";
        if (ecg)
            hooks.releaseSamples();
        const bool copied = CopyThroughTemporary(from, to);
        if (ecg)
            hooks.reopenSamples();
        if (!copied) {
            hooks.reportWriteError();
            failed = true;
            // Without its .hol the other files are no test.
            if (std::string(extension) == "hol")
                return Result::Failed;
        }
    }
    return failed ? Result::Failed : Result::Copied;
}
