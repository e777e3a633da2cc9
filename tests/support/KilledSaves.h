#pragma once

#include <filesystem>
#include <functional>
#include <sys/types.h>

namespace testsupport {

// Runs `save(round)` over and over in a child process and kills the child at
// `kills` moments up to `maxDelayMs` into its run (drawn with a fixed seed, so
// a failure comes back), calling `check` after each kill.
void KillWhileSaving(int kills, int maxDelayMs, const std::function<void(int round)>& save,
                     const std::function<void()>& check);

// The files of `folder` other than `keep`: what saves have left behind.
int OtherFiles(const std::filesystem::path& folder, const std::string& keep);

// Kills a work at every step it takes. For step 1, 2, ... : `prepare(step)`
// sets the scene, `run(step)` does the work in a child process and stops it
// with KillThisProcess() once `step` steps are done, and `check(step)` looks
// at what is left. Ends after the first step count the work gets through
// whole (that one is checked too); returns how many steps the work has.
int KillAtEveryStep(const std::function<void(int step)>& prepare, const std::function<void(int step)>& run,
                    const std::function<void(int step)>& check);
// What a power cut or a kill does to the program: it ends here, at once.
[[noreturn]] void KillThisProcess();

// Another program: `start` runs in a child process, which then stays until it
// is killed. The constructor returns once `start` has run.
class OtherProgram {
public:
    explicit OtherProgram(const std::function<void()>& start);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    // SIGKILL, and waits until it is gone.
    void Kill();

private:
    pid_t m_pid = -1;
};

} // namespace testsupport
