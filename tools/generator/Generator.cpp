#include "generator/Generator.h"

#include "data/SampleValue.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <numbers>

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Samples from a sinus R peak to the R-on-T PVC after it: on the down slope
// of the T wave (its peak 270 ms after the R peak), and where the block
// detector sees two complexes. It takes a PVC up to 34 samples after a sinus
// QRS of these waves for one complex with it and finds both from 35 on (its
// peak of the PVC a sample late); 36 leaves a sample to spare. The rules call
// it R on T where the sinus RR is long enough for its QT to reach past it.
constexpr int kROnTCoupling = 36;

// splitmix64: small, fast and the same everywhere (the standard distributions
// are not, so none is used).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // Sum of four 16-bit uniforms, scaled to unit variance: close enough to a
    // Gaussian for noise, and one draw per value.
    double Gauss()
    {
        const std::uint64_t v = Next();
        const double sum =
            static_cast<double>((v & 0xFFFF) + ((v >> 16) & 0xFFFF) + ((v >> 32) & 0xFFFF) + (v >> 48));
        return (sum - 131070.0) * (1.0 / 37837.2);
    }

private:
    std::uint64_t m_state;
};

struct Stretch {
    int start, end;
    double value;
    int channels;
};

// The part of a stretch event inside the recording; false when none is.
bool ClipToRecording(const Scenario& s, const PlacedEvent& e, int& start, int& end)
{
    const std::int64_t from = std::max<std::int64_t>(0, e.startSample);
    const std::int64_t to = std::min<std::int64_t>(s.durationFrames, std::int64_t{e.startSample} +
                                                                         std::max(0, e.durationSamples));
    start = static_cast<int>(from);
    end = static_cast<int>(std::max(from, to));
    return to > from;
}

std::vector<Stretch> StretchesOf(const Scenario& s, EventKind kind)
{
    std::vector<Stretch> out;
    int start = 0, end = 0;
    for (const PlacedEvent& e : s.events)
        if (e.kind == kind && ClipToRecording(s, e, start, end))
            out.push_back({start, end, e.value, e.channelMask});
    return out;
}

enum class Morph { Sinus, Ventricular, Supra };

struct Beat {
    int r = 0;
    int rrBefore = 0;
    Morph morph = Morph::Sinus;
    char label = 'N';
    bool inRun = false;
};

// A beat waiting to be placed: its distance from the beat before.
struct PendingBeat {
    int interval = 0;
    Morph morph = Morph::Sinus;
    bool inRun = false;
    int pattern = -1; // index into the truth events, or -1
    bool first = false;
    bool last = false;
};

// ----- rhythm -----

class Rhythm {
public:
    explicit Rhythm(const Scenario& s)
        : m_s(s), m_rng(s.seed * 0x2545F4914F6CDD1DULL + 11),
          m_rateStretches(StretchesOf(s, EventKind::Bradycardia))
    {
        const std::vector<Stretch> tachy = StretchesOf(s, EventKind::Tachycardia);
        m_rateStretches.insert(m_rateStretches.end(), tachy.begin(), tachy.end());
    }

    // Sinus RR in samples for a beat following one at position t.
    int NextSinusRR(int t)
    {
        const double rate = RateAt(t);
        const double base = 6000.0 / rate;
        const double resp = std::sin(kTwoPi * m_s.respirationHz * t / kSamplesPerSecond);
        // Slow component: first-order autoregressive, renewed every beat.
        m_slow = 0.97 * m_slow + std::sqrt(1.0 - 0.97 * 0.97) * m_rng.Gauss();
        const double f = m_s.hrvFraction;
        double rr = base * (1.0 + 0.5 * f * resp + 0.5 * f * m_slow + 0.1 * f * m_rng.Gauss());
        return std::max(25, static_cast<int>(rr + 0.5));
    }

private:
    double RateAt(int t) const
    {
        const double hour = m_s.startHour + static_cast<double>(t) / kSamplesPerHour;
        double rate = m_s.heartRateBpm + m_s.dayNightSwingBpm * std::cos(kTwoPi * (hour - 15.0) / 24.0);
        for (const Stretch& e : m_rateStretches) {
            if (t < e.start || t >= e.end || e.value <= 0)
                continue;
            const double ramp = std::max(1.0, std::min(2000.0, (e.end - e.start) / 4.0));
            const double w = std::min({1.0, (t - e.start) / ramp, (e.end - t) / ramp});
            rate += (e.value - rate) * w;
        }
        return std::clamp(rate, 20.0, 240.0);
    }

