#pragma once

// The global object registry of the Qt objects: one pointer per long-lived
// object. The pointers own nothing: CGlobalObjects (host/CGlobalObjects.h),
// kept by the view, owns what they point to. The Qt-free objects are in
// data/Globals.h. Code that can take an object as a parameter takes it as a
// parameter instead.

class QBrush;
class QMenuBar;
class QWidget;

class ViewHost;
class CDisplayManager;
class CPrintManager;
class CIdleScreen;
class CFullDisclosureControlPanel;
class COneMinuteDisclosure;
class CBeatSelectionPanel;
class CClassificationControlPanel;
class CTemplateEditor;
class CReviewControlPanel;
class CViewMediansPanel;
class CScrollBarControl;
class CDownLoadInProgress;

// The main frame window: boxes and panels place themselves by its client area.
extern QWidget* g_pMainWnd;

// The main view, through what the code below the application may ask of it.
extern ViewHost* g_pView;
extern CDisplayManager* g_pDisplayManager;
extern CPrintManager* g_pPrintManager;
// The menu bar on the main frame; the frame owns it.
extern QMenuBar* g_pMainMenu;

// The screens' panels, each set by its panel class while it lives.
extern CIdleScreen* g_pIdleScreen;
extern CFullDisclosureControlPanel* g_pFullDisclosurePanel;
extern COneMinuteDisclosure* g_pOneMinuteDisclosure;
extern CBeatSelectionPanel* g_pBeatSelectionPanel;
extern CClassificationControlPanel* g_pClassificationPanel;
extern CTemplateEditor* g_pTemplateEditor;
extern CReviewControlPanel* g_pReviewPanel;
extern CViewMediansPanel* g_pViewMediansPanel;
extern CScrollBarControl* g_pScrollBarControl;
extern CDownLoadInProgress* g_pDownloadProgress;

// RGB(212,208,200) behind dialogs, panels and boxes; RGB(128,128,128).
extern QBrush* g_pDialogBrush;
extern QBrush* g_pGrayBrush;
