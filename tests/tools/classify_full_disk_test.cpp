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
#include "support/Process.h"
#include "support/ScratchDir.h"
#include "support/SmallDisk.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kPage = 4096;

// What main() does: the test's files and the two tables.
classify::Result RunTool(const std::string& recording, const std::string& folder)
{
    classify::Options options;
    options.sampleFile = recording;
    options.folder = folder;
    return classify::Classify(options);
}

// None when the folder is not there: a run that fails takes the folder it made.
std::map<std::string, std::vector<std::uint8_t>> FilesIn(const fs::path& folder)
{
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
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

// The command over the test and tables of a run before it (another
// recording), on a disk that fills up at each of its writes in turn, the
// tables' among them: it fails in one line naming the file and the reason,
// and the folder holds the old test and tables byte for byte; with room
// enough, the new ones. Never a new test beside old tables.
TEST(ClassifyOnAFullDisk, TheCommandLeavesTheOldTestAndTablesOrTheNewOnesNeverAMix)
{
    testsupport::ScratchDir dir;
    const auto recordingOf = [&dir](const char* name, std::uint64_t seed, double rate) {
        synth::Scenario scenario = synth::SinusScenario(3 * synth::kSamplesPerMinute, seed);
        scenario.heartRateBpm = rate;
        EXPECT_TRUE(synth::WriteEcg(dir.file(name), synth::Generate(scenario)));
    };
    recordingOf("first.ecg", 1, 64.0);
    recordingOf("second.ecg", 7, 92.0);
    const std::string tool =
        (fs::path(std::getenv("HOLTER_BUILD_DIR")) / "tools/classify/holter-classify").string();
    const fs::path logs = dir.path() / "logs";
    fs::create_directories(logs);
    // The command in `folder`, writing into its folder "out".
    const auto classify = [&](const fs::path& folder, const char* recording) {
        return RunCommand("cd " + Quote(folder.string()) + " && " + Quote(tool) + " " +
                              Quote(dir.file(recording)) + " --out out",
                          logs);
    };
    const fs::path roomy = dir.path() / "roomy";
    fs::create_directories(roomy);
    ASSERT_EQ(classify(roomy, "first.ecg").exitCode, 0);
    const auto old = FilesIn(roomy / "out");
    ASSERT_EQ(classify(roomy, "second.ecg").exitCode, 0);
    const auto made = FilesIn(roomy / "out");
    ASSERT_EQ(old.size(), 7u);
    ASSERT_EQ(made.size(), 7u);
    std::int64_t oldPages = 0, tablePages = 0, newPages = 0;
    for (const auto& [name, bytes] : old)
        oldPages += Pages(bytes.size());
    for (const auto& [name, bytes] : made)
        (name.find(".csv") != std::string::npos ? tablePages : newPages) += Pages(bytes.size());

    std::map<std::string, int> outcomes;
    bool tablesFailed = false;
    const fs::path disk = dir.path() / "disk";
    for (std::int64_t pages = oldPages + newPages - 4; pages <= oldPages + newPages + tablePages + 6;
         ++pages) {
        SCOPED_TRACE(pages);
        const testsupport::SmallDisk small(disk, pages * kPage);
        if (!small.Mounted())
            GTEST_SKIP() << small.Problem();
        fs::copy(roomy / "out", disk / "out");
        for (const auto& [name, bytes] : old)
            ASSERT_TRUE(WriteFileAtomic((disk / "out" / name).string(), bytes));
        const CommandResult run = classify(disk, "second.ecg");
        const auto after = FilesIn(disk / "out");
        if (run.exitCode == 0) {
            EXPECT_TRUE(after == made) << "not the new set";
            ++outcomes["new"];
            continue;
        }
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.rfind("holter-classify: ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_NE(run.err.find(std::string("out/")), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(std::strerror(ENOSPC)), std::string::npos) << run.err;
        tablesFailed = tablesFailed || run.err.find(".csv: ") != std::string::npos;
        EXPECT_TRUE(after == old) << "not the old set: " << run.err;
        ++outcomes["old"];
    }
    EXPECT_GT(outcomes["old"], 0);
    EXPECT_GT(outcomes["new"], 0);
    EXPECT_TRUE(tablesFailed) << "no run failed at the tables";
}

} // namespace
