#include "platform/FileUtil.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/RegularFile.h"
#include "support/KilledSaves.h"
#include "support/ScratchDir.h"
#include "support/SmallDisk.h"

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

// A process that has ended: its id, once it is gone.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// The start-up clean-up takes away what saves of ended programs left (here a
// killed conversion's temporary of a recording) and nothing else: not the
// temporaries of a program that runs, nor a user's file of a like name.
TEST(FileUtil, StaleTemporariesOfEndedProgramsGoAndNothingElse)
{
    testsupport::ScratchDir dir;
    const auto put = [&](const std::string& name) { std::ofstream(dir.file(name)) << "x"; };
    const std::string dead = std::to_string(EndedProcess());
    const std::string alive = std::to_string(::getpid());

    // A conversion into the sample file, killed while it writes.
    const std::string recording = dir.file("Mr. A 40Y M 1 02-06-2024 10-30 hrs.ecg");
    const pid_t converter = ::fork();
    if (converter == 0) {
        std::string tmp;
        const int fd = CreateTemporaryFile(recording, tmp);
        const Bytes part(100000, 7);
        WriteToDescriptor(fd, part.data(), part.size());
        ::kill(::getpid(), SIGKILL);
    }
    ASSERT_EQ(::waitpid(converter, nullptr, 0), converter);

    const std::set<std::string> stale = {"PatientDetails.dat.tmp" + dead + "-0",
                                         "Hospital.dat.tmp" + dead + "-12"};
    const std::set<std::string> kept = {"notes.tmp",
                                        "report.tmp12",
                                        "data.tmp12-3a",
                                        "data.tmp-3",
                                        ".tmp" + dead + "-1",
                                        "data.tmp" + dead + "-",
                                        "Install.dat.tmp" + alive + "-0", // this program's, unlocked: a copy
                                        "Referrer.dat"};
    for (const std::string& name : stale)
        put(name);
    for (const std::string& name : kept)
        put(name);
    std::string held;
    const int fd = CreateTemporaryFile(dir.file("Labels.dat"), held); // a save under way
    ASSERT_GE(fd, 0);
    std::filesystem::create_directory(dir.file("folder.tmp" + dead + "-0"));
    std::filesystem::create_symlink("Referrer.dat", dir.file("link.tmp" + dead + "-0"));
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 14);

    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path().string()), 3);
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        left.insert(entry.path().filename().string());
    std::set<std::string> expected = kept;
    expected.insert(FileNameOf(held));
    expected.insert("folder.tmp" + dead + "-0");
    expected.insert("link.tmp" + dead + "-0");
    EXPECT_EQ(left, expected);
    DiscardTemporaryFile(fd, held);
}

// A file made only where none is: one made meanwhile by another program stays as it is.
TEST(FileUtil, ANewFileIsNeverWrittenOverAnother)
{
    testsupport::ScratchDir dir;
    const std::string path = dir.file("list.dat");
    ASSERT_TRUE(WriteNewFileAtomic(path, {1, 2}));
    ASSERT_TRUE(WriteNewFileAtomic(path, {3}));
    Bytes back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back, (Bytes{1, 2}));
    EXPECT_EQ(testsupport::OtherFiles(dir.path(), "list.dat"), 0);
    std::string error;
    EXPECT_FALSE(WriteNewFileAtomic(dir.file("no/such/list.dat"), {1}, &error));
    EXPECT_EQ(SystemReasonOf(error), "No such file or directory");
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

// Nothing but a regular file within its limit is read: a FIFO would block the
// program for ever, a device or a huge file would be read without end.
TEST(FileUtil, ReadWholeFileTakesOnlyARegularFileWithinItsLimit)
{
    testsupport::ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_TRUE(WriteFileAtomic(dir.file("five"), {1, 2, 3, 4, 5}));
    struct Case {
        std::string path;
        std::size_t limit;
        const char* reason; // nullptr: read
    };
    const Case cases[] = {
        {dir.file("fifo"), 100, "not a regular file"},
        {dir.file("folder"), 100, "not a regular file"},
        {"/dev/zero", 100, "not a regular file"},
        {dir.file("five"), 4, "larger than 4 bytes"},
        {dir.file("five"), 5, nullptr},
    };
    for (const Case& c : cases) {
        Bytes back{9};
        std::string error;
        const bool read = ReadWholeFile(c.path, back, &error, c.limit);
        EXPECT_EQ(read, c.reason == nullptr) << c.path;
        if (c.reason) {
            EXPECT_EQ(error, "cannot read " + c.path + ": " + c.reason);
            EXPECT_TRUE(back.empty());
        } else {
            EXPECT_EQ(back, (Bytes{1, 2, 3, 4, 5}));
        }
    }
}

