/*
 * Measures how the trend records of a test lie from its beats and opens such a test as the review
 * does. HandedOverPeaks and MeasureTrendAgreement are independent entry points: the peaks the
 * second takes may come from the first or from a table. The measurement walks the records one by
 * one, takes the beats, stored rate, median and ST of each, and adds to counters that sit beside
 * the list of records. Files are read in a fixed order, since the trend arrays must be allocated
 * before the trend file is read into them.
 */
#include "classify/TrendAgreement.h"

#include <algorithm>
#include <cstdint>

#include "analysis/StExclusion.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CTrendQueries.h"
#include "data/RecordingUnits.h"

namespace classify {

namespace {

constexpr float kCountsPerCm = 23.272728f;
// Offsets in samples of 10 ms, so the two ends of an ST measurement lie 18 samples apart.
constexpr int kBeforeR = 6, kAfterR = 12; // 60 and 120 ms

// The first index after the R of the median (its largest distance from the
// level at E in the 150 ms after E) from which it moves by a count or less for
// three steps; -1 when there is none.
int QrsEnd(const std::uint8_t* m, int length, int e)
{
    // Also covers an empty median, where length is 0 and no e is inside.
    if (e < 0 || e >= length)
        return -1;
    int r = e;
    // The strict comparison keeps the earliest of equally distant samples; on a flat stretch r
    // stays at e.
    for (int i = e; i < std::min(e + 15, length); ++i)
        if (std::abs(m[i] - m[e]) > std::abs(m[r] - m[e]))
            r = i;
    // The bound keeps m[i + 3] inside the median. With r = 10 and 90, 70, 60, 59, 59, 60 from
    // there on, 11 fails on the step of 10 and 12 is returned.
    for (int i = r + 1; i + 3 < length; ++i)
        if (std::abs(m[i + 1] - m[i]) <= 1 && std::abs(m[i + 2] - m[i + 1]) <= 1 &&
            std::abs(m[i + 3] - m[i + 2]) <= 1)
            return i;
    return -1;
}

// Needs at least one value, which the caller checks. The vector is a copy, so sorting leaves the
// caller's order alone. {8, 1, 4, 2} gives (2 + 4) / 2 = 3.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

} // namespace

std::vector<int> HandedOverPeaks(const std::string& baseName, const std::vector<int>& entryPeaks)
{
    std::vector<int> peaks;
    CBeatList beats;
    if (!beats.ReadBeatFile(baseName + ".bit"))
        return peaks;
    // Entry i of the beat list belongs to entryPeaks[i], so the walk ends with the shorter of the
    // two.
    for (int i = 0; i < beats.GetCount() && i < static_cast<int>(entryPeaks.size()); ++i) {
        BeatNode b;
        if (beats.GetBeat(i, b) && b.beatClass != kBeatNoise && entryPeaks[static_cast<std::size_t>(i)] >= 0)
            peaks.push_back(entryPeaks[static_cast<std::size_t>(i)]);
    }
    return peaks;
}

TrendAgreement MeasureTrendAgreement(const std::string& baseName, std::vector<int> rPeaks,
                                     const std::vector<ReferenceBeat>& reference)
{
    TrendAgreement out;
    CDataManager data;
    bool read = data.OpenSampleFile(baseName + ".ecg");
    // A record for every whole six seconds.
    data.AllocateTrendArrays(data.GetSampleCount() / kSamplesPerRecord);
    read = read && data.ReadTrendFile(baseName + ".trd");
    if (!read) {
        out.error = "cannot read the sample or trend file of " + baseName;
        return out;
    }
    // The binary searches below need ascending peaks.
    std::sort(rPeaks.begin(), rPeaks.end());
    const TrendArrays t = data.GetTrendArrays();
    const int samples = data.GetSampleCount();
    for (int r = 0; r < t.count; ++r) {
        RecordAgreement a;
        // The range is half open: a peak exactly at `to` counts in the next record, so no beat is
        // counted twice.
        const int from = r * kSamplesPerRecord, to = from + kSamplesPerRecord;
        const auto first = std::lower_bound(rPeaks.begin(), rPeaks.end(), from);
        const auto last = std::lower_bound(rPeaks.begin(), rPeaks.end(), to);
        a.beats = static_cast<int>(last - first);
        a.heartRate = t.heartRate[r];
        a.e = t.ePoint[r];
        a.j = t.jPoint[r];
        a.postJ = t.postJPoint[r];
        // n beats span n - 1 intervals, and a minute has 6000 samples. Eight beats from sample 30
        // to 590 give 6000 * 7 / 560 = 75 bpm.
        if (a.beats >= 2)
            a.beatRate = 6000.0 * (a.beats - 1) / static_cast<double>(*(last - 1) - *first);
        const bool written = a.heartRate != CDataManager::kNoHeartRate;
        std::uint8_t median[CDataManager::kMedianSize];
        int length = 0;
        // The median is asked for by the second at which the record ends, 6 for the first and 12
        // for the second.
        data.GetRecordMedian((r + 1) * kSamplesPerRecord / kSamplesPerSecond, 0, median, &length);
        a.qrsEnd = QrsEnd(median, length, a.e);
        if (written && a.qrsEnd >= 0) {
            ++out.qrsEndRecords;
            // One-sided: a J before the end of the QRS counts as near too.
            out.jNearQrsEnd += a.j - a.qrsEnd <= 2;
        }
        if (a.beats >= 2 && (a.heartRate == 0 || !written))
            ++out.beatsWithoutRate;
        // A stored rate of 0 counts as written here, so such a record with three beats is in both
        // this count and the one above.
        if (a.beats >= 3 && written) {
            ++out.rateRecords;
            const double d = std::abs(a.heartRate - a.beatRate);
            out.rateAgree += d <= 5.0;
            out.worstRate = std::max(out.worstRate, d);
        }
        for (int c = 0; c < 3; ++c) {
            a.st[c] = t.stLevel[c][r];
            std::vector<double> st;
            for (const ReferenceBeat& b : reference) {
                // The whole window must lie inside the recording, though it may reach into a
                // neighbouring record.
                if (b.label != 'N' || b.sample < from || b.sample >= to || b.sample < kBeforeR ||
                    b.sample + kAfterR >= samples)
                    continue;
                std::uint8_t x[kBeforeR + kAfterR + 1];
                data.ReadSamples(b.sample - kBeforeR, c, std::span(x));
                // Counts to centimetres, then times 10 for mm: 23 counts are about 9.9 mm.
                st.push_back((x[kBeforeR + kAfterR] - x[0]) * 10.0 / kCountsPerCm);
            }
            // Otherwise sinusSt keeps its NAN, which tells "not measured" from a level of 0.
            if (!st.empty() && written) {
                a.sinusSt[c] = Median(st);
                ++out.stRecords[c];
                out.stAgree[c] += std::abs(a.st[c] - a.sinusSt[c]) <= 1.0;
            }
        }
        out.records.push_back(a);
    }
    return out;
}

bool OpenForReview(const std::string& baseName, COndrimaDoc& doc, CDataManager& data, CBeatList& beats,
                   std::string* error)
{
    data.SetDocument(&doc);
    UseStExclusion(data);
    std::string problem;
    // Only the beat file fills `problem`; the other files get the general message with their
    // extension.
    const auto fail = [&](const char* extension) {
        if (error)
            *error = problem.empty() ? "cannot read " + baseName + "." + extension : problem;
        return false;
    };
    if (!doc.OnOpenDocument(baseName + ".hol"))
        return fail("hol");
    if (!beats.ReadBeatFile(baseName + ".bit", &problem))
        return fail("bit");
    if (!data.OpenSampleFile(baseName + ".ecg"))
        return fail("ecg");
    // The record count comes from the document, so the .hol must be open by now.
    data.AllocateTrendArrays(doc.GetTrendRecordCount());
    if (!data.ReadTrendFile(baseName + ".trd"))
        return fail("trd");
    data.SetBeatList(&beats);
    doc.ComputeAnalysisFigures(data, &beats);
    return true;
}

} // namespace classify
