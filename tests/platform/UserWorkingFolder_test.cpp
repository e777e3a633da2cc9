/*
 * Checks where the user's working folder lies, how it is filled from the installed resources, and
 * what is said when that fails. The location test changes the environment through a guard that
 * puts it back. The other tests build a small resource tree in a scratch folder, run Prepare on it
 * and look at the files on disk. Running Prepare twice on the same folder shows the difference
 * between a first start and a later one.
 */
#include "platform/UserWorkingFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears one environment variable for the lifetime of the object.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : m_name(name)
    {
        // Copied at once, because the setenv below may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        // Null removes the variable while "" sets it to an empty text; the location cases need
        // both.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // A copy would restore the variable a second time, possibly after another guard had set it.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    // Keeps the pointer, not the text, so the name must outlive the guard; string literals do.
    const char* m_name;
    // Without a value the variable was unset, which differs from having been set to an empty text.
    std::optional<std::string> m_old;
};

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the caller goes on. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a wrong
    // text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Paths are relative to the root so that two trees can be compared, and sorted because directory
// order is unspecified. Folders are listed too; contents are not.
std::set<std::string> Tree(const fs::path& root)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        names.insert(fs::relative(entry.path(), root).string());
    return names;
}

// Installed resources as the install lays them out.
fs::path MakeResources(const fs::path& at)
{
    Write(at / "Idle.cfg", "idle layout");
    Write(at / "Review.cfg", "review layout");
    Write(at / "Ondrima.bmp", "picture");
    // Long and outside ASCII, so a copy that is cut short or changed as text shows up.
    Write(at / "DemoECG3.dat", std::string(100000, '\x80'));
    Write(at / "bitmaps" / "EXITU.bmp", "button");
    Write(at / "bitmaps" / "EXITD.bmp", "pressed");
    return at;
}

} // namespace

TEST(UserWorkingFolder, LiesUnderTheUsersDataFolder)
{
    struct Case {
        const char* dataHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/home", "/home/u", "/data/home/holter"},
        {nullptr, "/home/u", "/home/u/.local/share/holter"},
        {"", "/home/u", "/home/u/.local/share/holter"},
        {"relative/data", "/home/u", "/home/u/.local/share/holter"}, // a relative one is ignored
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // Both guards end with the iteration, so a case starts from the original environment, not
        // from the previous case.
        EnvGuard data("XDG_DATA_HOME", c.dataHome);
        EnvGuard home("HOME", c.home);
        EXPECT_EQ(UserWorkingFolder::Path(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
    }
}

TEST(UserWorkingFolder, FirstStartCopiesEverythingLaterStartsKeepWhatIsThere)
{
    testsupport::ScratchDir scratch;
    const fs::path resources = MakeResources(scratch.path() / "share" / "holter");
    const fs::path work = scratch.path() / "data" / "holter";
    std::string problem;
    // The parent folder "data" does not exist yet either, so Prepare has to create the whole path.
    ASSERT_TRUE(UserWorkingFolder::Prepare(resources.string(), work.string(), problem)) << problem;
    EXPECT_EQ(Tree(work), Tree(resources)); // and nothing left over from the copies
    EXPECT_EQ(Read(work / "DemoECG3.dat"), Read(resources / "DemoECG3.dat"));
    EXPECT_EQ(Read(work / "bitmaps" / "EXITD.bmp"), "pressed");

    // The user's own files and changes stay; a file that went missing comes back.
    Write(work / "Install.dat", "settings");
    Write(work / "Idle.cfg", "edited layout");
    fs::remove(work / "bitmaps" / "EXITU.bmp");
    // The decision is made file by file: Idle.cfg exists and keeps its edit, EXITU.bmp is missing
    // and is copied again, and Install.dat, unknown to the resources, is left alone.
    ASSERT_TRUE(UserWorkingFolder::Prepare(resources.string(), work.string(), problem)) << problem;
    EXPECT_EQ(Read(work / "Install.dat"), "settings");
    EXPECT_EQ(Read(work / "Idle.cfg"), "edited layout");
    EXPECT_EQ(Read(work / "bitmaps" / "EXITU.bmp"), "button");
}

TEST(UserWorkingFolder, SaysInOneLineWhatIsWrong)
{
    testsupport::ScratchDir scratch;
    const fs::path resources = MakeResources(scratch.path() / "share" / "holter");
    // A file standing where a folder is needed makes preparation fail, once as the parent and once
    // as the working folder itself.
    Write(scratch.path() / "plain file", "x");
    struct Case {
        std::string resources, work, start;
    };
    const Case cases[] = {
        {(scratch.path() / "nowhere").string(), (scratch.path() / "w").string(),
         "The program's resources are missing: no folder "},
        {resources.string(), "", "No working folder: neither XDG_DATA_HOME nor HOME is set"},
        {resources.string(), (scratch.path() / "plain file" / "holter").string(),
         "The working folder " + (scratch.path() / "plain file" / "holter").string() +
             " cannot be prepared: "},
        {resources.string(), (scratch.path() / "plain file").string(),
         "The working folder " + (scratch.path() / "plain file").string() + " cannot be prepared: "},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_FALSE(UserWorkingFolder::Prepare(c.resources, c.work, problem)) << c.work;
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // prefix test; the rest of the message is left open.
        EXPECT_EQ(problem.rfind(c.start, 0), 0u) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    }
}
