#pragma once

class CBeatList;
class COndrimaDoc;

// Marking and unmarking one minute as noisy on the one-minute screen. Before
// the analysis (screen 3) only the document's noisy periods change; after it
// the minute's beats are set aside as Noise, and unmarking gives each beat
// back the class it had, a beat that was Noise before staying Noise.
class NoisyMinuteEdit {
public:
    // Whether the period holding `minute` was marked before the analysis (and
    // so cannot be unmarked on the screens after it).
    static bool IsPreAnalysis(const COndrimaDoc& doc, int minute);

    // afterAnalysis: the review's one-minute pages (screens 4 and 5), whose
    // beats follow the mark.
    static void Mark(COndrimaDoc& doc, CBeatList* beats, int minute, bool afterAnalysis);
    static void Unmark(COndrimaDoc& doc, CBeatList* beats, int minute, bool afterAnalysis);
};
