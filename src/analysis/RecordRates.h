#pragma once

#include <vector>

class CBeatList;

// The heart rate of every six-second trend record from its R-R intervals:
// their count over their sum. An interval joins two beats that follow each
// other in time, neither of them Noise, at most six seconds apart; a record
// takes those whose two beats both lie in it, or where it has none, the one
// into its first beat. A record without a beat that is not Noise has no rate
// (CDataManager::kNoHeartRate); -1 for another record without an interval,
// which keeps its rate.
std::vector<int> RecordRatesOf(const CBeatList& beats, int records);
