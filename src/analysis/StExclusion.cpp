#include "analysis/StExclusion.h"

#include <algorithm>

#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/RecordingUnits.h"

namespace {

// About the time the running medians take to follow a step.
constexpr int kMedianCarry = kSamplesPerMinute;

} // namespace

std::vector<std::uint8_t> StExcludedRecords(const CDataManager& data)
{
    const int records = data.GetRecordCount();
    std::vector<std::uint8_t> excluded(static_cast<std::size_t>(std::max(records, 0)), 0);
    // A record's medians are updated from windows up to a median's length
    // before its six seconds end, and carry what they took in for about a
    // minute.
    const auto mark = [&](int from, int to) {
        const int first = std::max(0, (from - CDataManager::kMedianSize) / kSamplesPerRecord);
        const int last = std::min(records - 1, (to + kMedianCarry) / kSamplesPerRecord);
        for (int r = first; r <= last; ++r)
            excluded[static_cast<std::size_t>(r)] = 1;
    };
    for (const auto& [from, to] : data.MissingData())
        mark(from, to);
    if (const CBeatList* beats = data.GetBeatList()) {
        BeatNode b;
        for (int i = 0; i < beats->GetCount(); ++i)
            if (beats->GetBeat(i, b) && b.beatClass == kBeatNoise)
                mark(b.position, b.position + std::max(b.rr, 1));
    }
    return excluded;
}

void UseStExclusion(CDataManager& data)
{
    data.SetStExclusion([](const CDataManager& d) { return StExcludedRecords(d); });
}
