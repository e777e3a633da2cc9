// scripts/run.sh in a stand-in project: its own setup and build steps and the
// program are stubs, so what is tried is how the script takes its arguments
// and its working folder.
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/Process.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Runs the real shell scripts run.sh and test.sh inside a throwaway project whose cmake, program
// and setup step are small shell stubs, and judges them by what they leave behind. A StandIn lays
// out the project, the caller's folder and the working folder under one scratch folder, and its
// Run starts run.sh there with a controlled PATH and environment. The stubs write their arguments
// to log files, which the tests read back next to the exit code and the error text. The fields
// after scratch are built from its path, so scratch has to stay the first one declared. The last
// test drives a single StandIn through several refused starts, which works because none of them
// may create the program's log.
struct StandIn {
    testsupport::ScratchDir scratch;
    fs::path project = scratch.path() / "project";
    fs::path caller = scratch.path() / "caller"; // where the user starts the script
    fs::path work = scratch.path() / "work";
    fs::path log = scratch.path() / "program.log";
    fs::path cmakeLog = scratch.path() / "cmake.log"; // the arguments of every cmake call

    StandIn()
    {
        fs::create_directories(project / "scripts");
        // Only these two scripts are the project's own. HOLTER_SOURCE_DIR must be set, since a
        // path cannot be made from the null that getenv would return. copy_file makes no folders,
        // so the scripts folder is created first.
        for (const char* script : {"run.sh", "jobs.sh"})
            fs::copy_file(fs::path(std::getenv("HOLTER_SOURCE_DIR")) / "scripts" / script,
                          project / "scripts" / script);
        WriteText(project / "scripts" / "setup.sh", "exit 0\n");
        WriteText(project / "resources" / "Idle.cfg", "layout");
        WriteText(project / "build" / "run" / "Ondrima.bmp", "picture");
        WriteText(project / "build" / "run" / "bitmaps" / "EXITU.bmp", "button");
        // The program writes down where it runs and what it was given.
        WriteText(project / "build" / "src" / "app" / "holter",
                  "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } >" + Quote(log.string()) +
                      "\n");
        // Each call appends one line with all its arguments joined by spaces, so a test can cut
        // out a single call at the next newline. The program's stub overwrites its log instead,
        // and that log exists only if the program was started.
        WriteText(scratch.path() / "bin" / "cmake",
                  "#!/bin/sh\necho \"$*\" >>" + Quote(cmakeLog.string()) + "\n");
        fs::permissions(project / "build" / "src" / "app" / "holter",
                        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add);
        fs::permissions(scratch.path() / "bin" / "cmake",
                        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add);
        fs::create_directories(caller / "bad");
        WriteText(caller / "bad" / "x.hol", "test");
    }

    // The script started from the caller's folder; as another user than root
    // when `asUser` (root reads and writes whatever the permissions say).
    CommandResult Run(const std::string& arguments, bool asUser = false, const std::string& environment = "")
    {
        // The stub folder comes first in PATH, so a plain cmake finds the stub while the shell's
        // usual tools still come from the system. The extra environment is one more NAME=value
        // word for env, and when empty adds only a space. The arguments go in unquoted: "" passes
        // none at all.
        std::string command = "cd " + Quote(caller.string()) +
                              " && env PATH=" + Quote((scratch.path() / "bin").string() + ":/usr/bin:/bin") +
                              " HOLTER_WORK_DIR=" + Quote(work.string()) + " QT_QPA_PLATFORM=offscreen " +
                              environment + " ";
        // This goes after the assignments, so env starts setpriv, which starts bash with the same
        // environment. Clearing the groups keeps root's groups from granting access. For a caller
        // who is not root, asUser changes nothing.
        if (asUser && ::geteuid() == 0)
            command += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        return RunCommand(command + "bash " + Quote((project / "scripts" / "run.sh").string()) + " " +
                              arguments,
                          scratch.path());
    }
};

// Whether the permission cases can be tried: as root only through another user.
bool CanTryPermissions()
{
    return ::geteuid() != 0 || std::system("command -v setpriv >/dev/null 2>&1") == 0;
}

} // namespace

TEST(RunScript, StartsTheProgramInTheWorkingFolderWithARelativeTestPathResolved)
{
    StandIn s;
    const CommandResult run = s.Run("bad/x.hol");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The first line is the stub's pwd, the second its only argument. The program runs in the
    // working folder, where bad/x.hol would not be found, so the script has to pass the path as
    // seen from the caller's folder.
    EXPECT_EQ(ReadText(s.log), s.work.string() + "\n" + (s.caller / "bad" / "x.hol").string() + "\n");
    EXPECT_EQ(ReadText(s.work / "Idle.cfg"), "layout");
    EXPECT_EQ(ReadText(s.work / "Ondrima.bmp"), "picture");
    EXPECT_EQ(ReadText(s.work / "bitmaps" / "EXITU.bmp"), "button");
}

