#include "data/CDataManager.h"

#include "data/COndrimaDoc.h"
#include "generator/Generator.h"
#include "platform/FileUtil.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Write(const std::string& path, const Bytes& bytes)
{
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
}

Bytes Read(const std::string& path)
{
    Bytes bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes));
    return bytes;
}

// A sample file whose frame n holds n mod 200 + 1, + 50 and + 100 on the three channels.
Bytes Frames(int n)
{
    Bytes b;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            b.push_back(static_cast<std::uint8_t>(i % 200 + 1 + 50 * c));
    return b;
}

struct Fixture {
    testsupport::ScratchDir dir;
    COndrimaDoc doc;
    CDataManager store;
    Fixture()
    {
        doc.m_testFolder = dir.path().string();
        store.SetDocument(&doc);
    }
    std::string Ecg() const { return doc.BuildTestFileName("ecg"); }
    std::string Evg() const { return doc.BuildTestFileName("evg"); }
    std::vector<int> Marks() const
    {
        std::vector<int> out(86400);
        out.resize(static_cast<std::size_t>(doc.GetEventMarks(out.data())));
        return out;
    }
};

TEST(SampleStore, ChannelPolarity)
{
    const int values[] = {0, 1, 100, 128, 255};
    for (int channel = 0; channel < 3; ++channel) {
        for (int flag = 0; flag < 2; ++flag) {
            Fixture f;
            Bytes file;
            for (int v : values)
                file.insert(file.end(), 3, static_cast<std::uint8_t>(v));
            Write(f.Ecg(), file);
            ASSERT_TRUE(f.store.OpenSampleFile(f.Ecg()));
            f.doc.SetChannelInversion(channel, flag);
            std::uint8_t out[5];
            f.store.ReadChannelRange(0, 5, channel, out);
            const bool inverted = (channel == 2) != (flag != 0);
            for (int i = 0; i < 5; ++i) {
                const int expected = inverted ? (256 - values[i]) % 256 : values[i];
                EXPECT_EQ(out[i], expected)
                    << "channel " << channel << " flag " << flag << " value " << values[i];
            }
        }
    }
}

TEST(SampleStore, AReadOfNHundredthsOfASecondYieldsNSamples)
{
    Fixture f;
    Write(f.Ecg(), Frames(400));
    ASSERT_TRUE(f.store.OpenSampleFile(f.Ecg()));
    for (int n = 1; n <= 300; ++n) {
        std::vector<std::uint8_t> out(310, 7); // 7 is never stored
        f.store.ReadChannel(50, static_cast<float>(n) / 100.0f, 2, out.data());
        ASSERT_EQ(out[static_cast<std::size_t>(n)], 7) << n;
        ASSERT_EQ(out[static_cast<std::size_t>(n - 1)],
                  static_cast<std::uint8_t>(256 - ((50 + n - 1) % 200 + 101)))
            << n;
    }
    std::vector<std::uint8_t> out(700, 7);
    f.store.ReadChannel(0, 6.0f, 0, out.data());
    EXPECT_EQ(out[399], 200); // frame 399: 399 % 200 + 1
    EXPECT_EQ(out[599], 128); // past the end: baseline
    EXPECT_EQ(out[600], 7);
}

TEST(SampleStore, StretchesOutsideTheRecordingAndOtherChannels)
{
    Fixture f;
    Write(f.Ecg(), Frames(10));
    ASSERT_TRUE(f.store.OpenSampleFile(f.Ecg()));
    std::uint8_t out[6];
    f.store.ReadChannelRange(-2, 2, 0, out);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{128, 128, 1, 2}));
    f.store.ReadChannelRange(10, 7, 0, out); // reversed: from the lower end
    EXPECT_EQ(Bytes(out, out + 3), (Bytes{8, 9, 10}));
    std::fill(std::begin(out), std::end(out), 7);
    f.store.ReadChannel(0, 0.05f, 3, out);
    f.store.ReadChannelRange(0, 5, -1, out);
    EXPECT_EQ(Bytes(out, out + 6), Bytes(6, 7));

    // The no-data test looks at the stored frame: channel 3 reads 255 as 1.
    Write(f.Ecg(), Bytes{128, 128, 128, 255, 255, 255});
    f.store.CloseSampleFile();
    ASSERT_TRUE(f.store.OpenSampleFile(f.Ecg()));
    EXPECT_FALSE(f.store.IsNoDataFrame(0));
    EXPECT_TRUE(f.store.IsNoDataFrame(1));
    EXPECT_FALSE(f.store.IsNoDataFrame(2));
    f.store.ReadChannelRange(1, 2, 2, out);
    EXPECT_EQ(out[0], 1);
}