    const Scenario& m_s;
    Rng m_rng;
    double m_slow = 0.0;
    std::vector<Stretch> m_rateStretches;
};

int Round(double v)
{
    return static_cast<int>(std::lround(v));
}

// Turns one beat pattern into the beats that follow the last placed one.
// rr is the sinus RR due at that point.
void ExpandPattern(const PlacedEvent& e, int rr, int truthIndex, std::deque<PendingBeat>& q)
{
    auto push = [&](int interval, Morph m, bool inRun) {
        PendingBeat b;
        b.interval = std::max(interval, 20);
        b.morph = m;
        b.inRun = inRun;
        b.pattern = truthIndex;
        q.push_back(b);
    };
    auto sinus = [&](int interval) { q.push_back(PendingBeat{std::max(interval, 20), Morph::Sinus}); };
    const int pvcCoupling = Round(0.62 * rr);
    const int sveCoupling = Round(0.65 * rr); // 35 % premature

    switch (e.kind) {
    case EventKind::IsolatedPvc:
        push(pvcCoupling, Morph::Ventricular, false);
        sinus(2 * rr - pvcCoupling); // full compensatory pause
        break;
    case EventKind::ROnT: {
        const int coupling = e.value > 0.0 ? Round(e.value) : kROnTCoupling;
        push(coupling, Morph::Ventricular, false);
        sinus(2 * rr - coupling);
        break;
    }
    case EventKind::VePair:
        push(pvcCoupling, Morph::Ventricular, true);
        push(pvcCoupling, Morph::Ventricular, true);
        sinus(Round(1.4 * rr));
        break;
    case EventKind::VentricularRun: {
        const int n = std::max(3, e.beatCount);
        push(pvcCoupling, Morph::Ventricular, true);
        for (int i = 1; i < n; ++i)
            push(std::max(38, Round(0.5 * rr)), Morph::Ventricular, true);
        sinus(Round(1.5 * rr));
        break;
    }
    case EventKind::Bigeminy:
    case EventKind::Trigeminy: {
        const int normalsPerCycle = e.kind == EventKind::Bigeminy ? 1 : 2;
        const int cycleLength = (normalsPerCycle + 1) * rr;
        const int cycles = std::max(2, e.durationSamples / std::max(1, cycleLength));
        for (int c = 0; c < cycles; ++c) {
            push(pvcCoupling, Morph::Ventricular, false);
            push(2 * rr - pvcCoupling, Morph::Sinus, false);
            if (normalsPerCycle == 2)
                push(rr, Morph::Sinus, false);
        }
        // The pattern's beats end with the last ectopic; the normals after it
        // belong to the pattern only as its closing beats.
        q.back().pattern = -1;
        if (normalsPerCycle == 2)
            q[q.size() - 2].pattern = -1;
        break;
    }
    case EventKind::Sve:
        push(sveCoupling, Morph::Supra, false);
        sinus(Round(1.05 * rr));
        break;
    case EventKind::SvePair:
        push(sveCoupling, Morph::Supra, true);
        push(sveCoupling, Morph::Supra, true);
        sinus(Round(1.05 * rr));
        break;
    case EventKind::SveRun: {
        const int n = std::max(3, e.beatCount);
        push(sveCoupling, Morph::Supra, true);
        for (int i = 1; i < n; ++i)
            push(Round(0.55 * rr), Morph::Supra, true);
        sinus(Round(1.1 * rr));
        break;
    }
    case EventKind::Pause:
        sinus(e.durationSamples);
        break;
    default:
        break;
    }
    // Ectopic patterns: mark the first and last beat that carry the pattern.
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(q.size()); ++i) {
        if (q[i].pattern != truthIndex)
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    if (first >= 0) {
        q[first].first = true;
        q[last].last = true;
    }
}

char LabelOf(Morph m)
{
    return m == Morph::Ventricular ? 'V' : (m == Morph::Supra ? 'S' : 'N');
}