// A first start waits for the program, its working folder's files and the
// tools the README names next, nothing else.
TEST(RunScript, BuildsOnlyTheProgramItsWorkingFolderFilesAndTheTools)
{
    StandIn s;
    ASSERT_EQ(s.Run("").exitCode, 0);
    const std::string calls = ReadText(s.cmakeLog);
    const std::size_t build = calls.find("--build ");
    ASSERT_NE(build, std::string::npos) << calls;
    const std::string buildCall = calls.substr(build, calls.find('\n', build) - build);
    // The space after the name ends it, so a longer target name starting with holter_run does not
    // match.
    EXPECT_NE(buildCall.find("--target holter_run "), std::string::npos) << buildCall;

    // What that target builds in this build tree.
    const fs::path tree = std::getenv("HOLTER_BUILD_DIR");
    if (!fs::exists(tree / "build.ninja"))
        GTEST_SKIP() << "the build tree is not a Ninja one";
    const CommandResult inputs =
        RunCommand("ninja -C " + Quote(tree.string()) + " -t inputs holter_run", s.scratch.path());
    ASSERT_EQ(inputs.exitCode, 0) << inputs.err;
    std::vector<std::string> needed = {"src/app/main/main.cpp",
                                       "tools/bitmaps/main.cpp",
                                       "tools/generator/holter_generate.cpp",
                                       "tools/classify/main.cpp",
                                       "tools/classify/trend_agreement.cpp",
                                       "tools/recorder_sim/main.cpp"};
#ifdef HOLTER_MAKES_DEMO_RECORDING
    needed.push_back("tools/generator/Generator.cpp");
#endif
    for (const std::string& file : needed)
        EXPECT_NE(inputs.out.find(file), std::string::npos) << file;
    const std::string source = std::getenv("HOLTER_SOURCE_DIR");
    // The two folders are anchored at the source folder, so a folder called tests elsewhere in a
    // path does not count.
    for (const std::string& unneeded :
         {source + "/tests/", source + "/bench/", std::string("libgtest"), std::string("libbenchmark")})
        EXPECT_EQ(inputs.out.find(unneeded), std::string::npos) << unneeded;
}

// As many jobs as HOLTER_JOBS says, else as the machine has cores; a value
// that is no number of jobs is refused before anything is built.
TEST(RunScript, BuildsWithTheJobsHolterJobsGives)
{
    const struct {
        std::string environment;
        std::string jobs; // "" refused
    } cases[] = {
        {"", " -j" + std::to_string(::sysconf(_SC_NPROCESSORS_ONLN))},
        {"HOLTER_JOBS=3", " -j3"},
        {"HOLTER_JOBS=0", ""},
        {"HOLTER_JOBS=many", ""},
        {"HOLTER_JOBS=-2", ""},
    };
    for (const auto& c : cases) {
        StandIn s;
        const CommandResult run = s.Run("", false, c.environment);
        const std::string calls = ReadText(s.cmakeLog);
        if (c.jobs.empty()) {
            EXPECT_EQ(run.exitCode, 1) << c.environment;
            // "HOLTER_JOBS=" has 12 characters, so substr(12) leaves the value: "HOLTER_JOBS=many"
            // gives "many". The whole error text is compared, so any further line fails the case.
            EXPECT_EQ(run.err, "run: HOLTER_JOBS is \"" + c.environment.substr(12) +
                                   "\", not a number of jobs from 1 to 9999\n")
                << c.environment;
            // With no cmake call the log was never created, and ReadText gives "" for it.
            EXPECT_EQ(calls, "") << c.environment;
            continue;
        }
        EXPECT_EQ(run.exitCode, 0) << c.environment << run.err;
        const std::size_t build = calls.find("--build ");
        ASSERT_NE(build, std::string::npos) << calls;
        const std::string buildCall = calls.substr(build, calls.find('\n', build) - build);
        // Takes the last word of the call with the space before it, so the job option must come
        // last and match in full: " -j3" is not satisfied by " -j30".
        EXPECT_EQ(buildCall.substr(buildCall.rfind(' ')), c.jobs) << buildCall;
    }
}

