#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <QPoint>
#include <QString>
#include <QWidget>

#include "data/DamagedFile.h"
#include "host/CGlobalObjects.h"
#include "host/ViewHost.h"
#include "platform/RecorderPort.h"
#include "platform/UserReporter.h"

class Canvas;
class CDataManager;
class CConfigurationPanel;
class CControlPanel;
class QDialog;
class COndrimaDoc;
class QMenuBar;
struct CommandState;
struct RecorderLinkParts;

// The main view: the switchboard of full-window screens. Each screen is a
// ScreenMode plus what the view builds for it: a display manager cut into
// panes, the data objects it reads, its control panel and page scroll strip.
// The view keeps the owner of the global object registry (CGlobalObjects);
// the code below the application reaches it through ViewHost.
class COndrimaView : public QWidget, public ViewHost {
    Q_OBJECT
public:
    explicit COndrimaView(QWidget* parent = nullptr);
    ~COndrimaView() override;

    COndrimaDoc* GetDocument() const override { return m_pDocument; }
    void SetDocument(COndrimaDoc* document) { m_pDocument = document; }
    CGlobalObjects& Objects() override { return m_objects; }
    QWidget* Widget() override { return this; }

    // ---- Screen switches ------------------------------------------------------
    bool CanSwitchScreen() const override { return true; }
    void ShowIdleScreen() override;
    void LeaveReanalysis() override;
    void ShowFullDisclosure(bool reanalyse) override;
    void ShowOneMinuteFromFullDisclosure() override;
    void ShowOneMinuteFromReviewTrend() override;
    void ShowOneMinuteFromReview() override;
    void ShowBeatSelection() override;
    void ShowTemplateClassification(int from) override;
    void ShowSimilarBeats() override;
    void ShowReview() override;
    void ShowViewMedians() override;
    void CommitEditsAndReanalyse() override;
    // Opens a .hol (command line, dropped file) and shows its review; a test
    // that does not open leaves the idle screen up.
    // False when the test did not open (the user has been told why).
    bool OpenTestForReview(const QString& path);

    // ---- Panels and drawing -------------------------------------------------
    // Destroys every panel and the display manager of the screen on show.
    // Safe from a panel's own handler: panels are hidden at once and deleted
    // when control is back in the event loop.
    void DestroyAllPanels() override;
    // The paint handler: the background, then the redraw of the screen that
    // was actually built. Nothing on a printing surface.
    void OnDraw(Canvas& canvas, bool printing = false);
    void Invalidate() override;
    // The screen whose panels were built last (none while no screen is).
    std::optional<ScreenMode> BuiltScreen() const { return m_builtScreen; }
    // The control panel of the screen on show, or null.
    CControlPanel* ScreenPanel() const { return m_objects.panel.Get(); }
    CControlPanel* ScrollStrip() const { return m_objects.strip.Get(); }

    // ---- Menus ------------------------------------------------------------------
    void RunCommand(int commandId) override { OnCommand(commandId); }
    void OnCommand(int commandId);
    // Puts the full menu (128) back on the main window, as at the end of a classification.
    void RestoreMainMenu();
    // Enables and checks the items of the menu on the frame by the screen on show.
    void UpdateMenu();
    CommandState MenuState() const;
    void OnConfigure();
    // Print and Print Preview of the test on show, through the print driver.
    void OnFilePrint(bool preview);
    void OnMarkedPagesList();
    void OnMarkedNoisyData();
    void OnDemo();
    void OnHrvReport();

    // ---- Test-file commands ----------------------------------------------------
    // Where the commands get the test to open or the folder to copy to; the
    // default asks the user (the registry's list, the file dialogs).
    struct FileChooser {
        // The .hol of a test chosen from the patient registry, or nothing.
        std::function<std::optional<std::string>()> registryTest;
        // Any .hol on disk, or nothing.
        std::function<std::optional<std::string>()> savedTest;
        // The folder to copy the test whose .hol is `source` into, or nothing.
        std::function<std::optional<std::string>(const std::string& source)> backupFolder;
        // The .evg or .pat of a pair on a removable drive, or nothing.
        std::function<std::optional<std::string>(const std::string& workingFolder)> removableDriveFile;
    };
    void SetFileChooser(FileChooser chooser);
    void OnReanalyseTest();
    void OnReviewTest();
    void OnReviewSavedTest();
    void OnSaveTestForBackup();

    // ---- A new test ----------------------------------------------------------------
    // File > Download Test: the document is made new, then updates the view.
    void OnFileNew();
    // The view's update: in ScreenMode 1, the download of a new test from its
    // patient details to the full-disclosure screen, or back to the idle
    // screen with nothing of it left.
    void OnUpdate();
    // File > Download Test From PenDrive: a test from a .evg/.pat pair.
    void OnDownloadFromPenDrive();
    // Edit > Patient Details of the open test.
    void OnEditPatientDetails();
    // Edit > Summary Report: the summary figures editor of the open test.
    void OnEditSummaryReport();