// Places every beat of the recording and the truth of the beat patterns.
std::vector<Beat> ScheduleBeats(const Scenario& s, std::vector<TruthEvent>& truthEvents)
{
    std::vector<PlacedEvent> patterns;
    for (PlacedEvent e : s.events) {
        if (!IsBeatPattern(e.kind))
            continue;
        // Keep every pattern within reach of the recording (and of int).
        e.durationSamples = e.kind == EventKind::Pause
                                ? std::clamp(e.durationSamples, 20, 60 * kSamplesPerSecond)
                                : std::clamp(e.durationSamples, 0, s.durationFrames);
        e.beatCount = std::clamp(e.beatCount, 0, 1000);
        patterns.push_back(e);
    }
    std::stable_sort(patterns.begin(), patterns.end(), [](const PlacedEvent& a, const PlacedEvent& b) {
        return a.startSample < b.startSample;
    });

    Rhythm rhythm(s);
    std::vector<Beat> beats;
    beats.reserve(static_cast<std::size_t>(s.durationFrames / 40 + 16));
    std::deque<PendingBeat> queue;
    std::size_t nextPattern = 0;
    int openPattern = -1; // truth event whose closing beat is still to come

    int last = 30;
    if (last >= s.durationFrames)
        return beats;
    beats.push_back(Beat{last, 0, Morph::Sinus, 'N', false});
    while (true) {
        if (queue.empty()) {
            const int rr = rhythm.NextSinusRR(last);
            if (nextPattern < patterns.size() && patterns[nextPattern].startSample <= last + rr) {
                const PlacedEvent& e = patterns[nextPattern++];
                TruthEvent t;
                t.kind = e.kind;
                t.startSample = last;
                // Set when the pattern's closing beat is placed; a pause is known now.
                t.durationSamples = e.kind == EventKind::Pause ? e.durationSamples : -1;
                truthEvents.push_back(t);
                ExpandPattern(e, rr, static_cast<int>(truthEvents.size()) - 1, queue);
                if (e.kind == EventKind::Pause && last + e.durationSamples >= s.durationFrames)
                    truthEvents.pop_back();
            } else {
                queue.push_back(PendingBeat{rr, Morph::Sinus});
            }
        }
        const PendingBeat p = queue.front();
        queue.pop_front();
        const int r = last + p.interval;
        if (r >= s.durationFrames)
            break;
        if (openPattern >= 0) {
            TruthEvent& t = truthEvents[openPattern];
            t.durationSamples = r - t.startSample;
            openPattern = -1;
        }
        if (p.pattern >= 0) {
            TruthEvent& t = truthEvents[p.pattern];
            if (p.first)
                t.startSample = r;
            ++t.beatCount;
            if (p.last)
                openPattern = p.pattern;
        }
        beats.push_back(Beat{r, p.interval, p.morph, LabelOf(p.morph), p.inRun});
        last = r;
    }
    // A pattern cut short by the end of the recording is not in the truth.
    std::erase_if(truthEvents, [](const TruthEvent& t) { return t.durationSamples < 0; });
    return beats;
}

// ----- beat shapes -----

constexpr int kBefore = 25; // samples before the R peak that a beat reaches
constexpr int kAfter = 60;  // and after it
constexpr int kSpan = kBefore + kAfter + 1;

struct Shape {
    float wave[kChannels][kSpan];
    float st[kSpan]; // ST segment shape, 1 on the plateau
};

double Gaussian(const Wave& w, double tMs, double shiftMs = 0.0, double widthScale = 1.0)
{
    if (w.mv == 0.0)
        return 0.0;
    const double d = (tMs - w.offsetMs - shiftMs) / (w.widthMs * widthScale);
    return w.mv * std::exp(-0.5 * d * d);
}

double SmoothStep(double a, double b, double x)
{
    const double u = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}

// A wide ventricular complex from the lead's sinus one: no P, a tall broad R,
// a deep S and a T wave of the opposite direction.
LeadShape VentricularLead(const LeadShape& n)
{
    const double sign = n.r.mv >= 0 ? 1.0 : -1.0;
    const double size = std::max(0.5, std::abs(n.r.mv));
    LeadShape v;
    v.r = {sign * 2.0 * size, 0, 18};
    v.s = {-sign * 0.9 * size, 52, 20};
    v.t = {-sign * 0.35 * size - 0.5 * n.t.mv, 300, 60};
    return v;
}

// A premature atrial beat: the same QRS, an early flat inverted P.
LeadShape SupraLead(const LeadShape& n)
{
    LeadShape v = n;
    v.p = {-0.5 * n.p.mv, n.p.offsetMs + 50, n.p.widthMs};
    return v;
}

