#pragma once

#include <string>

// The two tunable thresholds of the arrhythmia analysis, each in its own small
// settings file in the current folder. The Configure pages edit them; the
// analysis reads both afresh every time it runs.

// PauseTime.dat: float version (6.5, read and ignored), int index 0..5.
class PauseTimeFile {
public:
    static constexpr const char* kFileName = "PauseTime.dat";
    static constexpr int kDefaultIndex = 1; // 2.0 s
    static constexpr int kIndexCount = 6;

    // Index 1 when the file is missing or cannot be read whole.
    static int LoadIndex(const std::string& path = kFileName);
    static bool SaveIndex(int index, const std::string& path = kFileName, std::string* error = nullptr);
    // 1.0, 2.0, 2.5, 3.0, 4.0, 5.0 s; an index outside 0..5 (a damaged file) gives the default 2.0 s.
    static float SecondsForIndex(int index);
};

// Prematurity.dat: one int, the SVE prematurity percent 1..99, no version.
class PrematurityFile {
public:
    static constexpr const char* kFileName = "Prematurity.dat";
    static constexpr int kDefaultPercent = 20;

    // False when the file is missing or short; `percent` is then untouched.
    static bool Load(int& percent, const std::string& path = kFileName);
    static bool Save(int percent, const std::string& path = kFileName, std::string* error = nullptr);
};
