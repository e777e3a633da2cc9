// The whole classification path of holter-classify on the real record,
// against what an independent implementation of the analysis gives for it,
// with the differences listed in mitdb-100.golden-changes beside this file.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/CArrhythmiaAnalyzer.h"
#include "classify/HeadlessClassification.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CTemplate.h"
#include "data/CTrendQueries.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "support/FakeReporter.h"
#include "support/GoldenResults.h"
#include "support/ScratchDir.h"
#include "support/SharedData.h"

namespace {

using Row = std::vector<std::string>;
using testsupport::ReadCsvRows;

int Int(const std::string& s)
{
    int v = 0;
    EXPECT_TRUE(ParseInt(s, v)) << s;
    return v;
}

std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes)
{
    return testsupport::Crc32(bytes.data(), bytes.size());
}

// Stops a table comparison after a few readable differences.
class Differences {
public:
    explicit Differences(const char* what) : m_what(what) {}
    ~Differences()
    {
        if (m_count > 0)
            ADD_FAILURE() << m_count << " " << m_what << " differ; the first:\n" << m_first.str();
    }
    void Add(const std::string& text)
    {
        if (m_count++ < 5)
            m_first << "  " << text << "\n";
    }
    // A difference, with the line of the change list that would accept it.
    void Add(const char* kind, const Row& expected, const Row& ours)
    {
        if (m_count++ < 20)
            m_first << "  " << testsupport::ChangeLine(kind, expected, ours) << "\n";
    }

private:
    const char* m_what;
    int m_count = 0;
    std::ostringstream m_first;
};

class GoldenAnalysis : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        NEED_SHARED_DATA("mitdb-100.ecg", "golden/mitdb-100.beats.csv");
        const auto data = testsupport::SharedDataDir();
        s_golden = (data / "golden").string();
        s_dir = new testsupport::ScratchDir;
        testsupport::CurrentDirGuard cd(s_dir->path()); // no threshold files: the defaults
        classify::Options options;
        options.sampleFile = (data / "mitdb-100.ecg").string();
        options.folder = s_dir->file("test");
        s_result = new classify::Result(classify::Classify(options));
        s_expected = new testsupport::GoldenResults(
            testsupport::LoadGoldenResults(s_golden, testsupport::GoldenChangesPath()));
    }
    static void TearDownTestSuite()
    {
        delete s_expected;
        delete s_result;
        delete s_dir;
        s_expected = nullptr;
        s_result = nullptr;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        NEED_SHARED_DATA("mitdb-100.ecg", "golden/mitdb-100.beats.csv");
        ASSERT_TRUE(s_result->ok) << s_result->error;
        ASSERT_TRUE(s_expected->error.empty()) << s_expected->error;
    }
    static const testsupport::GoldenResults& Expected() { return *s_expected; }
    std::string File(const char* extension) const { return s_result->baseName + "." + extension; }

    static inline std::string s_golden;
    static inline testsupport::ScratchDir* s_dir = nullptr;
    static inline classify::Result* s_result = nullptr;
    static inline testsupport::GoldenResults* s_expected = nullptr;
};

// Every beat-list entry, in order, with the block detector's R peak. The
// beats after them are the last block's, which the end of the recording
// hands over (checked below).
TEST_F(GoldenAnalysis, BeatListEntries)
{
    const std::vector<Row>& expected = Expected().beats;
    CBeatList beats;
    ASSERT_TRUE(beats.ReadBeatFile(File("bit"), nullptr));
    ASSERT_GE(beats.GetCount(), static_cast<int>(expected.size()));
    Differences diffs("beat-list entries");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        BeatNode b;
        beats.GetBeat(static_cast<int>(i), b);
        const Row ours = {std::to_string(s_result->rPeaks[i]), std::to_string(b.position),
                          std::to_string(b.rr), std::to_string(b.beatClass), std::to_string(b.templateIndex)};
        if (ours != expected[i])
            diffs.Add("beat", expected[i], ours);
    }
}

