#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

    // The template given to a beat, with the class the beat takes: defined in
    // analysis/CTemplateMatcher.cpp, where this set's matcher does the work.
    // `window` must hold at least max(length, 100) readable samples.
    Match MatchOrCreate(const std::uint8_t* window, int length, int beatClass, const Beat& beat);
    // The same for a beat whose QRS stretch is read from its window, its R
    // peak at the share of the window that the detector puts before it.
    int MatchOrCreate(const std::uint8_t* beat, int length, int beatClass);
    // A template of its own for one beat (beat count 1); -1 when all slots are in use.
    int AddTemplate(const std::uint8_t* waveform, int length, int beatClass);

    int GetTemplateCount() const { return m_count; }
    // The accessors take 0 .. count - 1; other indices read as an empty
    // template (class -1, no beats, length 0) and are not written.
    int GetClass(int t) const { return InUse(t) ? m_class[static_cast<std::size_t>(t)] : -1; }
    void SetClass(int t, int beatClass);
    int GetBeatCount(int t) const;
    void SetBeatCount(int t, int n);
    void DecrementBeatCount(int t);
    // One more beat of t; a count at the largest int stays there.
    void CountBeat(int t);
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

    // What a matcher keeps of this set between beats (analysis/CTemplateMatcher.h).
    class MatcherState {
    public:
        virtual ~MatcherState() = default;
    };
    MatcherState* GetMatcherState() const { return m_matcher.get(); }
    void SetMatcherState(std::unique_ptr<MatcherState> state) { m_matcher = std::move(state); }
    // How many times templates were read in: what was kept of the ones before is stale.
    int GetReadCount() const { return m_reads; }

private:
    bool InUse(int t) const { return t >= 0 && t < m_count; }
    void Store(Archive& ar) const;

    int m_count = 0;
    std::vector<std::uint8_t> m_waveforms; // kSlots x kMaxLength
    std::vector<int> m_class;
    std::vector<int> m_beatCount;
    std::vector<int> m_length;
    int m_reads = 0;
    std::unique_ptr<MatcherState> m_matcher;
    std::function<void(int)> m_countListener;
    mutable DamagedFile m_source;
};
