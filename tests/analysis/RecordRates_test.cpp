#include "analysis/RecordRates.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/CBeatList.h"

namespace {

struct Beat {
    int rPeak; // -1: none, as a slice left out as noisy has
    int beatClass = kBeatNormal;
    int position = -1; // of the window; 28 samples before the R peak unless given
};

std::vector<int> RatesOf(const std::vector<Beat>& beats, int records)
{
    CBeatList list;
    for (const Beat& b : beats) {
        const int position = b.position >= 0 ? b.position : b.rPeak - 28;
        list.AddBeat(-1, b.beatClass, position, 80, b.beatClass, b.rPeak);
    }
    return RecordRatesOf(list, records);
}

} // namespace

// A record's rate is that of the R-R intervals within its six seconds; a
// Noise beat or a slice left out breaks the intervals on both sides of it, and
// a record with a single beat takes the interval into it. One without such an
// interval has no rate (255), whatever the detector's running rate: a lone
// beat among noise gave the rate of the noise's detections.
TEST(RecordRates, FollowTheIntervalsOfEachRecordsBeats)
{
    const struct Case {
        const char* name;
        std::vector<Beat> beats;
        std::vector<int> rates;
    } cases[] = {
        {"steady 75 a minute", {{10}, {90}, {170}, {250}, {330}}, {75}},
        {"intervals of 60 and 100 samples", {{100}, {160}, {260}}, {75}},
        {"a beat labelled Noise breaks both intervals", {{0}, {80}, {120, kBeatNoise}, {200}, {280}}, {75}},
        {"a slice left out as noisy breaks them", {{0}, {80}, {-1, kBeatNoise, 150}, {300}, {400}}, {67}},
        {"only the intervals within a record count", {{500}, {560}, {680}, {760}}, {100, 75}},
        {"a lone beat takes the interval into it", {{550}, {650}, {1290}, {1390}}, {255, 60, 60}},
        {"a lone beat among Noise has none", {{100, kBeatNoise}, {190}, {280, kBeatNoise}}, {255}},
        {"a record of Noise beats only has none", {{100, kBeatNoise}}, {255}},
        {"a record without beats has none", {{10}, {90}, {1300}, {1380}}, {75, 255, 75}},
        {"a beat read back without its peak keeps the rate", {{-1, kBeatNormal, 100}}, {-1}},
        {"beyond six seconds is no interval", {{0}, {700}, {1200}, {1280}}, {255, 255, 75}},
        {"the order of the list is not trusted", {{240}, {80}, {160}, {0}}, {75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RatesOf(c.beats, static_cast<int>(c.rates.size())), c.rates);
    }
}
