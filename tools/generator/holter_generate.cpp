// holter-generate: writes a synthetic recording and its truth file.
#include "generator/Generator.h"

#include "common/CommandLine.h"
#include "common/StagedOutput.h"
#include "platform/Numbers.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The VALUE an event kind takes, and its range; a kind without one takes 0.
struct ValueRange {
    synth::EventKind kind;
    const char* what;
    double min, max;
};
// Both bounds are allowed values. A kind without a row is held to VALUE 0 by the end of
// ParseEvent, so a new kind that uses its value needs a row.
constexpr ValueRange kValues[] = {
    {synth::EventKind::Bradycardia, "a rate in bpm", 20.0, 240.0},
    {synth::EventKind::Tachycardia, "a rate in bpm", 20.0, 240.0},
    {synth::EventKind::StShift, "an ST shift in mm", -10.0, 10.0},
    {synth::EventKind::NoiseBurst, "a noise level in mV", 0.0, 5.0},
    {synth::EventKind::ROnT, "a coupling in samples (0 the usual)", 0.0, 100.0},
};
constexpr int kMaxBeats = 1000; // of a run, as the generator keeps them
constexpr int kMinPause = 20, kMaxPause = 60 * synth::kSamplesPerSecond;

std::vector<std::string> Split(const std::string& text, char sep)
{
    // Starting with one empty part means the result is never empty, and empty fields are kept:
    // "a,,b" gives "a", "" and "b", and a trailing comma adds an empty last part. ParseEvent
    // depends on this, as it finds fields by position.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == sep)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// KIND,START[,DURATION[,COUNT[,VALUE[,CHANNELS]]]] into `e`: "", or what is wrong.
std::string ParseEvent(const std::string& text, synth::PlacedEvent& e)
{
    const std::vector<std::string> p = Split(text, ',');
    if (p.size() < 2 || p.size() > 6)
        return "not KIND,START[,DURATION[,COUNT[,VALUE[,CHANNELS]]]]";
    if (!synth::EventKindFromName(p[0], e.kind))
        return "KIND " + p[0] + " is not one of the kinds (see --help)";
    // A field that was left out passes and leaves the default in `out`. ParseInt runs first
    // because the range test reads the number it stores.
    const auto whole = [&p](std::size_t i, const char* name, int min, int max, int& out) -> std::string {
        if (i >= p.size() || (ParseInt(p[i], out) && out >= min && out <= max))
            return "";
        return StrFormat("%s is not a whole number from %d to %d", name, min, max);
    };
    // A pause is as long as the generator makes one: 0.2 to 60 seconds.
    const bool pause = e.kind == synth::EventKind::Pause;
    // This bounds START by a full day. The real length may come from an option parsed later, so
    // main compares START with it once all options are in.
    std::string fault = whole(1, "START", 0, synth::kFramesPerDay - 1, e.startSample);
    // The check on field 2 lets a missing field pass, which would leave a pause with the default
    // duration of 0, below kMinPause.
    if (fault.empty() && pause && p.size() < 3)
        fault = "Pause needs its DURATION";
    if (fault.empty())
        fault = whole(2, "DURATION", pause ? kMinPause : 0, pause ? kMaxPause : synth::kFramesPerDay,
                      e.durationSamples);
    if (fault.empty())
        fault = whole(3, "COUNT", 0, kMaxBeats, e.beatCount);
    if (fault.empty())
        fault = whole(5, "CHANNELS", 1, 7, e.channelMask);
    if (!fault.empty())
        return fault;
    // VALUE is field 4 but is checked after CHANNELS, so when both are wrong the fault in CHANNELS
    // is the one reported. The finite test turns away "inf" and "nan" forms.
    if (p.size() > 4 && (!ParseDouble(p[4], e.value) || !std::isfinite(e.value)))
        return "VALUE is not a number";
    // A VALUE left out is still 0.0 here and is checked like a given one. Bradycardia without it
    // fails, since 0 is below 20, while ST, Noise and RonT accept 0.
    for (const ValueRange& v : kValues)
        if (v.kind == e.kind)
            return e.value >= v.min && e.value <= v.max
                       ? ""
                       : StrFormat("VALUE of %s is %s from %g to %g", p[0].c_str(), v.what, v.min, v.max);
    return e.value == 0.0 ? "" : p[0] + " takes no VALUE (give 0)";
}

} // namespace

