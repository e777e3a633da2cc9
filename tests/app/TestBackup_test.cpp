// Save Test For Backup into folders that hold none, some or all of the test's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/TestBackup.h"
#include "platform/FileUtil.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtensions[] = {"hol", "ecg", "trd", "bit", "tpt"};
const std::string kBase = "Ann 61Y F 7 01-02-2024 09-30 hrs.";

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::string Read(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    ReadWholeFile(path, bytes);
    return {bytes.begin(), bytes.end()};
}

struct Backup {
    testsupport::ScratchDir source;
    testsupport::ScratchDir target;
    std::vector<int> questions; // font size of each overwrite question
    std::vector<bool> answers;  // Yes/No, in order (Yes once they run out)
    int writeErrors = 0;
    int sameFolder = 0;
    int released = 0, reopened = 0;

    Backup()
    {
        for (const char* e : kExtensions)
            EXPECT_TRUE(WriteFileAtomic(source.file(kBase + e), Bytes(std::string("new ") + e)));
    }
    void Old(const char* extension)
    {
        EXPECT_TRUE(WriteFileAtomic(target.file(kBase + extension), Bytes("old")));
    }
    TestBackup::Result Run(const std::string& folder)
    {
        TestBackup::Hooks hooks;
        hooks.askOverwrite = [this](const std::string& where, int fontSize) {
            EXPECT_EQ(where, target.path().string());
            questions.push_back(fontSize);
            if (answers.empty())
                return true;
            const bool a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
        hooks.reportWriteError = [this] { ++writeErrors; };
        hooks.reportSameFolder = [this](const std::string&) { ++sameFolder; };
        hooks.releaseSamples = [this] { ++released; };
        hooks.reopenSamples = [this] { ++reopened; };
        return TestBackup::Run(source.file(kBase + "hol"), folder, hooks);
    }
    std::string Copy(const char* extension) const { return Read(target.file(kBase + extension)); }
};

TEST(TestBackup, AnEmptyFolderGetsAllFiveWithTheTestsNamesAndNothingIsAsked)
{
    Backup b;
    EXPECT_EQ(b.Run(b.target.path().string()), TestBackup::Result::Copied);
    for (const char* e : kExtensions)
        EXPECT_EQ(b.Copy(e), std::string("new ") + e);
    EXPECT_TRUE(b.questions.empty());
    EXPECT_EQ(b.writeErrors, 0);
    // The sample store lets its file go for the copy and opens it again.
    EXPECT_EQ(b.released, 1);
    EXPECT_EQ(b.reopened, 1);
}

TEST(TestBackup, ExistingFilesAreAskedAboutOneByOneTheTemplatesInTheLargerFont)
{
    struct Case {
        std::vector<const char*> old;
        std::vector<bool> answers;
        std::vector<int> questions;
        TestBackup::Result result;
        std::vector<std::string> expected; // what the five copies then hold
    } cases[] = {
        // The .hol there: No leaves the backup alone.
        {{"hol"}, {false}, {3}, TestBackup::Result::Cancelled, {"old", "", "", "", ""}},
        // Yes goes on with the other four.
        {{"hol"},
         {true},
         {3},
         TestBackup::Result::Copied,
         {"new hol", "new ecg", "new trd", "new bit", "new tpt"}},
        // All but the .hol there: four questions, the last in font 4; a No keeps that file.
        {{"ecg", "trd", "bit", "tpt"},
         {true, false, true, false},
         {3, 3, 3, 4},
         TestBackup::Result::Copied,
         {"new hol", "new ecg", "old", "new bit", "old"}},
    };
    for (const Case& c : cases) {
        Backup b;
        for (const char* e : c.old)
            b.Old(e);
        b.answers = c.answers;
        EXPECT_EQ(b.Run(b.target.path().string()), c.result);
        EXPECT_EQ(b.questions, c.questions);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(b.Copy(kExtensions[i]), c.expected[static_cast<std::size_t>(i)]) << kExtensions[i];
    }
}

TEST(TestBackup, TheTestsOwnFolderIsRefusedAndAMissingSourceIsTold)
{
    Backup b;
    EXPECT_EQ(b.Run(b.source.path().string()), TestBackup::Result::Cancelled);
    EXPECT_EQ(b.sameFolder, 1);
    for (const char* e : kExtensions)
        EXPECT_EQ(Read(b.source.file(kBase + e)), std::string("new ") + e);

    // A copy that fails is told; the others still go.
    fs::remove(b.source.file(kBase + "trd"));
    EXPECT_EQ(b.Run(b.target.path().string()), TestBackup::Result::Failed);
    EXPECT_EQ(b.writeErrors, 1);
    EXPECT_EQ(b.Copy("tpt"), "new tpt");
    EXPECT_FALSE(fs::exists(b.target.file(kBase + "trd")));
}

} // namespace
