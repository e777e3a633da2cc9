#pragma once

class AnalysisProgress;
class CBeatList;
class CDataManager;
class COndrimaDoc;
class CTemplate;

// The part of committing an analysis that needs no screen: the beat and
// template files written, a fresh event table filled by the arrhythmia rules
// over the whole beat list, its hourly counts and the summary figures
// computed from the files as the review screen reads them, and the test
// document saved with all of it. The view then shows the review screen.
//
// The rules read the SVE prematurity and pause threshold from the current
// folder. False when a file could not be written (already reported): the
// beat or template file, and then nothing else, or the test document.
bool CommitAnalysis(COndrimaDoc& document, CBeatList* beats, CTemplate* templates, CDataManager& data,
                    AnalysisProgress* progress);

// The same up to the commit: the new files staged in the change the
// document has open, for a caller that writes files of its own beside them
// before it commits the change (`COndrimaDoc::CommitChange`).
bool StageAnalysis(COndrimaDoc& document, CBeatList* beats, CTemplate* templates, CDataManager& data,
                   AnalysisProgress* progress);
