#include "panels/NoisyMinuteEdit.h"

#include "data/CBeatList.h"
#include "data/COndrimaDoc.h"

int NoisyMinuteEdit::PeriodOf(const COndrimaDoc& doc, int minute)
{
    for (int i = 0; i < doc.m_noisyCount; ++i)
        if (doc.m_noisyStart[static_cast<std::size_t>(i)] <= minute &&
            minute < doc.m_noisyEnd[static_cast<std::size_t>(i)])
            return i;
    return -1;
}

bool NoisyMinuteEdit::IsPreAnalysis(const COndrimaDoc& doc, int minute)
{
    const int period = PeriodOf(doc, minute);
    return period >= 0 && period < doc.m_preAnalysisNoisyCount;
}

void NoisyMinuteEdit::Mark(COndrimaDoc& doc, CBeatList* beats, int minute, bool afterAnalysis)
{
    doc.MarkNoisyPeriod(minute, minute + 1);
    // A full list refuses the period: then the beats stay as they are.
    if (afterAnalysis && beats && PeriodOf(doc, minute) >= 0)
        beats->ExcludeMinutes(true, minute, minute + 1);
}

void NoisyMinuteEdit::Unmark(COndrimaDoc& doc, CBeatList* beats, int minute, bool afterAnalysis)
{
    doc.UnmarkNoisyMinute(minute);
    // Periods may overlap: a minute another period still holds keeps its beats aside.
    if (afterAnalysis && beats && PeriodOf(doc, minute) < 0)
        beats->ExcludeMinutes(false, minute, minute + 1);
}
