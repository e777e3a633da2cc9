// What holter-classify refuses before it copies or classifies anything: a
// recording without one trend record, one past the 24 hours a test keeps (a
// sparse file of 40 GiB among them) and a FIFO, which would block it.
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "classify/HeadlessClassification.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

TEST(ClassifyInput, RefusesWhatCannotMakeAWholeTestAndWritesNothing)
{
    struct Case {
        const char* what;
        long long bytes; // -1: a FIFO
        const char* reason;
    };
    const Case cases[] = {
        {"empty", 0, "0 frames, less than the 600"},
        {"two bytes", 2, "0 frames, less than the 600"},
        {"a frame short of one trend record", 599 * 3, "599 frames"},
        {"a frame past 24 hours", (8640000LL + 1) * 3, "8640001 frames, more than the 8640000"},
        {"a sparse 40 GiB", 40LL << 30, "more than the 8640000"},
        {"a FIFO", -1, "not a regular file"},
    };
    for (const Case& c : cases) {
        testsupport::ScratchDir dir;
        testsupport::FakeReporter reporter;
        const std::string ecg = dir.file("input.ecg");
        if (c.bytes < 0) {
            ASSERT_EQ(::mkfifo(ecg.c_str(), 0600), 0);
        } else {
            std::ofstream(ecg).close();
            ASSERT_EQ(::truncate(ecg.c_str(), static_cast<off_t>(c.bytes)), 0);
        }
        classify::Options options;
        options.sampleFile = ecg;
        options.folder = dir.file("out");
        const classify::Result result = classify::Classify(options);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.what << ": " << result.error;
        EXPECT_NE(result.error.find(ecg), std::string::npos) << c.what << ": " << result.error;
        std::error_code ec;
        EXPECT_TRUE(std::filesystem::is_empty(options.folder, ec) || !std::filesystem::exists(options.folder))
            << c.what;
        if (c.bytes >= 0) {
            EXPECT_EQ(static_cast<long long>(std::filesystem::file_size(ecg)), c.bytes) << c.what;
        }
    }
}

} // namespace
