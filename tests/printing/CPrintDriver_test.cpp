// Print and Print Preview end to end on a classified recording: the PDF the
// job prints (read back with poppler's tools), the preview's pages, the page
// range, the demo mark, the panes, and a cancelled selector.
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "ClassifiedTest.h"
#include "PdfTools.h"
#include "Shots.h"
#include "data/CArrhythmia.h"
#include "data/CPage.h"
#include "printing/CPrintDriver.h"
#include "printing/CPrintSettings.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"
#include "support/SharedData.h"

namespace fs = std::filesystem;

namespace {

using printtest::Count;
using printtest::PdfPages;
using printtest::RunTool;

// The recording is classified once per suite because the tests share `s_test`. The printer,
// `panes` and `dialogTotal` belong to the fixture object, which gtest builds anew for every test,
// so counts do not carry over. The host callbacks capture `this`, so a driver must not outlive its
// test.
class PrintJob : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        NEED_SHARED_DATA("mitdb-100.ecg");
        const fs::path shared = testsupport::SharedDataDir();
        s_dir = new testsupport::ScratchDir;
        s_test = new printtest::ClassifiedTest;
        std::string error;
        testsupport::FakeReporter quiet;
        if (!s_test->Open((shared / "mitdb-100.ecg").string(), s_dir->file("test"), error)) {
            // ADD_FAILURE does not leave the function, hence the explicit return: MarkPages must
            // not run on a test that failed to open. The null pointer left behind makes SetUp stop
            // each test with its own message.
            ADD_FAILURE() << error;
            delete s_test;
            s_test = nullptr;
            return;
        }
        MarkPages(*s_test);
    }
    static void TearDownTestSuite()
    {
        // The test goes before the directory its files were opened in. Deleting null is harmless
        // after a failed set-up, and the reset pointers let the suite be set up again in the same
        // process.
        delete s_test;
        delete s_dir;
        s_test = nullptr;
        s_dir = nullptr;
    }
    // Two one-minute pages, full-disclosure pages of 10 and 30 minutes, the
    // first four events of the table and one strip.
    static void MarkPages(printtest::ClassifiedTest& t)
    {
        CPage& marks = *t.doc.GetMarkedPages();
        marks.AddOneMinutePage(6000, 0);
        marks.AddOneMinutePage(60000, 1);
        marks.AddFullDisclosurePage(0, 0, 10);
        marks.AddFullDisclosurePage(0, 1, 30);
        int added = 0;
        const CArrhythmia& table = *t.doc.GetArrhythmia();
        // Types are walked in index order until four events are in. An event that
        // AddArrhythmiaPage turns down does not use up a place, and both loops look at `added` so
        // the walk ends at the fourth.
        for (int type = 0; type < CArrhythmia::kTypes && added < 4; ++type) {
            // CopyStarts gets a bare pointer, so the vector must already have room for every event
            // of the type.
            std::vector<int> starts(static_cast<std::size_t>(table.GetCount(type)));
            table.CopyStarts(type, starts.data());
            for (int start : starts)
                if (added < 4 && marks.AddArrhythmiaPage("Event", start))
                    ++added;
        }
        marks.AddOperatorStrip(120000, 12, "Sinus rhythm");
    }

    void SetUp() override
    {
        NEED_SHARED_DATA("mitdb-100.ecg");
        ASSERT_NE(s_test, nullptr) << "the reference recording could not be classified";
        // The document is shared and the page range test switches the demo mark on. Clearing it
        // here keeps the "DEMO" counts independent of test order.
        s_test->doc.SetDemoRecording(0);
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The path is the same in every test, so the file EveryReportToPdf saves is still there
        // for the tests that run after it.
        settingsPath = s_dir->file("PrnSettings.dat");
    }

    // A driver whose selector ticks `selection` and whose printer dialog prints to `pdf`.
    CPrintDriver::Host HostFor(const PrintPlan::Selection& selection, const std::string& pdf, int from = 0,
                               int to = 0)
    {
        CPrintDriver::Host host;
        host.showPanes = [this](bool show) { panes.push_back(show); };
        // The selection is captured by value because the callback runs after HostFor has returned.
        host.runSelector = [selection](COndrimaDoc*, PrintPlan::Selection& out) {
            out = selection;
            return true;
        };
        host.runPrintDialog = [this, pdf, from, to](QPrinter& p, int total) {
            // The total arrives before any page range is set, so it counts the whole plan.
            dialogTotal = total;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(QString::fromStdString(pdf));
            // Pages count from 1, so a `from` of 0 can mean "no range" and leaves the printer's
            // range as it was.
            if (from > 0) {
                p.setPrintRange(QPrinter::PageRange);
                p.setFromTo(from, to);
            }
            return true;
        };
        return host;
    }
    static PrintPlan::Selection Every()
    {
        PrintPlan::Selection all{};
        all.fill(1);
        // The last test shows that this report plans no pages on its own, so the total in
        // EveryReportToPdf has no term for it.
        all[kReportTwentySecondDisclosure] = 0;
        return all;
    }

    static testsupport::ScratchDir* s_dir;
    static printtest::ClassifiedTest* s_test;
    std::unique_ptr<QPrinter> printer;
    std::string settingsPath;
    std::vector<bool> panes;
    // Stays 0 until the print dialog is run, which is how the last test proves that no dialog came
    // up.
    int dialogTotal = 0;
};

