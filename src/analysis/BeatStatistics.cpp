#include "analysis/BeatStatistics.h"

#include <array>
#include <utility>
#include <vector>

#include "analysis/QrsApex.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"

namespace {

// The apex of the QRS whose R the detector placed at `peak`, on `channel`. A
// sample at 255 (no data, or clipped) leaves the detector's peak.
int QrsApexNear(CDataManager& data, int peak, int channel)
{
    std::array<std::uint8_t, kApexLevelLead + kApexReach + 1> x{};
    const int count = static_cast<int>(x.size());
    if (peak - kApexLevelLead < 0 || peak + kApexReach >= data.GetSampleCount() ||
        data.ReadSamples(peak - kApexLevelLead, channel, x).size() != x.size())
        return peak;
    for (std::uint8_t v : x)
        if (v == 255)
            return peak;
    return peak - kApexLevelLead + QrsApex(x.data(), count, kApexLevelLead);
}

} // namespace

void RecomputeBeatStatistics(CDataManager& data, CBeatList& beats)
{
    // The estimates run from beat to beat, never across missing data.
    beats.SetMissingData(data.MissingData());
    std::vector<int> peaks = beats.EstimatedRPeaks();
    const int channel = data.GetDocument() != nullptr ? data.GetDocument()->GetAnalysisChannel() : 0;
    for (int& peak : peaks)
        peak = QrsApexNear(data, peak, channel);
    data.ComputeBeatStatistics(beats, std::move(peaks));
}
