// The arrhythmia rules over the reference beats of the real records alone:
// what they make of a true beat list, free of the detector's errors.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/CArrhythmiaAnalyzer.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "support/GoldenResults.h"
#include "support/SharedData.h"

namespace {

struct ReferenceBeat {
    int sample;
    char label;
};

std::vector<ReferenceBeat> ReadReference(const std::string& file)
{
    std::vector<ReferenceBeat> beats;
    for (const auto& row : testsupport::ReadCsvRows((testsupport::SharedDataDir() / file).string()))
        if (row.size() >= 2 && !row[1].empty())
            beats.push_back({std::stoi(row[0]), row[1][0]});
    return beats;
}

struct Analysed {
    std::vector<ReferenceBeat> reference;
    CBeatList beats;
    CArrhythmia table;

    explicit Analysed(const std::string& file) : reference(ReadReference(file))
    {
        // Windows as the detector opens them at 80 samples' mean interval.
        for (const ReferenceBeat& b : reference) {
            const int cls = b.label == 'V' ? kBeatPvc : kBeatNormal;
            beats.AddBeat(0, cls, b.sample - 28, 80, cls, b.sample);
        }
        CArrhythmiaAnalyzer analyzer(0, 20, 2.0f);
        analyzer.AnalyzeBeats(
            beats, table,
            [](int, int, std::span<std::uint8_t> out) { std::fill(out.begin(), out.end(), 128); }, nullptr);
    }

    // Beats a minute over the reference beats of an event.
    double RateOf(int start, int duration) const
    {
        int first = -1, last = -1, n = 0;
        for (const ReferenceBeat& b : reference)
            if (b.sample - 28 >= start && b.sample - 28 <= start + duration) {
                first = first < 0 ? b.sample : first;
                last = b.sample;
                ++n;
            }
        return n > 1 ? 6000.0 * (n - 1) / (last - first) : 0.0;
    }
};

} // namespace

// Sinus rhythm is no SVE tachycardia: on 106 the average RR took in the
// compensatory pauses of its bigeminy and made runs at 76 and 91 a minute
// of what followed. Its PVCs come at 91 % of the sinus QT and later, where
// the T wave ends: none is an R on T.
TEST(ReferenceBeatRules, SinusRhythmAndLatePvcsGiveNoEvents)
{
    for (const char* file : {"mitdb-100.beats.csv", "mitdb-dev/mitdb-105.beats.csv",
                             "mitdb-dev/mitdb-106.beats.csv", "mitdb-dev/mitdb-121.beats.csv"}) {
        NEED_SHARED_DATA(file);
        const Analysed a(file);
        const CArrhythmia& t = a.table;
        const int n = t.GetCount(CArrhythmia::kSveTach);
        std::vector<int> starts(static_cast<std::size_t>(n)), durations(static_cast<std::size_t>(n));
        t.CopyStarts(CArrhythmia::kSveTach, starts.data());
        t.CopyDurations(CArrhythmia::kSveTach, durations.data());
        std::printf("%s: SVE %d, SVE pairs %d, SVE tach %d, R on T %d\n", file, t.GetCount(CArrhythmia::kSve),
                    t.GetCount(CArrhythmia::kSvePair), n, t.GetCount(CArrhythmia::kROnT));
        for (std::size_t i = 0; i < starts.size(); ++i)
            EXPECT_GE(a.RateOf(starts[i], durations[i]), 100.0)
                << file << ": SVE tach at " << starts[i] << " for " << durations[i];
        EXPECT_EQ(t.GetCount(CArrhythmia::kROnT), 0) << file;
    }
}

// The runs of V beats in the reference, by their length: two make a VE pair,
// three or more a ventricular tachycardia. 106 holds 95 couplets and one
// triplet; the rules over its true beats count each exactly.
TEST(ReferenceBeatRules, CoupletsAndRunsAreCountedExactly)
{
    for (const char* file :
         {"mitdb-100.beats.csv", "mitdb-dev/mitdb-105.beats.csv", "mitdb-dev/mitdb-106.beats.csv",
          "mitdb-dev/mitdb-114.beats.csv", "mitdb-dev/mitdb-121.beats.csv"}) {
        NEED_SHARED_DATA(file);
        const Analysed a(file);
        int pairs = 0, runs = 0, length = 0;
        for (std::size_t i = 0; i <= a.reference.size(); ++i) {
            if (i < a.reference.size() && a.reference[i].label == 'V') {
                ++length;
                continue;
            }
            // A run at the record's start or end has no Normal beat around it.
            const bool closed = i < a.reference.size() && i > static_cast<std::size_t>(length);
            pairs += closed && length == 2;
            runs += closed && length >= 3;
            length = 0;
        }
        std::printf("%s: VE pairs %d of %d, VTach %d of %d\n", file, a.table.GetCount(CArrhythmia::kVePair),
                    pairs, a.table.GetCount(CArrhythmia::kVTach), runs);
        EXPECT_EQ(a.table.GetCount(CArrhythmia::kVePair), pairs) << file;
        EXPECT_EQ(a.table.GetCount(CArrhythmia::kVTach), runs) << file;
    }
}