TEST(SampleStore, OpeningSetsTheSampleCount)
{
    Fixture f;
    Write(f.Ecg(), Bytes(3001, 128));
    ASSERT_TRUE(f.store.OpenSampleFile(f.Ecg()));
    EXPECT_EQ(f.store.GetSampleCount(), 1000);

    // A second opener is kept out while the file is open.
    CDataManager other;
    EXPECT_FALSE(other.OpenSampleFile(f.Ecg()));
    EXPECT_EQ(other.GetSampleCount(), 0);
    f.store.CloseSampleFile();
    EXPECT_TRUE(other.OpenSampleFile(f.Ecg()));
    other.CloseSampleFile();

    const std::string big = f.dir.file("big.ecg");
    Write(big, {});
    ASSERT_EQ(::truncate(big.c_str(), 30000000), 0); // sparse
    ASSERT_TRUE(f.store.OpenSampleFile(big));
    EXPECT_EQ(f.store.GetSampleCount(), 8640000);

    // A missing file reads as an empty recording and is not created.
    const std::string missing = f.dir.file("missing.ecg");
    EXPECT_FALSE(f.store.OpenSampleFile(missing));
    EXPECT_EQ(f.store.GetSampleCount(), 0);
    EXPECT_FALSE(FileExists(missing));
    std::uint8_t out[2] = {7, 7};
    f.store.ReadChannelRange(0, 2, 0, out);
    EXPECT_EQ(out[1], 128);
}

// A raw recording of `blocks` blocks (frame bytes from Frames) with the given
// event bytes by block, plus `tail` stray bytes.
Bytes Evg(int blocks, const std::vector<std::pair<int, std::uint8_t>>& events, int tail = 0)
{
    const Bytes frames = Frames(blocks * 8);
    Bytes evg;
    for (int b = 0; b < blocks; ++b) {
        evg.insert(evg.end(), frames.begin() + b * 24, frames.begin() + b * 24 + 24);
        std::uint8_t e = 0;
        for (const auto& [block, bits] : events)
            if (block == b)
                e = bits;
        evg.push_back(e);
    }
    evg.insert(evg.end(), static_cast<std::size_t>(tail), 0xAA);
    return evg;
}