TEST_F(GoldenAnalysis, TheLastBlocksBeatsAreHandedOverAtTheEnd)
{
    const std::vector<Row>& expected = Expected().beats;
    const auto reference = ReadCsvRows(testsupport::SharedDataDir().string() + "/mitdb-100.beats.csv");
    const int lastExpectedPeak = Int(expected.back()[0]);
    const int added = s_result->beats - static_cast<int>(expected.size());
    EXPECT_GE(added, 10); // ten seconds of beats at 75 a minute
    for (int i = static_cast<int>(expected.size()); i < s_result->beats; ++i) {
        const int peak = s_result->rPeaks[static_cast<std::size_t>(i)];
        EXPECT_GT(peak, lastExpectedPeak);
        EXPECT_GE(peak, 179000); // the last full block; the slice remainder stays unfed
        EXPECT_LT(peak, 180000);
        int nearest = 1 << 30;
        for (const Row& r : reference)
            nearest = std::min(nearest, std::abs(Int(r[0]) - peak));
        EXPECT_LE(nearest, 15) << "beat " << i << " at " << peak;
    }
}

// Every trend record: heart rate, fiducial points, median length, ST levels
// and the medians themselves.
TEST_F(GoldenAnalysis, TrendRecords)
{
    const std::vector<Row>& expected = Expected().trend;
    ASSERT_EQ(s_result->records, static_cast<int>(expected.size()));
    CDataManager data;
    data.AllocateTrendArrays(s_result->records);
    ASSERT_TRUE(data.ReadTrendFile(File("trd")));
    const TrendArrays t = data.GetTrendArrays();
    ASSERT_EQ(t.count, static_cast<int>(expected.size()));
    Differences diffs("trend records");
    for (int r = 0; r < t.count; ++r) {
        std::vector<std::uint8_t> medians;
        int length = 0;
        for (int c = 0; c < 3; ++c) {
            std::uint8_t m[300];
            data.GetRecordMedian((r + 1) * 6, c, m, &length);
            medians.insert(medians.end(), m, m + length);
        }
        const Row ours = {std::to_string(r),
                          std::to_string(r * 600),
                          std::to_string(t.heartRate[r]),
                          std::to_string(t.ePoint[r]),
                          std::to_string(t.jPoint[r]),
                          std::to_string(t.postJPoint[r]),
                          std::to_string(length),
                          StrFormat("%.3f", t.stLevel[0][r]),
                          StrFormat("%.3f", t.stLevel[1][r]),
                          StrFormat("%.3f", t.stLevel[2][r]),
                          StrFormat("%08x", Crc32(medians))};
        if (ours != expected[static_cast<std::size_t>(r)])
            diffs.Add("trend", expected[static_cast<std::size_t>(r)], ours);
    }
}

