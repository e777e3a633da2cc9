// What holter-classify refuses before it copies or classifies anything: a
// recording without one trend record, one past the 24 hours a test keeps (a
// sparse file of 40 GiB among them) and a FIFO, which would block it.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "classify/HeadlessClassification.h"
#include "classify/TrendAgreement.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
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

// Ten minutes that hold no ECG: random bytes and Gaussian noise are noise,
// and give Noise beats and no rate, nor any in the Summary (a lone beat among
// them that was not Noise kept the running rate of the noise's detections for
// its record: an Average HR of 64, or a record of 0); a flat line and a
// full-scale square wave of 3 s are no ECG at all, no minute of them
// analysed, and give no beat and no rate either (the square wave's edges gave
// 119 a minute on every record).
TEST(ClassifyInput, RecordingsThatHoldNoEcgHaveNoRateAndNoAnalysedMinutes)
{
    constexpr int kFrames = 10 * 6000;
    std::mt19937 random(7);
    const struct {
        const char* what;
        std::uint8_t (*sample)(int frame, int channel, std::mt19937& random);
        int analysedMinutes;
    } cases[] = {
        {"random bytes", [](int, int, std::mt19937& r) { return static_cast<std::uint8_t>(r() & 0xff); }, 10},
        {"Gaussian noise",
         [](int, int, std::mt19937& r) {
             return static_cast<std::uint8_t>(
                 std::clamp(std::lround(std::normal_distribution<>(128.0, 8.0)(r)), 0L, 254L));
         },
         10},
        {"a flat line", [](int, int, std::mt19937&) { return std::uint8_t{0x80}; }, 0},
        {"a full-scale square wave",
         [](int frame, int, std::mt19937&) { return static_cast<std::uint8_t>(frame % 300 < 150 ? 255 : 0); },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScratchDir dir;
        testsupport::FakeReporter reporter;
        std::vector<char> bytes;
        for (int f = 0; f < kFrames; ++f)
            for (int ch = 0; ch < 3; ++ch)
                bytes.push_back(static_cast<char>(c.sample(f, ch, random)));
        const std::string ecg = dir.file("input.ecg");
        std::ofstream(ecg, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        classify::Options options;
        options.sampleFile = ecg;
        options.folder = dir.file("out");
        const classify::Result result = classify::Classify(options);
        ASSERT_TRUE(result.ok) << result.error;

        COndrimaDoc doc;
        CDataManager data;
        CBeatList beats;
        ASSERT_TRUE(classify::OpenForReview(result.baseName, doc, data, beats));
        int notNoise = 0;
        BeatNode b;
        for (int i = 0; i < beats.GetCount(); ++i)
            notNoise += beats.GetBeat(i, b) && b.beatClass != kBeatNoise;
        EXPECT_LE(notNoise, 2) << "beats other than Noise";
        const TrendArrays t = data.GetTrendArrays();
        int withRate = 0;
        for (int r = 0; r < t.count; ++r)
            withRate += t.heartRate[r] != CDataManager::kNoHeartRate;
        EXPECT_EQ(withRate, 0) << "records with a rate, of " << t.count;
        EXPECT_EQ(doc.GetAverageHr(), 0);
        std::uint8_t maxHr = 0;
        int hour = 0, minute = 0;
        doc.GetMaxHr(maxHr, hour, minute);
        EXPECT_EQ(maxHr, 0);
        EXPECT_EQ(doc.GetAnalysedMinutes(), c.analysedMinutes);
    }
}

} // namespace
