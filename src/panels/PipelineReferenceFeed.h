#pragma once

#include "panels/ReferenceBeatFeed.h"

class CBeatList;
class CDataManager;
class CMedianCalculator;

// The reference beat search over the test's recording and the analysis
// pipeline the view made for the beat selection screen, whose beats go to
// its beat list.
class PipelineReferenceFeed : public ReferenceBeatFeed {
public:
    PipelineReferenceFeed(CDataManager& data, CMedianCalculator& pipeline, const CBeatList& beats)
        : m_data(data), m_pipeline(pipeline), m_beats(beats)
    {
    }

    int SampleCount() const override;
    void ReadBlock(int startSample, const std::array<std::span<std::uint8_t>, 3>& channels) override;
    void ProcessSample(int channel, int position, std::uint8_t frame[3]) override;
    bool HasFirstNormalBeat() const override;
    bool FirstNormalBeat(int& position, int& length) const override;
    void SetDetectorGain(float gainCode, int channel) override;

private:
    CDataManager& m_data;
    CMedianCalculator& m_pipeline;
    const CBeatList& m_beats;
};
