#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/CTemplate.h"

// Gives each beat a template of a set: the closest template of a compatible
// class when it is close enough, else a new one. When all slots are in use a
// beat that matches nothing goes to its closest compatible template, or gets
// -1 (no template) when there is none, so every beat's template is one that
// is saved.
//
// Shapes are compared over the QRS, each stretch less its mean: the sum of
// absolute differences at the best of the shifts, over the template's own
// sum of absolute values, matches below one half. A Normal beat that matches
// no Normal template but a PVC template, nearer than the closest Normal one,
// is a PVC if it came early or is quiet (one that came early and is clean,
// even when a Normal template matches too); one that matches no template and
// came early starts a PVC template: a premature beat shaped unlike the
// patient's normal is ventricular. A beat that is noisy, or not clean,
// starts no template while one of its kind exists.
//
// The analysis pipeline holds the matcher of its template set: the shapes
// kept here follow the templates the set holds, those read in or added by
// others too.
class CTemplateMatcher {
public:
    // The QRS stretch that shapes are compared over: kQrsBefore samples before
    // the R peak to kQrsAfter after it, each shifted by up to kQrsShift samples,
    // so that a beat's stretch is read from kQrsLead samples before its R peak
    // and holds kQrsSamples.
    static constexpr int kQrsBefore = 10;
    static constexpr int kQrsAfter = 20;
    static constexpr int kQrsShift = 4;
    static constexpr int kQrsLead = kQrsBefore + kQrsShift;
    static constexpr int kQrsSamples = kQrsBefore + kQrsAfter + 2 * kQrsShift;

    // A beat as the matching sees it: its QRS stretch (kQrsSamples from
    // kQrsLead before its R peak), whether it came early, and whether it lies
    // clear of Noise beats, so that its shape can tell a PVC.
    struct Beat {
        const std::uint8_t* qrs = nullptr;
        bool premature = false;
        bool clean = false;
    };
    // The template given to a beat and the class the beat takes with it.
    struct Match {
        int templateIndex;
        int beatClass;
    };

    explicit CTemplateMatcher(CTemplate& templates);

    // The template given to a beat, with the class the beat takes. `window`
    // must hold at least max(length, 100) readable samples.
    Match MatchOrCreate(const std::uint8_t* window, int length, int beatClass, const Beat& beat);
    // The same for a beat whose QRS stretch is read from its window, its R
    // peak at the share of the window that the detector puts before it.
    int MatchOrCreate(const std::uint8_t* window, int length, int beatClass);

private:
    // A beat's QRS stretch less its mean, times the stretch length, at every
    // shift; padded with zeros to a whole number of vector lanes.
    static constexpr int kLanes = 32;
    struct Stretches {
        std::int16_t at[2 * kQrsShift + 1][kLanes];
    };
    static void MakeStretches(const std::uint8_t* qrs, Stretches& out);
    static void QrsOfWindow(const std::uint8_t* window, int length, std::uint8_t* qrs);
    // How noisy a QRS stretch is after its QRS.
    static int NoiseOf(const std::uint8_t* qrs);

    // Brings the shapes kept up to the set's templates: those read in or
    // added since are taken from their waveforms.
    void FollowSet();
    void SetQrs(int t, const std::uint8_t* qrs);
    // The distance of a beat to template t, and t's own size: they match when
    // 2 x distance < size.
    std::int64_t Distance(int t, const Stretches& beat) const;
    bool Closer(std::int64_t d, int t, std::int64_t bestD, int best) const;
    int BestCandidate(const Stretches& beat, int beatClass, std::int64_t* distance,
                      bool unlikeNormalOnly = false) const;
    bool Matches(int t, std::int64_t distance) const;

    // The steps of matching a beat, in their order.
    struct Candidate {
        int t = -1; // the closest template of the beat's label, -1 none
        std::int64_t distance = 0;
    };
    int NormalOfPvc(const Stretches& beat) const;
    int RecentTakes(const Stretches& beat, int beatClass) const;
    Match JoinMatched(const Stretches& stretches, int beatClass, const Beat& beat, const Candidate& best,
                      bool full);
    Match MatchUnlikeEvery(const std::uint8_t* window, int length, int beatClass, const Beat& beat,
                           const Stretches& stretches, const Candidate& best, bool full);
    std::optional<Match> PvcOfUnmatchedNormal(const Stretches& stretches, const Beat& beat,
                                              const Candidate& normal, int noise);
    // Template t takes the beat, as the beat's template of its group's
    // recent one unless told not to.
    Match Give(int t, int beatClass, bool recent = true);
    Match CountAsNoise(const std::uint8_t* window, int length, const std::uint8_t* qrs,
                       const Stretches& stretches);
    int Create(const std::uint8_t* window, int length, int beatClass, const std::uint8_t* qrs,
               bool unlikeNormal = true);

    CTemplate& m_set;
    // The templates whose shapes are kept, of the set's read m_reads.
    int m_kept = 0;
    int m_reads = 0;
    // Each template's QRS stretch less its mean, times the stretch length
    // (kQrsBefore + kQrsAfter values in kLanes), and the sum of their magnitudes.
    std::vector<std::int16_t> m_qrs;
    std::vector<std::int64_t> m_qrsSize;
    // Whether a template's first beat matched no Normal template (a PVC
    // template makes PVCs of Normal beats only then; read ones do).
    std::vector<bool> m_unlikeNormal;
    // The template last given to a Normal beat and to a PVC.
    int m_recent[2] = {-1, -1};
};
