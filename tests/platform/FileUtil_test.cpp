#include "platform/FileUtil.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/KilledSaves.h"
#include "support/ScratchDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(FileUtil, AtomicWriteReplacesAndLeavesNoTemporary)
{
    testsupport::ScratchDir dir;
    const std::string path = dir.file("a.dat");
    ASSERT_TRUE(WriteFileAtomic(path, {1, 2, 3}));
    ASSERT_TRUE(WriteFileAtomic(path, {4, 5}));
    Bytes back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back, (Bytes{4, 5}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Saves killed at random points: the file is always one whole version, and
// the temporaries of killed saves do not pile up.
TEST(FileUtil, KilledSavesLeaveAWholeFileAndAtMostOneTemporary)
{
    testsupport::ScratchDir dir;
    const std::string path = dir.file("a.dat");
    const auto version = [](int round) { return Bytes(300000 + (round % 7) * 1000, std::uint8_t(round)); };
    ASSERT_TRUE(WriteFileAtomic(path, version(0)));
    testsupport::KillWhileSaving(
        60, 30, [&](int round) { WriteFileAtomic(path, version(round)); },
        [&] {
            Bytes back;
            ASSERT_TRUE(ReadWholeFile(path, back));
            ASSERT_FALSE(back.empty());
            EXPECT_EQ(back, Bytes(back.size(), back[0]));
            EXPECT_EQ((back.size() - 300000) % 1000, 0u);
            EXPECT_LE(testsupport::OtherFiles(dir.path(), "a.dat"), 1);
        });
    // The next save takes the last one's leftover away.
    ASSERT_TRUE(WriteFileAtomic(path, {1}));
    EXPECT_EQ(testsupport::OtherFiles(dir.path(), "a.dat"), 0);
}

// A temporary of the same target that a running save holds is not taken away.
TEST(FileUtil, ATemporaryInUseIsLeftAlone)
{
    testsupport::ScratchDir dir;
    const std::string path = dir.file("a.dat");
    std::string held;
    const int fd = CreateTemporaryFile(path, held);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteFileAtomic(path, {1, 2}));
    EXPECT_TRUE(std::filesystem::exists(held));
    ASSERT_TRUE(CommitTemporaryFile(fd, held, path));
    Bytes back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_TRUE(back.empty());
    EXPECT_EQ(testsupport::OtherFiles(dir.path(), "a.dat"), 0);
}

TEST(FileUtil, FailedAtomicWriteKeepsTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    testsupport::ScratchDir dir;
    const std::string path = dir.file("a.dat");
    ASSERT_TRUE(WriteFileAtomic(path, {1, 2, 3}));
    ::chmod(dir.path().c_str(), 0500);
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(path, {9}, &error));
    EXPECT_FALSE(error.empty());
    ::chmod(dir.path().c_str(), 0700);
    Bytes back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back, (Bytes{1, 2, 3}));
}

TEST(FileUtil, MissingFolderFailsWithAReason)
{
    testsupport::ScratchDir dir;
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(dir.file("no/such/a.dat"), {1}, &error));
    EXPECT_NE(error.find("no/such"), std::string::npos);
    Bytes back;
    EXPECT_FALSE(ReadWholeFile(dir.file("missing"), back, &error));
    EXPECT_EQ(FileSize(dir.file("missing")), -1);
}

TEST(FileUtil, CopyMoveDeleteAndAppend)
{
    testsupport::ScratchDir dir;
    const std::string a = dir.file("a"), b = dir.file("b"), c = dir.file("c");
    ASSERT_TRUE(AppendToFile(a, {1}));
    ASSERT_TRUE(AppendToFile(a, {2, 3}));
    EXPECT_EQ(FileSize(a), 3);
    ASSERT_TRUE(CopyFileTo(a, b, false));
    EXPECT_FALSE(CopyFileTo(a, b, false)); // no silent overwrite
    ASSERT_TRUE(MoveFileTo(b, c));
    EXPECT_FALSE(FileExists(b));
    EXPECT_EQ(FileSize(c), 3);
    ASSERT_TRUE(DeleteFileAt(c));
    EXPECT_FALSE(DeleteFileAt(c));
}

TEST(FileUtil, PathPieces)
{
    EXPECT_EQ(FileNameOf("x/y/z.hol"), "z.hol");
    EXPECT_EQ(FileNameOf("z.hol"), "z.hol");
    EXPECT_EQ(FolderOf("x/y/z.hol"), "x/y");
    EXPECT_EQ(FolderOf("z.hol"), "");
    EXPECT_EQ(JoinPath("x/", "z"), "x/z");
    EXPECT_EQ(JoinPath("", "z"), "z");
}

} // namespace
