#include "analysis/CMedianCalculator.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "analysis/SampleReader.h"
#include "analysis/pvc_classification.h"
#include "data/CBeatList.h"
#include "data/CTemplate.h"
#include "data/Globals.h"
#include "generator/Generator.h"

namespace {

// Every channel reads as one constant value.
class ConstantReader : public SampleReader {
public:
    explicit ConstantReader(unsigned char value) : m_value(value) {}
    void ReadSamples(int startSample, int channel, std::span<unsigned char> out) override
    {
        const int count = static_cast<int>(out.size());
        reads.push_back({startSample, count, channel});
        for (int i = 0; i < count; ++i)
            out[i] = m_value;
    }
    struct Read {
        int start, count, channel;
    };
    std::vector<Read> reads;
    unsigned char m_value;
};

CMedianCalculator& Ready(CMedianCalculator& mc)
{
    EXPECT_TRUE(mc.Initialize(3, 100, 256));
    return mc;
}

// Feeds channel 0 from the calculator's next position: flat at 128 with a
// one-sample spike at each given offset. The detector fires one sample after
// the spike. Returns the position after the last sample.
int Feed(CMedianCalculator& mc, int from, int count, const std::vector<int>& spikes = {})
{
    for (int i = 0; i < count; ++i) {
        unsigned char frame[3] = {128, 128, 128};
        for (int s : spikes)
            if (s == i)
                frame[0] = 200;
        mc.ProcessSample(0, from + i, frame);
    }
    return from + count;
}

// A spike train whose detections are `interval` apart, the first one
// `interval` samples into the train, each on the train's last sample of its
// interval; `beats` detections. Returns the position after the train.
int FeedTrain(CMedianCalculator& mc, int from, int interval, int beats)
{
    std::vector<int> spikes;
    for (int b = 0; b < beats; ++b)
        spikes.push_back(interval - 2 + b * interval);
    return Feed(mc, from, interval * beats, spikes);
}

TEST(MedianCalculator, InitializeRefusesBadRatesAndSetsTheStartState)
{
    struct Case {
        int fs, levels;
        bool ok;
    } cases[] = {{100, 256, true}, {0, 256, false}, {-1, 256, false}, {100, 0, false}, {100, -5, false}};
    for (const Case& c : cases) {
        CMedianCalculator mc;
        EXPECT_EQ(mc.Initialize(3, c.fs, c.levels), c.ok) << c.fs << " " << c.levels;
    }
    CMedianCalculator mc;
    Ready(mc);
    EXPECT_EQ(mc.GetRefractory(), 27);
    EXPECT_EQ(mc.GetMedianLength(), 83);
    EXPECT_EQ(mc.GetTemplateIndex(), -1);
    EXPECT_EQ(mc.GetMedian(2)[299], 128);
    EXPECT_EQ(mc.GetBlockIndex(), -1);
    EXPECT_FALSE(mc.HasFirstNormalBeat());
}

TEST(MedianCalculator, ScalesTheAnalysisChannelTwiceAndSaturates)
{
    struct Case {
        float gainCode;
        unsigned char in, out;
    } cases[] = {
        {1.0f, 150, 164},                   // 156.6 -> 156, then 164.4 -> 164
        {1.0f, 128, 128}, {1.0f, 228, 255}, // 258 would wrap to 2
        {1.0f, 0, 0},                       // -38.4
        {4.0f, 120, 0},   {0.5f, 200, 157}, // gain 0.65: 174.8 -> 174, then 157.9 -> 157
    };
    for (const Case& c : cases) {
        CMedianCalculator mc;
        Ready(mc).SetGain(c.gainCode, 1);
        unsigned char frame[3] = {7, c.in, 9};
        mc.ProcessSample(1, 0, frame);
        EXPECT_EQ(frame[1], c.out) << c.gainCode << " " << int(c.in);
        EXPECT_EQ(frame[0], 7);
        EXPECT_EQ(frame[2], 9);
    }
}

TEST(MedianCalculator, MeanIntervalHeartRateAndRefractory)
{
    {
        CMedianCalculator mc;
        Ready(mc);
        std::uint8_t hr = 99;
        FeedTrain(mc, 0, 75, 7);
        EXPECT_FALSE(mc.GetHeartRate(hr, 0)) << "before eight intervals";
        EXPECT_EQ(hr, 0);
        Feed(mc, FeedTrain(mc, 525, 75, 1), 10);
        EXPECT_TRUE(mc.IsMeanEstablished());
        EXPECT_FLOAT_EQ(mc.GetMeanInterval(0), 75.0f);
        EXPECT_TRUE(mc.GetHeartRate(hr, 0));
        EXPECT_EQ(hr, 80);
        EXPECT_EQ(mc.TakeDetectionCount(), 8);
        EXPECT_EQ(mc.TakeDetectionCount(), 0);
    }
    {
        CMedianCalculator mc;
        Ready(mc);
        int p = FeedTrain(mc, 0, 80, 8);
        EXPECT_FLOAT_EQ(mc.GetMeanInterval(0), 80.0f);
        p = FeedTrain(mc, p, 100, 1);
        EXPECT_FLOAT_EQ(mc.GetMeanInterval(0), 81.25f);
        Feed(mc, p, 1);
        EXPECT_EQ(mc.GetRefractory(), 40);
    }
    {
        CMedianCalculator mc;
        Ready(mc);
        std::uint8_t hr = 0;
        FeedTrain(mc, 0, 400, 8);
        EXPECT_FALSE(mc.GetHeartRate(hr, 0));
        EXPECT_EQ(hr, 15) << "stored although not valid";
    }
    {
        // A mean interval below 23.5 samples: the rate saturates at 255.
        CMedianCalculator mc;
        Ready(mc);
        int p = FeedTrain(mc, 0, 30, 8);
        p = FeedTrain(mc, p, 20, 40);
        std::uint8_t hr = 0;
        EXPECT_LT(mc.GetMeanInterval(0), 23.5f);
        EXPECT_TRUE(mc.GetHeartRate(hr, 0));
        EXPECT_EQ(hr, 255);
    }
}

TEST(MedianCalculator, RefractoryAtTheStartOfTheFeed)
{
    // A spike keeps the feature above the threshold for five samples; the
    // first detection can come at sample 26 (interval counter 27).
    struct Case {
        int spike;
        int detectedAt; // -1: none
    } cases[] = {{10, -1}, {20, -1}, {21, 26}, {30, 31}};
    for (const Case& c : cases) {
        CMedianCalculator mc;
        Ready(mc);
        Feed(mc, 0, 100, {c.spike});
        const int detections = mc.TakeDetectionCount();
        EXPECT_EQ(detections, c.detectedAt < 0 ? 0 : 1) << c.spike;
        if (detections == 1) {
            EXPECT_EQ(mc.GetMedianWindowStart() + 20, c.detectedAt) << c.spike;
        }
    }
}

TEST(MedianCalculator, SilenceResetsTheMeanAfterACheckPeriod)
{
    CMedianCalculator mc;
    Ready(mc);
    std::uint8_t hr = 0;
    int p = FeedTrain(mc, 0, 80, 9);
    ASSERT_TRUE(mc.GetHeartRate(hr, 0));
    p = Feed(mc, p, 801);
    EXPECT_EQ(mc.GetMeanInterval(0), 0.0f);
    EXPECT_FALSE(mc.IsMeanEstablished());
    EXPECT_FALSE(mc.GetHeartRate(hr, 0));
    EXPECT_EQ(hr, 0);
    // Eight new intervals establish a new mean.
    p = FeedTrain(mc, p, 70, 7);
    EXPECT_FALSE(mc.IsMeanEstablished());
    FeedTrain(mc, p, 70, 1);
    EXPECT_TRUE(mc.IsMeanEstablished());
}

TEST(MedianCalculator, FlatInputNeverDetects)
{
    CMedianCalculator mc;
    Ready(mc);
    for (int i = 0; i < 5000; ++i) {
        unsigned char frame[3] = {90, 90, 90};
        mc.ProcessSample(0, i, frame);
    }
    EXPECT_EQ(mc.TakeDetectionCount(), 0);
    EXPECT_EQ(mc.GetMedianWindowStart(), 0);
}

// A calculator whose medians step: one detection whose walk has ended.
void MakeLearned(CMedianCalculator& mc)
{
    Ready(mc);
    mc.SetMedianLength(0);
    FeedTrain(mc, 0, 50, 1);
    mc.SetMedianLength(300);
}

// A sixteenth of the difference, truncated, at most 2; a difference too small
// for a sixteenth still moves the median by 1 toward the beat.
TEST(MedianCalculator, MedianStepsASixteenthTruncatedAtLeastOneAtMostTwo)
{
    struct Case {
        int median, beat, after;
    } cases[] = {{128, 200, 130}, {128, 150, 129}, {128, 140, 129}, {128, 129, 129}, {128, 112, 127},
                 {128, 120, 127}, {128, 56, 126},  {128, 128, 128}, {130, 128, 129}, {0, 255, 2},
                 {128, 160, 130}, {128, 159, 129}, {128, 96, 126},  {128, 97, 127}};
    for (const Case& c : cases) {
        CMedianCalculator mc;
        MakeLearned(mc);
        mc.MutableMedian(1)[5] = static_cast<unsigned char>(c.median);
        std::array<unsigned char, 300> beat;
        beat.fill(static_cast<unsigned char>(c.beat));
        mc.UpdateMedian(1, beat.data());
        EXPECT_EQ(mc.GetMedian(1)[5], c.after) << c.median << " -> " << c.beat;
    }
    // Before the first walk has ended the median copies the beat.
    CMedianCalculator fresh;
    Ready(fresh);
    std::array<unsigned char, 300> beat;
    beat.fill(200);
    fresh.UpdateMedian(0, beat.data());
    EXPECT_EQ(fresh.GetMedian(0)[82], 200);
    EXPECT_EQ(fresh.GetMedian(0)[83], 128) << "only the median length";
}

TEST(MedianCalculator, MedianLengthLimits)
{
    CMedianCalculator mc;
    Ready(mc);
    mc.SetMedianLength(320);
    EXPECT_EQ(mc.GetMedianLength(), 300);
    mc.SetMedianLength(0);
    std::array<unsigned char, 300> beat;
    beat.fill(10);
    mc.UpdateMedian(0, beat.data());
    EXPECT_EQ(mc.GetMedian(0)[0], 128);
    // Every walk ends at once; nothing else moves.
    FeedTrain(mc, 0, 60, 3);
    EXPECT_EQ(mc.GetMedian(0)[0], 128);
}

// One detection, then samples enough for its walk over the whole median.
int Walk(CMedianCalculator& mc, int from)
{
    return Feed(mc, from, 330, {30});
}

TEST(MedianCalculator, FiducialPointsAndTheJMemory)
{
    CMedianCalculator mc;
    Ready(mc);
    unsigned char* m = mc.MutableMedian(0);
    int p = Walk(mc, 0);
    EXPECT_EQ(mc.GetEPoint(), 15);
    EXPECT_EQ(mc.GetJPoint(), 23) << "flat median: QRS end two steps after R, J one step later";
    EXPECT_EQ(mc.GetPostJPoint(), 31);

    // Falling by 10 a step from index 20, flat from flatFrom on: the QRS ends
    // where the median goes flat, J one step later.
    auto ramp = [&](int flatFrom) {
        for (int k = 0; k < 300; ++k)
            m[k] = static_cast<unsigned char>(k < 20         ? 200
                                              : k < flatFrom ? 200 - 10 * (k - 20)
                                                             : 200 - 10 * (flatFrom - 1 - 20));
    };
    struct Step {
        int flatFrom;
        int j, postJ;
    } steps[] = {
        {31, 24, 32}, // J found at 31: a sixteenth of 8 later, 23.5; Post J 8 after J
        {31, 24, 32}, // 23.97
        {31, 24, 32}, // 24.4
        {21, 23, 31}, // earlier at once
    };
    for (const Step& s : steps) {
        ramp(s.flatFrom);
        p = Walk(mc, p);
        EXPECT_EQ(mc.GetJPoint(), s.j) << s.flatFrom;
        EXPECT_EQ(mc.GetPostJPoint(), s.postJ) << s.flatFrom;
    }

    // E: a minimum at 18, then a small step at 15.
    for (int k = 0; k < 300; ++k)
        m[k] = 128;
    m[17] = m[19] = 130;
    m[15] = 129;
    Walk(mc, p);
    EXPECT_EQ(mc.GetEPoint(), 13);
}

// A narrow QRS whose ST rises into the T wave at a count a step: the slope
// never falls to 0.8 of its value after the QRS, so J is held two steps after
// the end of the QRS instead of wandering up the T wave; a QRS that never goes
// flat by R + 100 ms ends at the first step past it, and J where its slope
// falls, where the wide QRS has ended.
TEST(MedianCalculator, JStaysAtTheEndOfTheQrsOnAnUpslopingSt)
{
    struct Case {
        const char* what;
        std::vector<int> qrs; // from index 17 on
        int upslopeFrom;      // then rising a count a step up to index 50
        int j;
    } cases[] = {
        {"narrow QRS", {140, 180, 200, 160, 122, 125}, 23, 24},
        {"small QRS", {131, 134, 136, 133, 130, 127}, 23, 24},
        {"no flat step", {140, 180, 200, 185, 170, 155, 140, 125, 110, 95, 80, 65, 50, 35, 20, 5}, 33, 33},
    };
    for (const Case& c : cases) {
        CMedianCalculator mc;
        Ready(mc);
        unsigned char* m = mc.MutableMedian(0);
        for (int k = 0; k < 300; ++k)
            m[k] = 128;
        for (std::size_t i = 0; i < c.qrs.size(); ++i)
            m[17 + i] = static_cast<unsigned char>(c.qrs[i]);
        for (int k = c.upslopeFrom; k < 300; ++k)
            m[k] = static_cast<unsigned char>(m[c.upslopeFrom - 1] + std::min(k, 50) - c.upslopeFrom + 1);
        Walk(mc, 0);
        EXPECT_EQ(mc.GetJPoint(), c.j) << c.what;
        EXPECT_EQ(mc.GetPostJPoint(), c.j + 8) << c.what;
    }
}

TEST(MedianCalculator, DetectionSetsTheMedianWindowStart)
{
    CMedianCalculator mc;
    Ready(mc);
    Feed(mc, 1000, 100, {40});
    EXPECT_EQ(mc.GetMedianWindowStart(), 1041 - 20);
    CMedianCalculator early;
    Ready(early);
    Feed(early, 5, 40, {26});
    EXPECT_EQ(early.GetMedianWindowStart(), 12);
}

TEST(MedianCalculator, HandedOverBeatBecomesABeatListEntry)
{
    struct Case {
        int label, onset, end;
        int beatClass, position, rr;
    } cases[] = {
        {0, 500, 580, 10, 500, 80}, {1, 500, 600, 3, 500, 100}, {2, 500, 560, 0, 500, 60},
        {7, 500, 560, 0, 500, 60},  {0, -12, 60, 10, 0, 60},    {0, 1000, 1400, 10, 1000, 300},
    };
    for (const Case& c : cases) {
        CBeatList beats;
        CTemplate templates;
        ConstantReader reader(128);
        CMedianCalculator mc(&reader, &beats, &templates);
        Ready(mc);
        mc.AddHandedOverBeat(0, c.label, c.onset, c.end, c.onset + 28);
        ASSERT_EQ(beats.GetCount(), 1);
        BeatNode b;
        beats.GetBeat(0, b);
        EXPECT_EQ(b.beatClass, c.beatClass) << c.label;
        EXPECT_EQ(b.position, c.position) << c.onset;
        EXPECT_EQ(b.rr, c.rr) << c.end;
        // The window, then the QRS stretch the templates compare; a Normal
        // beat's medians are read at its R peak - 20, none before the
        // recording's start.
        const bool moves = c.beatClass == 10 && c.onset + 28 - 20 > 0;
        ASSERT_EQ(reader.reads.size(), moves ? 5u : 2u) << c.label << " " << c.onset;
        EXPECT_EQ(reader.reads[0].start, c.position);
        EXPECT_EQ(reader.reads[0].count, c.rr);
    }
}

// Every channel reads a narrow QRS of the given height at every beat's R
// peak, 20 samples into the median window (R peaks at multiples of 100).
class QrsReader : public SampleReader {
public:
    void ReadSamples(int startSample, int, std::span<unsigned char> out) override
    {
        const int count = static_cast<int>(out.size());
        for (int i = 0; i < count; ++i) {
            const int fromR = (startSample + i) % 100;
            out[i] = static_cast<unsigned char>(fromR == 0   ? 128 + height
                                                : fromR == 1 ? 128 + height / 2
                                                             : 128);
        }
    }
    int height = 60;
};

TEST(MedianCalculator, TemplatesStartWithTheFirstNormalBeat)
{
    CBeatList beats;
    CTemplate templates;
    QrsReader reader;
    CMedianCalculator mc(&reader, &beats, &templates);
    Ready(mc);
    mc.AddHandedOverBeat(0, 1, 72, 152, 100);  // PVC
    mc.AddHandedOverBeat(0, 2, 172, 252, 200); // Noise
    EXPECT_FALSE(mc.HasFirstNormalBeat());
    mc.AddHandedOverBeat(0, 0, 272, 352, 300);
    EXPECT_TRUE(mc.HasFirstNormalBeat());
    EXPECT_EQ(mc.GetFirstNormalBeatIndex(), 2);
    reader.height = -60; // a PVC of its own shape
    mc.AddHandedOverBeat(0, 1, 372, 452, 400);
    reader.height = 60;
    mc.AddHandedOverBeat(0, 0, 472, 552, 500);

    const int expectTemplate[] = {-1, -1, 0, 1, 0};
    const int expectClass[] = {3, 0, 10, 3, 10};
    for (int i = 0; i < 5; ++i) {
        BeatNode b;
        beats.GetBeat(i, b);
        EXPECT_EQ(b.templateIndex, expectTemplate[i]) << i;
        EXPECT_EQ(b.beatClass, expectClass[i]) << i;
    }
    EXPECT_EQ(templates.GetTemplateCount(), 2);
    EXPECT_EQ(templates.GetClass(1), 3);
    EXPECT_EQ(templates.GetBeatCount(0), 2);
}

// Each Normal beat moves the medians once, with its own window, its R peak
// where the detection stands in the medians; PVCs and Noise move nothing,
// whatever the per-sample detector last saw.
TEST(MedianCalculator, EveryNormalBeatMovesTheMediansWithItsOwnWindow)
{
    CBeatList beats;
    ConstantReader reader(200);
    CMedianCalculator mc(&reader, &beats, nullptr);
    MakeLearned(mc); // one detection at 49: window start 29
    ASSERT_EQ(mc.GetMedianWindowStart(), 29);
    mc.SetMedianLength(70);
    reader.reads.clear();
    for (int i = 0; i < 3; ++i)
        mc.AddHandedOverBeat(0, 0, 1000 + 80 * i, 1080 + 80 * i, 1028 + 80 * i);
    mc.AddHandedOverBeat(0, 1, 1300, 1380, 1328);
    mc.AddHandedOverBeat(0, 2, 1380, 1460, 1408);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(mc.GetMedian(c)[0], 134) << "three steps of 2 on channel " << c;
        EXPECT_EQ(mc.GetMedian(c)[70], 128) << "beyond the median length";
    }
    // Per Normal beat: the beat window, its QRS stretch, then the three
    // channels at its R peak - 20; per other beat the window and the stretch.
    ASSERT_EQ(reader.reads.size(), 3u * 5 + 2 * 2);
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) {
            const auto& read = reader.reads[static_cast<std::size_t>(5 * i + 2 + c)];
            EXPECT_EQ(read.start, 1008 + 80 * i) << i;
            EXPECT_EQ(read.count, 70);
            EXPECT_EQ(read.channel, c);
        }
}