    // ---- Recorder download ------------------------------------------------------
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

    // ---- State ------------------------------------------------------------------
    ScreenMode GetScreenMode() const override;
    QDialog* GetConfigurationSheet() const override;
    InteractionMode GetInteractionMode() const override { return m_interactionMode; }
    // A two-click pick starts afresh whenever its mode is set, even after one abandoned halfway.
    InteractionMode SetInteractionMode(InteractionMode mode) override;
    bool IsDemo() const override { return m_bDemo; }
    bool GetMultiSelection() const override { return m_bMultiSelection; }
    void SetMultiSelection(bool on) override { m_bMultiSelection = on; }
    bool IsReanalysisEntry() const override { return m_bReanalysisEntry; }
    bool IsSavedTestReview() const override { return m_bSavedTestReview; }
    void SetPatientEdited(bool edited) override { m_bPatientEdited = edited; }
    void SetHrvReport(bool on) override;
    bool IsHrvReport() const override { return m_bHrvReport; }
    bool IsClassificationReentry() const { return m_bClassificationReentry; }
    bool IsClassificationFinished() const override;
    bool IsReviewEdit() const override;
    void SetReviewEdit(bool reviewEdit) override;
    void SetClassificationPosition(int samplePosition) override;

    // ---- Messages and printer ----------------------------------------------------
    int ShowMessage(const QString& text, const QString& title, int buttonSet, int iconId) override;
    void SetPrinterOrientation(bool landscape) override;
    QPrinter* Printer() const override;

    // ---- Mouse input (COndrimaViewMouse.cpp) --------------------------------------
    // A left click and a mouse move over the panes, by the InteractionMode;
    // flags: 1 plain, 5 with Shift, 9 with Ctrl; the point in the view.
    void OnLButtonDown(unsigned flags, QPoint point);
    // The release that ends the drag of an ECG strip (mode 12).
    void OnLButtonUp(unsigned flags, QPoint point);
    void OnMouseMove(unsigned flags, QPoint point);
    // "Mark ECG" of the one-minute page's menu: the next drag marks a strip.
    void OnMarkEcg();