class ShapeCache {
public:
    explicit ShapeCache(const Scenario& s) : m_s(s) {}

    const Shape& Get(Morph m, int rrBefore)
    {
        const int bin = std::clamp(rrBefore, 30, 200) / 4;
        auto [it, inserted] = m_cache.try_emplace(static_cast<int>(m) * 1000 + bin);
        if (inserted)
            Build(m, bin * 4 + 2, it->second);
        return it->second;
    }

private:
    void Build(Morph m, int rr, Shape& out) const
    {
        // QT follows the square root of RR (Bazett).
        const double qt = std::sqrt(rr / 100.0);
        for (int c = 0; c < kChannels; ++c) {
            LeadShape lead = m_s.leads[c];
            if (m == Morph::Ventricular)
                lead = VentricularLead(lead);
            else if (m == Morph::Supra)
                lead = SupraLead(lead);
            for (int k = 0; k < kSpan; ++k) {
                const double t = (k - kBefore) * 10.0;
                const double tShift = lead.t.offsetMs * (qt - 1.0);
                const double v = Gaussian(lead.p, t) + Gaussian(lead.q, t) + Gaussian(lead.r, t) +
                                 Gaussian(lead.s, t) + Gaussian(lead.t, t, tShift, qt);
                out.wave[c][k] = static_cast<float>(v);
            }
        }
        const double jMs = m == Morph::Ventricular ? 90.0 : 50.0;
        for (int k = 0; k < kSpan; ++k) {
            const double t = (k - kBefore) * 10.0;
            const double st = SmoothStep(jMs - 10, jMs + 20, t) * (1.0 - SmoothStep(300 * qt, 420 * qt, t));
            out.st[k] = static_cast<float>(st);
        }
    }

    const Scenario& m_s;
    std::map<int, Shape> m_cache;
};

// ----- background -----

// A slow sine kept by rotation, so the samples need no sin() call.
class Oscillator {
public:
    Oscillator(double hz, double amplitude, double phase)
        : m_c(std::cos(kTwoPi * hz / kSamplesPerSecond)), m_s(std::sin(kTwoPi * hz / kSamplesPerSecond)),
          m_x(amplitude * std::cos(phase)), m_y(amplitude * std::sin(phase)), m_amplitude(amplitude)
    {
    }
    double Step()
    {
        const double x = m_x * m_c - m_y * m_s;
        m_y = m_x * m_s + m_y * m_c;
        m_x = x;
        return m_y;
    }
    void Renormalise()
    {
        const double r = std::hypot(m_x, m_y);
        if (r > 0) {
            m_x *= m_amplitude / r;
            m_y *= m_amplitude / r;
        }
    }

private:
    double m_c, m_s, m_x, m_y, m_amplitude;
};

// ST level in mV of channel c for a beat at r (ramps in and out over 30 s).
double StAt(const std::vector<Stretch>& st, int r, int c)
{
    double mv = 0.0;
    for (const Stretch& e : st) {
        if (r < e.start || r >= e.end || !(e.channels & (1 << c)))
            continue;
        const double ramp = std::max(1.0, std::min(3000.0, (e.end - e.start) / 4.0));
        const double w = std::min({1.0, (r - e.start) / ramp, (e.end - r) / ramp});
        mv += e.value / 10.0 * w;
    }
    return mv;
}

// Everything but the beats: baseline wander, breathing, background muscle
// noise and the noise bursts, per frame and channel, in mV.
class Background {
public:
    explicit Background(const Scenario& s)
        : m_s(s), m_rng(s.seed * 0x9E3779B97F4A7C15ULL + 7), m_breath(s.respirationHz, 1.0, 0.0),
          m_bursts(StretchesOf(s, EventKind::NoiseBurst))
    {
        const double w = s.baselineWanderMv;
        m_wander.emplace_back(0.023, 0.5 * w, kTwoPi * m_rng.Uniform());
        m_wander.emplace_back(0.051, 0.6 * w, kTwoPi * m_rng.Uniform());
        m_wander.emplace_back(0.113, 0.3 * w, kTwoPi * m_rng.Uniform());
    }

