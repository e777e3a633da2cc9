#pragma once

#include <functional>
#include <string>

// Save Test For Backup: the five files of a test (.hol, .ecg, .trd, .bit,
// .tpt) copied into another folder under the test's own base name. A file of
// that name already there is asked about, one by one; a copy that overwrites
// goes through a temporary file, so the old copy stays whole until the new
// one is. Every copy that fails is reported: a backup that looks complete is
// complete.
class TestBackup {
public:
    struct Hooks {
        // "Overwrite the file in `folder`?" (font size 3, or 4 for the .tpt); true for Yes.
        std::function<bool(const std::string& folder, int fontSize)> askOverwrite;
        // "Error writing to selected drive !!"
        std::function<void()> reportWriteError;
        // The test's own folder was chosen.
        std::function<void(const std::string& folder)> reportSameFolder;
        // Around the copy of the .ecg, which the sample store holds open.
        std::function<void()> releaseSamples;
        std::function<void()> reopenSamples;
    };
    enum class Result { Copied, Cancelled, Failed };

    // `sourceHol`: the test's .hol; `folder`: where the copies go.
    static Result Run(const std::string& sourceHol, const std::string& folder, const Hooks& hooks);
};
