#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The analysis of the real record as the golden files give it, with the
// differences of our analysis applied: each listed in a change file of the
// test tree with its reason. A test compares what it gets with the result, so
// that any difference not listed fails it, and a listed one that does not
// apply to the golden files fails the loading.
namespace testsupport {

using Cells = std::vector<std::string>;

struct GoldenResults {
    // r_peak, onset, window_length, class, template of each beat-list entry.
    std::vector<Cells> beats;
    // index, sample, heart rate, E, J, Post J, median length, the three ST
    // levels (%.3f) and the CRC-32 of the medians (%08x) of each record.
    std::vector<Cells> trend;
    // type, start, duration, first beat, beat count ("" without a reference).
    std::vector<Cells> events;
    // index, class, beat count, length and the CRC-32 (%08x) of the waveform
    // of each template.
    std::vector<Cells> templates;
    std::set<int> changedRecords; // records whose golden values are replaced
    std::string error;            // the first fault of the files or the list
};

// Reads the golden files of mitdb-100 in `goldenDir` and applies the change
// list at `changesPath`. A line is "kind | golden cells | our cells | reason"
// with kind beat, trend, event or template and the cells separated by blanks; no golden
// cells add a row, no cells of ours remove one; '#' begins a comment.
GoldenResults LoadGoldenResults(const std::string& goldenDir, const std::string& changesPath);

// The CRC-32 of bytes, going on from an earlier one.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0);

// The rows of a CSV file, its header line left out.
std::vector<Cells> ReadCsvRows(const std::string& path);

// The change list of mitdb-100 in the source tree.
std::string GoldenChangesPath();

// A line of the change list for one difference, the reason left to write.
std::string ChangeLine(const char* kind, const Cells& golden, const Cells& ours);

} // namespace testsupport
