/*
 * Adapts the recording data, the beat list and the median pipeline to one feed interface. Samples
 * are read from the data manager, while sample processing, gain and the first normal beat's index
 * belong to the pipeline.
 */
#include "panels/PipelineReferenceFeed.h"

#include <span>

#include "analysis/CMedianCalculator.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"

int PipelineReferenceFeed::SampleCount() const
{
    return m_data.GetSampleCount();
}

void PipelineReferenceFeed::ReadBlock(int startSample, const std::array<std::span<std::uint8_t>, 3>& channels)
{
    for (int c = 0; c < 3; ++c)
        m_data.ReadSamples(startSample, c, channels[static_cast<std::size_t>(c)]);
}

void PipelineReferenceFeed::ProcessSample(int channel, int position, std::uint8_t frame[3])
{
    m_pipeline.ProcessSample(channel, position, frame);
}

bool PipelineReferenceFeed::HasFirstNormalBeat() const
{
    return m_pipeline.HasFirstNormalBeat();
}

bool PipelineReferenceFeed::FirstNormalBeat(int& position, int& length) const
{
    BeatNode beat;
    // The pipeline supplies only an index; the beat itself comes from the beat list. If the lookup
    // fails, position and length are left unchanged.
    if (!m_beats.GetBeat(m_pipeline.GetFirstNormalBeatIndex(), beat))
        return false;
    position = beat.position;
    // The length handed out is the beat's rr value.
    length = beat.rr;
    return true;
}

void PipelineReferenceFeed::SetDetectorGain(float gainCode, int channel)
{
    m_pipeline.SetGain(gainCode, channel);
}