    void Step(int i, double out[kChannels])
    {
        static constexpr double kLeadWander[kChannels] = {1.0, -0.7, 0.6};
        static constexpr double kLeadBreath[kChannels] = {0.03, 0.04, 0.02};
        static constexpr double kLeadBurst[kChannels] = {1.0, 0.9, 1.1};
        double base = 0.0;
        for (Oscillator& o : m_wander)
            base += o.Step();
        const double breath = m_breath.Step();
        const double burst = BurstAt(i);
        for (int c = 0; c < kChannels; ++c) {
            out[c] = kLeadWander[c] * base + kLeadBreath[c] * breath + m_s.muscleNoiseMv * m_rng.Gauss();
            if (burst > 0.0) {
                // Mostly electrode motion (below about 6 Hz), some muscle: unit variance.
                m_motion[c] = 0.7 * m_motion[c] + 0.71414 * m_rng.Gauss();
                out[c] += burst * kLeadBurst[c] * (0.92 * m_motion[c] + 0.39 * m_rng.Gauss());
            }
        }
    }

    // Called between chunks: keeps the rotations from drifting in size.
    void Renormalise()
    {
        for (Oscillator& o : m_wander)
            o.Renormalise();
        m_breath.Renormalise();
    }

private:
    // RMS of the burst at frame i, faded in and out over half a second.
    double BurstAt(int i) const
    {
        double mv = 0.0;
        for (const Stretch& e : m_bursts) {
            if (i < e.start || i >= e.end)
                continue;
            const double w = std::min({1.0, (i - e.start + 1) / 50.0, (e.end - i) / 50.0});
            mv += e.value * w;
        }
        return mv;
    }

    const Scenario& m_s;
    Rng m_rng;
    std::vector<Oscillator> m_wander;
    Oscillator m_breath;
    std::vector<Stretch> m_bursts;
    double m_motion[kChannels] = {0, 0, 0};
};

constexpr int kChunk = 6000;

// Adds the beats that reach into frames [c0, c0 + kChunk) to acc (mV, channel-major).
void AddBeats(const Scenario& s, const std::vector<Beat>& beats, std::size_t& firstBeat, int c0, int c1,
              ShapeCache& shapes, const std::vector<Stretch>& st, std::vector<float>& acc)
{
    std::fill(acc.begin(), acc.end(), 0.0f);
    while (firstBeat < beats.size() && beats[firstBeat].r + kAfter < c0)
        ++firstBeat;
    for (std::size_t b = firstBeat; b < beats.size() && beats[b].r - kBefore < c1; ++b) {
        const Beat& beat = beats[b];
        const Shape& shape = shapes.Get(beat.morph, beat.rrBefore > 0 ? beat.rrBefore : 80);
        // Respiration moves the heart: the beats breathe in size too.
        const float gain =
            static_cast<float>(1.0 + 0.06 * std::sin(kTwoPi * s.respirationHz * beat.r / kSamplesPerSecond));
        const int k0 = std::max(0, c0 - (beat.r - kBefore));
        const int k1 = std::min(kSpan, c1 - (beat.r - kBefore));
        for (int ch = 0; ch < kChannels; ++ch) {
            const float stMv = static_cast<float>(StAt(st, beat.r, ch));
            float* out = &acc[static_cast<std::size_t>(ch) * kChunk];
            for (int k = k0; k < k1; ++k)
                out[beat.r - kBefore + k - c0] += gain * shape.wave[ch][k] + stMv * shape.st[k];
        }
    }
}

void Render(const Scenario& s, const std::vector<Beat>& beats, std::vector<std::uint8_t>& frames)
{
    const int n = s.durationFrames;
    frames.assign(static_cast<std::size_t>(n) * kChannels, kSampleBaseline);
    ShapeCache shapes(s);
    const std::vector<Stretch> st = StretchesOf(s, EventKind::StShift);
    Background background(s);

    std::vector<float> acc(static_cast<std::size_t>(kChunk) * kChannels);
    std::size_t firstBeat = 0;
    for (int c0 = 0; c0 < n; c0 += kChunk) {
        const int c1 = std::min(n, c0 + kChunk);
        AddBeats(s, beats, firstBeat, c0, c1, shapes, st, acc);
        for (int i = c0; i < c1; ++i) {
            double mv[kChannels];
            background.Step(i, mv);
            std::uint8_t* f = &frames[static_cast<std::size_t>(i) * kChannels];
            for (int ch = 0; ch < kChannels; ++ch) {
                mv[ch] += acc[static_cast<std::size_t>(ch) * kChunk + (i - c0)];
                const double counts = std::clamp(kSampleBaseline + mv[ch] * kCountsPerMv, 2.0, 254.0);
                const int u = static_cast<int>(counts + 0.5);
                f[ch] = ch == kStoredTurnedOverChannel ? TurnedOver(static_cast<std::uint8_t>(u))
                                                       : static_cast<std::uint8_t>(u);
            }
        }
        background.Renormalise();
    }
}