int main(int argc, char** argv)
{
    std::string evgPath, ecgPath, truthPath, scenarioName = "day";
    // These starting values mean "not given": the options accept seeds from 0, frames from 1 and
    // rates from 20, so no accepted value can be mistaken for them.
    int seed = -1, frames = -1, minutes = 0;
    double rate = -1.0;
    std::vector<synth::PlacedEvent> extra;
    std::vector<std::string> extraText;

    CommandLine line("holter-generate", "",
                     "Writes a deterministic synthetic three-channel recording (the same options give\n"
                     "the same bytes) and the truth of its beats and events.");
    line.Option("evg", "PATH", "write the raw recording (blocks of 8 frames and an event byte)",
                CommandLine::Text(evgPath));
    line.Option("ecg", "PATH", "write the sample file (3 bytes a frame)", CommandLine::Text(ecgPath));
    line.Option("truth", "PATH", "write the beats and events as CSV", CommandLine::Text(truthPath));
    line.Option("scenario", "day|sinus",
                "the 24-hour recording with every event (default), or sinus rhythm only",
                CommandLine::Choice(scenarioName, {"day", "sinus"}));
    line.Option("seed", "N", "seed of the noise and the heart-rate variation, 0 to 2147483647",
                CommandLine::Whole(seed, 0, 0x7fffffff));
    line.Option("frames", "N",
                "length in frames (100 a second), 1 to 8640000; the day scenario is cut, its later events "
                "dropped",
                CommandLine::Whole(frames, 1, synth::kFramesPerDay));
    // Shares `frames` with --frames, so of the two the handler that runs last sets the length. The
    // longest value, 1440 minutes, gives 1440 * 6000 = 8640000 frames, the same limit as --frames.
    line.Option("minutes", "N", "length in minutes, 1 to 1440", [&](const std::string& v) {
        const std::string fault = CommandLine::Whole(minutes, 1, 1440)(v);
        if (fault.empty())
            frames = minutes * synth::kSamplesPerMinute;
        return fault;
    });
    line.Option("rate", "BPM", "mean sinus rate, 20 to 240", CommandLine::Real(rate, 20.0, 240.0));
    line.Option("event", "KIND,START[,DURATION[,COUNT[,VALUE[,CHANNELS]]]]",
                "place an event (repeatable). KIND is IsolatedVE VEPair VTach Bigeminy Trigeminy RonT SVE "
                "SVEPair SVETach Pause Bradycardia Tachycardia ST Noise NoData EventButton. START and "
                "DURATION in samples (100 a second) inside the recording, a Pause's 20 to 6000; COUNT the "
                "beats of a run, 0 to "
                "1000; VALUE the rate of Bradycardia and Tachycardia (20 to 240 bpm), the shift of ST (-10 "
                "to 10 mm), the level of Noise (0 to 5 mV), the coupling of RonT (0 to 100 samples, 0 the "
                "usual), 0 for the others; CHANNELS a bit mask, 1 to 7 (default 7)",
                [&](const std::string& v) {
                    synth::PlacedEvent e;
                    const std::string fault = ParseEvent(v, e);
                    if (fault.empty()) {
                        // The two vectors grow together, so extraText[i] is the text of extra[i].
                        // The check of START against the length quotes it in its message.
                        extra.push_back(e);
                        extraText.push_back(v);
                    }
                    return fault;
                });
    line.Epilogue("The truth file has one row per beat (record beat: its R peak's sample and label N,\n"
                  "V or S), then one per event (record event: its start, kind, duration, beats,\n"
                  "value and channels). The outputs take their names together, when all are written.\n"
                  "\n"
                  "Exit status: 0 written; 1 an output could not be written (the file and the\n"
                  "reason on stderr, no output changed); 2 a bad option or value.\n");
    // Parse yields a status when the program should end here; without one the run goes on.
    if (const auto status = line.Parse(argc, argv))
        return *status;
    if (evgPath.empty() && ecgPath.empty() && truthPath.empty())
        return line.Fail(CommandLine::kBadUsage, "nothing to write: give --evg, --ecg or --truth");

    // Both scenarios start out a full day long, so sinus without --frames or --minutes also gives
    // 8640000 frames. The options below then replace single settings.
    synth::Scenario s =
        scenarioName == "day" ? synth::DefaultDayScenario() : synth::SinusScenario(synth::kFramesPerDay);
    // Zero is a valid seed, hence >= here but > for frames and rate. Without --seed the scenario's
    // own default stays: 3 for day, 1 for sinus.
    if (seed >= 0)
        s.seed = static_cast<std::uint64_t>(seed);
    if (frames > 0)
        s.durationFrames = frames;
    if (rate > 0)
        s.heartRateBpm = rate;
    // This has to follow the setting of durationFrames. With --frames 6000, START 5999 passes and
    // 6000 is refused. It looks at the --event entries alone; the day scenario's own events may
    // lie past a shortened end.
    for (std::size_t i = 0; i < extra.size(); ++i)
        if (extra[i].startSample >= s.durationFrames)
            return line.Fail(CommandLine::kBadUsage,
                             StrFormat("--event %s: START lies past the end of the recording (%d frames)",
                                       extraText[i].c_str(), s.durationFrames));
    // The added events go behind the scenario's own, so the list is not sorted by start.
    s.events.insert(s.events.end(), extra.begin(), extra.end());

    const synth::Recording rec = synth::Generate(s);
    std::vector<std::unique_ptr<StagedOutput>> outputs;
    std::string error;
    // An output that was not asked for counts as a success and adds nothing to `outputs`. The
    // staged objects are kept in that vector because they must live until the commit loop below.
    const auto stage = [&](const std::string& path, const std::vector<std::uint8_t>& bytes) {
        if (path.empty())
            return true;
        outputs.push_back(std::make_unique<StagedOutput>(path));
        return outputs.back()->Stage(bytes, &error);
    };
    const std::string truth = synth::TruthCsv(rec.truth);
    // The || chain stops at the first failure, whose reason is then in `error`. The raw recording
    // is built only when its path was given, while the CSV text is copied into bytes either way.
    if (!stage(evgPath, evgPath.empty() ? std::vector<std::uint8_t>{} : synth::EvgBytes(rec)) ||
        !stage(ecgPath, rec.frames) || !stage(truthPath, {truth.begin(), truth.end()}))
        return line.Fail(CommandLine::kFailed, error);
    // Committing starts after all requested outputs are staged, so a failed write of the truth
    // file is noticed before the recording takes its name.
    for (const auto& output : outputs)
        if (!output->Commit(&error))
            return line.Fail(CommandLine::kFailed, error);
    return 0;
}
