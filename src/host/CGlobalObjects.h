#pragma once

#include "data/Globals.h"
#include "host/Globals.h"
#include "host/OwnedGlobal.h"

class CControlPanel;

// The one owner of what the global object registry points to (data/Globals.h,
// host/Globals.h), kept by the view. Whoever makes one of these objects hands
// it over here; the registry's pointers only follow. The order in which the
// screen's objects go at a switch is the view's (COndrimaView::DestroyAllPanels).
//
// Not held here: the view itself (the frame owns it), the menu bar (the frame
// owns it), the arrhythmia table (the document), the block detector (its
// median calculator) and the arrhythmia analyzer (the commit, for its run).
class CGlobalObjects {
public:
    CGlobalObjects() = default;
    // Everything goes, the screen's objects first, the brushes last; widgets
    // still waiting for the event loop are deleted too.
    ~CGlobalObjects();
    CGlobalObjects(const CGlobalObjects&) = delete;
    CGlobalObjects& operator=(const CGlobalObjects&) = delete;

    // Shared brushes.
    OwnedGlobal<QBrush> dialogBrush{g_pDialogBrush};
    OwnedGlobal<QBrush> grayBrush{g_pGrayBrush};

    // Data objects: they survive screen switches unless a switch replaces them.
    OwnedGlobal<CSettings> settings{g_pSettings};
    OwnedGlobal<CDataManager> dataManager{g_pDataManager};
    OwnedGlobal<CBeatList> beatList{g_pBeatList};
    OwnedGlobal<CTemplate> templates{g_pTemplate};
    OwnedGlobal<CMedianCalculator> medianCalculator{g_pMedianCalculator};

    // The screen on show: rebuilt at every switch.
    OwnedGlobal<CDisplayManager> displayManager{g_pDisplayManager};
    OwnedGlobal<CPrintManager> printManager{g_pPrintManager};
    // The control panel of the screen (the idle screen's included); each panel
    // class sets its own global of the registry while it lives.
    OwnedGlobal<CControlPanel> panel;
    // The page scroll strip of the paging screens.
    OwnedGlobal<CControlPanel> strip;
    OwnedGlobal<CDownLoadInProgress> downloadProgress{g_pDownloadProgress};

    // The data objects go: median calculator, data manager, templates, beat
    // list, settings.
    void DestroyDataObjects();
};
