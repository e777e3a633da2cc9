/*
 * Pairs detected beats with reference beats by sample position and turns the pairs into counts.
 * Matches does the pairing for both scorers: ScoreBeats keeps the number of pairs, while
 * ScoreClassification also uses the pairs themselves to learn which detected R peaks sit on
 * reference V beats, then tests the events against that set. Reference positions have to be in
 * ascending order, since the pairing and a binary search rely on it; detections may come in any
 * order.
 */
#include "support/BeatScore.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace testsupport {

namespace {

constexpr int kVePair = 4, kVTach = 5, kROnT = 6, kSve = 7, kSveTach = 9;
constexpr int kNormal = 10, kPvc = 3;

// The detections matched, each with the reference position it took.
std::vector<std::pair<int, int>> Matches(const std::vector<int>& reference, std::vector<int> detected,
                                         int window)
{
    std::sort(detected.begin(), detected.end());
    std::vector<std::pair<int, int>> matched;
    std::size_t d = 0;
    // Detections too early for this beat are too early for later ones as well, so d never moves
    // back. Taking one advances d, which keeps the matching one to one: with window 15, beats 100
    // and 120 and detections 110 and 112 pair as 110-100 and 112-120.
    for (int r : reference) {
        while (d < detected.size() && detected[d] < r - window)
            ++d;
        if (d < detected.size() && detected[d] <= r + window)
            matched.emplace_back(detected[d++], r);
    }
    return matched;
}

} // namespace

BeatScore ScoreBeats(const std::vector<int>& reference, std::vector<int> detected, int window)
{
    BeatScore s;
    s.reference = static_cast<int>(reference.size());
    // The size is read before the next statement moves the vector away.
    s.detected = static_cast<int>(detected.size());
    s.matched = static_cast<int>(Matches(reference, std::move(detected), window).size());
    return s;
}

std::vector<ReferenceBeat> ReadReferenceBeats(const std::string& path)
{
    std::vector<ReferenceBeat> beats;
    std::ifstream in(path);
    std::string line;
    // A file that cannot be opened fails here and in the loop, which leaves the list empty.
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        const auto comma = line.find(',');
        // Rows without a comma, or with nothing after it, are skipped; the label is the single
        // character right after the comma.
        if (comma == std::string::npos || comma + 1 >= line.size())
            continue;
        beats.push_back({std::atoi(line.substr(0, comma).c_str()), line[comma + 1]});
    }
    return beats;
}

RecordScore ScoreClassification(const std::vector<ReferenceBeat>& reference,
                                const std::vector<ClassifiedBeat>& beats,
                                const std::vector<ClassifiedEvent>& events)
{
    std::vector<int> all, v, peaks, pvcs;
    for (const ReferenceBeat& r : reference) {
        all.push_back(r.sample);
        if (r.label == 'V')
            v.push_back(r.sample);
    }
    for (const ClassifiedBeat& b : beats) {
        if (b.rPeak < 0)
            continue;
        peaks.push_back(b.rPeak);
        if (b.beatClass == kPvc)
            pvcs.push_back(b.rPeak);
    }
    RecordScore score;
    score.beats = ScoreBeats(all, peaks);
    // PVCs are paired with V beats alone, separately from the pairing of all beats below, so the
    // two can differ on a beat.
    score.pvcs = ScoreBeats(v, pvcs);

    std::set<int> onV; // R peaks of detected beats matched to reference V beats
    for (const auto& [peak, ref] : Matches(all, peaks, kBeatMatchWindow))
        if (std::binary_search(v.begin(), v.end(), ref))
            onV.insert(peak);
    for (const ClassifiedEvent& e : events) {
        // Types outside the array are not counted.
        if (e.type >= 0 && e.type < static_cast<int>(score.events.size()))
            ++score.events[static_cast<std::size_t>(e.type)];
        if (e.type == kVePair || e.type == kVTach || e.type == kROnT) {
            const int needed = e.type == kVePair ? 2 : e.type == kVTach ? 3 : 1;
            // Positions run from start up to but not including end; a duration of 0 still covers
            // the start.
            const int end = e.start + std::max(e.duration, 1);
            int onVBeats = 0;
            for (const ClassifiedBeat& b : beats)
                onVBeats += b.position >= e.start && b.position < end && b.beatClass == kPvc &&
                            onV.count(b.rPeak) > 0;
            int& offV = e.type == kVePair  ? score.vePairsOffV
                        : e.type == kVTach ? score.vTachsOffV
                                           : score.rOnTsOffV;
            offV += onVBeats < needed;
        }
        if (e.type < kSve || e.type > kSveTach)
            continue;
        ++score.sveEvents;
        // A single SVE is its beat at the start; a pair or a run its Normal beats.
        const int end = e.type == kSve ? e.start + 1 : e.start + std::max(e.duration, 1);
        bool hit = false;
        for (const ClassifiedBeat& b : beats)
            hit = hit ||
                  (b.position >= e.start && b.position < end && b.beatClass == kNormal && onV.count(b.rPeak));
        score.sveOnV += hit;
    }
    // A couplet needs a neighbour on both sides, so two V beats at the very start or end of the
    // record are not counted, nor are runs of three.
    for (std::size_t i = 1; i + 2 < reference.size(); ++i) {
        const bool couplet = reference[i - 1].label != 'V' && reference[i].label == 'V' &&
                             reference[i + 1].label == 'V' && reference[i + 2].label != 'V';
        if (!couplet)
            continue;
        ++score.couplets;
        // The event runs from the first PVC's window to the second's end.
        const int first = reference[i].sample, second = reference[i + 1].sample;
        score.coupletsFound += std::any_of(events.begin(), events.end(), [&](const ClassifiedEvent& e) {
            return e.type == kVePair && e.start <= second && e.start + e.duration >= first;
        });
    }
    return score;
}

std::string Describe(const BeatScore& s)
{
    // With 3 matched of 4 reference and 5 detected beats the text is "Se 75.00 %, +P 60.00 % (3 of
    // 4, 5 detected)".
    char text[120];
    std::snprintf(text, sizeof text, "Se %.2f %%, +P %.2f %% (%d of %d, %d detected)",
                  100.0 * s.Sensitivity(), 100.0 * s.PositivePredictivity(), s.matched, s.reference,
                  s.detected);
    return text;
}

} // namespace testsupport
