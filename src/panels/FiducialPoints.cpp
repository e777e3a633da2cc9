#include "panels/FiducialPoints.h"

#include <algorithm>

#include "data/RecordingUnits.h"

namespace {

// Post J moved on its own stays within 120 / 4 samples of J.
constexpr int kPostJReach = 120;

} // namespace

bool FiducialPoints::Spin(Point point, int delta, int count)
{
    // The last index a point may take: the median's last sample, within a byte.
    const int top = std::min(count - 1, 255);
    const bool later = delta < 0;
    const bool earlier = delta > 0;
    switch (point) {
    case Point::E:
        if (later && e < top) {
            ++e;
            return true;
        }
        if (earlier && e > 0) {
            --e;
            return true;
        }
        return false;
    case Point::J:
        if (later && postJ < top && j < top) {
            ++j;
            ++postJ;
            return true;
        }
        // J stays at least one sample after E, Post J after J.
        if (earlier && j - 1 > e && postJ > 0) {
            --j;
            --postJ;
            return true;
        }
        return false;
    case Point::PostJ:
        if (later && (postJ - j) * 4 < kPostJReach && postJ < top) {
            ++postJ;
            return true;
        }
        if (earlier && postJ - 1 > j) {
            --postJ;
            return true;
        }
        return false;
    }
    return false;
}

float FiducialPoints::StLevelMm(const std::uint8_t* median, int count) const
{
    if (median == nullptr || e >= count || postJ >= count)
        return 0.0f;
    return ::StLevelMm(median[postJ], median[e]);
}
