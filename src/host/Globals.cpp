/*
 * Defines the registry's pointers, each null until its object is set. Null is a constant
 * initialiser, so the pointers hold it before the constructor of a static object in another file
 * can read them.
 */
#include "host/Globals.h"

QWidget* g_pMainWnd = nullptr;

ViewHost* g_pView = nullptr;
CDisplayManager* g_pDisplayManager = nullptr;
CPrintManager* g_pPrintManager = nullptr;
QMenuBar* g_pMainMenu = nullptr;

CIdleScreen* g_pIdleScreen = nullptr;
CFullDisclosureControlPanel* g_pFullDisclosurePanel = nullptr;
COneMinuteDisclosure* g_pOneMinuteDisclosure = nullptr;
CBeatSelectionPanel* g_pBeatSelectionPanel = nullptr;
CClassificationControlPanel* g_pClassificationPanel = nullptr;
CTemplateEditor* g_pTemplateEditor = nullptr;
CReviewControlPanel* g_pReviewPanel = nullptr;
CViewMediansPanel* g_pViewMediansPanel = nullptr;
CScrollBarControl* g_pScrollBarControl = nullptr;
CDownLoadInProgress* g_pDownloadProgress = nullptr;

QBrush* g_pDialogBrush = nullptr;
QBrush* g_pGrayBrush = nullptr;
