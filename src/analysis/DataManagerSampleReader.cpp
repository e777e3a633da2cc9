#include "analysis/DataManagerSampleReader.h"

#include "data/CDataManager.h"

void DataManagerSampleReader::ReadSamples(int startSample, int count, int channel, unsigned char* out)
{
    m_store.ReadSamples(startSample, count, channel, out);
}