// scripts/test.sh in a stand-in project, every stage a stub: its builds and
// test runs take the jobs HOLTER_JOBS gives.
TEST(TestScript, BuildsAndTestsWithTheJobsHolterJobsGives)
{
    testsupport::ScratchDir scratch;
    const fs::path project = scratch.path() / "project", bin = scratch.path() / "bin";
    const fs::path log = scratch.path() / "calls.log";
    fs::create_directories(project / "scripts");
    for (const char* script : {"test.sh", "jobs.sh"})
        fs::copy_file(fs::path(std::getenv("HOLTER_SOURCE_DIR")) / "scripts" / script,
                      project / "scripts" / script);
    for (const char* stub : {"setup.sh", "check-format.sh", "fuzz.sh"})
        WriteText(project / "scripts" / stub, "exit 0\n");
    for (const char* tool : {"cmake", "ctest"}) {
        // The tool's name starts each line, which lets the loop below tell ctest runs from cmake
        // calls in the shared log.
        WriteText(bin / tool,
                  std::string("#!/bin/sh\necho \"") + tool + " $*\" >>" + Quote(log.string()) + "\n");
        fs::permissions(bin / tool, fs::perms::owner_exec, fs::perm_options::add);
    }
    const CommandResult run =
        RunCommand("env PATH=" + Quote(bin.string() + ":/usr/bin:/bin") + " HOLTER_JOBS=2 bash " +
                       Quote((project / "scripts" / "test.sh").string()),
                   scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream calls(ReadText(log));
    int withJobs = 0;
    for (std::string call; std::getline(calls, call);) {
        // Keeps cmake builds and lines that begin with "ctest "; other cmake calls, such as
        // configuring, take no job count.
        if (call.find("--build ") == std::string::npos && call.rfind("ctest ", 0) != 0)
            continue;
        EXPECT_NE(call.find(" -j2"), std::string::npos) << call;
        ++withJobs;
    }
    // The fixed count also keeps the loop from passing when no line was picked at all.
    EXPECT_EQ(withJobs, 4) << ReadText(log);
}

TEST(RunScript, RefusesWhatItCannotStartWithOneLineEach)
{
    StandIn s;
    WriteText(s.caller / "locked.hol", "test");
    fs::permissions(s.caller / "locked.hol", fs::perms::none);
    const fs::path readOnly = s.scratch.path() / "read-only";
    fs::create_directories(readOnly);
    struct Case {
        std::string arguments;
        bool asUser;
        std::string message;
    };
    const Case cases[] = {
        {"bad/none.hol", false,
         "run: there is no test file bad/none.hol (looked in " + s.caller.string() + ")\n"},
        {"bad", false, "run: bad is a folder, not a test file (.hol)\n"},
        {"locked.hol", true, "run: the test file locked.hol cannot be read: permission denied\n"},
    };
    for (const Case& c : cases) {
        // Leaves out only this case, so the others are still checked before the skip further down
        // is reported.
        if (c.asUser && !CanTryPermissions())
            continue;
        const CommandResult run = s.Run(c.arguments, c.asUser);
        EXPECT_EQ(run.exitCode, 1) << c.arguments;
        EXPECT_EQ(run.err, c.message) << c.arguments;
        EXPECT_FALSE(fs::exists(s.log)) << c.arguments;
    }
    if (!CanTryPermissions())
        GTEST_SKIP() << "the read-only cases need another user than root (setpriv)";
    // A working folder the user cannot write: one line instead of cp's errors.
    fs::permissions(s.scratch.path(), fs::perms::all, fs::perm_options::add); // others reach the stand-in
    fs::permissions(readOnly, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    // Run reads the work field at each call, so changing it here redirects the next start.
    s.work = readOnly / "work";
    CommandResult run = s.Run("", true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "run: the working folder " + s.work.string() +
                           " cannot be written; make it writable or name another in HOLTER_WORK_DIR\n");
    // The same for a working folder whose files are read-only.
    s.work = s.scratch.path() / "work-files";
    fs::create_directories(s.work / "bitmaps");
    WriteText(s.work / "Idle.cfg", "old");
    fs::permissions(s.work, fs::perms::all);
    fs::permissions(s.work / "bitmaps", fs::perms::all);
    // Both folders are writable by everyone and only this file is not, so the start gets past the
    // check of the folder and fails on overwriting Idle.cfg.
    fs::permissions(s.work / "Idle.cfg",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    run = s.Run("", true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "run: the program's files cannot be copied into the working folder " +
                           s.work.string() + ": Permission denied\n");
    EXPECT_FALSE(fs::exists(s.log));
}