// Once the medians have taken in enough beats, a Normal beat whose QRS they
// do not share leaves them; a run of such beats is a new shape they follow.
TEST(MedianCalculator, ABeatUnlikeTheMediansQrsLeavesThemUntilARunMakesANewShape)
{
    CBeatList beats;
    QrsReader reader;
    CMedianCalculator mc(&reader, &beats, nullptr);
    MakeLearned(mc);
    mc.SetMedianLength(80);
    int r = 1000;
    const auto beat = [&] {
        mc.AddHandedOverBeat(0, 0, r - 28, r + 52, r);
        r += 100;
    };
    for (int i = 0; i < 60; ++i)
        beat();
    ASSERT_EQ(mc.GetMedian(0)[20], 188);
    reader.height = -60;
    for (int i = 0; i < 8; ++i)
        beat();
    EXPECT_EQ(mc.GetMedian(0)[20], 188) << "eight unlike beats";
    beat();
    EXPECT_EQ(mc.GetMedian(0)[20], 186) << "the ninth in a row is a new shape";
}

TEST(MedianCalculator, BlocksGoToTheDetectorOnTheirThousandthFrame)
{
    CBeatList beats;
    CMedianCalculator mc(nullptr, &beats, nullptr);
    Ready(mc);
    Feed(mc, 0, 999);
    EXPECT_EQ(mc.GetBlockIndex(), -1);
    Feed(mc, 999, 1);
    EXPECT_EQ(mc.GetBlockIndex(), 0);
    Feed(mc, 1000, 1000);
    EXPECT_EQ(mc.GetBlockIndex(), 1);
}

