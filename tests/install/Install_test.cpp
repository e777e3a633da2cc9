// cmake --install into a scratch prefix, then the program started the way its
// desktop launcher starts it.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fnmatch.h>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/Process.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

fs::path BuildDir()
{
    return std::getenv("HOLTER_BUILD_DIR");
}
fs::path SourceDir()
{
    return std::getenv("HOLTER_SOURCE_DIR");
}

// The value of `key` in a desktop entry, "" when absent.
std::string EntryValue(const std::string& entry, const std::string& key)
{
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return "";
}

// The words of an Exec value (double quotes, backslash escapes inside them),
// without the field codes a launcher drops when it passes no file.
std::vector<std::string> ExecWords(const std::string& exec)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord && word != "%f")
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord && word != "%f")
        words.push_back(word);
    return words;
}

// Starts `words` in `folder` with XDG_DATA_HOME set; returns the process id.
pid_t Launch(const std::vector<std::string>& words, const fs::path& folder, const fs::path& dataHome)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (::chdir(folder.c_str()) != 0)
        ::_exit(126);
    std::vector<char*> argv;
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Waits until the process works in `folder` (it prepares the folder before it
// moves there); false when it ends or takes longer than a minute.
bool WaitUntilWorkingIn(pid_t pid, const fs::path& folder)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        const fs::path cwd = fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ec);
        if (!ec && cwd == folder)
            return true;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void Stop(pid_t pid)
{
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// The glob patterns of `type` in a globs2 file (weight:type:pattern lines).
std::vector<std::string> MimeGlobs(const fs::path& globs2, const std::string& type)
{
    std::vector<std::string> globs;
    std::istringstream lines(ReadText(globs2));
    for (std::string line; std::getline(lines, line);) {
        const auto first = line.find(':');
        if (first != std::string::npos && line.compare(first + 1, type.size() + 1, type + ":") == 0)
            globs.push_back(line.substr(first + type.size() + 2));
    }
    return globs;
}

std::set<std::string> Tree(const fs::path& root)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        names.insert(fs::relative(entry.path(), root).string());
    return names;
}

} // namespace

