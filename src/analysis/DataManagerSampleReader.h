#pragma once

#include "analysis/SampleReader.h"

class CDataManager;

// The analysis's window reads served by the test's sample store.
class DataManagerSampleReader : public SampleReader {
public:
    explicit DataManagerSampleReader(CDataManager& store) : m_store(store) {}
    void ReadSamples(int first, int channel, std::span<unsigned char> out) override;

private:
    CDataManager& m_store;
};
