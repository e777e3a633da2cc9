/*
 * Passes each read straight to the store, which must outlive it.
 */
#include "analysis/DataManagerSampleReader.h"

#include "data/CDataManager.h"

void DataManagerSampleReader::ReadSamples(int first, int channel, std::span<unsigned char> out)
{
    m_store.ReadSamples(first, channel, out);
}