// Windows of a generated recording's channels as its frames hold them.
class RecordingReader : public SampleReader {
public:
    explicit RecordingReader(const synth::Recording& rec) : m_rec(rec) {}
    void ReadSamples(int startSample, int channel, std::span<unsigned char> out) override
    {
        const int count = static_cast<int>(out.size());
        for (int i = 0; i < count; ++i) {
            const int p = startSample + i;
            out[i] = p >= 0 && p < m_rec.FrameCount()
                         ? m_rec.frames[static_cast<std::size_t>(p) * 3 + channel]
                         : 128;
        }
    }

private:
    const synth::Recording& m_rec;
};

// Runs of every length, across block ends and a skipped stretch (as a noisy
// slice leaves one), give what the same samples fed one by one give.
TEST(MedianCalculator, ARunOfSamplesIsTakenAsSampleBySample)
{
    synth::Scenario scenario = synth::SinusScenario(4 * synth::kSamplesPerMinute, 3);
    scenario.events.push_back(synth::Place(synth::EventKind::IsolatedPvc, 7000));
    scenario.events.push_back(synth::Place(synth::EventKind::Bigeminy, 15000, 3000));
    const synth::Recording rec = synth::Generate(scenario);
    const RecordingReader reader(rec);
    struct Run {
        CBeatList beats;
        CTemplate templates;
        RecordingReader reader;
        CMedianCalculator mc;
        std::vector<unsigned char> fed;
        explicit Run(const RecordingReader& r) : reader(r), mc(&reader, &beats, &templates)
        {
            Ready(mc).SetGain(1.5f, 0);
        }
    };
    Run single(reader), runs(reader);
    const int skipFrom = 9000, skipTo = 9600;
    std::vector<int> positions;
    for (int p = 0; p < rec.FrameCount(); ++p)
        if (p < skipFrom || p >= skipTo)
            positions.push_back(p);
    for (const int p : positions) {
        unsigned char frame[3] = {rec.frames[static_cast<std::size_t>(p) * 3], 7, 9};
        single.mc.ProcessSample(0, p, frame);
        single.fed.push_back(frame[0]);
        EXPECT_EQ(frame[1], 7);
    }
    const int lengths[] = {1, 2, 7, 600, 999, 1000, 1001, 333};
    for (std::size_t i = 0, n = 0; i < positions.size(); ++n) {
        std::size_t length = std::min<std::size_t>(lengths[n % std::size(lengths)], positions.size() - i);
        // A run holds consecutive positions only.
        for (std::size_t k = 1; k < length; ++k)
            if (positions[i + k] != positions[i] + static_cast<int>(k))
                length = k;
        std::vector<unsigned char> samples;
        for (std::size_t k = 0; k < length; ++k)
            samples.push_back(rec.frames[static_cast<std::size_t>(positions[i + k]) * 3]);
        runs.mc.ProcessSamples(0, positions[i], samples.data(), static_cast<int>(length));
        runs.fed.insert(runs.fed.end(), samples.begin(), samples.end());
        i += length;
    }
    single.mc.HandOverRemainingBeats(0);
    runs.mc.HandOverRemainingBeats(0);

    EXPECT_EQ(runs.fed, single.fed) << "the samples rewritten scaled twice";
    ASSERT_GT(single.beats.GetCount(), 200);
    ASSERT_EQ(runs.beats.GetCount(), single.beats.GetCount());
    for (int i = 0; i < single.beats.GetCount(); ++i) {
        BeatNode a, b;
        single.beats.GetBeat(i, a);
        runs.beats.GetBeat(i, b);
        EXPECT_EQ(b.position, a.position) << i;
        EXPECT_EQ(b.rr, a.rr) << i;
        EXPECT_EQ(b.beatClass, a.beatClass) << i;
        EXPECT_EQ(b.templateIndex, a.templateIndex) << i;
    }
    EXPECT_EQ(runs.templates.GetTemplateCount(), single.templates.GetTemplateCount());
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(std::equal(single.mc.GetMedian(c), single.mc.GetMedian(c) + 300, runs.mc.GetMedian(c)))
            << "median of channel " << c;
    EXPECT_EQ(runs.mc.GetMeanInterval(0), single.mc.GetMeanInterval(0));
    EXPECT_EQ(runs.mc.GetEPoint(), single.mc.GetEPoint());
    EXPECT_EQ(runs.mc.GetJPoint(), single.mc.GetJPoint());
    EXPECT_EQ(runs.mc.GetPostJPoint(), single.mc.GetPostJPoint());
    EXPECT_EQ(runs.mc.TakeDetectionCount(), single.mc.TakeDetectionCount());
}

TEST(MedianCalculator, OnlyACalculatorWithABeatListPublishesItsBlockDetector)
{
    CBeatList beats;
    {
        auto owner = std::make_unique<CMedianCalculator>(nullptr, &beats, nullptr);
        Ready(*owner);
        EXPECT_EQ(g_pPvcClassification, owner->GetBlockDetector());
        ASSERT_NE(g_pPvcClassification, nullptr);
        {
            CMedianCalculator countOnly;
            Ready(countOnly);
            EXPECT_EQ(countOnly.GetBlockDetector(), nullptr);
            Feed(countOnly, FeedTrain(countOnly, 0, 80, 20), 10);
            EXPECT_EQ(countOnly.TakeDetectionCount(), 20);
            EXPECT_EQ(countOnly.GetBlockIndex(), -1) << "no block stage";
        }
        EXPECT_EQ(g_pPvcClassification, owner->GetBlockDetector());
    }
    EXPECT_EQ(g_pPvcClassification, nullptr);
    EXPECT_EQ(beats.GetCount(), 0);
}

} // namespace
