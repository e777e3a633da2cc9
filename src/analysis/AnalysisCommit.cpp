#include "analysis/AnalysisCommit.h"

#include <memory>

#include "analysis/CArrhythmiaAnalyzer.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CTemplate.h"
#include "data/Globals.h"

bool CommitAnalysis(COndrimaDoc& document, CBeatList* beats, CTemplate* templates, CDataManager& data,
                    AnalysisProgress* progress)
{
    document.SetSummaryPending(1);
    if (templates != nullptr)
        document.SetTemplateCount(templates->GetTemplateCount());
    document.ReplaceArrhythmiaTable();

    // A file that cannot be written is reported by its writer; the commit goes on.
    if (beats != nullptr)
        beats->WriteBeatFile(document.BuildTestFileName("bit"), nullptr);
    if (templates != nullptr)
        templates->WriteTemplateFile(document.BuildTestFileName("tpt"), nullptr);

    auto analyzer = std::make_unique<CArrhythmiaAnalyzer>(document.GetAnalysisChannel());
    g_pArrhythmiaAnalyzer = analyzer.get();
    if (beats != nullptr) {
        const CArrhythmiaAnalyzer::ChannelReader read = [&data](int from, int to, int channel,
                                                                std::uint8_t* out) {
            data.ReadChannelRange(from, to, channel, out);
        };
        analyzer->AnalyzeBeats(*beats, *document.GetArrhythmia(), read, progress);
    }
    const bool saved = document.SaveHolFile();
    g_pArrhythmiaAnalyzer = nullptr;
    return saved;
}
