/*
 * Kills forked child processes to test what is left behind when work stops part way.
 * KillWhileSaving picks random moments, KillAtEveryStep goes through the steps in order, and both
 * reap the child before `check` looks at the files. OtherProgram instead keeps a second process
 * alive until it is killed.
 */
#include "KilledSaves.h"

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

void KillWhileSaving(int kills, int maxDelayMs, const std::function<void(int round)>& save,
                     const std::function<void()>& check)
{
    std::mt19937 random(20240617u);
    std::uniform_int_distribution<int> delayUs(0, maxDelayMs * 1000);
    for (int kill = 0; kill < kills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no end, so the child never returns into the test code. Each child
            // starts at its own thousand, the third one at round 2000.
            for (int round = kill * 1000;; ++round)
                save(round);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that exits by itself was not interrupted by the kill, so the round would prove
        // nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own";
        check();
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

int KillAtEveryStep(const std::function<void(int step)>& prepare, const std::function<void(int step)>& run,
                    const std::function<void(int step)>& check)
{
    for (int step = 1; step < 1000; ++step) {
        prepare(step);
        if (::testing::Test::HasFatalFailure())
            return step;
        const pid_t child = ::fork();
        EXPECT_GE(child, 0);
        if (child < 0)
            return step;
        // _exit keeps the child from going on with the parent's tests and from running its exit
        // handlers or flushing its copied stdio buffers.
        if (child == 0) {
            run(step);
            ::_exit(0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        // Only SIGKILL or exit code 0 is accepted; a crash by another signal counts as a failure.
        // An exit without a kill means the work got through and ends the loop.
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "step " << step;
        check(step);
        if (!killed || ::testing::Test::HasFatalFailure())
            return step;
    }
    ADD_FAILURE() << "the work never got through";
    return 0;
}

void KillThisProcess()
{
    ::kill(::getpid(), SIGKILL);
    ::_exit(1);
}

OtherProgram::OtherProgram(const std::function<void()>& start)
{
    int ready[2];
    if (::pipe(ready) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(ready[0]);
        start();
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    // The parent has closed its own write end, so if the child dies before sending its byte, read
    // returns 0 instead of waiting for ever.
    char byte = 0;
    if (m_pid < 0 || ::read(ready[0], &byte, 1) != 1)
        ADD_FAILURE() << "the other program did not start";
    ::close(ready[0]);
}

OtherProgram::~OtherProgram()
{
    Kill();
}

void OtherProgram::Kill()
{
    // Makes a second call, such as the destructor's, do nothing. It also keeps -1 away from
    // ::kill, where it would mean every process we may signal.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

int OtherFiles(const std::filesystem::path& folder, const std::string& keep)
{
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        n += entry.path().filename() != keep;
    return n;
}

} // namespace testsupport