testsupport::ScratchDir* PrintJob::s_dir = nullptr;
printtest::ClassifiedTest* PrintJob::s_test = nullptr;

TEST_F(PrintJob, EveryReportToPdf)
{
    CPrintSettings gray = CPrintSettings::LoadForPrinting("/nonexistent");
    gray.SetGrayBackground(1);
    ASSERT_TRUE(gray.Save(settingsPath));
    const std::string pdf = s_dir->file("all.pdf");
    CPrintDriver driver(*printer, s_test->Sources(), HostFor(Every(), pdf));
    driver.SetSettingsPath(settingsPath);
    driver.Print();
    const PrintPlan& plan = driver.Plan();
    // Rounds up at 25 templates a page: 25 give 49 / 25 = 1 page, 26 give 50 / 25 = 2. No
    // templates would give 24 / 25 = 0, which the next line rejects.
    const int templatePages = (s_test->templates.GetTemplateCount() + 24) / 25;
    ASSERT_GE(templatePages, 1);
    // Summary 1, Arrhythmia Summary 2, ST 1, templates, One Minute 2, Full Disclosure 2,
    // Arrhythmia Disclosure 2, HRV 3, strip 1.
    EXPECT_EQ(plan.Total(), 1 + 2 + 1 + templatePages + 2 + 2 + 2 + 3 + 1);
    EXPECT_EQ(dialogTotal, plan.Total());
    EXPECT_EQ(PdfPages(pdf), plan.Total());
    // One hide before the job and one show after it, in that order; a missing or doubled call
    // changes the vector.
    EXPECT_EQ(panes, (std::vector<bool>{false, true}));

    const std::string text = RunTool("pdftotext -layout '" + pdf + "' -");
    for (const char* title :
         {"Summary Report", "Arrhythmia Summary Report", "ST Analysis Report", "Template Summary Report",
          "One Minute Disclosure Report", "Full Disclosure Report (10 Minutes)",
          "Full Disclosure Report (30 Minutes)", "Arrhythmia Disclosure Report",
          "Heart Rate Variability Report", "Operator Selected Strip Report"})
        EXPECT_NE(text.find(title), std::string::npos) << title;
    // Pages count within their report.
    EXPECT_EQ(Count(text, "Page 1 of 1"), 3 + (templatePages == 1));
    EXPECT_EQ(Count(text, "Page 2 of 3"), 1);
    // The four are the Arrhythmia Summary, One Minute, Full Disclosure and Arrhythmia Disclosure
    // reports. Both Full Disclosure pages count in one report although their titles differ.
    EXPECT_EQ(Count(text, "Page 2 of 2"), 4 + (templatePages == 2));
    EXPECT_NE(text.find("1 mV = 0.25 cm"), std::string::npos);
    EXPECT_EQ(Count(text, "DEMO"), 0);

    const std::string fonts = RunTool("pdffonts '" + pdf + "'");
    // The "yes" must stand in the same row as the font name, since the dot does not match a line
    // end. pdffonts prints it in the columns that tell whether a font is embedded.
    EXPECT_TRUE(std::regex_search(fonts, std::regex("LiberationSans\\S*\\s+\\S.*\\byes\\b"))) << fonts;

    // A look at the first pages as a user would: the gray band at 1 cm, 1 cm.
    const std::string stem = printtest::ShotPath("EveryReport");
    RunTool("pdftoppm -r 100 -png '" + pdf + "' '" + stem + "'");
    // pdftoppm pads the page number to the width of the last one: ten pages or more give "-01",
    // fewer give "-1".
    QImage first(QString::fromStdString(stem + "-01.png"));
    if (first.isNull())
        first.load(QString::fromStdString(stem + "-1.png"));
    ASSERT_FALSE(first.isNull());
    // 100 dpi: the printable area starts 5 mm (20 px) from the sheet's left, 4 mm (16 px) from its top.
    const QColor band = first.pixelColor(20 + 39, 16 + 39);
    EXPECT_NEAR(band.red(), 212, 3);
    EXPECT_NEAR(band.green(), 208, 3);
    EXPECT_NEAR(band.blue(), 200, 3);
}