    // ---- Relabelling on the analysis screens (COndrimaViewRelabel.cpp) --------------
    // A right click: the label menu of the template (screen 7) or the beat
    // (screen 8) under the point; "Mark ECG Strip" on the one-minute page of
    // a review trend (screen 4).
    void OnContextMenu(QPoint point);
    // The template under the last right click, or the selected templates, and
    // all their beats get the class.
    void OnTemplateLabelNormal() { RelabelTemplates(10); }
    void OnTemplateLabelPvc() { RelabelTemplates(3); }
    void OnTemplateLabelNoise() { RelabelTemplates(0); }
    // The beat under the last right click, or the selected beats, get the
    // class and leave their template for a new one.
    void OnRelabelBeatsNormal() { RelabelBeats(10); }
    void OnRelabelBeatsPvc() { RelabelBeats(3); }
    void OnRelabelBeatsNoise() { RelabelBeats(0); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The picks of the review and medians screens (COndrimaViewReviewPicks.cpp).
    // Review: the trend minute whose one-minute page opens (mode 6).
    void PickTrendMinute(QPoint point);
    // Medians: the median (or its strip) to zoom into (7) or to edit (10).
    void PickMedianToZoom(QPoint point);
    void PickMedianToEdit(QPoint point);

    // What every switch does first: no interaction, the new ScreenMode, no panels.
    void BeginScreenSwitch(ScreenMode mode);
    // The screen's display manager from its layout file, over the view's client area.
    void MakeDisplayManager(ScreenMode mode);
    // The screen's control panel: made, given the document, created.
    CControlPanel* MakePanel(ScreenMode mode, bool withDocument = true);
    // The page scroll strip, placed at the panel's position unless told not to.
    void MakeStrip(ScreenMode mode, bool positioned = true);
    // The screen is built: the menu's rules, the focus, the redraw, the idle work.
    void FinishScreen(ScreenMode mode);
    void ShowOneMinutePage(ScreenMode mode);
    // The re-analysis entry of beat selection: the test's old results go.
    void RestartAnalysisOfTest();
    // False, told, when the test cannot be analysed again (no readable
    // recording). Otherwise a change of the test's files is open: the new
    // analysis is written beside the old one until its commit.
    bool BeginReanalysis();
    void TellUtf8(const std::string& text, int iconId = kIconStop);
    void TellDamagedOnce(const DamagedFile& file);
    // A fresh beat list, template set and median calculator.
    void NewAnalysisObjects();
    // A fresh store of the test's recording and trend, with the analysis's
    // ST exclusion and the document.
    CDataManager* NewRecordingStore();
    // The review entry of a test without trend records: its results go, then a question.
    void ReviewWithoutAnalysis();
    void LoadReviewScreen();
    // Beat list and templates from the test's files (empty where a file does not open).
    void LoadBeatsAndTemplates(bool templatesFirst);
    void EnableViewTrends(CControlPanel* panel);
    std::string TestFile(const char* extension) const;
    void SetMainMenu(QMenuBar* menu);
    void RedrawScreen();
    void DrawClassificationScreen();
    // A test chosen by a file command opens; true when it did.
    bool OpenChosenTest(const std::optional<std::string>& path);
    std::optional<std::string> ChooseRegistryTest();

    // The steps of a new test (COndrimaViewDownload.cpp).
    enum class Fetched { Stored, DemoCopyFailed, NoUnit, TransferFailed };
    bool RunNewTestDialog();
    void StartDownloadProgress();
    void FillDownloadProgress();
    Fetched FetchRecording(int speed, const std::string& evgPath);
    // The unit found and its recording transferred on a thread of their own,
    // the transfer from the moment the unit answers: the window paints and
    // the progress box moves meanwhile, and the found message may stay open
    // as long as the user likes.
    Fetched FetchFromUnit(int speed, const std::string& evgPath);
    // The recording becomes the test's sample file; false (told) when it does not.
    bool ConvertRecording(bool* cut = nullptr);
    // The new test opens on the full-disclosure screen.
    void OpenNewTest();
    // A new test that is not made: its registry entry, its .hol and, unless
    // kept, the recording under its name go.
    void UndoNewTest(int serialNo, bool keepRecording = false);
    // The picks of the analysis screens (COndrimaViewPicks.cpp): a beat of the
    // similar-beats screen, a template (mode 3), the reference beat (mode 4),
    // the hand over the thumbnails of modes 3 and 5.
    void ClickSimilarBeat(unsigned flags, QPoint point);
    void PickTemplate(unsigned flags, QPoint point);
    void PickReferenceBeat(QPoint point);
    void ShowHandOverThumbnails(int firstPane, int lastPane, QPoint point);
    void ShowTemplateLabelMenu(QPoint point);
    void ShowBeatLabelMenu(QPoint point);
    void RelabelTemplates(int beatClass);
    void RelabelBeats(int beatClass);
    void RelabelOneBeat(int beatClass, int templateIndex);
    void RelabelSelectedBeats(int beatClass, int templateIndex);
    // The picks of the paging screens (COndrimaViewPagingPicks.cpp): a
    // full-disclosure minute (mode 0), a noisy period (9), the caliper (11).
    static bool IsOnEcgPage(QPoint point);
    void PickFullDisclosureMinute(QPoint point);
    void PickNoisyPeriod(QPoint point);
    void PickRrInterval(QPoint point);
    void ShowRrInterval(QPoint point);
    void TellPick(const char* text);
    // The cursor line and the read-out over the review trends (modes 6 and 9).
    void ShowTrendFeedback(InteractionMode kind, QPoint point);
    // Marking an ECG strip (COndrimaViewStripMarking.cpp): the menu of a right
    // click on the one-minute page of a review trend, the drag of mode 12.
    void ShowMarkEcgMenu(QPoint point);
    void BeginStripDrag(QPoint point);
    void DragStrip(QPoint point);
    void EndStripDrag(QPoint point);
    void MarkDraggedStrip(QPoint point);
    void EraseStripOutline(QPoint point);
    void ShowStripCaption(const std::string& text);
    // Keys by the screen on show: Escape leaves it, Left and Right page it.
    bool OnKeyDown(int key);

    COndrimaDoc* m_pDocument = nullptr;
    // The "Configure" sheet, kept for the whole run.
    std::unique_ptr<CConfigurationPanel> m_pConfigureSheet;

    int m_nNoiseStartMinute = -1;
    int m_nNoiseEndMinute = -1;
    bool m_bAwaitNoiseStart = true;
    InteractionMode m_interactionMode = InteractionMode::None;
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
    QPoint m_ptStripStart;
    QPoint m_ptStripLast;

    RecorderLinkParts& Recorder();
    std::unique_ptr<RecorderLinkParts> m_pRecorder; // made at the first download
    int m_nDownloadProgress = 0;

    FileChooser m_chooser;
    std::optional<ScreenMode> m_builtScreen;
    bool m_bRedrawQueued = false;

    // Declared last, so that it goes first: the panels and data objects go
    // while the view's members are still there.
    CGlobalObjects m_objects;
    // The damaged files told for the test m_damagedToldFor names.
    std::string m_damagedToldFor;
    std::set<std::string> m_damagedTold;
};
