#pragma once

#include <string>
#include <vector>

class CArrhythmia;

// Classifies a sample file as the program does: a fresh test in `folder`
// (the recording copied in under the test's base name), the trend file, beat
// list, template set and analysis pipeline made as the beat-selection screen
// makes them, the idle-time driver's slices to the end of the recording, then
// the commit's beat and template files and the arrhythmia rules.
namespace classify {

struct Options {
    std::string sampleFile; // .ecg to classify
    std::string folder;     // scratch folder for the test's files (made if missing)
    int channel = 0;        // analysis channel 0..2
    float gainCode = 1.0f;
    int analysisStart = 0;          // sample of the reference beat
    bool stopOnMissingData = false; // the answer to "stop the classification?"
};

struct Result {
    bool ok = false;
    std::string error;
    std::string baseName; // folder/base name of the test's files, without extension
    int samples = 0;
    int beats = 0;
    int templates = 0;
    int records = 0;
    std::vector<int> rPeaks; // block detector's R peak of each beat-list entry; -1 for none
    double classifySeconds = 0.0;
    double commitSeconds = 0.0;
};

Result Classify(const Options& options);

// The analysis settings a test was classified with in the program (its
// analysis channel, gain code and reference beat) from its .hol, into
// `options`; false with the reason when the document cannot be read.
bool TakeTestSettings(const std::string& hol, Options& options, std::string* error);

// The beats CSV (index, r_peak, onset, window_length, class, template) and the
// events CSV (type, start, duration) of a classified test, read from its files.
bool WriteBeatsCsv(const std::string& baseName, const std::vector<int>& rPeaks, const std::string& path,
                   std::string* error);
bool WriteEventsCsv(const std::string& baseName, const std::string& path, std::string* error);

struct Event {
    int type, start, duration;
};
// Every event of an event table, type by type, each type in the table's order.
std::vector<Event> EventsOf(const CArrhythmia& table);
// The arrhythmia events of a classified test, type by type, read from its
// document; false when it cannot be read.
bool ReadEvents(const std::string& baseName, std::vector<Event>& events, std::string* error);

} // namespace classify