TEST(Install, PrefixHoldsTheProgramItsResourcesAndTheLauncherThatStartsItInItsWorkingFolder)
{
    testsupport::ScratchDir scratch;
    // A space in the prefix, as in a home folder's name: the launcher must quote it.
    const fs::path prefix = scratch.path() / "pre fix";
    const CommandResult install = RunCommand(Quote(HOLTER_CMAKE_COMMAND) + " --install " +
                                                 Quote(BuildDir().string()) + " --prefix " + Quote(prefix),
                                             scratch.path());
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

    // The program and its resources.
    EXPECT_EQ(::access((prefix / "bin" / "holter").c_str(), X_OK), 0);
    const fs::path resources = prefix / "share" / "holter";
    std::set<std::string> expected;
    for (const auto& entry : fs::directory_iterator(SourceDir() / "resources"))
        if (entry.path().extension() == ".cfg")
            expected.insert(entry.path().filename().string());
    expected.insert("Ondrima.bmp");
    expected.insert("bitmaps");
    for (const auto& entry : fs::directory_iterator(BuildDir() / "run" / "bitmaps"))
        if (entry.path().extension() == ".bmp")
            expected.insert("bitmaps/" + entry.path().filename().string());
    const bool demo = fs::exists(BuildDir() / "run" / "DemoECG3.dat"); // not made by the sanitizer build
    if (demo)
        expected.insert("DemoECG3.dat");
    EXPECT_EQ(Tree(resources), expected);
    EXPECT_GT(expected.size(), 40u); // the button images are there

    // The MIME type of .hol files, the icons and the launcher.
    const std::string mime = ReadText(prefix / "share" / "mime" / "packages" / "holter.xml");
    EXPECT_NE(mime.find("type=\"application/x-holter-test\""), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.hol\"/>"), std::string::npos);
    EXPECT_TRUE(fs::exists(prefix / "share" / "icons" / "hicolor" / "scalable" / "apps" / "holter.svg"));
    EXPECT_TRUE(fs::exists(prefix / "share" / "icons" / "hicolor" / "scalable" / "mimetypes" /
                           "application-x-holter-test.svg"));
    // The prefix's MIME database, refreshed by the install, takes a test file's
    // name (as the base-name builder makes it) for a test and nothing else.
    if (::system("command -v update-mime-database >/dev/null 2>&1") == 0) {
        const std::vector<std::string> globs =
            MimeGlobs(prefix / "share" / "mime" / "globs2", "application/x-holter-test");
        ASSERT_EQ(globs.size(), 1u);
        EXPECT_EQ(::fnmatch(globs[0].c_str(), "Mr.Jane Roe 40Y F 2 02-06-2024 10-30 hrs.hol", 0), 0);
        EXPECT_NE(::fnmatch(globs[0].c_str(), "Mr.Jane Roe 40Y F 2 02-06-2024 10-30 hrs.evg", 0), 0);
    }
    const fs::path entryPath = prefix / "share" / "applications" / "holter.desktop";
    const std::string entry = ReadText(entryPath);
    EXPECT_EQ(EntryValue(entry, "Icon"), "holter");
    EXPECT_EQ(EntryValue(entry, "MimeType"), "application/x-holter-test;");
    const std::vector<std::string> words = ExecWords(EntryValue(entry, "Exec"));
    ASSERT_EQ(words, (std::vector<std::string>{(prefix / "bin" / "holter").string(), "--data-home"}));
    if (::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
        const CommandResult valid = RunCommand("desktop-file-validate " + Quote(entryPath), scratch.path());
        EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
        EXPECT_EQ(valid.out + valid.err, "");
    }

    // The tools' manual pages, where man finds them.
    for (const char* tool :
         {"holter-classify", "holter-generate", "holter-trend-agreement", "recorder_sim"}) {
        const std::string page = ReadText(prefix / "share" / "man" / "man1" / (std::string(tool) + ".1"));
        EXPECT_EQ(page.rfind(".TH ", 0), 0u) << tool;
        EXPECT_NE(page.find(std::string("\n.B ") + tool + "\n"), std::string::npos) << tool;
    }

    // The recorder unit's rule: the user's access tag is read by 73-seat-late.rules.
    const fs::path rule = prefix / "lib" / "udev" / "rules.d" / "70-holter-recorder.rules";
    ASSERT_TRUE(fs::exists(rule));
    EXPECT_LT(rule.filename().string(), "73-seat-late.rules");
    bool ttyRule = false;
    std::istringstream ruleLines(ReadText(rule));
    for (std::string line; std::getline(ruleLines, line);) {
        const auto has = [&](const char* key) { return line.find(key) != std::string::npos; };
        ttyRule = ttyRule || (has("SUBSYSTEM==\"tty\"") && has("ATTRS{idVendor}==\"0403\"") &&
                              has("TAG+=\"uaccess\"") && has("ENV{ID_MM_DEVICE_IGNORE}=\"1\""));
    }
    EXPECT_TRUE(ttyRule);

    // First start from the launcher, in some other folder: the working folder
    // under the data folder is made from the resources and the program works there.
    const fs::path home = scratch.path() / "home";
    const fs::path dataHome = home / ".local" / "share";
    const fs::path work = dataHome / "holter";
    fs::create_directories(home);
    pid_t pid = Launch(words, home, dataHome);
    ASSERT_GT(pid, 0);
    const bool started = WaitUntilWorkingIn(pid, work);
    Stop(pid);
    ASSERT_TRUE(started) << "the program did not start in " << work;
    std::set<std::string> prepared = Tree(work);
    for (const std::string& name : expected)
        EXPECT_EQ(prepared.count(name), 1u) << name;

    // A later start keeps what the working folder holds.
    WriteText(work / "Idle.cfg", "edited");
    pid = Launch(words, home, dataHome);
    ASSERT_GT(pid, 0);
    const bool again = WaitUntilWorkingIn(pid, work);
    Stop(pid);
    ASSERT_TRUE(again);
    EXPECT_EQ(ReadText(work / "Idle.cfg"), "edited");
}
