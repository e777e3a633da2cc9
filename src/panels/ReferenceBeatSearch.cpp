#include "panels/ReferenceBeatSearch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "panels/ReferenceBeatFeed.h"

ReferenceBeat ReferenceBeatSearch::Find(ReferenceBeatFeed& feed, int channel)
{
    ReferenceBeat result;
    std::array<std::array<std::uint8_t, kBlockSamples>, 3> block{};
    const int total = feed.SampleCount();
    int emptyBlocks = 0;
    for (int start = 0; start < total; start += kBlockSamples) {
        // Only what the recording holds is fed: a short last block is not
        // padded out with made-up samples.
        const int count = std::min(kBlockSamples, total - start);
        const auto n = static_cast<std::size_t>(count);
        feed.ReadBlock(start, {std::span(block[0]).first(n), std::span(block[1]).first(n),
                               std::span(block[2]).first(n)});
        for (int i = 0; i < count; ++i) {
            std::uint8_t frame[3] = {block[0][static_cast<std::size_t>(i)],
                                     block[1][static_cast<std::size_t>(i)],
                                     block[2][static_cast<std::size_t>(i)]};
            // The recording position, so that the beats handed over (and the
            // reference beat) lie where they are in the recording.
            feed.ProcessSample(channel, start + i, frame);
            if (feed.HasFirstNormalBeat()) {
                result.found = feed.FirstNormalBeat(result.position, result.length);
                return result;
            }
        }
        if (++emptyBlocks == kBlocksBeforeGain) {
            feed.SetDetectorGain(kRaisedGainCode, channel);
            result.gainRaised = true;
        }
    }
    return result;
}
