// The report selector: what it offers for analysed and unanalysed tests, the
// refusals of reports without marked pages, Select All and its message.
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shots.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "printing/CPrintReportSelector.h"
#include "printing/ReportType.h"
#include "support/FakeReporter.h"

namespace {

// The reports whose boxes depend on trend records. The Arrhythmia Disclosure Report needs marked
// pages besides, so it appears in the refusal test too.
constexpr int kAnalysisReports[] = {kReportSummary,         kReportArrhythmiaSummary,
                                    kReportStAnalysis,      kReportArrhythmiaDisclosure,
                                    kReportTemplateSummary, kReportHeartRateVariability};

// One mark of each kind is enough for the selector to accept every report that depends on marks.
void MarkAllKinds(CPage& marks)
{
    marks.AddOneMinutePage(6000, 0);
    marks.AddFullDisclosurePage(0, 0, 10);
    marks.AddArrhythmiaPage("VE Pair", 500);
    marks.AddOperatorStrip(700, 5, "strip");
}

// Runs `steps` inside the dialog's modal loop, then OK.
std::vector<int> RunSelector(COndrimaDoc& doc, const std::function<void(CPrintReportSelector&)>& steps,
                             bool ok = true, bool* accepted = nullptr)
{
    // A new dialog for each run, so whatever two runs have in common comes through the document.
    CPrintReportSelector selector;
    selector.SetDocument(&doc);
    // The timer is set before exec but fires inside its event loop, when the dialog is already
    // showing. The click after the steps ends exec, which would otherwise block the test. The
    // captured references stay valid because exec returns before this function does.
    QTimer::singleShot(0, &selector, [&] {
        steps(selector);
        (ok ? selector.OkButton() : selector.CancelButton())->click();
    });
    const int result = selector.exec();
    if (accepted)
        *accepted = result == QDialog::Accepted;
    // One flag for each report, at the index of its report type. They are read after the dialog
    // has closed, while the object still exists.
    int flags[10];
    selector.GetSelection(flags);
    return std::vector<int>(flags, flags + 10);
}

TEST(ReportSelector, AnUnanalysedTestOffersOnlyTheMarkedPageReports)
{
    // A record count above zero is what makes a test count as analysed; 0 and 120 cover both
    // sides.
    for (int records : {0, 120}) {
        COndrimaDoc doc;
        doc.SetTrendRecordCount(records);
        RunSelector(doc, [&](CPrintReportSelector& s) {
            for (int t : kAnalysisReports)
                EXPECT_EQ(s.ReportBox(t)->isEnabled(), records > 0) << t;
            for (int t : {kReportOneMinuteDisclosure, kReportFullDisclosure, kReportOperatorStrip})
                EXPECT_TRUE(s.ReportBox(t)->isEnabled()) << t;
            // A child widget counts as visible only while its window is, so this has to be asked
            // during the modal loop. The box exists all the same and is merely hidden.
            EXPECT_FALSE(s.ReportBox(kReportTwentySecondDisclosure)->isVisible());
            // No report is ticked yet, and Edit waits for the Arrhythmia Summary whether or not
            // the test is analysed.
            EXPECT_FALSE(s.EditButton()->isEnabled());
        });
    }
}

TEST(ReportSelector, SelectAll)
{
    // The flags stand in report type order. The third row ticks two reports although three have
    // their boxes enabled and their pages marked: Select All is stricter than single clicks on an
    // unanalysed test.
    struct Case {
        int records;
        bool marks;
        std::vector<int> flags;
        std::string message; // "" for none
    } const cases[] = {
        {120, true, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1}, ""},
        {120,
         false,
         {1, 1, 1, 1, 0, 0, 0, 1, 0, 0},
         "Please mark the following pages:\n Full Disclosure Report\n Arrhythmia Disclosure Report\n One "
         "Minute "
         "Disclosure Report\n\nPlease select strips on one minute or Full disclosure pages \nfor Operator "
         "selected Strip Report"},
        {0, true, {0, 0, 0, 0, 1, 1, 0, 0, 0, 0}, ""},
        // The message names the Arrhythmia Disclosure Report, although an
        // unanalysed test never ticks it.
        {0,
         false,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "Please mark the following pages:\n Full Disclosure Report\n Arrhythmia Disclosure Report\n One "
         "Minute "
         "Disclosure Report\n\nPlease select strips on one minute or Full disclosure pages \nfor Operator "
         "selected Strip Report"},
    };
    for (const Case& c : cases) {
        COndrimaDoc doc;
        doc.SetTrendRecordCount(c.records);
        if (c.marks)
            MarkAllKinds(*doc.GetMarkedPages());
        // Catches messages merely by being alive, so it must be declared before the dialog runs.
        testsupport::FakeReporter reporter;
        bool editEnabled = false;
        const std::vector<int> flags = RunSelector(doc, [&](CPrintReportSelector& s) {
            s.SelectAllBox()->click();
            // Read inside the loop because the selector is gone once RunSelector returns.
            editEnabled = s.EditButton()->isEnabled();
        });
        EXPECT_EQ(flags, c.flags) << c.records << c.marks;
        // Select All ticks the Arrhythmia Summary on analysed tests alone, and Edit follows that
        // tick, with or without marks.
        EXPECT_EQ(editEnabled, c.records > 0) << c.records << c.marks;
        if (c.message.empty()) {
            EXPECT_TRUE(reporter.messages.empty());
        } else {
            // All missing kinds are gathered in one message; a box for each report would fail
            // here.
            ASSERT_EQ(reporter.messages.size(), 1u);
            EXPECT_EQ(reporter.messages[0].text, c.message);
            EXPECT_EQ(reporter.messages[0].title, "Attention...");
            EXPECT_EQ(reporter.messages[0].buttonSet, kButtonsOk);
            EXPECT_EQ(reporter.messages[0].icon, kIconInformation);
        }
    }
    // Unticking Select All clears every report, those ticked one by one too.
    COndrimaDoc doc;
    doc.SetTrendRecordCount(10);
    // Nothing is marked in this document, so Select All raises its message again. The reporter
    // takes it and the text is not checked a second time.
    testsupport::FakeReporter reporter;
    const std::vector<int> flags = RunSelector(doc, [&](CPrintReportSelector& s) {
        s.ReportBox(kReportStAnalysis)->click();
        s.SelectAllBox()->click();
        // The second click unticks Select All. The ST report, ticked by hand before it, has to go
        // as well.
        s.SelectAllBox()->click();
        EXPECT_FALSE(s.EditButton()->isEnabled());
    });
    EXPECT_EQ(flags, std::vector<int>(10, 0));
}

