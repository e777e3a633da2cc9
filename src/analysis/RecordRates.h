#pragma once

#include <vector>

class CBeatList;

// The heart rate of every six-second trend record from its R-R intervals:
// their count over their sum. An interval joins two beats that follow each
// other in time, neither of them Noise, at most six seconds apart; a record
// takes those whose two beats both lie in it, or where it has none, the one
// into its first beat. A record without such an interval has no rate
// (CDataManager::kNoHeartRate): a lone beat among noise tells none. -1 for a
// record whose beats were read back without their R peaks, which keeps its
// rate.
std::vector<int> RecordRatesOf(const CBeatList& beats, int records);
