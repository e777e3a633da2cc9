#pragma once

#include <array>
#include <string>
#include <vector>

// Scores a classification against a record's reference beats: a detected beat
// matches a reference beat within 15 samples (150 ms), one to one.
namespace testsupport {

constexpr int kBeatMatchWindow = 15;

struct BeatScore {
    int reference = 0, detected = 0, matched = 0;
    double Sensitivity() const { return reference > 0 ? static_cast<double>(matched) / reference : 0.0; }
    double PositivePredictivity() const
    {
        return detected > 0 ? static_cast<double>(matched) / detected : 0.0;
    }
};

// Detected R peaks (any order) against reference positions (in order).
BeatScore ScoreBeats(const std::vector<int>& reference, std::vector<int> detected,
                     int window = kBeatMatchWindow);

struct ReferenceBeat {
    int sample;
    char label; // 'V' for a PVC, else the record's own label
};
// `sample,label` rows of a reference beat file; none when it cannot be read.
std::vector<ReferenceBeat> ReadReferenceBeats(const std::string& path);

struct ClassifiedBeat {
    int rPeak; // -1 for none
    int position;
    int beatClass;
};
struct ClassifiedEvent {
    int type, start, duration;
};

struct RecordScore {
    BeatScore beats;   // every beat with an R peak
    BeatScore pvcs;    // beats of class PVC against the reference V beats
    int sveEvents = 0; // SVE, SVE pair and SVE tachycardia events
    int sveOnV = 0;    // of them, those with a Normal beat that is a reference V beat
    // Events of each arrhythmia type, and of the VE pairs, ventricular
    // tachycardias and R on T events, those whose PVCs are not as many
    // reference V beats as the event needs (2, 3 and 1).
    std::array<int, 12> events{};
    int vePairsOffV = 0, vTachsOffV = 0, rOnTsOffV = 0;
    // The reference couplets (N V V N) and those a VE pair event covers.
    int couplets = 0, coupletsFound = 0;
};

// The beats (in list order) and events of a classification against the reference.
RecordScore ScoreClassification(const std::vector<ReferenceBeat>& reference,
                                const std::vector<ClassifiedBeat>& beats,
                                const std::vector<ClassifiedEvent>& events);

// "Se 99.51 %, +P 100.00 % (2017 of 2027, 2017 detected)".
std::string Describe(const BeatScore& s);

} // namespace testsupport