TEST(ReportSelector, AMarkedPageReportWithoutItsPagesIsRefused)
{
    struct Case {
        int reportType;
        const char* message;
    } const cases[] = {
        {kReportOneMinuteDisclosure, " Please first mark the pages for \n One minute disclosure report."},
        {kReportFullDisclosure, " Please first mark the pages for \n Full disclosure report."},
        {kReportArrhythmiaDisclosure, " Please first mark the pages for \n Arrhythmia Disclosure report."},
        {kReportOperatorStrip, " Please first mark the strips for \n Operator selected strip report."},
    };
    for (const Case& c : cases) {
        COndrimaDoc doc;
        // The Arrhythmia Disclosure box is disabled without records, and a click on a disabled box
        // does nothing.
        doc.SetTrendRecordCount(10);
        testsupport::FakeReporter reporter;
        std::vector<int> flags = RunSelector(doc, [&](CPrintReportSelector& s) {
            s.ReportBox(c.reportType)->click();
            EXPECT_FALSE(s.ReportBox(c.reportType)->isChecked());
            // Because the refusal unticks the box, this click is a new attempt and brings a second
            // message. Had the box stayed ticked, the click would untick it and one message would
            // be missing.
            s.ReportBox(c.reportType)->click();
        });
        EXPECT_EQ(flags[static_cast<std::size_t>(c.reportType)], 0);
        ASSERT_EQ(reporter.messages.size(), 2u) << c.reportType;
        EXPECT_EQ(reporter.messages[0].text, c.message);
        EXPECT_EQ(reporter.messages[1].text, c.message);

        // The same document with its pages marked: a new dialog now takes the click, and the
        // message count stays at two.
        MarkAllKinds(*doc.GetMarkedPages());
        flags = RunSelector(doc, [&](CPrintReportSelector& s) { s.ReportBox(c.reportType)->click(); });
        EXPECT_EQ(flags[static_cast<std::size_t>(c.reportType)], 1);
        EXPECT_EQ(reporter.messages.size(), 2u);
    }
}

TEST(ReportSelector, EditFollowsTheArrhythmiaSummaryAndOpensTheEditors)
{
    COndrimaDoc doc;
    doc.SetTrendRecordCount(10);
    int summaryEdits = 0;
    int markEdits = 0;
    // Built here and not through RunSelector, which offers no place to set the editors.
    CPrintReportSelector selector;
    selector.SetDocument(&doc);
    // The first callback belongs to Edit, the second to the marked pages button. Counters in their
    // place keep other dialogs from opening inside this loop.
    selector.SetEditors([&] { ++summaryEdits; }, [&] { ++markEdits; });
    QTimer::singleShot(0, &selector, [&] {
        selector.ReportBox(kReportArrhythmiaSummary)->click();
        EXPECT_TRUE(selector.EditButton()->isEnabled());
        selector.EditButton()->click();
        selector.EditMarkedPagesButton()->click();
        // A second click unticks the report, which has to switch Edit off again.
        selector.ReportBox(kReportArrhythmiaSummary)->click();
        EXPECT_FALSE(selector.EditButton()->isEnabled());
        selector.CancelButton()->click();
    });
    EXPECT_EQ(selector.exec(), QDialog::Rejected);
    EXPECT_EQ(summaryEdits, 1);
    EXPECT_EQ(markEdits, 1);
}

TEST(ReportSelector, CancelSelectsNothingAndEachRunStartsUnticked)
{
    COndrimaDoc doc;
    doc.SetTrendRecordCount(10);
    // Starts as true so that the check below proves the result was written.
    bool accepted = true;
    RunSelector(
        doc, [](CPrintReportSelector& s) { s.ReportBox(kReportSummary)->click(); }, false, &accepted);
    EXPECT_FALSE(accepted);
    // The tick from the cancelled run must not come back through the shared document. The loop
    // covers the hidden box too.
    RunSelector(doc, [](CPrintReportSelector& s) {
        for (int t = 0; t < 10; ++t)
            EXPECT_FALSE(s.ReportBox(t)->isChecked()) << t;
    });
}

} // namespace

namespace {

TEST(ReportSelector, FitsTheSmallestScreen)
{
    COndrimaDoc doc;
    doc.SetTrendRecordCount(10);
    RunSelector(doc, [](CPrintReportSelector& s) {
        // Gives the saved picture a ticked report to show.
        s.ReportBox(kReportSummary)->click();
        // The size the layout asks for has to fit into 800 x 480 pixels, measured while the dialog
        // is open.
        EXPECT_LE(s.sizeHint().width(), 800);
        EXPECT_LE(s.sizeHint().height(), 480);
        EXPECT_TRUE(printtest::SaveShot(s, "ReportSelector.png"));
    });
}

} // namespace
