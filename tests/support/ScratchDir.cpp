/*
 * Gives a test its own folder and, if wanted, makes it the current one, undoing both in the
 * destructors. A CurrentDirGuard should be declared after its ScratchDir, so that it leaves the
 * folder before that is removed.
 */
#include "ScratchDir.h"

#include <atomic>
#include <cstdlib>
#include <random>
#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace testsupport {

ScratchDir::ScratchDir()
{
    static std::atomic<int> counter{0};
    // Null when no test is running, hence the fallback name.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "scratch";
    for (char& c : name)
        if (c == '/' || c == ' ')
            c = '_';
    fs::path base = fs::temp_directory_path() / "holter-tests";
    fs::create_directories(base);
    // The process id separates test programs running side by side, the counter several folders
    // within one test.
    m_path = base / (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(m_path);
    fs::create_directories(m_path);
}

ScratchDir::~ScratchDir()
{
    // The error_code form reports a failure without throwing, which matters in a destructor.
    std::error_code ec;
    if (std::getenv("HOLTER_KEEP_SCRATCH") == nullptr)
        fs::remove_all(m_path, ec);
}

CurrentDirGuard::CurrentDirGuard(const fs::path& dir) : m_previous(fs::current_path())
{
    fs::current_path(dir);
}

CurrentDirGuard::~CurrentDirGuard()
{
    std::error_code ec;
    fs::current_path(m_previous, ec);
}

} // namespace testsupport
