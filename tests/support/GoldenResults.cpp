/*
 * Builds the expected analysis rows for record mitdb-100 by reading golden files and editing them
 * with a change list. LoadGoldenResults fills four tables through ReadCsvRows and
 * ReadTemplateRows, then takes the list line by line and has Apply add, replace or remove one row
 * at a time. Tables are edited in place, so a later line sees the effect of earlier ones. The
 * first fault ends the load and is left in `error`, with the tables as far as they got. ChangeLine
 * goes the other way and writes a row difference in the list's own syntax.
 */
#include "support/GoldenResults.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace testsupport {

namespace {

// Empty cells in the middle are kept, but a separator at the very end adds none: "a,,b," gives
// "a", "" and "b". Empty text gives no cells.
Cells Split(const std::string& text, char separator)
{
    Cells cells;
    std::stringstream ss(text);
    std::string cell;
    while (std::getline(ss, cell, separator))
        cells.push_back(cell);
    return cells;
}

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

Cells Words(const std::string& text)
{
    Cells words;
    std::stringstream ss(text);
    std::string w;
    while (ss >> w)
        words.push_back(w);
    return words;
}

// An empty cell is written as "-", which keeps the cell count when Words splits the line again. It
// also means `out` is empty only before the first cell, so the blank is placed correctly.
std::string Join(const Cells& cells)
{
    std::string out;
    for (const std::string& c : cells)
        out += (out.empty() ? "" : " ") + (c.empty() ? std::string("-") : c);
    return out;
}

// The event row without its name, the beat reference cells always present.
Cells EventCells(Cells row)
{
    // Split drops an empty last cell, so a row without a beat reference arrives short. Padding to
    // six makes the indexes below valid.
    row.resize(6);
    return {row[0], row[2], row[3], row[4], row[5]};
}

// Where a row is placed among rows in order of their first cells as numbers.
bool Before(const Cells& a, const Cells& b)
{
    // Numbers, not text, so "9" comes before "10". The second cell decides only when the first
    // ones are equal.
    for (std::size_t i = 0; i < std::min<std::size_t>(a.size(), 2); ++i) {
        const long x = std::atol(a[i].c_str()), y = std::atol(b[i].c_str());
        if (x != y)
            return x < y;
    }
    return false;
}

// Applies one change to the rows; false when its golden row is not there.
bool Apply(std::vector<Cells>& rows, const Cells& golden, const Cells& ours, bool ordered)
{
    if (golden.empty()) {
        // upper_bound puts the new row behind those with equal keys. It relies on the rows already
        // being in Before's order.
        const auto at = ordered ? std::upper_bound(rows.begin(), rows.end(), ours, Before) : rows.end();
        rows.insert(at, ours);
        return true;
    }
    // Every cell must match, and only the first of several equal rows is changed.
    const auto it = std::find(rows.begin(), rows.end(), golden);
    if (it == rows.end())
        return false;
    if (ours.empty())
        rows.erase(it);
    else
        *it = ours;
    return true;
}

// "-" stands for an empty cell.
Cells Unmark(Cells cells)
{
    for (std::string& c : cells)
        if (c == "-")
            c.clear();
    return cells;
}

// The templates of a template file as rows; none when it cannot be read.
std::vector<Cells> ReadTemplateRows(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // An unreadable file leaves `bytes` empty, so the first readInt fails its bounds check and no
    // rows come back.
    std::size_t at = 4; // the version
    auto readInt = [&](int& v) {
        if (at + 4 > bytes.size())
            return false;
        // Least significant byte first: 16, 1, 0, 0 gives 16 + 256 = 272.
        v = static_cast<int>(static_cast<std::uint32_t>(bytes[at]) |
                             static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                             static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                             static_cast<std::uint32_t>(bytes[at + 3]) << 24);
        at += 4;
        return true;
    };
    std::vector<Cells> rows;
    int count = 0;
    if (!readInt(count))
        return rows;
    for (int t = 0; t < count; ++t) {
        int cls = 0, beats = 0, length = 0;
        // The sign of `length` is tested before the cast, which would turn a negative value into a
        // huge size. A file cut short gives no rows at all rather than the first few, so the
        // loader reports it.
        if (!readInt(cls) || !readInt(beats) || !readInt(length) || length < 0 ||
            at + static_cast<std::size_t>(length) > bytes.size())
            return {};
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", Crc32(bytes.data() + at, static_cast<std::size_t>(length)));
        at += static_cast<std::size_t>(length);
        rows.push_back(
            {std::to_string(t), std::to_string(cls), std::to_string(beats), std::to_string(length), crc});
    }
    return rows;
}

} // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc)
{
    // Inverting on entry and on exit lets calls be chained: passing the result for one block as
    // `crc` of the next gives the CRC of both blocks together.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // The subtraction makes a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied only for a set bit.
        for (int b = 0; b < 8; ++b)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::vector<Cells> ReadCsvRows(const std::string& path)
{
    std::vector<Cells> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line))
        rows.push_back(Split(line, ','));
    return rows;
}

