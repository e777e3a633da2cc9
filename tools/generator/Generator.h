#pragma once

#include "generator/Scenario.h"

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

// What the recording holds, as the generator made it.
struct TruthBeat {
    int rSample = 0;    // frame of the R peak
    char label = 'N';   // 'N' sinus, 'V' ventricular, 'S' supraventricular
    bool inRun = false; // part of a pair or a run
};

struct TruthEvent {
    EventKind kind = EventKind::IsolatedPvc;
    int startSample = 0;
    // Beat patterns: from the first beat of the pattern to the beat after its
    // last one (a pause: from the beat before it to the beat after it).
    int durationSamples = 0;
    int beatCount = 0; // beats of a pattern
    double value = 0.0;
    int channelMask = 0;
};

struct Truth {
    std::vector<TruthBeat> beats; // in order; none inside missing data
    std::vector<TruthEvent> events;
};

struct Recording {
    // 3 bytes a frame as the sample file keeps them: channel 3 stored inverted.
    std::vector<std::uint8_t> frames;
    // One byte per 8 frames, bit k for frame 8b + k: the patient event button.
    std::vector<std::uint8_t> eventBits;
    Truth truth;

    int FrameCount() const { return static_cast<int>(frames.size() / kChannels); }
    bool EventBit(int frame) const { return (eventBits[frame / 8] >> (frame % 8)) & 1; }
};

// Deterministic: the same scenario gives the same bytes.
Recording Generate(const Scenario& scenario);

// The raw recording: blocks of 8 frames and their event byte. A last partial
// block is filled up with no-data frames.
std::vector<std::uint8_t> EvgBytes(const Recording& recording);

// Each writes the whole file safely (temporary file, then rename).
bool WriteEvg(const std::string& path, const Recording& recording, std::string* error = nullptr);
bool WriteEcg(const std::string& path, const Recording& recording, std::string* error = nullptr);
// record,sample,label,duration,in_run,beats,value,channels: one "beat" row per beat,
// then one "event" row per event.
std::string TruthCsv(const Truth& truth);
bool WriteTruthCsv(const std::string& path, const Truth& truth, std::string* error = nullptr);

} // namespace synth