// The three readers of a file that must not wait refuse the same names, each
// in its own words: a small file in a shared folder is not read through a link.
TEST(FileUtil, TheReadersThatMustNotWaitRefuseAllButARegularFile)
{
    testsupport::ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_TRUE(WriteFileAtomic(dir.file("five"), {1, 2, 3, 4, 5}));
    std::filesystem::create_symlink(dir.file("five"), dir.file("link"));
    std::filesystem::create_symlink(dir.file("fifo"), dir.file("link-to-fifo"));
    struct Case {
        std::string path;
        const char* whole;   // ReadWholeFile's reason, nullptr: read
        bool small;          // ReadSmallRegularFile reads it
        const char* regular; // OpenRegularFile's reason, nullptr: opened
    };
    const Case cases[] = {
        {dir.file("five"), nullptr, true, nullptr},
        {dir.file("link"), nullptr, false, nullptr},
        {dir.file("fifo"), "cannot read #: not a regular file", false, "it is not a regular file"},
        {dir.file("link-to-fifo"), "cannot read #: not a regular file", false, "it is not a regular file"},
        {dir.file("folder"), "cannot read #: not a regular file", false, "it is not a regular file"},
        {"/dev/zero", "cannot read #: not a regular file", false, "it is not a regular file"},
        {dir.file("missing"), "cannot open #: No such file or directory", false, "it is missing"},
    };
    const auto named = [](std::string text, const std::string& path) {
        if (const std::size_t at = text.find('#'); at != std::string::npos)
            text.replace(at, 1, path);
        return text;
    };
    for (const Case& c : cases) {
        Bytes back;
        std::string error;
        EXPECT_EQ(ReadWholeFile(c.path, back, &error, 100), c.whole == nullptr) << c.path;
        if (c.whole)
            EXPECT_EQ(error, named(c.whole, c.path));
        else
            EXPECT_EQ(back, (Bytes{1, 2, 3, 4, 5}));

        EXPECT_EQ(ReadSmallRegularFile(c.path, 100, back), c.small) << c.path;
        EXPECT_EQ(back.empty(), !c.small) << c.path;

        std::int64_t size = -1;
        std::string problem;
        const int fd = OpenRegularFile(c.path, &size, &problem);
        EXPECT_EQ(fd >= 0, c.regular == nullptr) << c.path;
        if (fd >= 0) {
            EXPECT_EQ(size, 5);
            // Handed on as an ordinary descriptor: blocking, closed on exec.
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
            ::close(fd);
        } else {
            EXPECT_EQ(problem, c.regular);
        }
    }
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

// A copy through a temporary file: on a disk that fills the file it replaces
// stays as it was, the reason is the system's, and nothing is left beside it;
// with room, the copy is whole.
TEST(FileUtil, ACopyThatFillsTheDiskKeepsTheFileItWouldReplace)
{
    testsupport::ScratchDir dir;
    const std::string source = dir.file("source");
    const Bytes big(200 * 1024, 0x5A);
    ASSERT_TRUE(WriteFileAtomic(source, big));
    const std::filesystem::path disk = dir.path() / "disk";
    const testsupport::SmallDisk small(disk, 128 * 1024);
    if (!small.Mounted())
        GTEST_SKIP() << small.Problem();
    const std::string target = (disk / "target").string();
    ASSERT_TRUE(WriteFileAtomic(target, {1, 2, 3}));

    std::string error;
    EXPECT_FALSE(CopyFileAtomic(source, target, &error));
    EXPECT_EQ(SystemReasonOf(error), "No space left on device") << error;
    Bytes back;
    ASSERT_TRUE(ReadWholeFile(target, back));
    EXPECT_EQ(back, (Bytes{1, 2, 3}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk), {}), 1);

    const Bytes fits(64 * 1024, 0xA5);
    ASSERT_TRUE(WriteFileAtomic(source, fits));
    ASSERT_TRUE(CopyFileAtomic(source, target, &error)) << error;
    ASSERT_TRUE(ReadWholeFile(target, back));
    EXPECT_EQ(back, fits);
    EXPECT_FALSE(CopyFileAtomic(dir.file("missing"), target, &error));
    EXPECT_EQ(SystemReasonOf(error), "No such file or directory");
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
