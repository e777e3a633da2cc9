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
    std::function<void(int)> m_countListener;
    mutable DamagedFile m_source;
};
