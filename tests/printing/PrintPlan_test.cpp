// The page plan of a print job and what each planned page gathers from the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CArrhythmia.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/CTemplate.h"
#include "platform/FileUtil.h"
#include "printing/PrintPlan.h"
#include "printing/ReportPageGatherer.h"
#include "support/ScratchDir.h"

namespace {

using Pages = std::vector<PrintPlan::Page>;

// Each type is used directly as an index into the selection, unchecked, so it must be a valid
// report type. The empty braces zero every entry first, which leaves the reports not named here
// unticked.
PrintPlan::Selection Ticked(std::initializer_list<int> types)
{
    PrintPlan::Selection s{};
    for (int t : types)
        s[static_cast<std::size_t>(t)] = 1;
    return s;
}

// The arguments are counts of entries, which is what the page plan depends on. The positions only
// keep the entries apart; no recording lies behind them.
CPage MarksOf(int oneMinute, int fullDisclosure, int events, int strips)
{
    CPage marks;
    for (int i = 0; i < oneMinute; ++i)
        marks.AddOneMinutePage(6000 * i, 0);
    // At 6000 samples a minute, 60000 is the ten minutes of one page, so page i starts where page
    // i - 1 ends.
    for (int i = 0; i < fullDisclosure; ++i)
        marks.AddFullDisclosurePage(60000 * i, 1, 10);
    for (int i = 0; i < events; ++i)
        marks.AddArrhythmiaPage("VE Pair", 1000 * i);
    for (int i = 0; i < strips; ++i)
        marks.AddOperatorStrip(500 * i, 10, "strip");
    return marks;
}

// An expected page is a report type and a page index within that report. Pages follow the order of
// the types, not the order of ticking: the case that names the operator strip first still has it
// last, as {9, 0}. Reports fed by marks get no page when there are none.
TEST(PrintPlan, PagesPerReportInReportOrder)
{
    // Four events fill two arrhythmia pages, since a page takes three: three on the first, one on
    // the second.
    const CPage some = MarksOf(2, 1, 4, 1);
    const CPage none;
    struct Case {
        PrintPlan::Selection selection;
        int templates;
        const CPage* marks;
        Pages pages;
    } const cases[] = {
        {Ticked({kReportTemplateSummary}), 26, &none, {{3, 0}, {3, 1}}},
        {Ticked({kReportTemplateSummary}), 25, &none, {{3, 0}}},
        {Ticked({kReportTemplateSummary}), 0, &none, {}},
        {Ticked({kReportHeartRateVariability}), 0, &none, {{7, 0}, {7, 1}, {7, 2}}},
        {Ticked({kReportArrhythmiaDisclosure}), 0, &some, {{6, 0}, {6, 1}}},
        {Ticked({kReportOneMinuteDisclosure, kReportFullDisclosure, kReportOperatorStrip}), 0, &none, {}},
        {Ticked({kReportTwentySecondDisclosure}), 0, &some, {}},
        {Ticked({kReportOperatorStrip, kReportSummary, kReportArrhythmiaSummary, kReportStAnalysis,
                 kReportOneMinuteDisclosure, kReportFullDisclosure}),
         3,
         &some,
         {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {4, 0}, {4, 1}, {5, 0}, {9, 0}}},
        {Ticked({kReportSummary}), 0, nullptr, {{0, 0}}},
        {PrintPlan::Selection{}, 10, &some, {}},
    };
    for (const Case& c : cases) {
        const PrintPlan plan = PrintPlan::Build(c.selection, c.templates, c.marks);
        EXPECT_EQ(plan.Pages(), c.pages);
        EXPECT_EQ(plan.Total(), static_cast<int>(c.pages.size()));
    }
    // Null marks are accepted, and a report that was not ticked counts zero pages.
    const PrintPlan hrv = PrintPlan::Build(Ticked({kReportHeartRateVariability}), 0, nullptr);
    EXPECT_EQ(hrv.PageCount(kReportHeartRateVariability), 3);
    EXPECT_EQ(hrv.PageCount(kReportSummary), 0);
}

TEST(PrintPlan, HasNoPageLimit)
{
    // 2,000 templates are 80 pages; with every other report the job passes 100 pages.
    CPage marks = MarksOf(25, 25, 25, 25);
    PrintPlan::Selection all{};
    all.fill(1);
    const PrintPlan plan = PrintPlan::Build(all, 2000, &marks);
    // The terms stand in report order. 25 events at three a page round up to 9, and the ticked
    // twenty-second report adds nothing, so the total is 171.
    EXPECT_EQ(plan.Total(), 1 + 2 + 1 + 80 + 25 + 25 + 9 + 3 + 25);
    // Page indices start at 0, so the last of 25 strips is 24.
    EXPECT_EQ(plan.Pages().back(), (PrintPlan::Page{kReportOperatorStrip, 24}));
}

// A test of 40 minutes: channel 0 carries the sample's minute, channel 1 its second.
class Gathering : public ::testing::Test {
protected:
    // 100 samples a second make 6000 a minute, so this is 240000 samples.
    static constexpr int kSamples = 40 * 6000;
    void SetUp() override
    {
        // A frame is three bytes, one for each channel, interleaved. The values encode the time,
        // so a test can tell from a sample which moment it was read from: sample 6250 holds 1, 2
        // and 128.
        std::vector<std::uint8_t> frames(static_cast<std::size_t>(kSamples) * 3);
        for (int s = 0; s < kSamples; ++s) {
            frames[3 * static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(s / 6000);
            frames[3 * static_cast<std::size_t>(s) + 1] = static_cast<std::uint8_t>(s / 100 % 60);
            frames[3 * static_cast<std::size_t>(s) + 2] = 128;
        }
        ASSERT_TRUE(WriteFileAtomic(dir.file("t.ecg"), frames));
        data.SetDocument(&doc);
        ASSERT_TRUE(data.OpenSampleFile(dir.file("t.ecg")));
        // These are pointers to the fixture's own members, so events, marks and templates that a
        // test adds later are seen without setting the sources again.
        sources = {&doc, &data, nullptr, &templates, doc.GetArrhythmia()};
    }
    // Plans a job of this one report and gathers its page `page`, counted from 0. Gather counts
    // pages of the whole job from 1; adding one is enough only because no other report comes
    // before it. The plan is rebuilt on each call, so marks added between calls count. Check `ok`
    // before using the result.
    ReportPage GatherOnly(int reportType, int page = 0)
    {
        plan = PrintPlan::Build(Ticked({reportType}), templates.GetTemplateCount(), doc.GetMarkedPages());
        ReportPage out;
        ok = ReportPageGatherer(sources, plan).Gather(page + 1, out);
        return out;
    }

    // Declared first and so destroyed last: the directory outlives the data manager that opened a
    // file in it.
    testsupport::ScratchDir dir;
    COndrimaDoc doc;
    CDataManager data;
    CTemplate templates;
    PrintSources sources;
    PrintPlan plan;
    // What Gather returned in the latest GatherOnly call.
    bool ok = false;
};

// The page covers samples 6000 up to but not including 126000. The tachycardia runs from 5000 to
// 8000 and so reaches into it, while the pair at 126000 is the first sample beyond.
TEST_F(Gathering, FullDisclosurePageReadsItsMinutesAndEveryOverlappingEvent)
{
    CArrhythmia& table = *doc.GetArrhythmia();
    table.InsertEvent(CArrhythmia::kTachycardia, 5000, 3000); // began before the page
    table.InsertEvent(CArrhythmia::kPause, 90000, 300);
    table.InsertEvent(CArrhythmia::kIsolatedVe, 7000, 50);
    table.InsertEvent(CArrhythmia::kVePair, 6000 + 20 * 6000, 50); // just after the page
    doc.GetMarkedPages()->AddFullDisclosurePage(6000, 1, 20);
    const ReportPage page = GatherOnly(kReportFullDisclosure);
    ASSERT_TRUE(ok);
    EXPECT_EQ(page.minutes, 20);
    EXPECT_EQ(page.channel, 1);
    ASSERT_EQ(page.samples[0].size(), 120000u);
    EXPECT_EQ(page.samples[0][0], 0);   // second 0 of minute 1
    EXPECT_EQ(page.samples[0][250], 2); // 2.5 s in
    // Events come sorted by start although they were inserted out of order, and the one that began
    // earlier keeps its true start and duration instead of being cut to the page.
    EXPECT_EQ(page.eventStarts, (std::vector<int>{5000, 7000, 90000}));
    EXPECT_EQ(page.eventDurations, (std::vector<int>{3000, 50, 300}));
    EXPECT_EQ(page.pageCount, 1);
}

TEST_F(Gathering, OneMinuteAndStripPages)
{
    doc.GetMarkedPages()->AddOneMinutePage(12000, 0);
    doc.GetMarkedPages()->SetComment(0, "note");
    // The strip starts at 239700, so only its first 300 of 1000 samples lie in the recording.
    doc.GetMarkedPages()->AddOperatorStrip(kSamples - 300, 10, "past the end");
    ReportPage minute = GatherOnly(kReportOneMinuteDisclosure);
    ASSERT_TRUE(ok);
    EXPECT_EQ(minute.samples[0].size(), 6000u);
    // The page starts at minute 2 and its last sample, 17999, still belongs to that minute.
    EXPECT_EQ(minute.samples[0][5999], 2);
    EXPECT_EQ(minute.comment, "note");
    ReportPage strip = GatherOnly(kReportOperatorStrip);
    ASSERT_TRUE(ok);
    EXPECT_EQ(strip.lengthSeconds, 10);
    EXPECT_EQ(strip.label, "past the end");
    for (const auto& channel : strip.samples)
        ASSERT_EQ(channel.size(), 1000u);
    // Past the recording the strip is the flat baseline.
    EXPECT_EQ(strip.samples[0][299], 39);
    EXPECT_EQ(strip.samples[0][300], 128);
}

// An unusable entry keeps its place in the plan, so the page count stands at 1 while Gather
// reports failure for that page.
TEST_F(Gathering, EntriesThatCannotBePrintedLeaveTheirPageBlank)
{
    CPage& marks = *doc.GetMarkedPages();
    marks.AddOneMinutePage(6000, 3);         // no such channel
    marks.AddFullDisclosurePage(6000, 0, 0); // no rows
    marks.AddOperatorStrip(100, 0, "empty"); // no seconds
    for (int type : {kReportOneMinuteDisclosure, kReportFullDisclosure, kReportOperatorStrip}) {
        GatherOnly(type);
        EXPECT_EQ(plan.Total(), 1) << type;
        EXPECT_FALSE(ok) << type;
    }
    // Without a sample store the samples are the baseline; without the table, no events.
    sources.dataManager = nullptr;
    sources.arrhythmia = nullptr;
    marks.AddOneMinutePage(6000, 0);
    // Page index 1, because the entry with the bad channel still holds index 0. The file would
    // give 1 for this minute, so the 128s show that it was not read.
    const ReportPage page = GatherOnly(kReportOneMinuteDisclosure, 1);
    ASSERT_TRUE(ok);
    EXPECT_EQ(page.samples[0], std::vector<std::uint8_t>(6000, 128));
    EXPECT_TRUE(page.eventStarts.empty());
}

TEST_F(Gathering, TemplatePagesTakeTwentyFiveEach)
{
    std::vector<std::uint8_t> beat(80, 128);
    for (int i = 0; i < 26; ++i) {
        // Each beat gets its own peak, from 140 to 240, which still fits a byte. The count is
        // asserted below because the page split needs all 26 to be held as separate templates.
        beat[40] = static_cast<std::uint8_t>(140 + 4 * i);
        templates.AddTemplate(beat.data(), 80, 10);
    }
    ASSERT_EQ(templates.GetTemplateCount(), 26);
    const ReportPage second = GatherOnly(kReportTemplateSummary, 1);
    ASSERT_TRUE(ok);
    EXPECT_EQ(second.firstTemplate, 25);
    EXPECT_EQ(second.templateCount, 1);
    EXPECT_EQ(second.pageCount, 2);
}

// A strip starts 400 samples before the middle of its event: the pair at 20000 lasting 60 gives
// 20000 - 400 + 30 = 19630. The start is not held at zero, so the event at 200 gives -195.
TEST_F(Gathering, ArrhythmiaStripsAreCentredOnTheirEvents)
{
    CArrhythmia& table = *doc.GetArrhythmia();
    table.InsertEvent(CArrhythmia::kVePair, 20000, 60);
    table.InsertEvent(CArrhythmia::kIsolatedVe, 200, 10);      // two seconds in
    table.InsertEvent(CArrhythmia::kBradycardia, 40000, 2000); // with a pause in its first second
    table.InsertEvent(CArrhythmia::kPause, 40050, 250);
    table.InsertEvent(CArrhythmia::kTachycardia, 59000, 3000); // meets the first second of the next
    table.InsertEvent(CArrhythmia::kSve, 61000, 10);
    CPage& marks = *doc.GetMarkedPages();
    marks.AddArrhythmiaPage("VE Pair", 20000);
    marks.AddArrhythmiaPage("Isolated VE", 200);
    marks.AddArrhythmiaPage("Bradycardia", 40000);
    marks.AddArrhythmiaPage("SVE", 61000);
    marks.AddArrhythmiaPage("Gone", 100000); // relabelled since it was marked
    // Setting a label by hand replaces the printed text of entry 0 and makes its strip count as
    // edited; the other entries keep the label they were marked with.
    marks.SetPrintLabel(0, "My pair");

    const ReportPage first = GatherOnly(kReportArrhythmiaDisclosure, 0);
    ASSERT_TRUE(ok);
    ASSERT_EQ(first.strips.size(), 3u);
    const ReportPage second = GatherOnly(kReportArrhythmiaDisclosure, 1);
    ASSERT_TRUE(ok);
    ASSERT_EQ(second.strips.size(), 2u);
    EXPECT_EQ(second.pageCount, 2);
    struct Expected {
        // A reference into `first` or `second`, so both pages must outlive the table of cases.
        const ArrhythmiaStrip& strip;
        int stripStart, eventStart, eventDuration, clockSample;
        std::string label;
        int edited;
    } const cases[] = {
        {first.strips[0], 20000 - 400 + 30, 20000, 60, 20000, "My pair", 1},
        {first.strips[1], 200 - 400 + 5, 200, 10, 200, "Isolated VE", 0},
        // The pause, the lower type, is found first and the strip centred on it.
        {first.strips[2], 40050 - 400 + 125, 40050, 250, 40050, "Bradycardia", 0},
        // The tachycardia meeting the window's first second is coloured; the clock stays the SVE's.
        {second.strips[0], 61000 - 400 + 5, 59000, 3000, 61000, "SVE", 0},
        // An event that is gone: the strip stays on the marked position, nothing coloured.
        {second.strips[1], 100000 - 400, 100000, 0, 100000, "Gone", 0},
    };
    for (const Expected& e : cases) {
        EXPECT_EQ(e.strip.stripStart, e.stripStart) << e.label;
        EXPECT_EQ(e.strip.eventStart, e.eventStart) << e.label;
        EXPECT_EQ(e.strip.eventDuration, e.eventDuration) << e.label;
        EXPECT_EQ(e.strip.clockSample, e.clockSample) << e.label;
        EXPECT_EQ(e.strip.label, e.label);
        EXPECT_EQ(e.strip.edited, e.edited) << e.label;
    }
}

// Gathering this page can write to the document: an empty summary text is filled in, but text
// already there is left as it is. The second call checks that typed words survive.
TEST_F(Gathering, SummaryPageBuildsAnEmptySummaryTextOnly)
{
    GatherOnly(kReportSummary);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(doc.GetSummaryText().empty());
    doc.m_summaryText = "Typed by the doctor.";
    GatherOnly(kReportSummary);
    EXPECT_EQ(doc.GetSummaryText(), "Typed by the doctor.");
}

} // namespace
