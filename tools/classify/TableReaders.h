#pragma once

#include <string>
#include <vector>

// The CSV tables the trend measurement reads, each refused with the reason
// (its name, the line and what is wrong) rather than read in part: on
// failure the list is empty.
namespace classify {

struct ReferenceBeat {
    int sample = 0;
    char label = 'N';
};

// Reference beats: rows `sample,label` (a header line first, or none), or
// the truth file of holter-generate (header record,sample,label,...; its
// beat rows, its event rows passed over). `name` names the text in the
// reason. False when a row is neither or there is no beat.
bool ParseReferenceBeats(const std::string& text, const std::string& name, std::vector<ReferenceBeat>& beats,
                         std::string* error);
bool ReadReferenceBeats(const std::string& path, std::vector<ReferenceBeat>& beats, std::string* error);

// The R peaks of holter-classify's beats table (index, r_peak, onset,
// window_length, class, template, ...), its Noise beats and the beats
// without a peak left out.
bool ParseBeatsTable(const std::string& text, const std::string& name, std::vector<int>& peaks,
                     std::string* error);
bool ReadBeatsTable(const std::string& path, std::vector<int>& peaks, std::string* error);

} // namespace classify
