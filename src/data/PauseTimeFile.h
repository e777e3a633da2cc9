#pragma once

#include <string>

#include "data/SettingsFile.h"

class Archive;

// PauseTime.dat, the pause threshold of the arrhythmia analysis: a float
// version (written 6.5, read and ignored) and an int index 0..5 into the
// table of thresholds. The Pause Time page edits it; the analysis reads it
// afresh every time it runs.
class PauseTimeFile {
public:
    static constexpr const char* kFileName = "PauseTime.dat";
    static constexpr int kDefaultIndex = 1; // 2.0 s
    static constexpr int kIndexCount = 6;

    explicit PauseTimeFile(std::string path = kFileName);

    // The index of the file; a missing file leaves it. An index outside 0..5
    // makes the file damaged, and the index read is kept.
    SettingsFile::State Load();
    bool Save(std::string* error = nullptr);
    void Serialize(Archive& ar);

    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    // The threshold of the index; 2.0 s for an index outside the table.
    float GetPauseSeconds() const { return SecondsForIndex(m_index); }
    SettingsFile& File() { return m_file; }

    // 1.0, 2.0, 2.5, 3.0, 4.0, 5.0 s; the default 2.0 s for any other index.
    static float SecondsForIndex(int index);

private:
    SettingsFile m_file;
    int m_index = kDefaultIndex;
};