TEST_F(PrintJob, ThePageRangeOfTheDialogAndTheDemoMark)
{
    s_test->doc.SetDemoRecording(1);
    const std::string pdf = s_dir->file("range.pdf");
    PrintPlan::Selection hrv{};
    hrv[kReportHeartRateVariability] = 1;
    CPrintDriver driver(*printer, s_test->Sources(), HostFor(hrv, pdf, 2, 3));
    driver.SetSettingsPath(settingsPath);
    driver.Print();
    // The range does not shrink the plan: three pages are planned, two reach the PDF, and they
    // keep their numbers "of 3".
    EXPECT_EQ(driver.Plan().Total(), 3);
    EXPECT_EQ(PdfPages(pdf), 2);
    const std::string text = RunTool("pdftotext -layout '" + pdf + "' -");
    EXPECT_EQ(Count(text, "Page 2 of 3"), 1);
    EXPECT_EQ(Count(text, "Page 3 of 3"), 1);
    EXPECT_EQ(Count(text, "Page 1 of 3"), 0);
    // One mark on each of the two printed pages.
    EXPECT_EQ(Count(text, "DEMO"), 2);
}

TEST_F(PrintJob, PreviewShowsEveryPlannedPage)
{
    CPrintDriver::Host host = HostFor(Every(), "");
    // Starts at -1 so that a preview that was not run cannot match a page total.
    int previewPages = -1;
    int renders = 0;
    host.runPreview = [&](QPrinter& p, const std::function<void(QPrinter*)>& paint) {
        QPrintPreviewWidget preview(&p);
        // The connection ends with `preview`, which is destroyed when this callback returns, so
        // the captured locals outlive it.
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* target) {
            ++renders;
            paint(target);
        });
        // The widget asks for its pages during this call, so pageCount can be read straight after
        // it.
        preview.updatePreview();
        previewPages = preview.pageCount();
        // A second rendering (a page set-up change) paints the whole plan again.
        preview.updatePreview();
        EXPECT_EQ(preview.pageCount(), previewPages);
    };
    CPrintDriver driver(*printer, s_test->Sources(), host);
    driver.SetSettingsPath(settingsPath);
    driver.PrintPreview();
    EXPECT_EQ(previewPages, driver.Plan().Total());
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(panes, (std::vector<bool>{false, true}));
}

TEST_F(PrintJob, ACancelledSelectorPrintsNothingAndLeavesTheSheetA4Portrait)
{
    // Landscape Letter differs from the expected result in both size and orientation, so the
    // checks below cannot pass on a sheet that was left alone.
    printer->setPageOrientation(QPageLayout::Landscape);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    CPrintDriver::Host host = HostFor(Every(), s_dir->file("never.pdf"));
    host.runSelector = [](COndrimaDoc*, PrintPlan::Selection&) { return false; };
    CPrintDriver driver(*printer, s_test->Sources(), host);
    driver.Print();
    EXPECT_EQ(dialogTotal, 0);
    // The panes are hidden only once the selector has been accepted, so a cancelled job has none
    // to bring back.
    EXPECT_TRUE(panes.empty());
    EXPECT_FALSE(fs::exists(s_dir->file("never.pdf")));
    const QPageLayout layout = printer->pageLayout();
    EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
    // Left, top, right, bottom. These are the 5 mm and 4 mm by which the gray band's pixel is
    // offset in EveryReportToPdf.
    EXPECT_EQ(layout.margins(QPageLayout::Millimeter), QMarginsF(5, 4, 5, 4));

    // A selection that plans nothing ends the job as silently.
    PrintPlan::Selection nothing{};
    // The selector is accepted this time; the job ends because the plan is empty, before the print
    // dialog.
    nothing[kReportTwentySecondDisclosure] = 1;
    CPrintDriver empty(*printer, s_test->Sources(), HostFor(nothing, s_dir->file("never.pdf")));
    empty.Print();
    EXPECT_EQ(dialogTotal, 0);
}

} // namespace
