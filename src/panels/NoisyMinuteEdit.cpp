#include "panels/NoisyMinuteEdit.h"

#include "data/CBeatList.h"
#include "data/COndrimaDoc.h"

bool NoisyMinuteEdit::IsPreAnalysis(const COndrimaDoc& doc, int minute)
{
    return doc.IsPreAnalysisNoisyPeriod(doc.FindNoisyPeriod(minute));
}

void NoisyMinuteEdit::Mark(COndrimaDoc& doc, CBeatList* beats, int minute, bool afterAnalysis)
{
    doc.MarkNoisyPeriod(minute, minute + 1);
    // A full list refuses the period: then the beats stay as they are.
    if (afterAnalysis && beats && doc.FindNoisyPeriod(minute) >= 0)
        beats->ExcludeMinutes(true, minute, minute + 1);
}

void NoisyMinuteEdit::Unmark(COndrimaDoc& doc, CBeatList* beats, int minute, bool afterAnalysis)
{
    doc.UnmarkNoisyMinute(minute);
    // Periods may overlap: a minute another period still holds keeps its beats aside.
    if (afterAnalysis && beats && doc.FindNoisyPeriod(minute) < 0)
        beats->ExcludeMinutes(false, minute, minute + 1);
}
