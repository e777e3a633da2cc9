#pragma once

// The global object registry of the Qt-free objects: one pointer per
// long-lived object, owned and replaced by whoever creates it (the view,
// the document, the analysis pipeline). Code that can take an object as a
// parameter takes it as a parameter instead of reaching for these.

class CDataManager;
class CBeatList;
class CTemplate;
class CMedianCalculator;
class pvc_classification;
class CArrhythmia;
class CArrhythmiaAnalyzer;
class CSettings;

extern CDataManager* g_pDataManager;
extern CBeatList* g_pBeatList;
extern CTemplate* g_pTemplate;
extern CMedianCalculator* g_pMedianCalculator;
extern pvc_classification* g_pPvcClassification;
extern CArrhythmia* g_pArrhythmia;
extern CArrhythmiaAnalyzer* g_pArrhythmiaAnalyzer;
extern CSettings* g_pSettings;

// Set while a removable-drive import runs. The document does not read it: the
// import opens the patient file (.pat) with DocumentFileForm::PatientOnlyForm.
extern bool g_bPenDriveImport;
