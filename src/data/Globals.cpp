/*
 * Defines the shared object pointers, null until their creators set them, and the import flag,
 * which starts false.
 */
#include "data/Globals.h"

CDataManager* g_pDataManager = nullptr;
CBeatList* g_pBeatList = nullptr;
CTemplate* g_pTemplate = nullptr;
CMedianCalculator* g_pMedianCalculator = nullptr;
pvc_classification* g_pPvcClassification = nullptr;
CArrhythmia* g_pArrhythmia = nullptr;
CArrhythmiaAnalyzer* g_pArrhythmiaAnalyzer = nullptr;
CSettings* g_pSettings = nullptr;
bool g_bPenDriveImport = false;
