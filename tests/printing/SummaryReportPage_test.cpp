// The Summary Report page: every figure line as the document's figures give
// it, with the "Nil" rules, the percentages and the clock times of the
// longest runs; the fonts and colours of headings and body; the comments and
// the signature line; and a test without beats, events or a document.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ReportPageFixture.h"
#include "Shots.h"
#include "data/CArrhythmia.h"
#include "printing/CSummaryReportPage.h"
#include "printing/ReportFontChoice.h"
#include "printing/ReportType.h"

namespace {

using namespace printtest;

constexpr int kDpi = 300;

// A fixed clock, 9 April 2024 at 10:00, handed to the page in place of the real time so that the
// printed date can be compared with a constant.
CDateTime PrintDay()
{
    return CDateTime(10, 0, 0, 9, 4, 2024, 0);
}

// The value text printed at (x, y) cm, from the page's figure lines.
std::string ValueAt(const std::vector<CSummaryReportPage::Text>& lines, float x, float y)
{
    // Positions are floats in centimetres, so they match within 0.0001 cm rather than exactly. The
    // first hit wins, and a miss gives "(none)", which shows up in the failure message as a
    // missing line.
    for (const auto& t : lines)
        if (std::abs(t.x - x) < 1e-4f && std::abs(t.y - y) < 1e-4f)
            return t.text;
    return "(none)";
}

bool HasText(const std::vector<CSummaryReportPage::Text>& lines, const std::string& text)
{
    // The whole text has to match, wherever on the page it stands.
    for (const auto& t : lines)
        if (t.text == text)
            return true;
    return false;
}

// A document with figures for every line.
void FillFigures(COndrimaDoc& doc)
{
    doc.m_averageHr = 72;
    doc.m_minHr = 48;
    // Hours and minutes below ten are there for the zero padding: 3 and 7 have to print as 03:07.
    doc.m_minHrHour = 3;
    doc.m_minHrMinute = 7;
    doc.m_maxHr = 151;
    doc.m_maxHrHour = 14;
    doc.m_maxHrMinute = 30;
    // The base of both ectopic shares: 96 of 48000 beats is 0.20%, and 12 of 48000 is 0.025%,
    // printed as 0.03%.
    doc.m_totalBeats = 48000;
    doc.m_pauseCount = 2;
    doc.m_longestPause = 2.84f;
    doc.m_longestPauseHour = 4;
    doc.m_longestPauseMinute = 5;
    doc.m_veTotal = 96;
    doc.m_vePairs = 3;
    doc.m_sveTotal = 12;
    doc.m_svePairs = 1;
    doc.m_longestVTach = 2.5f;
    doc.m_longestSveTach = 1.5f;
    doc.m_stMinutes[0] = 11;
    // A channel without ST minutes prints a plain "0", not "Nil".
    doc.m_stMinutes[1] = 0;
    doc.m_stMinutes[2] = 5;
    doc.m_longestStEpisodeMinutes = 12;
    doc.m_longestStEpisodeHour = 14;
    doc.m_longestStEpisodeMinute = 5;
    // Channels count from 0 here and from 1 on paper: 2 prints as Ch 3, and the 0 further down as
    // Ch 1.
    doc.m_maxPositiveStChannel = 2;
    doc.m_maxPositiveStHour = 9;
    doc.m_maxPositiveStMinute = 8;
    doc.m_maxPositiveStValue = 1.25f;
    doc.m_maxNegativeStChannel = 0;
    doc.m_maxNegativeStHour = 23;
    doc.m_maxNegativeStMinute = 0;
    doc.m_maxNegativeStValue = -2.5f;
    // Analysed and rejected minutes add up to 1440, a full day, of which 60 are 4.17%.
    doc.m_analysedMinutes = 1380;
    doc.m_rejectedMinutes = 60;
    doc.m_rejectedPercent = 4.1666f;
}

TEST(SummaryPage, FigureLinesFromTheDocument)
{
    PrintPage sheet(kDpi);
    COndrimaDoc& doc = sheet.doc;
    FillFigures(doc);
    *doc.GetStartTime() = CDateTime(22, 50, 0, 3, 7, 2023, 0);
    CArrhythmia table;
    // The longest VTach starts 2 h 5 min 30 s after 22:50:00; an SVE Tach 10 min in.
    table.InsertEvent(CArrhythmia::kVTach, 100, 300);
    // The later run is the longer one, 400 against 300, so its start must be the one printed:
    // 22:50:00 plus 2:05:30 is 00:55:30, shown as 00:55 past midnight with the seconds dropped.
    // Picking the first run would give 22:50.
    table.InsertEvent(CArrhythmia::kVTach, (2 * 3600 + 5 * 60 + 30) * 100, 400);
    // 60000 samples at 100 a second are 600 seconds, which takes 22:50 to 23:00.
    table.InsertEvent(CArrhythmia::kSveTach, 60000, 200);
    // FigureLines needs no canvas, so the lines can be checked in centimetres before any
    // conversion to pixels. The seconds of the longest runs come from the document's fields, 2.50
    // and 1.50, while the table supplies only the clock times.
    const auto lines = CSummaryReportPage::FigureLines(PrintSources{&doc, nullptr, nullptr, nullptr, &table});

    const struct {
        float x, y;
        const char* text;
    } cases[] = {
        {5.05f, 8.81f, ": 72 bpm"},
        {5.05f, 9.41f, ": 48 bpm at 03:07 hrs"},
        {5.05f, 10.01f, ": 151 bpm at 14:30 hrs"},
        {5.05f, 10.61f, ": 48000"},
        {15.05f, 8.81f, ": 2"},
        {15.05f, 9.41f, ": 2.84 secs at 04:05 hrs"},
        {5.05f, 12.61f, ": 96 (0.20%)"},
        {5.05f, 13.21f, ": 3"},
        {5.05f, 13.81f, ": 2.50 Secs "},
        {6.3f, 13.81f, "      at 00:55 hrs"},
        {15.05f, 12.61f, ": 12 (0.03%)"},
        {15.05f, 13.21f, ": 1"},
        {15.05f, 13.81f, ": 1.50 Secs"},
        {16.3f, 13.81f, "      at 23:00 hrs"},
        {4.67f, 16.35625f, "11"},
        {5.87f, 16.35625f, "0"},
        {7.07f, 16.35625f, "5"},
        {4.65f, 16.98125f, "12 minutes at 14:05 hrs"},
        {1.05f, 17.60625f, "Max +ve Delta ST of 1.25 mm at 09:08 hrs in Ch 3"},
        {1.05f, 18.23125f, "Max -ve Delta ST of -2.50 mm at 23:00 hrs in Ch 1"},
        {4.55f, 19.05f, "1380"},
        {4.55f, 19.8f, "4.17"},
        {15.3f, 19.05f, ": 60"},
        {1.05f, 19.8f, "% of Rejected Minutes  :"},
        {12.05f, 8.81f, "Pause > 2.5 sec"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueAt(lines, c.x, c.y), c.text) << c.x << ", " << c.y;
}

// Counts and longest runs of zero print "Nil", but the ectopic total stays a number with its
// share, so a zero there reads "0 (0.00%)".
TEST(SummaryPage, NilRulesOnATestWithoutEvents)
{
    PrintPage sheet(kDpi);
    COndrimaDoc& doc = sheet.doc;
    FillFigures(doc);
    doc.m_pauseCount = 0;
    doc.m_longestPause = 0.0f;
    doc.m_longestVTach = 0.0f;
    doc.m_longestSveTach = 0.0f;
    doc.m_longestStEpisodeMinutes = 0;
    doc.m_veTotal = 0;
    const CArrhythmia empty;
    const auto lines = CSummaryReportPage::FigureLines(
        PrintSources{&doc, nullptr, nullptr, nullptr, const_cast<CArrhythmia*>(&empty)});
    EXPECT_EQ(ValueAt(lines, 15.05f, 8.81f), ": Nil");
    EXPECT_EQ(ValueAt(lines, 15.05f, 9.41f), ": Nil");
    EXPECT_EQ(ValueAt(lines, 5.05f, 13.81f), ": Nil");
    EXPECT_EQ(ValueAt(lines, 15.05f, 13.81f), ": Nil");
    EXPECT_EQ(ValueAt(lines, 4.65f, 16.98125f), "Nil");
    EXPECT_EQ(ValueAt(lines, 5.05f, 12.61f), ": 0 (0.00%)");
    // No "at" texts for runs that are not there; the delta ST lines always.
    for (const auto& t : lines)
        EXPECT_EQ(t.text.find("      at "), std::string::npos) << t.text;
    // Its figures are still those of FillFigures. It has a single space before "at", so the search
    // above for six spaces does not catch it.
    EXPECT_TRUE(HasText(lines, "Max +ve Delta ST of 1.25 mm at 09:08 hrs in Ch 3"));

    // A test without beats prints its shares as 0.00, not a division by zero.
    doc.m_totalBeats = 0;
    doc.m_veTotal = 5;
    // Only the document is passed this time; the totals and shares do not need an event table.
    const auto noBeats = CSummaryReportPage::FigureLines(PrintSources{&doc});
    EXPECT_EQ(ValueAt(noBeats, 5.05f, 12.61f), ": 5 (0.00%)");
    EXPECT_EQ(ValueAt(noBeats, 15.05f, 12.61f), ": 12 (0.00%)");
    // Without a document the body has no lines.
    EXPECT_TRUE(CSummaryReportPage::FigureLines(PrintSources{}).empty());
}

TEST(SummaryPage, HeadingsBlackBodyInItsOwnColourCommentsAndSignature)
{
    CPrintSettings settings = Options(0);
    ReportFontChoice blue = settings.GetFont(kFontSummaryReport);
    // The body is expected in Rgb(0, 0, 255) for this choice. It is set before the page is built,
    // because PrintPage takes the settings in its constructor.
    blue.colour = 1;
    settings.SetFont(kFontSummaryReport, blue);
    PrintPage sheet(kDpi, settings);
    FillFigures(sheet.doc);
    sheet.doc.m_doctor = "Dr Who";
    sheet.doc.m_doctorDesignation = "";
    sheet.doc.m_summaryText = "First line of the comment.\r\nSecond line.";
    SetOddState(sheet.pm->DC());
    const CanvasState before(sheet.pm->DC());
    // The log has to exist before PaintPage runs, as it gathers the texts while they are drawn.
    CanvasTextLog log;
    CSummaryReportPage page([] { return PrintDay(); });
    page.PaintPage(*sheet.pm, PrintSources{&sheet.doc}, ReportPage{});
    EXPECT_EQ(CanvasState(sheet.pm->DC()), before);

    const CPrintManager& pm = *sheet.pm;
    // Headings keep the black ink and the bold weight of 700 even though the body's font choice is
    // blue.
    for (const char* heading : {"RATE DEPENDENT EVENTS", "CONDUCTION", "VENTRICULAR EVENTS",
                                "SUPRA VENTRICULAR EVENTS", "ST   ANALYSIS", "Ch1", "COMMENTS :"}) {
        const CanvasTextRecord* r = Logged(log, heading);
        ASSERT_NE(r, nullptr) << heading;
        EXPECT_EQ(r->colour, kInk) << heading;
        EXPECT_EQ(r->font.weight, 700) << heading;
    }
    const CanvasTextRecord* avg = Logged(log, ": 72 bpm");
    ASSERT_NE(avg, nullptr);
    EXPECT_EQ(avg->colour, Rgb(0, 0, 255)); // blue although colour printing is off
    // The log holds device pixels, so the expected centimetres go through the page's own
    // conversion and round the same way.
    EXPECT_EQ(avg->x, pm.CmToPixelsX(5.05f));
    EXPECT_EQ(avg->y, pm.CmToPixelsY(8.81f));
    // The comment in lines 0.5 cm apart from 21.45 cm, without the carriage return.
    const CanvasTextRecord* first = Logged(log, "First line of the comment.");
    const CanvasTextRecord* second = Logged(log, "Second line.");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->y, pm.CmToPixelsY(21.45f));
    EXPECT_EQ(second->y, pm.CmToPixelsY(21.95f));
    EXPECT_EQ(first->x, pm.CmToPixelsX(1.05f));
    // The signature: the date of printing, the doctor, no designation.
    EXPECT_NE(Logged(log, "Date:"), nullptr);
    // The date comes from PrintDay, not from the recording's start, and the trailing space is part
    // of the printed text.
    ASSERT_NE(Logged(log, "09-04-2024 "), nullptr);
    EXPECT_EQ(Logged(log, "09-04-2024 ")->x, pm.CmToPixelsX(2.05f));
    ASSERT_NE(Logged(log, "Dr Who"), nullptr);
    EXPECT_EQ(Logged(log, "Dr Who")->y, pm.CmToPixelsY(26.95f));
    // Searching backwards from position 0 can match only at the very start, so this asks that no
    // text opens with the bracket that a printed designation begins with.
    for (const CanvasTextRecord& r : log.records)
        EXPECT_NE(r.text.rfind("( ", 0), 0u) << r.text;
    // One page whatever the job: "Page 1 of 1", the title at 1.48 cm.
    EXPECT_NE(Logged(log, "Page 1 of 1"), nullptr);
    EXPECT_EQ(Logged(log, "Summary Report")->y, pm.CmToPixelsY(1.48f));
    EXPECT_NE(Logged(log, "PATIENT PARTICULARS "), nullptr);
}

// The clock text normally stands 1.25 cm right of the seconds. When the seconds are too wide for
// that, it has to move right, yet still end inside the frame.
TEST(SummaryPage, ARunsClockTimeFollowsItsSecondsInsideTheFrame)
{
    struct Case {
        float seconds;
        const char* vtach;
        const char* svtach;
        bool atItsPlace; // the seconds leave the clock's place free
    };
    for (const Case& c : {Case{2.5f, ": 2.50 Secs ", ": 2.50 Secs", true},
                          Case{280.69f, ": 280.69 Secs ", ": 280.69 Secs", false}}) {
        SCOPED_TRACE(c.seconds);
        PrintPage sheet(kDpi, Options(1, 0, 1));
        FillFigures(sheet.doc);
        sheet.doc.m_longestVTach = c.seconds;
        sheet.doc.m_longestSveTach = c.seconds;
        // At 6000 samples a minute the runs start 15 and 55 minutes in. The expected 14:20 and
        // 15:00 both put the recording's start at 14:05. The sources below carry no table, so the
        // page has to find these events in the document's own.
        sheet.doc.GetArrhythmia()->InsertEvent(CArrhythmia::kVTach, 15 * 6000, 300);
        sheet.doc.GetArrhythmia()->InsertEvent(CArrhythmia::kSveTach, 55 * 6000, 300);
        CanvasTextLog log;
        CSummaryReportPage([] {
            return PrintDay();
        }).PaintPage(*sheet.pm, PrintSources{&sheet.doc}, ReportPage{});
        CPrintManager& pm = *sheet.pm;
        Canvas& dc = pm.DC();
        // The widths below are right only in the font the page drew the figures with, so it is
        // selected again after painting.
        dc.SelectFont(pm.SummaryFont().font);
        for (const auto& [valueX, value, clock] : {std::tuple{5.05f, c.vtach, "      at 14:20 hrs"},
                                                   std::tuple{15.05f, c.svtach, "      at 15:00 hrs"}}) {
            const CanvasTextRecord* seconds = Logged(log, value);
            const CanvasTextRecord* at = Logged(log, clock);
            ASSERT_NE(seconds, nullptr) << value;
            ASSERT_NE(at, nullptr) << clock;
            EXPECT_EQ(seconds->x, pm.CmToPixelsX(valueX));
            // "at" never over the seconds, and the text at its place while they leave it free.
            const std::string ink(value, std::string(value).find_last_not_of(' ') + 1);
            // Measured without the trailing blank of the VTach text, so this is where the visible
            // seconds end.
            const int secondsEnd = seconds->x + dc.TextExtent(ink).cx;
            // The clock text opens with six spaces, which may lie over the seconds; only what
            // follows them has to start clear.
            EXPECT_GT(at->x + dc.TextExtent("      ").cx, secondsEnd) << clock;
            if (c.atItsPlace) {
                // For the left column this is 5.05 + 1.25 = 6.3 cm, the place the figure line test
                // expects.
                EXPECT_EQ(at->x, pm.CmToPixelsX(valueX + 1.25f)) << clock;
            }
            // The far edge is checked with the leading spaces included, since they push the
            // visible part to the right.
            EXPECT_LE(at->x + dc.TextExtent(clock).cx, pm.CmToPixelsX(CPrintManager::kFrameRight)) << clock;
        }
    }
}

TEST(SummaryPage, SeparatorsAndTheDesignation)
{
    PrintPage sheet(kDpi, Options(1, 0, 1));
    FillFigures(sheet.doc);
    sheet.doc.m_doctor = "Dr Who";
    sheet.doc.m_doctorDesignation = "Cardiologist";
    // No expectation below reads this comment; it is there for the saved picture.
    sheet.doc.m_summaryText = std::string(3, ' ') +
                              "The Average HR was 72, with a minimum of 48 and maximum of "
                              "151. Ventricular ectopic beats totalled 96, with 3 VE pairs.";
    CanvasTextLog log;
    CSummaryReportPage page([] { return PrintDay(); });
    page.PaintPage(*sheet.pm, PrintSources{&sheet.doc}, ReportPage{});
    sheet.image.save(QString::fromStdString(ShotPath("SummaryPage.png")));
    // The figure lines have no background of their own.
    const CanvasTextRecord* at = Logged(log, "      at 14:05 hrs");
    // This test inserts no run into the event table, so the clock shown beside the seconds is the
    // recording's start, 14:05.
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->backgroundMode, BackgroundMode::Transparent);
    ASSERT_NE(Logged(log, "( Cardiologist )"), nullptr);
    EXPECT_EQ(Logged(log, "( Cardiologist )")->x, sheet.pm->CmToPixelsX(9.3f));
    // The solid rule at 2.35 cm across the frame, the dotted ones with gaps.
    const int x0 = sheet.pm->CmToPixelsX(0.5f), x1 = sheet.pm->CmToPixelsX(1.0f);
    const int solid = sheet.pm->CmToPixelsY(2.35f);
    // One pixel row over half a centimetre, about 59 pixels at 300 per inch: a solid rule inks
    // every one of them.
    EXPECT_EQ(CountColour(sheet, x0, solid, x1, solid + 1, kInk), x1 - x0);
    for (float y : {7.75f, 11.2f, 14.6f, 18.75f, 20.55f}) {
        const int dotted = sheet.pm->CmToPixelsY(y);
        const int ink = CountColour(sheet, x0, dotted, x1, dotted + 1, kInk);
        // Two bounds tell a dotted rule from its neighbours: more than a fifth inked, about 11 of
        // 59 pixels, means a rule is there at all, and less than the full width means it has gaps.
        EXPECT_GT(ink, (x1 - x0) / 5) << y;
        EXPECT_LT(ink, x1 - x0) << y;
    }
}

} // namespace