// The trend file holds the golden records but for the ones the change list
// replaces, which the test above checks; the templates have the golden
// shapes.
TEST_F(GoldenAnalysis, TrendAndTemplateFilesByteForByte)
{
    std::vector<std::uint8_t> ourTrend, goldenTrend;
    ASSERT_TRUE(ReadWholeFile(File("trd"), ourTrend));
    ASSERT_TRUE(ReadWholeFile(s_golden + "/mitdb-100.trd", goldenTrend));
    // Replaced records may have medians of other lengths.
    if (Expected().changedRecords.empty()) {
        EXPECT_TRUE(ourTrend == goldenTrend) << "trend file";
    } else {
        CDataManager mine, theirs;
        for (CDataManager* d : {&mine, &theirs})
            d->AllocateTrendArrays(s_result->records);
        ASSERT_TRUE(mine.ReadTrendFile(File("trd")));
        ASSERT_TRUE(theirs.ReadTrendFile(s_golden + "/mitdb-100.trd"));
        const TrendArrays a = mine.GetTrendArrays(), b = theirs.GetTrendArrays();
        ASSERT_EQ(a.count, b.count);
        Differences diffs("trend file records not in the change list");
        for (int r = 0; r < a.count; ++r) {
            if (Expected().changedRecords.count(r) != 0)
                continue;
            bool same = a.heartRate[r] == b.heartRate[r] && a.ePoint[r] == b.ePoint[r] &&
                        a.jPoint[r] == b.jPoint[r] && a.postJPoint[r] == b.postJPoint[r];
            for (int c = 0; c < 3; ++c) {
                std::uint8_t x[300], y[300];
                int lx = 0, ly = 0;
                mine.GetRecordMedian((r + 1) * 6, c, x, &lx);
                theirs.GetRecordMedian((r + 1) * 6, c, y, &ly);
                same = same && lx == ly && std::equal(x, x + lx, y);
            }
            if (!same)
                diffs.Add("record " + std::to_string(r));
        }
    }

    // The templates: the expected shapes, each given the expected beats of
    // the list; those handed over at the end count in their beat counts too.
    CTemplate mine;
    ASSERT_TRUE(mine.ReadTemplateFile(File("tpt")));
    CBeatList beats;
    ASSERT_TRUE(beats.ReadBeatFile(File("bit"), nullptr));
    const std::vector<Row>& expected = Expected().templates;
    EXPECT_EQ(mine.GetTemplateCount(), static_cast<int>(expected.size()));
    Differences diffs("templates");
    for (int t = 0; t < std::min<int>(mine.GetTemplateCount(), static_cast<int>(expected.size())); ++t) {
        int inList = 0, all = 0;
        for (int i = 0; i < beats.GetCount(); ++i) {
            BeatNode node;
            beats.GetBeat(i, node);
            all += node.templateIndex == t;
            inList += node.templateIndex == t && i < static_cast<int>(Expected().beats.size());
        }
        EXPECT_EQ(mine.GetBeatCount(t), all) << "template " << t;
        std::uint8_t a[300];
        const int n = mine.CopyWaveform(t, a);
        const Row ours = {std::to_string(t), std::to_string(mine.GetClass(t)), std::to_string(inList),
                          std::to_string(n),
                          StrFormat("%08x", testsupport::Crc32(a, static_cast<std::size_t>(n)))};
        if (ours != expected[static_cast<std::size_t>(t)])
            diffs.Add("template", expected[static_cast<std::size_t>(t)], ours);
    }
}

// The beat file holds the expected records; a beat's saved class is its own
// class (so that unmarking a noisy period gives each beat back its label),
// where the golden file keeps the class of the beat before.
TEST_F(GoldenAnalysis, BeatFileRecords)
{
    std::vector<std::uint8_t> mine, theirs;
    ASSERT_TRUE(ReadWholeFile(File("bit"), mine));
    ASSERT_TRUE(ReadWholeFile(s_golden + "/mitdb-100.bit", theirs));
    Archive a = Archive::Loading(mine), b = Archive::Loading(theirs);
    EXPECT_EQ(a.ReadFloat(), b.ReadFloat());
    const int ours = a.ReadInt(), golden = b.ReadInt();
    EXPECT_EQ(ours, s_result->beats);
    const std::vector<Row>& expected = Expected().beats;
    ASSERT_LE(static_cast<int>(expected.size()), ours);
    Differences diffs("beat file records");
    for (const Row& e : expected) {
        int x[5];
        for (int& v : x)
            v = a.ReadInt();
        // class, template, RR, position, saved class
        if (x[0] != Int(e[3]) || x[1] != Int(e[4]) || x[2] != Int(e[2]) || x[3] != Int(e[1]) || x[4] != x[0])
            diffs.Add(StrFormat("ours %d,%d,%d,%d,%d expected class %s, template %s, RR %s, position %s",
                                x[0], x[1], x[2], x[3], x[4], e[3].c_str(), e[4].c_str(), e[2].c_str(),
                                e[1].c_str()));
    }
    // The golden beat file holds its list's rows.
    const auto rows = ReadCsvRows(s_golden + "/mitdb-100.beats.csv");
    ASSERT_EQ(golden, static_cast<int>(rows.size()));
    Differences stored("golden beat file records");
    int previousClass = -1;
    for (const Row& r : rows) {
        int y[5];
        for (int& v : y)
            v = b.ReadInt();
        if (y[0] != Int(r[4]) || y[1] != Int(r[5]) || y[2] != Int(r[3]) || y[3] != Int(r[2]) ||
            y[4] != previousClass)
            stored.Add("row " + r[0]);
        previousClass = y[0];
    }
}

