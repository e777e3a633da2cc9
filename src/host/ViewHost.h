#pragma once

#include "data/InteractionMode.h"
#include "data/ScreenMode.h"

class CGlobalObjects;
class COndrimaDoc;
class QDialog;
class QPrinter;
class QString;
class QWidget;

// What the panels, dialogs, the download and printing may ask of the main
// view, which implements it; they reach it through g_pView (host/Globals.h)
// and never include the application. A handler that switches screens does
// nothing after the switch returns: the switch destroys the panel on show.
class ViewHost {
public:
    virtual ~ViewHost() = default;

    // ---- Screen switches (each always carried out) ----------------------
    virtual bool CanSwitchScreen() const = 0;
    virtual void ShowIdleScreen() = 0;
    // `reanalyse`: the test is to be analysed again (its old results go at beat selection).
    virtual void ShowFullDisclosure(bool reanalyse) = 0;
    // The one-minute page of CSettings' current position, opened from full
    // disclosure, from a review trend minute or from a review event.
    virtual void ShowOneMinuteFromFullDisclosure() = 0;
    virtual void ShowOneMinuteFromReviewTrend() = 0;
    virtual void ShowOneMinuteFromReview() = 0;
    virtual void ShowBeatSelection() = 0;
    // `from`: 6 starts a new classification, 8 comes back from similar
    // beats, 9 edits the templates of an analysed test; any other value
    // builds the screen and touches no data object.
    virtual void ShowTemplateClassification(int from) = 0;
    virtual void ShowSimilarBeats() = 0;
    virtual void ShowReview() = 0;
    virtual void ShowViewMedians() = 0;
    // The current labels become the analysis: beat and template files, the
    // arrhythmia rules, the test document saved, then the review screen.
    virtual void CommitEditsAndReanalyse() = 0;
    // The user leaves a reanalysis without its commit: the new analysis's
    // files go, and the test keeps the analysis it had.
    virtual void LeaveReanalysis() {}
    // Every panel, the display manager, the print manager and the download
    // progress box go (the download calls it before its own dialogs).
    virtual void DestroyAllPanels() = 0;

    // ---- State of the view -----------------------------------------------
    virtual ScreenMode GetScreenMode() const = 0;
    // What the next left click over the panes does (-1 nothing).
    virtual InteractionMode GetInteractionMode() const = 0;
    virtual InteractionMode SetInteractionMode(InteractionMode mode) = 0;
    // Several templates or beats are selected.
    virtual bool GetMultiSelection() const = 0;
    virtual void SetMultiSelection(bool on) = 0;
    virtual bool IsDemo() const = 0;
    // Full disclosure was entered to analyse the test again.
    virtual bool IsReanalysisEntry() const = 0;
    // The test under review was opened with Review saved test.
    virtual bool IsSavedTestReview() const = 0;
    virtual void SetPatientEdited(bool edited) = 0;
    // The review screen shows its heart-rate-variability pages.
    virtual bool IsHrvReport() const = 0;
    virtual void SetHrvReport(bool on) = 0;

    // ---- The background classification --------------------------------------
    virtual bool IsClassificationFinished() const = 0;
    virtual bool IsReviewEdit() const = 0;
    virtual void SetReviewEdit(bool reviewEdit) = 0;
    virtual void SetClassificationPosition(int samplePosition) = 0;

    // ---- Objects -------------------------------------------------------------
    virtual COndrimaDoc* GetDocument() const = 0;
    // The owner of what the registry's globals point to: objects made below
    // the view (the download's data manager, its progress box, the print
    // manager) are handed over there.
    virtual CGlobalObjects& Objects() = 0;
    // The "Configure" sheet, kept for the whole run; null until the program has one.
    virtual QDialog* GetConfigurationSheet() const = 0;
    // The view's window: panels and panes are its children.
    virtual QWidget* Widget() = 0;

    // ---- Commands, drawing, messages, printer ---------------------------------
    // A command of the main window's menus (its id), for a panel button that
    // leaves its command to the main window.
    virtual void RunCommand(int commandId) = 0;
    // Redraws the screen on show once control is back in the event loop.
    virtual void Invalidate() = 0;
    // The program's message box in its standard look ("Verdana" 3 at 0.25 /
    // 0.4 of the main window, black text) with a button set and a system
    // icon (host/CUserMessageBox.h); returns the button chosen.
    virtual int ShowMessage(const QString& text, const QString& title, int buttonSet, int iconId) = 0;
    // The application's printer, switched to A4 landscape or portrait; null
    // (and no switch) without a default printer.
    virtual void SetPrinterOrientation(bool landscape) = 0;
    virtual QPrinter* Printer() const = 0;
};
