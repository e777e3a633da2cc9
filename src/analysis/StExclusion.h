#pragma once

#include <cstdint>
#include <vector>

class CDataManager;

// One flag per record of `data`: its medians may have taken in frames
// without data or a beat labelled Noise, that is, such a frame or beat lies
// less than a median's length after its six seconds, or less than a minute
// before.
std::vector<std::uint8_t> StExcludedRecords(const CDataManager& data);

// Has `data`'s ST questions leave out the records StExcludedRecords gives.
void UseStExclusion(CDataManager& data);
