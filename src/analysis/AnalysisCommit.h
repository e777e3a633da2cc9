#pragma once

class AnalysisProgress;
class CBeatList;
class CDataManager;
class COndrimaDoc;
class CTemplate;

// The part of committing an analysis that needs no screen: the beat and
// template files written, a fresh event table filled by the arrhythmia rules
// over the whole beat list, and the test document saved with it. The view
// then shows the review screen and fills the table's hourly counts.
//
// The rules read the SVE prematurity and pause threshold from the current
// folder. False when a file could not be written (already reported): the
// beat or template file, and then nothing else, or the test document.
bool CommitAnalysis(COndrimaDoc& document, CBeatList* beats, CTemplate* templates, CDataManager& data,
                    AnalysisProgress* progress);
