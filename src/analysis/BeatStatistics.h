#pragma once

class CBeatList;
class CDataManager;

// Rebuilds the beat list's NN arrays (reset first) and `data`'s interval and
// HRV figures over R peaks that the analysis places: the beat list's
// estimates, each at its QRS apex on the analysis channel.
void RecomputeBeatStatistics(CDataManager& data, CBeatList& beats);
