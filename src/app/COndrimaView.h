#pragma once

#include <memory>
#include <string>

#include <QString>
#include <QWidget>

#include "platform/RecorderPort.h"

class Canvas;
class QDialog;
class COndrimaDoc;
class QMenuBar;
struct RecorderLinkParts;

// The main view: the switchboard of full-window screens. Each screen is a
// ScreenMode plus what the view builds for it: a display manager cut into
// panes, the data objects it reads, its control panel and page scroll strip.
// The view owns the global object registry (app/Globals.h, data/Globals.h).
class COndrimaView : public QWidget {
    Q_OBJECT
public:
    explicit COndrimaView(QWidget* parent = nullptr);
    ~COndrimaView() override;

    COndrimaDoc* GetDocument() const { return m_pDocument; }
    void SetDocument(COndrimaDoc* document) { m_pDocument = document; }

    // ---- Screen switches -------------------------------------------------
    void ShowIdleScreen();
    // Asked before a screen switch; every switch is allowed.
    bool CanSwitchScreen() const { return true; }
    // Runs a screen switch that a later part of the program provides, by its
    // signature (e.g. "ShowReview()" or "ShowFullDisclosure(bool)"); false
    // when the view has no such switch.
    bool RunScreenSwitch(const char* signature, bool argument = false);
    // Opens a .hol (command line, dropped file) and shows its review; a test
    // that does not open leaves the idle screen up.
    void OpenTestForReview(const QString& path);

    // ---- Panels and drawing ----------------------------------------------
    // Destroys every panel and the display manager of the screen on show.
    // Safe from a panel's own handler: panels are hidden at once and deleted
    // when control is back in the event loop.
    void DestroyAllPanels();
    // The paint handler: the background, then the redraw of the screen that
    // was actually built. Nothing on a printing surface.
    void OnDraw(Canvas& canvas, bool printing = false);
    // Has the screen on show redraw its panes once control is back in the event loop.
    void Invalidate();
    // The screen whose panels were built last (-1 while none is).
    int BuiltScreen() const { return m_nBuiltScreen; }

    // ---- Menus -----------------------------------------------------------
    void OnCommand(int commandId);
    // Puts the full menu (128) back on the main window, as at the end of a classification.
    void RestoreMainMenu();

    // ---- Recorder download ------------------------------------------------
    // Finds the unit and says whether it was found; the version goes into the document.
    bool ConnectUnit();
    RecorderHandle FindAndOpenUnit();
    // The High and Low Speed transfers of the connected unit into evgPath,
    // stepping the download progress box; the unit is closed afterwards.
    bool DownloadPackets(const std::string& evgPath);
    bool DownloadPacketsWithAck(const std::string& evgPath);
    // Lets the connected unit go without a transfer (the flow refused one).
    void CloseUnit();
    // The download progress count, cleared by the download before a transfer.
    int& DownloadProgressCount() { return m_nDownloadProgress; }

    // ---- Accessors -------------------------------------------------------
    QDialog* GetConfigurationSheet() const { return m_pConfigureSheet; }
    int GetInteractionMode() const { return m_nInteractionMode; }
    int SetInteractionMode(int mode) { return m_nInteractionMode = mode; }
    bool IsDemo() const { return m_bDemo; }
    bool GetMultiSelection() const { return m_bMultiSelection; }
    void SetMultiSelection(bool on) { m_bMultiSelection = on; }
    bool IsReanalysisEntry() const { return m_bReanalysisEntry; }
    bool IsSavedTestReview() const { return m_bSavedTestReview; }
    void SetPatientEdited(bool edited) { m_bPatientEdited = edited; }
    void SetHrvReport(bool on) { m_bHrvReport = on; }
    bool IsHrvReport() const { return m_bHrvReport; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What every switch does first: no interaction, the new ScreenMode, no panels.
    void BeginScreenSwitch(int screenMode);
    void SetMainMenu(QMenuBar* menu);
    void RedrawScreen();

    COndrimaDoc* m_pDocument = nullptr;
    // The "Configure" sheet, kept for the whole run once the program has it.
    QDialog* m_pConfigureSheet = nullptr;

    int m_nNoiseStartMinute = -1;
    int m_nNoiseEndMinute = -1;
    bool m_bAwaitNoiseStart = true;
    int m_nInteractionMode = -1;
    int m_nFirstClickX = 0;
    int m_nContextTemplate = -1;
    int m_nContextBeat = -1;
    bool m_bAwaitFirstClick = true;
    bool m_bClassificationReentry = false;
    bool m_bDemo = false;
    bool m_bReanalysisEntry = false;
    bool m_bMultiSelection = false;
    bool m_bSavedTestReview = false;
    bool m_bPatientEdited = false;
    QString m_strSavedTestPath;
    bool m_bHrvReport = false;
    bool m_bStripDragging = false;

    RecorderLinkParts& Recorder();
    std::unique_ptr<RecorderLinkParts> m_pRecorder; // made at the first download
    int m_nDownloadProgress = 0;

    int m_nBuiltScreen = -1;
    bool m_bRedrawQueued = false;
};
