/*
 * Turns comma-separated beat lists into vectors: reference beats as a sample with a one-letter
 * label, or the R peaks of a beats table. The Read functions load a whole file as text and pass it
 * to their Parse counterparts, with the path as the name that error messages carry. Parsing splits
 * the text into rows of cells, then checks them in order. A row that is refused empties the output
 * vector, so a failed parse leaves no partial list.
 */
#include "classify/TableReaders.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "data/CBeatList.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"

namespace classify {

namespace {

// The cells of each line of `text`, a carriage return before the line's end
// left out; a last empty line is none.
std::vector<std::vector<std::string>> Rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Starting from one empty cell means a row has at least one, so r[0] can be read even for
        // a blank line; "a,,b" gives three cells. Quotes have no special meaning.
        std::vector<std::string> cells(1);
        for (const char c : line) {
            if (c == ',')
                cells.emplace_back();
            else
                cells.back() += c;
        }
        rows.push_back(std::move(cells));
        // For a last line without a newline this passes the text's size and ends the loop.
        from = end + 1;
    }
    return rows;
}

bool Refuse(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

std::string Line(const std::string& name, std::size_t index)
{
    // Rows keeps blank lines, so index + 1 is the line number in the file: row 0 is reported as
    // "name:1: ".
    return name + ":" + std::to_string(index + 1) + ": ";
}

// A sample and a one-letter label at cells `at` and `at` + 1.
bool SampleAndLabel(const std::vector<std::string>& row, std::size_t at, ReferenceBeat& beat)
{
    // The size test must come first, as it guards both cell reads. With `at` 1, "beat,120,N" just
    // has the three cells needed; further cells are ignored.
    if (row.size() < at + 2 || row[at + 1].size() != 1 || !ParseInt(row[at], beat.sample) || beat.sample < 0)
        return false;
    beat.label = row[at + 1][0];
    return true;
}

bool ReadText(const std::string& path, std::string& text, std::string* error)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, error))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace

bool ParseReferenceBeats(const std::string& text, const std::string& name, std::vector<ReferenceBeat>& beats,
                         std::string* error)
{
    beats.clear();
    const auto rows = Rows(text);
    // The first cell of the first row decides the format for the whole text.
    const bool truth = !rows.empty() && rows[0][0] == "record";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string>& r = rows[i];
        ReferenceBeat beat;
        if (r.size() == 1 && r[0].empty())
            continue;
        if (truth) {
            if (i == 0 || r[0] == "event")
                continue;
            if (r[0] != "beat" || !SampleAndLabel(r, 1, beat)) {
                beats.clear();
                return Refuse(error, Line(name, i) + "not a beat or an event row of a truth file");
            }
        } else if (r.size() != 2 || !SampleAndLabel(r, 0, beat)) {
            // Only the first row may fail to parse; if it reads "120,N" there is no header and it
            // counts as a beat.
            if (i == 0)
                continue; // the header
            beats.clear();
            return Refuse(error, Line(name, i) + "not a sample,label row");
        }
        beats.push_back(beat);
    }
    if (beats.empty())
        return Refuse(error, name + " holds no reference beat");
    return true;
}

bool ReadReferenceBeats(const std::string& path, std::vector<ReferenceBeat>& beats, std::string* error)
{
    std::string text;
    return ReadText(path, text, error) && ParseReferenceBeats(text, path, beats, error);
}

bool ParseBeatsTable(const std::string& text, const std::string& name, std::vector<int>& peaks,
                     std::string* error)
{
    peaks.clear();
    const auto rows = Rows(text);
    const std::vector<std::string> header = {"index",         "r_peak", "onset",
                                             "window_length", "class",  "template"};
    // Only the leading six names are compared, so the label column may follow. The size test keeps
    // std::equal within the row.
    if (rows.empty() || rows[0].size() < header.size() ||
        !std::equal(header.begin(), header.end(), rows[0].begin()))
        return Refuse(error, name + " is not a beats table of holter-classify (its header is not " +
                                 "index,r_peak,onset,window_length,class,template,...)");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string>& r = rows[i];
        int values[6] = {};
        // A blank line has one cell and is refused here, unlike in reference beats.
        bool whole = r.size() >= header.size();
        for (std::size_t c = 0; whole && c < header.size(); ++c)
            whole = ParseInt(r[c], values[c]);
        if (!whole) {
            peaks.clear();
            return Refuse(error, Line(name, i) + "not a row of whole numbers");
        }
        // Cell 1 is r_peak and cell 4 the class: "3,1250,1230,90,10,0,N" adds 1250, while a peak
        // of -1 or a Noise beat adds nothing.
        if (values[1] >= 0 && values[4] != kBeatNoise)
            peaks.push_back(values[1]);
    }
    // A table without usable peaks still succeeds, with `peaks` empty.
    return true;
}

bool ReadBeatsTable(const std::string& path, std::vector<int>& peaks, std::string* error)
{
    std::string text;
    return ReadText(path, text, error) && ParseBeatsTable(text, path, peaks, error);
}

} // namespace classify