TEST(SampleStore, ImportConvertsTheRawRecordingAndLatchesEvents)
{
    struct Case {
        const char* what;
        int blocks;
        std::vector<std::pair<int, std::uint8_t>> events;
        int tail;
        std::vector<int> marks;
    };
    const Case cases[] = {
        {"three blocks and a 5-byte tail", 3, {{1, 0x01}}, 5, {8}},
        {"a press across a block boundary", 3, {{0, 0x80}, {1, 0x01}}, 0, {7}},
        {"two presses in one block", 3, {{2, 0x14}}, 0, {18, 20}},
        {"a press held over three blocks", 4, {{0, 0xC0}, {1, 0xFF}, {2, 0x03}}, 0, {6}},
        {"401 blocks across the chunk boundary", 401, {{399, 0x80}, {400, 0x01}}, 5, {3199}},
        {"empty", 0, {}, 0, {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        Write(f.Evg(), Evg(c.blocks, c.events, c.tail));
        std::string error;
        ASSERT_TRUE(f.store.ImportEvgFile(&error)) << c.what << ": " << error;
        EXPECT_EQ(Read(f.Ecg()), Frames(c.blocks * 8)) << c.what;
        EXPECT_FALSE(FileExists(f.Evg())) << c.what;
        EXPECT_EQ(f.Marks(), c.marks) << c.what;
        ASSERT_TRUE(f.store.OpenSampleFile(f.Ecg()));
        EXPECT_EQ(f.store.GetSampleCount(), c.blocks * 8) << c.what;
    }
}

TEST(SampleStore, AFailedImportKeepsTheRawRecordingAndTheSampleFile)
{
    // No raw recording: an existing sample file stays as it was.
    {
        Fixture f;
        Write(f.Ecg(), Frames(4));
        std::string error;
        EXPECT_FALSE(f.store.ImportEvgFile(&error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Read(f.Ecg()), Frames(4));
    }
    // A target that cannot be replaced: the raw recording stays, no marks, no litter.
    {
        Fixture f;
        const Bytes evg = Evg(3, {{0, 0x01}});
        Write(f.Evg(), evg);
        std::filesystem::create_directory(f.Ecg());
        std::string error;
        EXPECT_FALSE(f.store.ImportEvgFile(&error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Read(f.Evg()), evg);
        EXPECT_TRUE(f.Marks().empty());
        int entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(f.dir.path()))
            ++entries;
        EXPECT_EQ(entries, 2);
    }
    // No document: nothing to convert.
    CDataManager alone;
    EXPECT_FALSE(alone.ImportEvgFile());
}

TEST(SampleStore, CropCutsInPlace)
{
    struct Case {
        int frames;
        int kept;
    };
    for (const Case c : {Case{600, 600}, Case{0, 0}, Case{5000, 1000}, Case{-3, 0}}) {
        Fixture f;
        Write(f.Ecg(), Frames(1000));
        ASSERT_TRUE(f.store.OpenSampleFile(f.Ecg()));
        f.store.CloseSampleFile();
        EXPECT_TRUE(f.store.CropSampleFile(f.Ecg(), c.frames));
        EXPECT_EQ(f.store.GetSampleCount(), c.kept) << c.frames;
        EXPECT_TRUE(f.store.IsSampleFileOpen());
        Bytes expected = Frames(1000);
        expected.resize(static_cast<std::size_t>(c.kept) * 3);
        EXPECT_EQ(Read(f.Ecg()), expected) << c.frames;
        EXPECT_FALSE(FileExists(f.dir.file("TempFile.ecg")));
    }
    Fixture f;
    EXPECT_FALSE(f.store.CropSampleFile(f.Ecg(), 10));
    EXPECT_FALSE(FileExists(f.Ecg()));
}

} // namespace

namespace {

TEST(SampleStore, AGeneratedRecordingReadsBackThroughTheStore)
{
    synth::Scenario scenario = synth::SinusScenario(2 * synth::kSamplesPerMinute, 7);
    scenario.events.push_back(synth::Place(synth::EventKind::MissingData, 3000, 250));
    scenario.events.push_back(synth::Place(synth::EventKind::EventButton, 5003, 30));
    scenario.events.push_back(synth::Place(synth::EventKind::EventButton, 9000, 12));
    const synth::Recording rec = synth::Generate(scenario);
    ASSERT_EQ(rec.FrameCount() % 8, 0);

    Fixture f;
    ASSERT_TRUE(synth::WriteEvg(f.Evg(), rec));
    ASSERT_TRUE(f.store.ImportEvgFile());
    EXPECT_EQ(Read(f.Ecg()), rec.frames);
    std::vector<int> rising;
    for (int i = 0; i < rec.FrameCount(); ++i)
        if (rec.EventBit(i) && (i == 0 || !rec.EventBit(i - 1)))
            rising.push_back(i);
    EXPECT_EQ(f.Marks(), rising);
    EXPECT_EQ(rising, (std::vector<int>{5003, 9000}));

    ASSERT_TRUE(f.store.OpenSampleFile(f.Ecg()));
    ASSERT_EQ(f.store.GetSampleCount(), rec.FrameCount());
    std::vector<std::uint8_t> ch3(600);
    f.store.ReadChannel(2900, 6.0f, 2, ch3.data());
    for (int i = 0; i < 600; ++i) {
        const std::uint8_t stored = rec.frames[static_cast<std::size_t>(2900 + i) * 3 + 2];
        ASSERT_EQ(ch3[static_cast<std::size_t>(i)], static_cast<std::uint8_t>(256 - stored)) << i;
    }
    EXPECT_FALSE(f.store.IsNoDataFrame(2999));
    EXPECT_TRUE(f.store.IsNoDataFrame(3000));
    EXPECT_TRUE(f.store.IsNoDataFrame(3249));
    EXPECT_FALSE(f.store.IsNoDataFrame(3250));
}

} // namespace
