#include "analysis/SinusInterval.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CBeatList.h"

namespace {

// A rhythm written as beats, each its label and its interval after the beat
// before: "N100" a Normal beat 100 samples on, "V60" a PVC, "Q80" Noise.
struct Beat {
    char label;
    int interval;
};

std::vector<Beat> Rhythm(const std::string& text)
{
    std::vector<Beat> beats;
    for (std::size_t i = 0; i < text.size();) {
        const char label = text[i++];
        std::size_t used = 0;
        const int interval = std::stoi(text.substr(i), &used);
        beats.push_back({label, interval});
        i += used;
        while (i < text.size() && text[i] == ' ')
            ++i;
    }
    return beats;
}

int ClassOf(char label)
{
    return label == 'V' ? kBeatPvc : label == 'N' ? kBeatNormal : kBeatNoise;
}

// The rhythm noted beat by beat, then whether a beat `interval` after its last
// beat came early.
bool CameEarlyAfter(const std::string& rhythm, int interval, int* referenceTenths = nullptr)
{
    SinusInterval sinus;
    int rPeak = 1000;
    for (const Beat& b : Rhythm(rhythm)) {
        rPeak += b.interval;
        sinus.Note(rPeak, ClassOf(b.label));
    }
    if (referenceTenths != nullptr)
        *referenceTenths = sinus.ReferenceTenths();
    return sinus.CameEarly(rPeak + interval);
}

TEST(SinusInterval, TellsAnEarlyBeatFromOneInTime)
{
    const struct {
        const char* what;
        const char* rhythm;
        int interval;
        bool early;
        int referenceTenths; // -1: not checked
    } cases[] = {
        {"in time, at 90 % of the sinus interval", "N100 N100 N100 N100 N100", 90, false, 1000},
        {"early, at 80 %", "N100 N100 N100 N100 N100", 80, true, 1000},
        {"late", "N100 N100 N100 N100 N100", 130, false, 1000},
        // N V V N at a coupling of 62 %: most intervals are couplings, and a
        // median of every interval took the second PVC for a beat in time.
        {"a couplet's second PVC", "N100 N100 V62 V62 N140 V62 V62 N140 V62", 62, true, 880},
        // Bigeminy: N V N spans two sinus intervals.
        {"bigeminy's PVC", "N100 V62 N138 V62 N138 V62 N138 V62 N138", 62, true, 1000},
        {"the Normal beat after bigeminy's PVC", "N100 V62 N138 V62 N138 V62 N138 V62", 138, false, 1000},
        // Too few Normal-to-Normal intervals: the last intervals of any beats
        // serve, and their median is the coupling.
        {"too few Normal intervals", "V100 V62 V62 V62 V62 V62 Q62 V62", 55, false, 620},
        {"a Noise beat breaks a span", "N100 Q50 N50 Q50 N50 Q50 N50", 45, false, 500},
        {"too few beats", "N100 N100", 10, false, 0},
        {"nothing noted", "", 10, false, 0},
    };
    for (const auto& c : cases) {
        int reference = 0;
        EXPECT_EQ(CameEarlyAfter(c.rhythm, c.interval, &reference), c.early) << c.what;
        if (c.referenceTenths >= 0) {
            EXPECT_EQ(reference, c.referenceTenths) << c.what;
        }
    }
}

// Normal-to-Normal intervals more than kReachBeats beats back no longer count:
// after a long run of PVCs at a steady coupling, the coupling is the rhythm.
TEST(SinusInterval, ForgetsNormalIntervalsOutOfReach)
{
    std::string rhythm = "N100 N100 N100 N100";
    for (int i = 0; i < SinusInterval::kReachBeats; ++i)
        rhythm += " V60";
    int reference = 0;
    EXPECT_FALSE(CameEarlyAfter(rhythm, 55, &reference));
    EXPECT_EQ(reference, 600);
    EXPECT_TRUE(CameEarlyAfter("N100 N100 N100 N100 V60 V60 V60", 55, &reference));
    EXPECT_EQ(reference, 1000);
}

} // namespace
