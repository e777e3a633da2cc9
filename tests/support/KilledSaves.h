#pragma once

#include <filesystem>
#include <functional>

namespace testsupport {

// Runs `save(round)` over and over in a child process and kills the child at
// `kills` moments up to `maxDelayMs` into its run (drawn with a fixed seed, so
// a failure comes back), calling `check` after each kill.
void KillWhileSaving(int kills, int maxDelayMs, const std::function<void(int round)>& save,
                     const std::function<void()>& check);

// The files of `folder` other than `keep`: what saves have left behind.
int OtherFiles(const std::filesystem::path& folder, const std::string& keep);

} // namespace testsupport
