#include "analysis/AnalysisCommit.h"

#include <memory>
#include <string>

#include "analysis/AnalysisProgress.h"
#include "analysis/CArrhythmiaAnalyzer.h"
#include "analysis/RecordRates.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CTemplate.h"
#include "data/Globals.h"

namespace {

// The figures of the new analysis, as the review screen finds them in the
// files just written: the trend records (read in when the classification
// only appended them) and the beats as the beat file gives them back (its
// Noise figures are those of the file).
void ComputeFigures(COndrimaDoc& document, const CBeatList* beats, CDataManager& data)
{
    if (data.GetRecordCount() != document.GetTrendRecordCount()) {
        data.AllocateTrendArrays(document.GetTrendRecordCount());
        data.ReadTrendFile(document.CurrentTestFile("trd"));
    }
    CBeatList written;
    std::string problem;
    const bool readBack = beats != nullptr && written.ReadBeatFile(document.CurrentTestFile("bit"), &problem);
    document.ComputeAnalysisFigures(data, readBack ? &written : beats);
}

} // namespace

bool StageAnalysis(COndrimaDoc& document, CBeatList* beats, CTemplate* templates, CDataManager& data,
                   AnalysisProgress* progress)
{
    // The trend records held in memory reach the file before the document
    // that counts them. A failed write has been reported; the review then
    // says how many records it could read.
    data.FlushTrendFile();
    // Each record's rate is that of the beats handed over in its six seconds,
    // which the beat list now holds whole; the classification wrote the
    // running rate, which lags behind them. The rates are in the file before
    // it takes the trend file's name.
    if (beats != nullptr) {
        const auto stage = [&document](const std::vector<std::uint8_t>& bytes, std::string* error) {
            return document.Change()->Stage("trd", bytes, error);
        };
        if (!data.SetTrendHeartRates(document.CurrentTestFile("trd"), stage,
                                     RecordRatesOf(*beats, document.GetTrendRecordCount())))
            return false;
    }
    document.SetSummaryPending(1);
    if (templates != nullptr)
        document.SetTemplateCount(templates->GetTemplateCount());

    // A file that cannot be written is reported by its writer, and the commit
    // stops: a .hol saved with the new events would be reviewed over old or
    // missing beat and template files. The files on disk stay as they were.
    if (beats != nullptr &&
        !beats->WriteBeatFile(document.NewTestFile("bit"), nullptr, document.BuildTestFileName("bit")))
        return false;
    if (templates != nullptr && !templates->WriteTemplateFile(document.NewTestFile("tpt"), nullptr,
                                                              document.BuildTestFileName("tpt")))
        return false;
    // The events of the previous analysis go only now, so a commit that
    // stopped above leaves the test's table as it was.
    document.ReplaceArrhythmiaTable();

    if (progress != nullptr)
        progress->ShowProgress();
    auto analyzer = std::make_unique<CArrhythmiaAnalyzer>(document.GetAnalysisChannel());
    g_pArrhythmiaAnalyzer = analyzer.get();
    if (beats != nullptr) {
        // The pause rule reads the stretch of each pause it weighs.
        const CArrhythmiaAnalyzer::ChannelReader read = [&data](int first, int channel,
                                                                std::span<std::uint8_t> out) {
            data.ReadChannelRange(first, first + static_cast<int>(out.size()), channel, out.data());
        };
        analyzer->AnalyzeBeats(*beats, *document.GetArrhythmia(), read, progress);
    }
    ComputeFigures(document, beats, data);
    const bool saved = document.SaveHolFile();
    g_pArrhythmiaAnalyzer = nullptr;
    return saved;
}

bool CommitAnalysis(COndrimaDoc& document, CBeatList* beats, CTemplate* templates, CDataManager& data,
                    AnalysisProgress* progress)
{
    // The files are written beside the test's own and take their places
    // together at the end; a save of edits is a change of its own.
    const bool ownChange = document.Change() == nullptr;
    if (ownChange)
        document.BeginChange(TestFileSet::Kind::Edits);
    const bool done = StageAnalysis(document, beats, templates, data, progress) && document.CommitChange();
    // A save of edits that failed leaves the test's files as they were; a new
    // analysis stays open for another try until the user leaves it.
    if (!done && ownChange)
        document.AbandonChange();
    return done;
}
