#pragma once

#include <string>
#include <vector>

#include "platform/LegacyDatabase.h"

// Reads one table of an old Access database as LegacyDatabase::ReadTable does,
// but in a child process: the database library does not survive every damaged
// file (some crash it, some could keep it reading for ever), and a file that is
// kept for a later try is read again at every start. The child hands the rows
// back through a pipe; when it crashes, stops answering within `timeLimitMs` or
// gives an incomplete answer, the read fails with a reason and the program goes on.
constexpr int kLegacyReadTimeLimitMs = 10000;

bool ReadLegacyTable(const std::string& path, const std::string& table,
                     const std::vector<std::string>& columns, std::vector<LegacyDatabase::Row>& rows,
                     std::string* error = nullptr, int timeLimitMs = kLegacyReadTimeLimitMs);
