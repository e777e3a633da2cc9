/*
 * Builds the event lists and signal settings that tell a generator which recording to make; no
 * samples are computed here. SinusScenario fills in seed and length, and DefaultDayScenario starts
 * from it and appends a fixed timetable through the local helpers Beats and Stretch, which both
 * end in Place. One name table serves both directions between an event kind and its text. Event
 * positions count samples from the start of the recording, not from midnight.
 */
#include "generator/Scenario.h"

#include <string>

namespace synth {

namespace {

struct KindName {
    EventKind kind;
    const char* name;
};

// Both lookups scan this table, so a kind added to EventKind needs a row here. Without one it is
// named "?" and cannot be found by name.
constexpr KindName kKindNames[] = {
    {EventKind::IsolatedPvc, "IsolatedVE"},
    {EventKind::VePair, "VEPair"},
    {EventKind::VentricularRun, "VTach"},
    {EventKind::Bigeminy, "Bigeminy"},
    {EventKind::Trigeminy, "Trigeminy"},
    {EventKind::ROnT, "RonT"},
    {EventKind::Sve, "SVE"},
    {EventKind::SvePair, "SVEPair"},
    {EventKind::SveRun, "SVETach"},
    {EventKind::Pause, "Pause"},
    {EventKind::Bradycardia, "Bradycardia"},
    {EventKind::Tachycardia, "Tachycardia"},
    {EventKind::StShift, "ST"},
    {EventKind::NoiseBurst, "Noise"},
    {EventKind::MissingData, "NoData"},
    {EventKind::EventButton, "EventButton"},
};

// Turns elapsed recording time into a sample index: Hms(15, 0, 30) is 15 * 360000 + 30 * 100 =
// 5403000.
constexpr int Hms(int h, int m, int s = 0)
{
    return h * kSamplesPerHour + m * kSamplesPerMinute + s * kSamplesPerSecond;
}

// For kinds measured by length: the beat count is fixed at 0, and the default mask takes in all
// three channels.
PlacedEvent Stretch(EventKind kind, int start, int duration, double value = 0.0, int channels = 0b111)
{
    return Place(kind, start, duration, 0, value, channels);
}

PlacedEvent Beats(EventKind kind, int start, int beatCount = 0)
{
    return Place(kind, start, 0, beatCount);
}

} // namespace

PlacedEvent Place(EventKind kind, int startSample, int durationSamples, int beatCount, double value,
                  int channelMask)
{
    PlacedEvent e;
    e.kind = kind;
    e.startSample = startSample;
    e.durationSamples = durationSamples;
    e.beatCount = beatCount;
    e.value = value;
    e.channelMask = channelMask;
    return e;
}

const char* EventKindName(EventKind kind)
{
    for (const KindName& k : kKindNames)
        if (k.kind == kind)
            return k.name;
    return "?";
}

// The match is exact, case included. On no match `kind` keeps its old value, so test the result
// before using it.
bool EventKindFromName(const std::string& name, EventKind& kind)
{
    for (const KindName& k : kKindNames) {
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

bool IsBeatPattern(EventKind kind)
{
    // A kind missing from this list counts as a beat pattern. Pause relies on that default, and a
    // new stretch kind has to be added here.
    switch (kind) {
    case EventKind::Bradycardia:
    case EventKind::Tachycardia:
    case EventKind::StShift:
    case EventKind::NoiseBurst:
    case EventKind::MissingData:
    case EventKind::EventButton:
        return false;
    default:
        return true;
    }
}

std::array<LeadShape, kChannels> Scenario::DefaultLeads()
{
    // Roughly leads II, V5 and their difference, in mV and ms.
    return {{
        {{0.15, -170, 22}, {-0.10, -28, 9}, {1.20, 0, 11}, {-0.30, 26, 10}, {0.30, 270, 45}},
        {{0.10, -170, 22}, {-0.12, -28, 9}, {1.50, 0, 11}, {-0.40, 26, 10}, {0.40, 270, 48}},
        {{0.08, -170, 22}, {-0.05, -28, 9}, {0.90, 0, 11}, {-0.45, 28, 10}, {0.20, 270, 45}},
    }};
}

Scenario SinusScenario(int durationFrames, std::uint64_t seed)
{
    Scenario s;
    s.seed = seed;
    s.durationFrames = durationFrames;
    return s;
}

Scenario DefaultDayScenario(std::uint64_t seed)
{
    Scenario s = SinusScenario(kFramesPerDay, seed);
    s.heartRateBpm = 72.0;
    s.dayNightSwingBpm = 12.0;
    s.startHour = 9.0;
    std::vector<PlacedEvent>& e = s.events;

    // Scattered single ectopics, one of each kind every hour.
    for (int h = 0; h < 24; ++h) {
        // The hour counts from the first frame, so with startHour 9.0 hour 16 falls at 01:00 on
        // the clock. The last pair sits at 23:37 and 23:52, inside the day.
        e.push_back(Beats(EventKind::IsolatedPvc, Hms(h, 37)));
        e.push_back(Beats(EventKind::Sve, Hms(h, 52)));
    }
    e.push_back(Beats(EventKind::VePair, Hms(0, 45)));
    e.push_back(Beats(EventKind::VePair, Hms(6, 20)));
    e.push_back(Beats(EventKind::VePair, Hms(13, 10)));
    e.push_back(Beats(EventKind::VentricularRun, Hms(2, 15), 3));
    e.push_back(Beats(EventKind::VentricularRun, Hms(10, 40), 5));
    e.push_back(Beats(EventKind::VentricularRun, Hms(16, 5), 8));
    // At night, where the sinus QT is long enough to reach a PVC that the
    // detector still sees apart from the beat before.
    e.push_back(Beats(EventKind::ROnT, Hms(16, 20)));
    // No value is given, so the coupling stays 0, which stands for the usual one.
    e.push_back(Beats(EventKind::ROnT, Hms(19, 50)));
    e.push_back(Beats(EventKind::SvePair, Hms(5, 50)));
    e.push_back(Beats(EventKind::SvePair, Hms(17, 20)));
    e.push_back(Beats(EventKind::SveRun, Hms(9, 10), 4));
    e.push_back(Beats(EventKind::SveRun, Hms(18, 40), 6));
    e.push_back(Stretch(EventKind::Bigeminy, Hms(3, 0), 2 * kSamplesPerMinute));
    e.push_back(Stretch(EventKind::Trigeminy, Hms(7, 30), 3 * kSamplesPerMinute));

    // Pauses of 1.6, 2.2 and 3.5 s: below, between and above the usual thresholds.
    e.push_back(Stretch(EventKind::Pause, Hms(3, 33), 160));
    // The third argument of Hms is seconds, so this pause is placed at 15:00:30, and 220 samples
    // make 2.2 s.
    e.push_back(Stretch(EventKind::Pause, Hms(15, 0, 30), 220));
    e.push_back(Stretch(EventKind::Pause, Hms(17, 30), 350));

    // Rates beyond the rules' RR limits (above 109 and below 57 samples).
    e.push_back(Stretch(EventKind::Bradycardia, Hms(16, 30), 10 * kSamplesPerMinute, 45.0));
    // RR in samples is 6000 / bpm: 130 bpm gives about 46, below 57, and the 45 bpm above gives
    // about 133, above 109.
    e.push_back(Stretch(EventKind::Tachycardia, Hms(6, 0), 5 * kSamplesPerMinute, 130.0));

    // Bit c of the mask is channel c, so 0b011 shifts channels 0 and 1. The next two take channel
    // 2 alone and channel 0 alone.
    e.push_back(Stretch(EventKind::StShift, Hms(7, 0), 15 * kSamplesPerMinute, -2.5, 0b011));
    e.push_back(Stretch(EventKind::StShift, Hms(11, 40), 8 * kSamplesPerMinute, 2.0, 0b100));
    e.push_back(Stretch(EventKind::StShift, Hms(20, 0), 5 * kSamplesPerMinute, -4.0, 0b001));

    e.push_back(Stretch(EventKind::NoiseBurst, Hms(4, 0), 20 * kSamplesPerSecond, 2.0));
    e.push_back(Stretch(EventKind::NoiseBurst, Hms(13, 30), 30 * kSamplesPerSecond, 2.0));
    e.push_back(Stretch(EventKind::NoiseBurst, Hms(22, 10), 10 * kSamplesPerSecond, 2.0));

    e.push_back(Stretch(EventKind::MissingData, Hms(8, 0), 20 * kSamplesPerSecond));

    // Button presses; the second one spans an 8-frame block boundary.
    e.push_back(Stretch(EventKind::EventButton, Hms(0, 10), 30));
    // Hms(5, 0) is 1800000, a multiple of 8, so the press covers frames 6 and 7 of one block and 0
    // and 1 of the next.
    e.push_back(Stretch(EventKind::EventButton, Hms(5, 0) + 6, 4));
    e.push_back(Stretch(EventKind::EventButton, Hms(15, 30), 50));
    return s;
}

} // namespace synth
