#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/DamagedFile.h"

class Archive;

// The beat templates of a test: the waveform of the first beat of each shape,
// its class and the number of beats given to it, with the template file
// (.tpt) that keeps them.
class CTemplate {
public:
    static constexpr int kSlots = 2000;
    static constexpr int kMaxLength = 300;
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

    CTemplate();
    virtual ~CTemplate();
    CTemplate(const CTemplate&) = delete;
    CTemplate& operator=(const CTemplate&) = delete;

    // Told the new template count every time a template is created (the
    // application updates the classification screen's pages from it).
    void SetTemplateCountListener(std::function<void(int)> listener)
    {
        m_countListener = std::move(listener);
    }

    // The template given to a beat: the closest template of a compatible class
    // when it is close enough, else a new one. `beat` must hold at least
    // max(length, 100) readable samples. When all slots are in use a beat that
    // matches nothing goes to its closest compatible template, or gets -1 (no
    // template) when there is none, so every beat's template is one that is saved.
    //
    // Shapes are compared over the QRS, each stretch less its mean: the sum of
    // absolute differences at the best of the shifts, over the template's own
    // sum of absolute values, matches below one half. A Normal beat that
    // matches no Normal template but a PVC template, nearer than the closest
    // Normal one, is a PVC if it came early or is quiet; one that matches no
    // template and came early starts a PVC template: a premature beat shaped
    // unlike the patient's normal is ventricular. A beat that is noisy, or
    // not clean, starts no template while one of its kind exists.
    Match MatchOrCreate(const std::uint8_t* window, int length, int beatClass, const Beat& beat);
    // The same for a beat whose QRS stretch is read from its window, its R
    // peak at the share of the window that the detector puts before it.
    int MatchOrCreate(const std::uint8_t* beat, int length, int beatClass);
    // A template of its own for one beat (beat count 1); -1 when all slots are in use.
    int AddTemplate(const std::uint8_t* waveform, int length, int beatClass);

    int GetTemplateCount() const { return m_count; }
    // The accessors take 0 .. count - 1; other indices read as an empty
    // template (class -1, no beats, length 0) and are not written.
    int GetClass(int t) const;
    void SetClass(int t, int beatClass);
    int GetBeatCount(int t) const;
    void SetBeatCount(int t, int n);
    void DecrementBeatCount(int t);
    int GetLength(int t) const;
    // Copies t's samples into `out` (room for 300) and returns their number.
    int CopyWaveform(int t, std::uint8_t* out) const;

    // Template file. Loading keeps every complete template (at most 2,000, each
    // at most 300 samples; the excess of a longer record is skipped) and throws
    // ArchiveError after a short or damaged file; a negative beat count ends the
    // templates kept. A beat count at the largest int stays there as beats are matched.
    void Serialize(Archive& ar);
    // Loading that reports instead of throwing: "" when the archive was whole.
    std::string Load(Archive& ar);

    // As the beat list's file helpers: without `problem` / `error` a failure
    // goes to the user, and a damaged file is replaced only when the user agrees.
    bool ReadTemplateFile(const std::string& path, std::string* problem = nullptr);
    // `replaces`: the template file this one takes the place of, when not `path`.
    bool WriteTemplateFile(const std::string& path, std::string* error = nullptr,
                           const std::string& replaces = {}) const;
    const DamagedFile& SourceFile() const { return m_source; }

private:
    bool InUse(int t) const { return t >= 0 && t < m_count; }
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
    // The distance of a beat to template t, and t's own size: they match when
    // 2 x distance < size.
    std::int64_t Distance(int t, const Stretches& beat) const;
    bool Closer(std::int64_t d, int t, std::int64_t bestD, int best) const;
    int BestCandidate(const Stretches& beat, int beatClass, std::int64_t* distance,
                      bool unlikeNormalOnly = false) const;
    bool Matches(int t, std::int64_t distance) const;
    int NormalOfPvc(const Stretches& beat) const;
    Match CountAsNoise(const std::uint8_t* window, int length, const std::uint8_t* qrs,
                       const Stretches& stretches);
    int Create(const std::uint8_t* waveform, int length, int beatClass, const std::uint8_t* qrs,
               bool unlikeNormal = true);
    void SetQrs(int t, const std::uint8_t* qrs);
    void CountBeat(int t);
    void Store(Archive& ar) const;

    int m_count = 0;
    std::vector<std::uint8_t> m_waveforms; // kSlots x kMaxLength
    std::vector<int> m_class;
    std::vector<int> m_beatCount;
    std::vector<int> m_length;
    // Each template's QRS stretch less its mean, times the stretch length
    // (kQrsBefore + kQrsAfter values in kLanes), and the sum of their magnitudes.
    std::vector<std::int16_t> m_qrs;
    std::vector<std::int64_t> m_qrsSize;
    // Whether a template's first beat matched no Normal template (a PVC
    // template makes PVCs of Normal beats only then; read ones do).
    std::vector<bool> m_unlikeNormal;
    // The template last given to a Normal beat and to a PVC.
    int m_recent[2] = {-1, -1};
    std::function<void(int)> m_countListener;
    mutable DamagedFile m_source;
};
