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
    for (int channel : {-1, 3})
        EXPECT_TRUE(f.store.ReadSamples(0, channel, std::span(out)).empty()) << channel;
    EXPECT_EQ(Bytes(out, out + 6), Bytes(6, 7));

    // The no-data test looks at the stored frame: channel 3 reads 255 as 1.
    Write(f.Ecg(), Bytes{128, 128, 128, 255, 255, 255});
    f.store.CloseSampleFile();
    ASSERT_TRUE(f.store.OpenSampleFile(f.Ecg()));
    EXPECT_FALSE(f.store.IsNoDataFrame(0));
    EXPECT_TRUE(f.store.IsNoDataFrame(1));
    EXPECT_FALSE(f.store.IsNoDataFrame(2));
    // Stored frames fill whole frames of the buffer, no more.
    std::uint8_t frames[5] = {7, 7, 7, 7, 7};
    EXPECT_EQ(f.store.ReadFrames(1, frames).size(), 3u);
    EXPECT_EQ(Bytes(frames, frames + 5), (Bytes{255, 255, 255, 7, 7}));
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

// A raw recording that holds no whole block, or is no file at all, converts
// to nothing: the import fails without waiting, and the raw recording and an
// earlier sample file are kept as they were.
TEST(SampleStore, ARawRecordingWithoutABlockOrNotAFileIsRefused)
{
    struct Case {
        const char* what;
        int bytes; // -1: a FIFO
    };
    for (const Case c :
         {Case{"empty", 0}, Case{"one byte", 1}, Case{"a block short of a byte", 24}, Case{"a FIFO", -1}}) {
        Fixture f;
        Write(f.Ecg(), Frames(4));
        if (c.bytes < 0)
            ASSERT_EQ(::mkfifo(f.Evg().c_str(), 0600), 0);
        else
            Write(f.Evg(), Bytes(static_cast<std::size_t>(c.bytes), 0x80));
        std::string error;
        EXPECT_FALSE(f.store.ImportEvgFile(&error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        if (c.bytes >= 0)
            EXPECT_EQ(FileSize(f.Evg()), c.bytes) << c.what;
        else
            EXPECT_TRUE(std::filesystem::is_fifo(f.Evg())) << c.what;
        EXPECT_EQ(Read(f.Ecg()), Frames(4)) << c.what;
        EXPECT_TRUE(f.Marks().empty()) << c.what;
    }
    // A sample file that is a FIFO does not open (and does not block).
    Fixture f;
    ASSERT_EQ(::mkfifo(f.dir.file("fifo.ecg").c_str(), 0600), 0);
    EXPECT_FALSE(f.store.OpenSampleFile(f.dir.file("fifo.ecg")));
}

// A raw recording past 24 hours (a sparse file of 40 GiB) gives its first 24
// hours, says it was cut, and stays whole in place.
TEST(SampleStore, ARawRecordingPast24HoursIsCutAndKept)
{
    Fixture f;
    constexpr std::int64_t kSparseBytes = std::int64_t{40} << 30;
    Write(f.Evg(), Evg(1, {{0, 0x01}}));
    ASSERT_EQ(::truncate(f.Evg().c_str(), static_cast<off_t>(kSparseBytes)), 0);
    bool cut = false;
    std::string error;
    ASSERT_TRUE(f.store.ImportEvgFile(&error, &cut)) << error;
    EXPECT_TRUE(cut);
    EXPECT_EQ(FileSize(f.Ecg()), std::int64_t{CDataManager::kMaxSamples} * 3);
    EXPECT_EQ(FileSize(f.Evg()), kSparseBytes);
    EXPECT_EQ(f.Marks(), std::vector<int>{0});

    // Exactly 24 hours is whole: not cut, and the raw recording goes.
    Fixture day;
    Write(day.Evg(), Bytes());
    ASSERT_EQ(::truncate(day.Evg().c_str(), 27000000), 0);
    ASSERT_TRUE(day.store.ImportEvgFile(&error, &cut)) << error;
    EXPECT_FALSE(cut);
    EXPECT_FALSE(FileExists(day.Evg()));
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

namespace {

// Pseudo-random stored bytes, 1..254 (never the 128 of a missing sample).
Bytes NoiseFrames(int n, std::uint32_t seed)
{
    Bytes b(static_cast<std::size_t>(n) * 3);
    for (auto& v : b) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<std::uint8_t>(1 + (seed >> 24) % 254);
    }
    return b;
}

// What a read of `count` samples of `channel` from `start` gives for a file
// of `file` bytes: the stored byte where the file has it, else 128, turned
// over when `inverted`.
Bytes Expected(const Bytes& file, int frames, int start, int count, int channel, bool inverted)
{
    Bytes out;
    for (int i = 0; i < count; ++i) {
        const std::int64_t p = static_cast<std::int64_t>(start) + i;
        const std::int64_t at = p * 3 + channel;
        const std::uint8_t v = p >= 0 && p < frames && at < static_cast<std::int64_t>(file.size())
                                   ? file[static_cast<std::size_t>(at)]
                                   : 128;
        out.push_back(inverted ? static_cast<std::uint8_t>(256 - v) : v);
    }
    return out;
}

// Opens a sample file of `frames` noise frames in the fixture; returns its bytes.
Bytes OpenNoise(Fixture& f, int frames, std::uint32_t seed)
{
    Bytes file = NoiseFrames(frames, seed);
    Write(f.Ecg(), file);
    EXPECT_TRUE(f.store.OpenSampleFile(f.Ecg()));
    return file;
}

Bytes ReadBack(CDataManager& store, int start, int count, int channel)
{
    Bytes out(static_cast<std::size_t>(count), 7);
    const std::span<std::uint8_t> read = store.ReadSamples(start, channel, out);
    EXPECT_EQ(read.data(), out.data());
    EXPECT_EQ(read.size(), out.size());
    return out;
}

} // namespace

TEST(SampleStoreReads, HeldStretchesGiveTheFileBytes)
{
    // Long runs of slices forward with per-beat reads behind them (the held
    // stretch slides and sheds its oldest part), jumps back and ahead, pages
    // larger than the file, stretches across both ends, flags flipped: every
    // read equals the file's bytes.
    constexpr int kFrames = 300000;
    Fixture f;
    const Bytes file = OpenNoise(f, kFrames, 3);
    std::uint32_t seed = 11;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    int position = 0;
    for (int step = 0; step < 3000; ++step) {
        int start = position, count = 600;
        const int kind = next(200);
        if (kind == 0) { // a page anywhere, perhaps past either end
            start = next(kFrames + 20000) - 10000;
            count = 1 + next(next(2) == 0 ? 6000 : 150000);
        } else if (kind < 60) { // a beat behind the slice
            start = position - next(3000);
            count = 1 + next(300);
        } else if (kind == 60) {
            f.doc.SetChannelInversion(next(3), next(2));
        } else { // the next slice
            position = position + 600 < kFrames + 1200 ? position + 600 : 0;
            start = position;
        }
        const int channel = next(3);
        const bool inverted = (channel == 2) != (f.doc.GetChannelInversion(channel) != 0);
        ASSERT_EQ(ReadBack(f.store, start, count, channel),
                  Expected(file, kFrames, start, count, channel, inverted))
            << "step " << step << " start " << start << " count " << count;
        Bytes frames(static_cast<std::size_t>(count) * 3);
        f.store.ReadFrames(start, frames);
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < count; i += 97)
                ASSERT_EQ(frames[static_cast<std::size_t>(i) * 3 + c],
                          Expected(file, kFrames, start + i, 1, c, false)[0])
                    << "step " << step;
    }
}

TEST(SampleStoreReads, ASliceWithItsBeatsAndEachPageCostOneRead)
{
    Fixture f;
    Write(f.Ecg(), {});
    ASSERT_EQ(::truncate(f.Ecg().c_str(), 3 * 360000 * 3), 0); // three hours, sparse
    ASSERT_TRUE(f.store.OpenSampleFile(f.Ecg()));
    std::vector<std::uint8_t> slice(600), frames(1800), beat(300);
    long long sliceReads = 0, beatReads = 0;
    for (int p = 0; p < 600 * 200; p += 600) {
        const long long before = CDataManager::SampleFileReads();
        for (int c = 0; c < 3; ++c)
            f.store.ReadChannel(p, 6.0f, c, slice.data());
        f.store.ReadFrames(p, frames);
        const long long afterSlice = CDataManager::SampleFileReads();
        // The beats handed over 10 to 20 seconds behind, and the median window.
        for (int back : {2000, 1500, 1000, 300})
            for (int c = 0; c < 3; ++c)
                f.store.ReadSamples(std::max(p - back, 0), c, beat);
        sliceReads += afterSlice - before;
        beatReads += CDataManager::SampleFileReads() - afterSlice;
        ASSERT_LE(afterSlice - before, 1) << p;
    }
    EXPECT_LE(sliceReads, 200);
    EXPECT_EQ(beatReads, 0);

    // A 60-minute full-disclosure page, the same page on another channel, the
    // next page and a minute inside it, then one-minute pages elsewhere.
    std::vector<std::uint8_t> page(360000), minute(6000);
    struct Case {
        const char* what;
        int start;
        std::vector<std::uint8_t>* buffer;
        int channel;
        long long reads;
    };
    const Case cases[] = {{"hour 1", 360000, &page, 0, 1},
                          {"hour 1 again", 360000, &page, 2, 0},
                          {"hour 2", 720000, &page, 0, 1},
                          {"a minute of hour 2", 900000, &minute, 1, 0},
                          {"a minute of hour 0", 12000, &minute, 1, 1},
                          {"the next minute", 18000, &minute, 1, 1},
                          {"the last minute", 1074000, &minute, 0, 1}};
    for (const Case& c : cases) {
        const long long before = CDataManager::SampleFileReads();
        EXPECT_EQ(f.store.ReadSamples(c.start, c.channel, *c.buffer).size(), c.buffer->size());
        EXPECT_EQ(CDataManager::SampleFileReads() - before, c.reads) << c.what;
        EXPECT_EQ((*c.buffer)[0], 0) << c.what; // sparse file: zeros
    }
}

TEST(SampleStoreReads, PastTheEndAcrossACropAndOfAFileTruncatedByAnotherProgram)
{
    constexpr int kFrames = 100000;
    Fixture f;
    const Bytes file = OpenNoise(f, kFrames, 5);
    struct Case {
        int start, count;
    };
    // Past the end and before the start: the baseline where the file has nothing.
    for (const Case c : {Case{kFrames - 10, 20}, Case{kFrames, 5}, Case{-5, 10}, Case{kFrames + 4000, 600}})
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(ReadBack(f.store, c.start, c.count, channel),
                      Expected(file, kFrames, c.start, c.count, channel, channel == 2))
                << c.start;

    // Across a crop: what was held before is forgotten with the file.
    EXPECT_EQ(ReadBack(f.store, 59000, 2000, 0), Expected(file, kFrames, 59000, 2000, 0, false));
    f.store.CloseSampleFile();
    ASSERT_TRUE(f.store.CropSampleFile(f.Ecg(), 60000));
    EXPECT_EQ(ReadBack(f.store, 59000, 2000, 0), Expected(file, 60000, 59000, 2000, 0, false));

    // Another program cuts the open file to 50,000 frames and a byte: a stretch
    // read before keeps the bytes it was read with; one read afterwards has the
    // file's bytes up to its new end (the stray byte included) and the
    // baseline past it, however often it is read, and nothing faults.
    const Bytes before = ReadBack(f.store, 100, 600, 1);
    ASSERT_EQ(::truncate(f.Ecg().c_str(), 50000 * 3 + 1), 0);
    Bytes cut = file;
    cut.resize(50000 * 3 + 1);
    EXPECT_EQ(f.store.GetSampleCount(), 60000);
    for (int pass = 0; pass < 2; ++pass) {
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(ReadBack(f.store, 49900, 300, channel),
                      Expected(cut, 60000, 49900, 300, channel, channel == 2))
                << channel;
        Bytes frames(3 * 300);
        f.store.ReadFrames(49900, frames);
        EXPECT_EQ(frames[100 * 3], file[50000 * 3]);
        EXPECT_EQ(frames[100 * 3 + 1], 128);
        EXPECT_EQ(frames[99 * 3 + 2], file[49999 * 3 + 2]);
        EXPECT_TRUE(f.store.IsNoDataFrame(55000) == false);
    }
    EXPECT_EQ(ReadBack(f.store, 100, 600, 1), before);
    EXPECT_EQ(ReadBack(f.store, 58000, 600, 0), Bytes(600, 128));

    // A file that grows under the program keeps the length it was opened with.
    ASSERT_EQ(::truncate(f.Ecg().c_str(), 70000 * 3), 0);
    EXPECT_EQ(ReadBack(f.store, 59990, 20, 0), Expected(Bytes(70000 * 3, 0), 60000, 59990, 20, 0, false));
}