bool InAny(const std::vector<Stretch>& stretches, int i)
{
    for (const Stretch& s : stretches)
        if (i >= s.start && i < s.end)
            return true;
    return false;
}

void AddStretchTruth(const Scenario& s, std::vector<TruthEvent>& events)
{
    int start = 0, end = 0;
    for (const PlacedEvent& e : s.events) {
        if (IsBeatPattern(e.kind) || !ClipToRecording(s, e, start, end))
            continue;
        TruthEvent t;
        t.kind = e.kind;
        t.startSample = start;
        t.durationSamples = end - start;
        t.value = e.value;
        t.channelMask = e.kind == EventKind::StShift ? e.channelMask : 0;
        events.push_back(t);
    }
}

} // namespace

Recording Generate(const Scenario& scenario)
{
    Recording rec;
    if (scenario.durationFrames <= 0)
        return rec;
    const int n = scenario.durationFrames;
    std::vector<TruthEvent> patternTruth;
    const std::vector<Beat> beats = ScheduleBeats(scenario, patternTruth);
    Render(scenario, beats, rec.frames);

    const std::vector<Stretch> missing = StretchesOf(scenario, EventKind::MissingData);
    for (const Stretch& m : missing)
        std::fill(rec.frames.begin() + static_cast<std::ptrdiff_t>(m.start) * kChannels,
                  rec.frames.begin() + static_cast<std::ptrdiff_t>(m.end) * kChannels, 255);

    rec.eventBits.assign(static_cast<std::size_t>((n + 7) / 8), 0);
    for (const Stretch& b : StretchesOf(scenario, EventKind::EventButton))
        for (int i = b.start; i < b.end; ++i)
            rec.eventBits[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));

    for (const Beat& b : beats)
        if (!InAny(missing, b.r))
            rec.truth.beats.push_back(TruthBeat{b.r, b.label, b.inRun});
    rec.truth.events = patternTruth;
    AddStretchTruth(scenario, rec.truth.events);
    std::stable_sort(rec.truth.events.begin(), rec.truth.events.end(),
                     [](const TruthEvent& a, const TruthEvent& b) { return a.startSample < b.startSample; });
    return rec;
}

std::vector<std::uint8_t> EvgBytes(const Recording& recording)
{
    const int n = recording.FrameCount();
    const int blocks = (n + 7) / 8;
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(blocks) * 25);
    for (int b = 0; b < blocks; ++b) {
        const int f0 = 8 * b;
        const int whole = std::min(8, n - f0);
        const auto from = recording.frames.begin() + static_cast<std::ptrdiff_t>(f0) * kChannels;
        out.insert(out.end(), from, from + whole * kChannels);
        out.insert(out.end(), static_cast<std::size_t>(8 - whole) * kChannels, 255);
        out.push_back(recording.eventBits[b]);
    }
    return out;
}

bool WriteEvg(const std::string& path, const Recording& recording, std::string* error)
{
    return WriteFileAtomic(path, EvgBytes(recording), error);
}

bool WriteEcg(const std::string& path, const Recording& recording, std::string* error)
{
    return WriteFileAtomic(path, recording.frames, error);
}

std::string TruthCsv(const Truth& truth)
{
    std::string out = "record,sample,label,duration,in_run,beats,value,channels\n";
    out.reserve(out.size() + truth.beats.size() * 16);
    for (const TruthBeat& b : truth.beats)
        out += StrFormat("beat,%d,%c,,%d,,,\n", b.rSample, b.label, b.inRun ? 1 : 0);
    for (const TruthEvent& e : truth.events)
        out += StrFormat("event,%d,%s,%d,,%d,%g,%d\n", e.startSample, EventKindName(e.kind),
                         e.durationSamples, e.beatCount, e.value, e.channelMask);
    return out;
}

bool WriteTruthCsv(const std::string& path, const Truth& truth, std::string* error)
{
    const std::string text = TruthCsv(truth);
    return WriteFileAtomic(path, std::vector<std::uint8_t>(text.begin(), text.end()), error);
}

} // namespace synth
