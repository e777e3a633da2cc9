#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What a synthetic recording holds: its length, its seed, the shape of the
// beats on each channel, the background signal and the events placed in it.
// Positions and durations are sample counts at 100 samples per second.

namespace synth {

constexpr int kSamplesPerSecond = 100;
constexpr int kSamplesPerMinute = 6'000;
constexpr int kSamplesPerHour = 360'000;
constexpr int kFramesPerDay = 8'640'000;
constexpr int kChannels = 3;
// 10 mm per mV on a 23.27-counts-per-cm scale.
constexpr double kCountsPerMv = 256.0 / 11.0;

enum class EventKind {
    IsolatedPvc,    // one premature wide beat, compensatory pause
    VePair,         // two PVCs in a row
    VentricularRun, // beatCount (3 or more) PVCs in a row
    Bigeminy,       // N V N V ... for durationSamples
    Trigeminy,      // N N V N N V ... for durationSamples
    ROnT,           // a PVC on the T wave of the beat before; value: its coupling in samples, 0 the usual
    Sve,            // one premature narrow beat
    SvePair,        // two in a row
    SveRun,         // beatCount (3 or more) in a row
    Pause,          // no beat for durationSamples after the beat before
    Bradycardia,    // sinus rate set to value bpm for durationSamples
    Tachycardia,    // sinus rate set to value bpm for durationSamples
    StShift,        // ST level moved by value mm on channelMask for durationSamples
    NoiseBurst,     // value mV RMS of muscle noise for durationSamples
    MissingData,    // frames of 255, 255, 255 for durationSamples
    EventButton,    // patient button held for durationSamples frames
};

// Name used in the truth file and on the command line ("VTach", "SVE", ...).
const char* EventKindName(EventKind kind);
bool EventKindFromName(const std::string& name, EventKind& kind);
// Kinds made of beats: they begin at the first beat due at or after startSample.
bool IsBeatPattern(EventKind kind);

struct PlacedEvent {
    EventKind kind = EventKind::IsolatedPvc;
    int startSample = 0;
    int durationSamples = 0; // stretch kinds, and the length of a pause
    int beatCount = 0;       // VentricularRun and SveRun
    double value = 0.0;      // bpm, ST mm or noise mV, as the kind says
    int channelMask = 0b111; // StShift: bit c is channel c
};

// The way to write an event in a scenario: Place(EventKind::VentricularRun, 12'000, 0, 5).
PlacedEvent Place(EventKind kind, int startSample, int durationSamples = 0, int beatCount = 0,
                  double value = 0.0, int channelMask = 0b111);

// One wave of a beat: a Gaussian of the given height at offsetMs from the R peak.
struct Wave {
    double mv = 0.0;
    double offsetMs = 0.0;
    double widthMs = 10.0;
};

// A sinus beat on one channel. The T wave moves with the heart rate: its offset
// is given for RR = 1 s and scales with the square root of RR.
struct LeadShape {
    Wave p, q, r, s, t;
};

struct Scenario {
    std::uint64_t seed = 1;
    int durationFrames = kSamplesPerMinute;
    double heartRateBpm = 70.0;    // mean sinus rate
    double dayNightSwingBpm = 0.0; // slow profile: +swing mid-afternoon, -swing at 03:00
    double startHour = 9.0;        // clock hour of the first frame, for that profile
    double hrvFraction = 0.04;     // beat-to-beat RR variation, respiratory plus slow
    double respirationHz = 0.25;
    double baselineWanderMv = 0.10;
    double muscleNoiseMv = 0.012; // RMS of the background noise
    std::array<LeadShape, kChannels> leads = DefaultLeads();
    std::vector<PlacedEvent> events;

    static std::array<LeadShape, kChannels> DefaultLeads();
};

// Sinus rhythm only, with background noise and wander.
Scenario SinusScenario(int durationFrames, std::uint64_t seed = 1);
// The 24-hour recording behind DemoECG3.dat: every event kind at least once.
Scenario DefaultDayScenario(std::uint64_t seed = 3);

} // namespace synth