// The events of every rule are the expected ones, but for isolated VE: with
// the beat list's classes alone that rule never fires there. Here the first
// Normal beat after a PVC carries the post-ectopic class the rule looks for,
// so each PVC with three Normal beats before it and two after is an isolated
// VE.
TEST_F(GoldenAnalysis, Events)
{
    testsupport::FakeReporter reporter;
    COndrimaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(File("hol")));
    const CArrhythmia& table = *doc.GetArrhythmia();

    EXPECT_FALSE(Expected().events.empty());
    Differences diffs("events");
    for (int type = 0; type < CArrhythmia::kTypes; ++type) {
        if (type == 3)
            continue;
        std::vector<Row> theirs;
        for (const Row& r : Expected().events)
            if (Int(r[0]) == type)
                theirs.push_back(r);
        const int n = table.GetCount(type);
        std::vector<int> starts(n), durations(n), firsts(n), counts(n);
        table.CopyStarts(type, starts.data());
        table.CopyDurations(type, durations.data());
        const bool refs = type >= 1 && type <= 5; // the ventricular rules keep their beats
        table.CopyBeatRefs(type, firsts.data(), counts.data());
        std::vector<Row> ours;
        for (int i = 0; i < n; ++i)
            ours.push_back({std::to_string(type), std::to_string(starts[i]), std::to_string(durations[i]),
                            refs ? std::to_string(firsts[i]) : "", refs ? std::to_string(counts[i]) : ""});
        for (const Row& r : ours)
            if (std::find(theirs.begin(), theirs.end(), r) == theirs.end())
                diffs.Add("event", {}, r);
        for (const Row& r : theirs)
            if (std::find(ours.begin(), ours.end(), r) == ours.end())
                diffs.Add("event", r, {});
        EXPECT_EQ(ours, theirs) << "type " << type;
    }

    CBeatList beats;
    ASSERT_TRUE(beats.ReadBeatFile(File("bit"), nullptr));
    std::vector<int> expected;
    for (int i = 3; i + 2 < beats.GetCount(); ++i) {
        BeatNode n[6];
        for (int k = 0; k < 6; ++k)
            beats.GetBeat(i - 3 + k, n[k]);
        const bool isolated = n[3].beatClass == kBeatPvc && n[0].beatClass == kBeatNormal &&
                              n[1].beatClass == kBeatNormal && n[2].beatClass == kBeatNormal &&
                              n[4].beatClass == kBeatNormal && n[5].beatClass == kBeatNormal;
        if (isolated)
            expected.push_back(n[3].position);
    }
    ASSERT_EQ(table.GetCount(3), static_cast<int>(expected.size()));
    std::vector<int> starts(expected.size());
    table.CopyStarts(3, starts.data());
    EXPECT_EQ(starts, expected);
}

// Every Normal beat relabelled PVC: one ventricular run from the first beat to
// the end of the last, which no closing Normal beat ends.
TEST_F(GoldenAnalysis, ARunOpenToTheEndIsWritten)
{
    CBeatList beats;
    ASSERT_TRUE(beats.ReadBeatFile(File("bit"), nullptr));
    std::vector<int> normal;
    for (int i = 0; i < beats.GetCount(); ++i) {
        BeatNode b;
        beats.GetBeat(i, b);
        if (b.beatClass == kBeatNormal)
            normal.push_back(i);
    }
    beats.RelabelBeats(static_cast<int>(normal.size()), normal.data(), kBeatPvc);
    CArrhythmia table;
    CArrhythmiaAnalyzer analyzer(0, 20, 2.0f);
    analyzer.AnalyzeBeats(
        beats, table, [](int, int, std::span<std::uint8_t> out) { std::fill(out.begin(), out.end(), 128); },
        nullptr);
    ASSERT_EQ(table.GetCount(5), 1);
    int start = 0, duration = 0, first = 0, count = 0;
    table.CopyStarts(5, &start);
    table.CopyDurations(5, &duration);
    table.CopyBeatRefs(5, &first, &count);
    BeatNode head, tail;
    beats.GetBeat(0, head);
    beats.GetBeat(beats.GetCount() - 1, tail);
    EXPECT_EQ(start, head.position);
    EXPECT_EQ(start + duration, tail.position + tail.rr);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, beats.GetCount());
}

