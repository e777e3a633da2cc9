#include "host/CGlobalObjects.h"

CGlobalObjects::~CGlobalObjects()
{
    panel.Reset();
    displayManager.Reset();
    printManager.Reset();
    strip.Reset();
    downloadProgress.Reset();
    DestroyDataObjects();
    DeleteDeferredNow();
    dialogBrush.Reset();
    grayBrush.Reset();
}

void CGlobalObjects::DestroyDataObjects()
{
    // The calculator reads the recording and fills the beat list and the
    // templates: it goes before them.
    medianCalculator.Reset();
    dataManager.Reset();
    templates.Reset();
    beatList.Reset();
    settings.Reset();
}
