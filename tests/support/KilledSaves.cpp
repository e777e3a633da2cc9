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
            for (int round = kill * 1000;; ++round)
                save(round);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own";
        check();
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

int OtherFiles(const std::filesystem::path& folder, const std::string& keep)
{
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        n += entry.path().filename() != keep;
    return n;
}

} // namespace testsupport
