#pragma once

#include <string>
#include <vector>

class CArrhythmia;

// Classifies a sample file as the program does: a fresh test in `folder`
// (the recording copied in under the test's base name), the trend file, beat
// list, template set and analysis pipeline made as the beat-selection screen
// makes them, the idle-time driver's slices to the end of the recording, then
// the commit's beat and template files and the arrhythmia rules; beside the
// test, its beats and events as two tables, beats.csv and events.csv.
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
    // What was classified but may not be what was meant (a recording cut
    // within a frame, one holding no ECG), a line each.
    std::vector<std::string> warnings;
    std::string baseName;                // folder/base name of the test's files, without extension
    std::string beatsTable, eventsTable; // the paths of beats.csv and events.csv
    int samples = 0;
    int beats = 0;
    int templates = 0;
    int records = 0;
    std::vector<int> rPeaks; // block detector's R peak of each beat-list entry; -1 for none
    double classifySeconds = 0.0;
    double commitSeconds = 0.0;
};

// Nothing is written, and no folder made, for a sample file that cannot be
// classified. The tables change with the test's files: each is written whole
// beside its old one before the test's commit and takes its name right
// after, so a run that fails leaves the test and both tables as they were.
// beats.csv: index, r_peak (the block detector's R peak, -1 for none), onset
// (the beat's position), window_length, class (10 Normal, 3 PVC, 0 Noise),
// template, label (N, V or Q); events.csv: type (0..11), start, duration,
// name; positions and lengths in samples, 100 a second.
Result Classify(const Options& options);

// The analysis settings a test was classified with in the program (its
// analysis channel, gain code and reference beat) from its .hol, into
// `options`; false with the reason when the document cannot be read.
bool TakeTestSettings(const std::string& hol, Options& options, std::string* error);

struct Event {
    int type, start, duration;
};
// Every event of an event table, type by type, each type in the table's order.
std::vector<Event> EventsOf(const CArrhythmia& table);
// The arrhythmia events of a classified test, type by type, read from its
// document; false when it cannot be read.
bool ReadEvents(const std::string& baseName, std::vector<Event>& events, std::string* error);

} // namespace classify