GoldenResults LoadGoldenResults(const std::string& goldenDir, const std::string& changesPath)
{
    GoldenResults g;
    // The first column is left out, so a beat row begins with r_peak, the cell that Before looks
    // at first.
    for (Cells row : ReadCsvRows(goldenDir + "/mitdb-100.beats.csv"))
        g.beats.push_back(Cells(row.begin() + 1, row.end()));
    g.trend = ReadCsvRows(goldenDir + "/mitdb-100.trend.csv");
    for (const Cells& row : ReadCsvRows(goldenDir + "/mitdb-100.events.csv"))
        g.events.push_back(EventCells(row));
    g.templates = ReadTemplateRows(goldenDir + "/mitdb-100.tpt");
    // An empty event table is accepted, unlike the other three.
    if (g.beats.empty() || g.trend.empty() || g.templates.empty()) {
        g.error = "no golden files in " + goldenDir;
        return g;
    }

    std::ifstream in(changesPath);
    if (!in) {
        g.error = "no change list " + changesPath;
        return g;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line. A '#' within the reason
        // cuts it there too. Skipped lines still count in `number`, so messages give the true
        // place in the file.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        const Cells parts = Split(line, '|');
        const std::string where = changesPath + ":" + std::to_string(number) + ": ";
        // A '|' within the reason makes a fifth part and is refused, as is a line without a
        // reason.
        if (parts.size() != 4 || Trim(parts[3]).empty()) {
            g.error = where + "not kind | golden | ours | reason";
            return g;
        }
        const std::string kind = Trim(parts[0]);
        // A blank column gives no cells, which Apply takes as adding or removing a row. A "-"
        // gives one empty cell, which is something else.
        const Cells golden = Unmark(Words(parts[1])), ours = Unmark(Words(parts[2]));
        bool applied = false;
        if (kind == "beat") {
            applied = Apply(g.beats, golden, ours, true);
        } else if (kind == "event") {
            applied = Apply(g.events, golden, ours, true);
        } else if (kind == "template") {
            // Trend rows can only be replaced, and under the same index, so the table keeps its
            // length and each record its place.
            applied = Apply(g.templates, golden, ours, true);
        } else if (kind == "trend" && !golden.empty() && !ours.empty() && golden[0] == ours[0]) {
            applied = Apply(g.trend, golden, ours, false);
            g.changedRecords.insert(std::atoi(golden[0].c_str()));
        } else {
            g.error = where + "unknown kind, or a trend record not replaced by its own index";
            return g;
        }
        if (!applied) {
            g.error = where + "no such golden " + kind + ": " + Join(golden);
            return g;
        }
    }
    return g;
}

std::string GoldenChangesPath()
{
    const char* source = std::getenv("HOLTER_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/tools/mitdb-100.golden-changes";
}

std::string ChangeLine(const char* kind, const Cells& golden, const Cells& ours)
{
    // No golden cells and ours of "3", "100" and "" give "event |  | 3 100 - | <reason>".
    return std::string(kind) + " | " + Join(golden) + " | " + Join(ours) + " | <reason>";
}

} // namespace testsupport
