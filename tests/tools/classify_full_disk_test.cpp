// holter-classify on a disk that fills up: a real small tmpfs mounted for each
// case, filling at each of the tool's writes in turn. The tool fails with the
// system's reason, and every file left under a test's name is whole: the
// bytes a run on a roomy disk writes (the test document at its first save or
// its last), with no temporary file left behind.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "classify/HeadlessClassification.h"
#include "data/COndrimaDoc.h"
#include "generator/Generator.h"
#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"
#include "support/SmallDisk.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kPage = 4096;

// What main() does: the test's files, then the two tables.
classify::Result RunTool(const std::string& recording, const std::string& folder)
{
    classify::Options options;
    options.sampleFile = recording;
    options.folder = folder;
    classify::Result result = classify::Classify(options);
    if (result.ok &&
        (!classify::WriteBeatsCsv(result.baseName, result.rPeaks, folder + "/beats.csv", &result.error) ||
         !classify::WriteEventsCsv(result.baseName, folder + "/events.csv", &result.error)))
        result.ok = false;
    return result;
}

std::map<std::string, std::vector<std::uint8_t>> FilesIn(const fs::path& folder)
{
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::directory_iterator(folder))
        ReadWholeFile(entry.path().string(), files[entry.path().filename().string()]);
    return files;
}

std::int64_t Pages(std::size_t bytes)
{
    return (static_cast<std::int64_t>(bytes) + kPage - 1) / kPage;
}

TEST(ClassifyOnAFullDisk, FailsWithTheSystemsReasonAndLeavesOnlyWholeFiles)
{
    testsupport::ScratchDir dir;
    testsupport::FakeReporter reporter;
    synth::Scenario scenario;
    scenario.durationFrames = 10 * synth::kSamplesPerMinute;
    const std::string recording = dir.file("ten-minutes.ecg");
    ASSERT_TRUE(synth::WriteEcg(recording, synth::Generate(scenario)));

    const classify::Result roomy = RunTool(recording, dir.file("roomy"));
    ASSERT_TRUE(roomy.ok) << roomy.error;
    const auto whole = FilesIn(dir.file("roomy"));
    const std::string base = fs::path(roomy.baseName).filename().string();
    const auto pages = [&](const char* ext) { return Pages(whole.at(base + "." + ext).size()); };

    // Room for what the steps before need and half of the file of the step.
    const std::int64_t recordingPages = pages("ecg");
    const std::int64_t upToTrends = recordingPages + pages("hol");
    const std::int64_t upToBeats = upToTrends + pages("trd");
    const std::int64_t upToTables = upToBeats + pages("bit") + pages("tpt") + 2 * pages("hol");
    const struct {
        const char* what;
        std::int64_t pages;
    } cases[] = {
        {"the recording's copy", recordingPages / 2},
        {"the trend records", upToTrends + pages("trd") / 2},
        {"the beat file", upToBeats + pages("bit") / 2},
        {"the tables", upToTables + Pages(whole.at("beats.csv").size()) / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path disk = dir.path() / "disk";
        const testsupport::SmallDisk small(disk, c.pages * kPage);
        if (!small.Mounted())
            GTEST_SKIP() << small.Problem();
        const classify::Result full = RunTool(recording, (disk / "out").string());
        EXPECT_FALSE(full.ok);
        EXPECT_NE(full.error.find(std::strerror(ENOSPC)), std::string::npos) << full.error;
        EXPECT_EQ(full.error.find(std::strerror(EIO)), std::string::npos) << full.error;

        for (const auto& [name, bytes] : FilesIn(disk / "out")) {
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " left behind";
            if (name == base + ".hol") {
                TestDocumentData test;
                EXPECT_TRUE(COndrimaDoc::ReadTestDocument((disk / "out" / name).string(), test)) << name;
            } else {
                ASSERT_TRUE(whole.count(name)) << name;
                EXPECT_TRUE(bytes == whole.at(name)) << name << " is not whole: " << bytes.size() << " of "
                                                     << whole.at(name).size() << " bytes";
            }
        }
    }
}

} // namespace
