#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "analysis/CClassificationDriver.h"
#include "app/AppClassificationView.h"
#include "data/AppScreenMode.h"
#include "platform/FileLock.h"

class CMainFrame;
class COndrimaDoc;
class COndrimaView;
class IdlePump;
class QPrinter;

// The application object: start-up and exit, the screen on show (ScreenMode),
// the idle-time work, the printer and the About box. One instance, theApp.
class COndrimaApp {
public:
    using MedianBuffers = std::array<std::array<std::uint8_t, 300>, 3>;

    COndrimaApp();
    ~COndrimaApp();

    // The lock file that a running program holds in its working folder where
    // the folder itself cannot be locked.
    static constexpr const char* kWorkingFolderLock = ".holter.lock";
    // Before start-up: holds `folder` (the working folder) for the program's
    // life, then clears what a killed run left there: stale temporary files
    // and moves of a test's files cut short (the registry follows the name a
    // test ends up with). False, after one message and with nothing touched,
    // when another program holds the folder; the program then ends.
    bool TakeWorkingFolder(const std::string& folder);

    // Start-up, after the QApplication exists. `arguments` are the command
    // line without the program name. Returns false when the program cannot start.
    bool InitInstance(const QStringList& arguments);
    int ExitInstance();

    // The idle handler: true to be called again while nothing else is waiting.
    bool OnIdle(long count);

    void OnAppAbout();
    void OnAppExit();

    ScreenMode GetScreenMode() const { return m_nScreenMode; }
    // Every screen change also writes the trend records the classification
    // holds in memory: it pauses off its screen, and what follows may read the file.
    void SetScreenMode(ScreenMode mode);

    // The application's printer: made at start-up on the default printer (or,
    // without one, on a printer the print dialog can send to a file) and kept
    // for the run, so that what the user chose for one job holds for the next.
    QPrinter& Printer();
    // Sets the application's printer to landscape or portrait A4.
    void SetPrinterOrientation(bool landscape);

    // The idle-time classification of the test on show: started by the view
    // once it has made the beat list, template set, trend file and pipeline.
    void StartClassification(int from);
    bool IsClassificationFinished() const { return m_classification.IsClassificationFinished(); }
    void SetClassificationFinished(bool finished) { m_classification.SetClassificationFinished(finished); }
    bool IsReviewEdit() const { return m_classification.IsReviewEdit(); }
    void SetReviewEdit(bool reviewEdit) { m_classification.SetReviewEdit(reviewEdit); }
    void SetClassificationPosition(int samplePosition)
    {
        m_classification.SetClassificationPosition(samplePosition);
    }
    int GetClassificationPosition() const { return m_classification.GetClassificationPosition(); }
    int GetCurrentHeartRate() const { return m_classification.GetCurrentHeartRate(); }
    int GetClassifiedRecordCount() const { return m_classification.GetClassifiedRecordCount(); }
    void SetTemplateCount(int count) { m_classification.SetTemplateCount(count); }
    int GetTemplateCount() const { return m_classification.GetTemplateCount(); }
    MedianBuffers* GetMedianBuffers() const { return m_pMedianBuffers.get(); }

    // What OnIdle runs on the template classification screen until the
    // classification is finished: one slice of the driver, unless replaced
    // (an empty step puts the driver back).
    using ClassificationStep = std::function<bool()>;
    void SetClassificationStep(ClassificationStep step);
    // The driver itself, for a step that wraps its slices (timing them).
    CClassificationDriver& ClassificationDriver() { return m_classification; }
    // Makes the idle pump call OnIdle again (after a screen switch, for instance).
    void WakeIdle();

    // The one-off import of a legacy patient database found in the working
    // folder; by default into the patient registry.
    using LegacyImporter = std::function<void(const std::string& fileName)>;
    void SetLegacyImporter(LegacyImporter importer) { m_legacyImporter = std::move(importer); }

    // The screen-size warning applies below 800 x 600.
    static bool IsScreenTooSmall(QSize screen);
    static const char* const kLegacyDatabaseFiles[2];

    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    // The main view while the program runs, or null.
    COndrimaView* View() const;
    COndrimaDoc* Document() const { return m_pDocument.get(); }
    // The text of the About box's line for the screen on show.
    QString AboutText() const;

private:
    // Lets the code without a user interface read and set ScreenMode.
    class ScreenModeAdapter : public ScreenModeHost {
    public:
        explicit ScreenModeAdapter(COndrimaApp& app) : m_app(app) {}
        ScreenMode GetScreenMode() const override { return m_app.GetScreenMode(); }
        void SetScreenMode(ScreenMode mode) override { m_app.SetScreenMode(mode); }

    private:
        COndrimaApp& m_app;
    };

    void ResetClassificationState();
    void WarnOnSmallScreen();
    void ShowFirstRunAdvice();
    void ImportLegacyDatabases();
    bool OpenCommandLineTest(const QString& path);
    void ShowMainFrame();
    void WaitUntilMaximised();

    CClassificationDriver m_classification;
    AppClassificationView m_classificationView;
    ScreenMode m_nScreenMode = ScreenMode::Idle;

    std::unique_ptr<MedianBuffers> m_pMedianBuffers;
    std::unique_ptr<QPrinter> m_pPrinter;
    ScreenModeAdapter m_screenModeAdapter{*this};
    std::unique_ptr<COndrimaDoc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<IdlePump> m_pIdlePump;
    ClassificationStep m_classificationStep;
    LegacyImporter m_legacyImporter;
    FileLock m_workingFolderLock;
};

extern COndrimaApp theApp;
