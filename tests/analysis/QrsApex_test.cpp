#include "analysis/QrsApex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The apex is the sample within three of the detector's R furthest from the
// level ten samples before it; ties keep the detector's R, then the earlier
// sample; where the samples do not reach that far the detector's R stands.
TEST(QrsApex, FurthestFromTheLevelBeforeItWithinReach)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> samples; // index, value over the 100 baseline
        int length, at, expected;
    };
    const Case cases[] = {
        {"a peak two after R", {{20, 30}, {22, 50}}, 40, 20, 22},
        {"a trough three before R", {{17, -60}, {20, 30}}, 40, 20, 17},
        {"four after is out of reach", {{20, 30}, {24, 90}}, 40, 20, 20},
        {"a tie keeps R", {{20, 30}, {21, 30}}, 40, 20, 20},
        {"a tie of two others keeps the earlier", {{18, 40}, {22, 40}}, 40, 20, 18},
        {"the level is read ten before R",
         {{10, 50}, {17, 50}, {18, 50}, {20, 50}, {21, 50}, {22, 50}, {23, 50}},
         40,
         20,
         19},
        {"too near the start", {{9, 50}}, 40, 9, 9},
        {"too near the end", {{37, 50}}, 40, 37, 37},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> x(static_cast<std::size_t>(c.length), 100);
        for (auto [i, v] : c.samples)
            x[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(100 + v);
        EXPECT_EQ(QrsApex(x.data(), c.length, c.at), c.expected) << c.what;
    }
}

} // namespace