// The real record with its ST segments lowered by 5 counts (2.15 mm) on
// channels 1 and 2 in minutes 10 to 20: the ST levels read the shift there and
// about 0 elsewhere. Channel 1, the analysed one, reads it with the analysis
// gain (1.3 at gain code 1.0); channel 3, their difference, does not move.
TEST(RealRecordWithStShift, StReadsTheShift)
{
    NEED_SHARED_DATA("mitdb-100.ecg", "mitdb-100.beats.csv");
    const auto data = testsupport::SharedDataDir();
    std::vector<std::uint8_t> frames;
    ASSERT_TRUE(ReadWholeFile((data / "mitdb-100.ecg").string(), frames));
    constexpr int kShift = -5;
    constexpr int kFrom = 10 * 6000, kTo = 20 * 6000;
    for (const Row& beat : ReadCsvRows((data / "mitdb-100.beats.csv").string())) {
        const int r = Int(beat[0]);
        if (r < kFrom || r >= kTo)
            continue;
        for (int p = r + 5; p < r + 30; ++p) // from the end of the QRS into the T wave
            for (int c = 0; c < 2; ++c) {
                std::uint8_t& v = frames[static_cast<std::size_t>(p) * 3 + static_cast<std::size_t>(c)];
                v = static_cast<std::uint8_t>(v + kShift);
            }
    }
    testsupport::ScratchDir dir;
    testsupport::CurrentDirGuard cd(dir.path());
    ASSERT_TRUE(WriteFileAtomic(dir.file("shifted.ecg"), frames));
    classify::Options options;
    options.sampleFile = dir.file("shifted.ecg");
    options.folder = dir.file("test");
    const classify::Result result = classify::Classify(options);
    ASSERT_TRUE(result.ok) << result.error;

    CDataManager store;
    store.AllocateTrendArrays(result.records);
    ASSERT_TRUE(store.ReadTrendFile(result.baseName + ".trd"));
    const TrendArrays t = store.GetTrendArrays();
    const float mm = static_cast<float>(kShift) * 10.0f / 23.272728f;
    const float expected[3] = {mm * 1.3f, mm, 0.0f};
    const int settle = 10; // a minute of records for the medians to follow a step
    for (int c = 0; c < 3; ++c) {
        double in = 0.0, out = 0.0;
        int nIn = 0, nOut = 0, far = 0;
        for (int r = settle; r < t.count; ++r) {
            const int sample = r * 600;
            const float st = t.stLevel[c][r];
            if (sample >= kFrom + settle * 600 && sample < kTo) {
                in += st;
                ++nIn;
            } else if (sample < kFrom || sample >= kTo + settle * 600) {
                out += st;
                ++nOut;
            } else {
                continue;
            }
            // A record may stand a count or two off, and a few further where
            // the Post J point jumps; nine in ten stay within two counts.
            const float want = sample >= kFrom && sample < kTo ? expected[c] : 0.0f;
            far += std::abs(st - want) > 1.0f;
        }
        EXPECT_LE(far * 10, nIn + nOut) << "channel " << c + 1 << ": " << far << " records far off";
        std::printf("channel %d: %.2f mm in the shifted minutes (%.2f placed), %.2f mm outside\n", c + 1,
                    in / nIn, expected[c], out / nOut);
        EXPECT_NEAR(in / nIn, expected[c], 0.6) << "channel " << c + 1;
        EXPECT_NEAR(out / nOut, 0.0, 0.6) << "channel " << c + 1;
    }
}

} // namespace
