// holter-generate: writes a synthetic recording and its truth file.
#include "generator/Generator.h"

#include "platform/Numbers.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char kUsage[] =
    "usage: holter-generate [options]\n"
    "  --evg PATH          write the raw recording (blocks of 8 frames and an event byte)\n"
    "  --ecg PATH          write the sample file (3 bytes a frame)\n"
    "  --truth PATH        write the beats and events as CSV\n"
    "  --scenario day|sinus  the 24-hour recording with every event (default), or sinus rhythm only\n"
    "  --seed N            seed of the noise and the heart-rate variation\n"
    "  --frames N | --minutes N   length (the day scenario is cut, its later events dropped)\n"
    "  --rate BPM          mean sinus rate\n"
    "  --event KIND,START[,DURATION[,COUNT[,VALUE[,CHANNELS]]]]   place an event (repeatable);\n"
    "                      KIND is IsolatedVE VEPair VTach Bigeminy Trigeminy RonT SVE SVEPair\n"
    "                      SVETach Pause Bradycardia Tachycardia ST Noise NoData EventButton;\n"
    "                      positions in samples (100 a second), CHANNELS a bit mask\n";

std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == sep)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

bool ParseEvent(const std::string& text, synth::PlacedEvent& e)
{
    const std::vector<std::string> p = Split(text, ',');
    if (p.size() < 2 || p.size() > 6 || !synth::EventKindFromName(p[0], e.kind) ||
        !ParseInt(p[1], e.startSample))
        return false;
    if (p.size() > 2 && !ParseInt(p[2], e.durationSamples))
        return false;
    if (p.size() > 3 && !ParseInt(p[3], e.beatCount))
        return false;
    if (p.size() > 4 && !ParseDouble(p[4], e.value))
        return false;
    if (p.size() > 5 && !ParseInt(p[5], e.channelMask))
        return false;
    return e.startSample >= 0 && e.durationSamples >= 0;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "holter-generate: %s\n%s", message.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string evgPath, ecgPath, truthPath, scenarioName = "day";
    int seed = -1, frames = -1;
    double rate = -1.0;
    std::vector<synth::PlacedEvent> extra;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc)
            return Fail("missing value after " + std::string(arg));
        const std::string value = argv[++i];
        int minutes = 0;
        synth::PlacedEvent e;
        if (arg == "--evg")
            evgPath = value;
        else if (arg == "--ecg")
            ecgPath = value;
        else if (arg == "--truth")
            truthPath = value;
        else if (arg == "--scenario" && (value == "day" || value == "sinus"))
            scenarioName = value;
        else if (arg == "--seed" && ParseInt(value, seed) && seed >= 0)
            continue;
        else if (arg == "--frames" && ParseInt(value, frames) && frames > 0)
            continue;
        else if (arg == "--minutes" && ParseInt(value, minutes) && minutes > 0 && minutes <= 1440)
            frames = minutes * synth::kSamplesPerMinute;
        else if (arg == "--rate" && ParseDouble(value, rate) && rate >= 20 && rate <= 240)
            continue;
        else if (arg == "--event" && ParseEvent(value, e))
            extra.push_back(e);
        else
            return Fail("bad option or value: " + std::string(arg) + " " + value);
    }
    if (evgPath.empty() && ecgPath.empty() && truthPath.empty())
        return Fail("nothing to write");

    synth::Scenario s =
        scenarioName == "day" ? synth::DefaultDayScenario() : synth::SinusScenario(synth::kFramesPerDay);
    if (seed >= 0)
        s.seed = static_cast<std::uint64_t>(seed);
    if (frames > 0)
        s.durationFrames = frames;
    if (rate > 0)
        s.heartRateBpm = rate;
    s.events.insert(s.events.end(), extra.begin(), extra.end());

    const synth::Recording rec = synth::Generate(s);
    std::string error;
    if (!evgPath.empty() && !synth::WriteEvg(evgPath, rec, &error))
        return Fail("cannot write " + evgPath + ": " + error);
    if (!ecgPath.empty() && !synth::WriteEcg(ecgPath, rec, &error))
        return Fail("cannot write " + ecgPath + ": " + error);
    if (!truthPath.empty() && !synth::WriteTruthCsv(truthPath, rec.truth, &error))
        return Fail("cannot write " + truthPath + ": " + error);
    return 0;
}
