/*
 * Stands in for the main view by installing itself as g_pView and writing down what callers ask.
 * Requests to change screen become texts in `switches`, commands and messages go to their own
 * lists, and the queries answer from public fields that a test sets beforehand. Nothing is really
 * switched, run or shown, so a test drives a panel and then reads the lists and fields.
 */
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "host/CGlobalObjects.h"
#include "host/Globals.h"
#include "host/ViewHost.h"

namespace testsupport {

// A stand-in for the main view under the panels and dialogs: a plain widget
// that records what is asked of it. It is g_pView while it lives.
class FakeViewHost : public QWidget, public ViewHost {
public:
    // The earlier host is remembered before g_pView is overwritten. Hosts may nest, provided they
    // are destroyed in the reverse order of their creation; otherwise g_pView ends up at the wrong
    // one.
    FakeViewHost() : m_previous(g_pView) { g_pView = this; }
    ~FakeViewHost() override
    {
        // Emptied while g_pView is still this host and its fields are alive. Left to the
        // destructor of `objects`, this would come only after g_pView had gone back to the
        // previous host.
        objects.panel.Reset();
        objects.strip.Reset();
        objects.displayManager.Reset();
        g_pView = m_previous;
    }

    bool CanSwitchScreen() const override { return true; }
    void ShowIdleScreen() override { Switched("ShowIdleScreen"); }
    void ShowFullDisclosure(bool reanalyse) override
    {
        // The argument becomes part of the text, so a test can tell the two calls apart by
        // comparing one string.
        Switched(reanalyse ? "ShowFullDisclosure(true)" : "ShowFullDisclosure(false)");
    }
    void ShowOneMinuteFromFullDisclosure() override { Switched("ShowOneMinuteFromFullDisclosure"); }
    void ShowOneMinuteFromReviewTrend() override { Switched("ShowOneMinuteFromReviewTrend"); }
    void ShowOneMinuteFromReview() override { Switched("ShowOneMinuteFromReview"); }
    void ShowBeatSelection() override { Switched("ShowBeatSelection"); }
    void ShowTemplateClassification(int from) override
    {
        Switched("ShowTemplateClassification(" + QString::number(from) + ")");
    }
    void ShowSimilarBeats() override { Switched("ShowSimilarBeats"); }
    void ShowReview() override { Switched("ShowReview"); }
    void ShowViewMedians() override { Switched("ShowViewMedians"); }
    void CommitEditsAndReanalyse() override { Switched("CommitEditsAndReanalyse"); }
    // Really empties the three holders, as the destructor does, and leaves no entry in `switches`.
    void DestroyAllPanels() override
    {
        objects.panel.Reset();
        objects.strip.Reset();
        objects.displayManager.Reset();
    }

    // The Show methods leave `screen` alone: after ShowReview() it is still Idle unless the test
    // set it otherwise.
    ScreenMode GetScreenMode() const override { return screen; }
    InteractionMode GetInteractionMode() const override { return interactionMode; }
    // Returns the mode just set, not the one before it.
    InteractionMode SetInteractionMode(InteractionMode mode) override { return interactionMode = mode; }
    bool GetMultiSelection() const override { return multiSelection; }
    void SetMultiSelection(bool on) override { multiSelection = on; }
    bool IsDemo() const override { return demo; }
    bool IsReanalysisEntry() const override { return reanalysisEntry; }
    bool IsSavedTestReview() const override { return savedTestReview; }
    void SetPatientEdited(bool edited) override { patientEdited = edited; }
    bool IsHrvReport() const override { return hrvReport; }
    void SetHrvReport(bool on) override { hrvReport = on; }
    bool IsClassificationFinished() const override { return classificationFinished; }
    bool IsReviewEdit() const override { return reviewEdit; }
    void SetReviewEdit(bool on) override { reviewEdit = on; }
    void SetClassificationPosition(int sample) override { classificationPosition = sample; }
    COndrimaDoc* GetDocument() const override { return document; }
    CGlobalObjects& Objects() override { return objects; }
    QDialog* GetConfigurationSheet() const override { return configurationSheet; }
    QWidget* Widget() override { return this; }
    void RunCommand(int commandId) override { commands.push_back(commandId); }
    void Invalidate() override { ++invalidations; }
    // Returns at once with `answer`, whatever the text or buttons, so a test chooses the reply
    // before the step that asks.
    int ShowMessage(const QString& text, const QString&, int, int) override
    {
        messages.push_back(text);
        return answer;
    }
    void SetPrinterOrientation(bool landscape) override { printerLandscape = landscape; }
    QPrinter* Printer() const override { return nullptr; }

    // What was asked.
    std::vector<QString> switches;
    std::vector<int> commands;
    std::vector<QString> messages;
    int invalidations = 0;

    // What it answers.
    ScreenMode screen = ScreenMode::Idle;
    InteractionMode interactionMode = InteractionMode::None;
    bool multiSelection = false;
    bool demo = false;
    bool reanalysisEntry = false;
    bool savedTestReview = false;
    // Written by SetPatientEdited and returned by no method here; a test reads the field itself.
    bool patientEdited = false;
    bool hrvReport = false;
    bool classificationFinished = false;
    bool reviewEdit = false;
    int classificationPosition = 0;
    bool printerLandscape = false;
    int answer = 1;
    // Not owned: the destructor does not delete it, and GetDocument() returns null until a test
    // sets it.
    COndrimaDoc* document = nullptr;
    QDialog* configurationSheet = nullptr;
    CGlobalObjects objects;

private:
    void Switched(const QString& name) { switches.push_back(name); }

    ViewHost* m_previous;
};

} // namespace testsupport
