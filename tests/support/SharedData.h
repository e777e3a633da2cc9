#pragma once

// The reference data beside the project (HOLTER_SHARED_DATA): a real recording
// with its reference beats, golden analysis results and legacy databases.
// Outside CI a test that needs it skips without it and says why; under CI
// (CI=true) its absence fails the test, so that no CI run passes with the
// tests on real data left out.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace testsupport {

// The folder, or an empty path when it is absent.
std::filesystem::path SharedDataDir();

// Whether the tests run under CI, where the shared data must be present.
bool SharedDataRequired();

// "" when the shared data holds every one of `files` (paths inside it), else
// what is missing where.
std::string MissingSharedData(std::initializer_list<std::string> files);

// For a test of which only a part needs the shared data: whether it holds
// `files`. When not, the test fails under CI; elsewhere a line says that
// `leftOut` is left out and why.
bool HasSharedData(std::initializer_list<std::string> files, const std::string& leftOut);

} // namespace testsupport

// Skips the test, or fails it under CI, unless the shared data holds every
// file named (paths inside it). In a test body, SetUp or SetUpTestSuite.
#define NEED_SHARED_DATA(...)                                                                                \
    if (const std::string holterMissing = testsupport::MissingSharedData({__VA_ARGS__});                     \
        holterMissing.empty()) {                                                                             \
    } else if (testsupport::SharedDataRequired())                                                            \
        GTEST_FAIL() << holterMissing << " (CI=true: the shared data must be present)";                      \
    else                                                                                                     \
        GTEST_SKIP() << holterMissing << " (skipped outside CI)"
