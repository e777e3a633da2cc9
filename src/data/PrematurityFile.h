#pragma once

#include <string>

#include "data/SettingsFile.h"

class Archive;

// Prematurity.dat, the SVE prematurity of the arrhythmia analysis: one int,
// the percent 1..99, and no version. The Prematurity of SVE page edits it;
// the analysis reads it afresh every time it runs.
class PrematurityFile {
public:
    static constexpr const char* kFileName = "Prematurity.dat";
    static constexpr int kDefaultPercent = 20;
    static constexpr int kMinPercent = 1;
    static constexpr int kMaxPercent = 99;

    explicit PrematurityFile(std::string path = kFileName);

    // The percent of the file; a missing file leaves it. A percent outside
    // 1..99 makes the file damaged, and the percent read is kept.
    SettingsFile::State Load();
    bool Save(std::string* error = nullptr);
    void Serialize(Archive& ar);

    int GetPercent() const { return m_percent; }
    void SetPercent(int percent) { m_percent = percent; }
    // What the analysis takes: the percent, or 20 when it is outside 1..99.
    int AnalysisPercent() const { return ValidPercent(m_percent) ? m_percent : kDefaultPercent; }
    SettingsFile& File() { return m_file; }

    static bool ValidPercent(int percent) { return percent >= kMinPercent && percent <= kMaxPercent; }

private:
    SettingsFile m_file;
    int m_percent = kDefaultPercent;
};
