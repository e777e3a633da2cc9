#pragma once

#include "analysis/SampleReader.h"

class CDataManager;

// The analysis's window reads served by the test's sample store.
class DataManagerSampleReader : public SampleReader {
public:
    explicit DataManagerSampleReader(CDataManager& store) : m_store(store) {}
    void ReadSamples(int startSample, int count, int channel, unsigned char* out) override;

private:
    CDataManager& m_store;
};
