#pragma once

#include <string>
#include <vector>

#include "data/SettingsFile.h"

class Archive;

// LabelsEditor.dat, the print labels the arrhythmia viewer offers for an
// event strip: fourteen fixed labels from the program (one per arrhythmia
// type, then Normal and Noise) followed by the user's labels, 50 in all.
// The file holds the user labels only: float version (written 6.5; the rest
// is read from 1.0 on), int n, n strings.
class LabelsFile {
public:
    static constexpr const char* kFileName = "LabelsEditor.dat";
    static constexpr int kFixedCount = 14;
    static constexpr int kMaxLabels = 50;

    explicit LabelsFile(std::string path = kFileName);

    // The fixed labels, then the file's. A count below 0 makes it damaged;
    // labels past the 50th slot are read and left out.
    SettingsFile::State Load();
    bool Save(std::string* error = nullptr);
    // Loading replaces the user labels and never the fixed ones.
    void Serialize(Archive& ar);

    // Empties `labels`, appends the user labels and returns their number.
    int GetUserLabels(std::vector<std::string>& labels) const;

    // Every label in use, fixed ones first.
    const std::vector<std::string>& Labels() const { return m_labels; }
    int GetCount() const { return static_cast<int>(m_labels.size()); }
    static bool IsFixed(int index) { return index >= 0 && index < kFixedCount; }
    bool IsFull() const { return GetCount() >= kMaxLabels; }

    // The page's edits; fixed labels are neither replaced nor removed.
    bool Add(std::string label);
    bool Replace(int index, std::string label);
    bool Remove(int index);

    // Whether `label` equals a label in use, both without the blanks around
    // them and ignoring letter case.
    bool IsDuplicate(const std::string& label) const;

    SettingsFile& File() { return m_file; }

private:
    void ResetToFixed();

    SettingsFile m_file;
    std::vector<std::string> m_labels;
};
