#pragma once

#include <string>
#include <vector>

class CDateTime;
class CPage;
class COndrimaDoc;

// The rows of the marked page editor, without its window: the entries of the
// marked-page list of one report, or the noisy periods marked after the
// analysis, each as its row text and what a deletion of the row removes.
namespace MarkedPageRows {

// Reports of the editor's combo, in its order; the fourth only in the marked-pages mode.
constexpr int kReports = 4;
extern const char* const kReportTitles[kReports];
// The MarkedPageKind each report lists.
int KindOfReport(int report);

struct Rows {
    std::vector<std::string> texts;
    // Per row: the index of its entry in the marked-page list, or of its
    // period in the document's noisy list.
    std::vector<int> indexes;
    // Noisy periods: how many, at the front of the list, were marked before
    // the analysis and are neither listed nor deleted.
    int firstListed = 0;
};

// The entries of `report` in list order: "HH:MM  name" for arrhythmia events
// (the print label once one was chosen), "HH:MM  of %d Minutes" for pages,
// "HH:MM:SS  of  %d  seconds" for operator-selected strips.
Rows MarkedPages(const CPage& pages, int report, const CDateTime& recordingStart);

// The periods after those marked before the analysis:
// "dd-mm-yyyy  hh-mm am - dd-mm-yyyy  hh-mm pm" of their start and end minutes.
Rows NoisyPeriods(const COndrimaDoc& document);

// "%02d:%02d:%02d" of the recording start plus `samples`, or without the
// seconds "%02d:%02d" of the same time.
std::string ClockText(const CDateTime& recordingStart, int samples, bool withSeconds);

} // namespace MarkedPageRows
