/*
 * Checks how missing shared data is reported, failed or skipped, by setting HOLTER_SHARED_DATA and
 * CI for one scope at a time. Guards put the old values back, so that no case reaches the next.
 * One helper asks for an absent file: with CI on it must fail fatally, with CI unset it must skip.
 */
#include "support/SharedData.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "support/ScratchDir.h"

namespace {

// Sets an environment variable (unset for nullopt) for one scope.
class EnvGuard {
public:
    EnvGuard(const char* name, std::optional<std::string> value) : m_name(name)
    {
        // Copied before Set runs, as setenv and unsetenv may invalidate what getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        Set(value);
    }
    ~EnvGuard() { Set(m_old); }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    void Set(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(m_name, value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* m_name;
    std::optional<std::string> m_old;
};

// A free function returning void: the macro leaves it by a return, and EXPECT_FATAL_FAILURE cannot
// use a test's local variables.
void NeedsAFileThatIsNotThere()
{
    NEED_SHARED_DATA("present.ecg", "absent.csv");
    // Reached only when the macro lets the test pass; under EXPECT_FATAL_FAILURE this would be a
    // failure too many.
    ADD_FAILURE() << "went on without the shared data";
}

TEST(SharedData, WhatIsMissingIsSaid)
{
    testsupport::ScratchDir shared;
    std::ofstream(shared.file("present.ecg")) << "x";
    const std::string folder = shared.path().string();
    const struct {
        std::optional<std::string> env;
        std::initializer_list<std::string> files;
        std::string missing;
    } cases[] = {
        {std::nullopt, {"present.ecg"}, "no shared data: HOLTER_SHARED_DATA is not set"},
        {folder + "/gone", {"present.ecg"}, "no shared data: no folder " + folder + "/gone"},
        {folder, {"present.ecg", "absent.csv", "golden/x.csv"}, "lacks absent.csv, golden/x.csv"},
        {folder, {"present.ecg"}, ""},
    };
    for (const auto& c : cases) {
        EnvGuard data("HOLTER_SHARED_DATA", c.env);
        const std::string said = testsupport::MissingSharedData(c.files);
        // Compared whole, because find("") succeeds in any text and would hide an unwanted
        // message.
        if (c.missing.empty())
            EXPECT_EQ(said, "") << c.env.value_or("unset");
        else
            EXPECT_NE(said.find(c.missing), std::string::npos) << said;
    }
}

TEST(SharedData, UnderCiItsAbsenceFailsTheTest)
{
    testsupport::ScratchDir shared;
    std::ofstream(shared.file("present.ecg")) << "x";
    EnvGuard data("HOLTER_SHARED_DATA", shared.path().string());
    const struct {
        std::optional<std::string> ci;
        bool required;
    } cases[] = {{"true", true}, {"TRUE", true},   {"1", true}, {std::nullopt, false},
                 {"", false},    {"false", false}, {"0", false}};
    for (const auto& c : cases) {
        EnvGuard ci("CI", c.ci);
        EXPECT_EQ(testsupport::SharedDataRequired(), c.required) << c.ci.value_or("unset");
        if (c.required) {
            EXPECT_FATAL_FAILURE(NeedsAFileThatIsNotThere(), "CI=true: the shared data must be present");
            // HasSharedData returns false here as well, so EXPECT_FALSE holds and the one failure
            // caught is its own.
            EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(testsupport::HasSharedData({"absent.csv"}, "a part")),
                                    "CI=true: the shared data must be present");
        } else {
            EXPECT_FALSE(testsupport::HasSharedData({"absent.csv"}, "a part"));
        }
    }
}

// Outside CI the test is skipped; it must neither fail nor go on.
class OutsideCi : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(IsSkipped()) << "not skipped without the shared data"; }
    // As members, both guards are set before the test body and last until after TearDown.
    EnvGuard m_ci{"CI", std::nullopt};
    EnvGuard m_data{"HOLTER_SHARED_DATA", "/nonexistent/shared/data"};
};

TEST_F(OutsideCi, ItsAbsenceSkipsTheTest)
{
    NeedsAFileThatIsNotThere();
}

} // namespace
