#include "platform/FileLock.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/FileUtil.h"
#include "support/KilledSaves.h"
#include "support/ScratchDir.h"

namespace {

using State = FileLock::State;

// A program's lock on its folder: a second holder is refused while the first
// runs, and a killed holder leaves no lock behind.
TEST(FileLock, ALockFileIsRefusedWhileHeldAndFreeOnceItsProgramIsKilled)
{
    testsupport::ScratchDir dir;
    const std::string path = dir.file("held.lock");
    {
        testsupport::OtherProgram first([&] {
            static FileLock lock;
            if (lock.HoldLockFile(path) != State::kHeld)
                ::_exit(2);
        });
        FileLock second;
        EXPECT_EQ(second.HoldLockFile(path), State::kHeldElsewhere);
        EXPECT_FALSE(second.IsHeld());
        EXPECT_TRUE(FileLock::IsHeldByAnotherProgram(path));
        first.Kill();
        EXPECT_FALSE(FileLock::IsHeldByAnotherProgram(path));
        EXPECT_EQ(second.HoldLockFile(path), State::kHeld);
        // This program's own lock is no other program's.
        EXPECT_FALSE(FileLock::IsHeldByAnotherProgram(path));
        // Two locks of one program conflict too, until the first lets go.
        FileLock third;
        EXPECT_EQ(third.Hold(path), State::kHeldElsewhere);
        second.Release();
        EXPECT_EQ(third.Hold(path), State::kHeld);
    }
    EXPECT_TRUE(std::filesystem::exists(path)); // a lock file stays where it is

    std::string error;
    FileLock none;
    EXPECT_EQ(none.Hold(dir.file("missing"), &error), State::kUnavailable);
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    std::filesystem::create_directory(dir.file("folder.lock"));
    EXPECT_EQ(none.HoldLockFile(dir.file("folder.lock"), &error), State::kUnavailable);
}

// A folder's own lock: refused to a second holder while the first runs, gone
// with a killed holder, and no lock on something that is no folder.
TEST(FileLock, AFolderIsHeldWhileItsProgramRuns)
{
    testsupport::ScratchDir dir;
    const std::string folder = dir.path().string();
    {
        testsupport::OtherProgram first([&] {
            static FileLock lock;
            if (lock.HoldFolder(folder) != State::kHeld)
                ::_exit(2);
        });
        FileLock second;
        EXPECT_EQ(second.HoldFolder(folder), State::kHeldElsewhere);
        first.Kill();
        EXPECT_EQ(second.HoldFolder(folder), State::kHeld);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())); // nothing is made in the folder
    }
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(dir.file("plain"), {1}));
    FileLock none;
    EXPECT_EQ(none.HoldFolder(dir.file("plain"), &error), State::kUnavailable);
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
}

// A writer that saves through a rename leaves the next writer waiting on the
// old file; that one then takes the new file, not the one that was replaced.
// Whether the kernel lists a lock request waiting on the file `path` names
// now ("-> FLOCK ..." in /proc/locks, by the file's inode).
bool AWaiterBlocksOn(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
        if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos)
            return true;
    return false;
}

TEST(FileLock, AReplacedFileIsLockedAgainUnderItsName)
{
    testsupport::ScratchDir dir;
    const std::string path = dir.file("list.dat");
    ASSERT_TRUE(WriteFileAtomic(path, {1}));
    FileLock first;
    ASSERT_EQ(first.LockReplacedFile(path), State::kHeld);

    std::promise<void> waiting;
    auto second = std::async(std::launch::async, [&] {
        FileLock lock;
        waiting.set_value();
        const State state = lock.LockReplacedFile(path);
        std::vector<std::uint8_t> seen;
        ReadWholeFile(path, seen);
        // Held on the file now at the name: nobody else can take it.
        FileLock probe;
        const bool exclusive = probe.Hold(path) == State::kHeldElsewhere;
        return state == State::kHeld && exclusive && seen == std::vector<std::uint8_t>{2};
    });
    waiting.get_future().wait();
    // The file is replaced only once the second lock waits on the first file.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool blocked = false;
    bool returned = false;
    while (!blocked && !returned && std::chrono::steady_clock::now() < deadline) {
        blocked = AWaiterBlocksOn(path);
        returned = second.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready;
    }
    if (!blocked) {
        // Let the second lock return, so that the test ends instead of hanging.
        first.Release();
        second.wait();
        FAIL() << (returned ? "the second lock returned without waiting on the first file"
                            : "no lock request waited on the first file within 20 s "
                              "(no \"-> FLOCK\" line for its inode in /proc/locks)");
    }
    EXPECT_TRUE(WriteFileAtomic(path, {2})); // on failure the second lock still has to be let go
    first.Release();
    EXPECT_TRUE(second.get());
}

} // namespace
