#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CArrhythmia;
class CBeatList;
class CDataManager;
class COndrimaDoc;
class CPrintManager;
class CTemplate;

// The data objects a print job reads. Any of them may be null when the
// screen on show has not made it; a painter draws what it has.
struct PrintSources {
    COndrimaDoc* document = nullptr;
    CDataManager* dataManager = nullptr;
    CBeatList* beatList = nullptr;
    CTemplate* templates = nullptr;
    CArrhythmia* arrhythmia = nullptr;
};

// One eight-second strip of an arrhythmia disclosure page, placed on its event.
struct ArrhythmiaStrip {
    int stripStart = 0;    // first sample of the window before clamping (may be negative)
    std::string label;     // print label when edited, else the event's name
    int edited = 0;        // the label was edited by hand
    int eventStart = 0;    // the stretch to highlight
    int eventDuration = 0; // samples
    // The sample whose clock time the strip prints: the start of the marked
    // event itself, or the marked position when that event no longer exists.
    int clockSample = 0;
};

// One page of a job as the print driver gathered it for its painter. Which
// fields are set depends on the report (see ReportPageGatherer).
struct ReportPage {
    int reportType = 0;
    int pageIndex = 0; // within its report, from 0
    int pageCount = 0; // pages of its report

    // Template Summary: the templates of this page, numbered over the report.
    int firstTemplate = 0;
    int templateCount = 0;

    // One Minute Disclosure, Full Disclosure, Operator Selected Strip: the marked entry.
    int position = 0;      // first sample
    int channel = 0;       // 0..2 (one-channel pages)
    int minutes = 0;       // Full Disclosure: 10, 20, 30 or 60
    int lengthSeconds = 0; // Operator Selected Strip: 1..60
    std::string comment;   // One Minute Disclosure
    std::string label;     // Operator Selected Strip: print label when edited, else the name
    int edited = 0;
    // The page's samples: one channel in [0] (one-minute and full-disclosure
    // pages) or all three (strips); samples past the recording are 128.
    std::array<std::vector<std::uint8_t>, 3> samples;
    // One flag per sample of the span: nonzero where the frame holds no data.
    std::vector<std::uint8_t> noData;
    // Every event overlapping the page's span, sorted by start.
    std::vector<int> eventStarts;
    std::vector<int> eventDurations;

    // Arrhythmia Disclosure: one to three strips.
    std::vector<ArrhythmiaStrip> strips;
};

// The painter of one report's pages. A report page draws its own furniture
// through the print manager (frame, header, title, particulars, page number,
// footer); the driver adds the demo mark and gives the device back in the
// state it had before the page.
class ReportPainter {
public:
    virtual ~ReportPainter() = default;
    virtual void PaintPage(CPrintManager& pm, const PrintSources& sources, const ReportPage& page) = 0;
};
