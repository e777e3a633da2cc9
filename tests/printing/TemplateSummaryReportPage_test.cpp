// Pages of the Template Summary Report at 300 pixels per inch: the grid of
// boxes, the cells' texts and traces, the numbering over pages, and template
// sets shorter than the page asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportPageFixture.h"
#include "Shots.h"
#include "data/CTemplate.h"
#include "printing/CTemplateSummaryReportPage.h"
#include "printing/ReportType.h"

namespace {

using namespace printtest;

constexpr int kDpi = 300;

// A template set of `n` templates: template i of class `classes[i % 3]`,
// i + 1 beats (none for every seventh), `length` samples of a 1 cm plateau.
void FillSet(CTemplate& set, int n, int length = 80)
{
    static const int kClasses[3] = {10, 3, 0};
    std::vector<std::uint8_t> wave(static_cast<std::size_t>(std::max(length, 1)), 151);
    for (int i = 0; i < n; ++i) {
        const int t = set.AddTemplate(wave.data(), length, kClasses[i % 3]);
        set.SetBeatCount(t, i % 7 == 6 ? 0 : i + 1);
    }
}

void PaintPage(PrintPage& sheet, const CTemplate& set, int pageIndex, int pageCount)
{
    ReportPage page;
    page.reportType = kReportTemplateSummary;
    page.pageIndex = pageIndex;
    page.pageCount = pageCount;
    page.firstTemplate = 25 * pageIndex;
    page.templateCount = std::min(25, set.GetTemplateCount() - page.firstTemplate);
    CTemplateSummaryReportPage painter;
    PrintSources sources;
    sources.document = &sheet.doc;
    sources.templates = const_cast<CTemplate*>(&set);
    painter.PaintPage(*sheet.pm, sources, page);
}

// Whether the box at `position` has its frame: its left edge half way down.
bool BoxAt(const PrintPage& sheet, int position)
{
    float left = 0, top = 0;
    CTemplateSummaryReportPage::CellOrigin(position, left, top);
    return sheet.Pixel(sheet.pm->CmToPixelsX(left), sheet.pm->CmToPixelsY(top + 2.5f)) == kInk;
}

TEST(TemplateSummaryPage, PositionsRunRowByRow)
{
    struct Case {
        int position;
        float left, top;
    } const cases[] = {{1, 1.15f, 1.9f}, {5, 16.15f, 1.9f}, {6, 1.15f, 7.1f}, {25, 16.15f, 22.7f}};
    for (const Case& c : cases) {
        float left = 0, top = 0;
        CTemplateSummaryReportPage::CellOrigin(c.position, left, top);
        EXPECT_NEAR(left, c.left, 1e-4) << c.position;
        EXPECT_NEAR(top, c.top, 1e-4) << c.position;
    }
    EXPECT_STREQ(CTemplateSummaryReportPage::ClassName(10), "Normal");
    EXPECT_STREQ(CTemplateSummaryReportPage::ClassName(3), "PVC");
    EXPECT_STREQ(CTemplateSummaryReportPage::ClassName(0), "Noise");
    EXPECT_STREQ(CTemplateSummaryReportPage::ClassName(7), "");
}

TEST(TemplateSummaryPage, BoxesTextsAndNumberingOverPages)
{
    struct Case {
        int templates, pageIndex, pageCount;
        int boxes;
        const char* pageText;
        const char* firstNumber;
    } const cases[] = {
        {7, 0, 1, 7, "Page 1 of 1", "1"},
        {25, 0, 1, 25, "Page 1 of 1", "1"},
        {26, 1, 2, 1, "Page 2 of 2", "26"},
    };
    for (const Case& c : cases) {
        PrintPage sheet(kDpi);
        CTemplate set;
        FillSet(set, c.templates);
        CanvasTextLog log;
        PaintPage(sheet, set, c.pageIndex, c.pageCount);
        for (int k = 1; k <= 25; ++k)
            EXPECT_EQ(BoxAt(sheet, k), k <= c.boxes) << c.templates << " box " << k;
        EXPECT_NE(Logged(log, c.pageText), nullptr) << c.templates;
        EXPECT_NE(Logged(log, "Template Summary Report"), nullptr);
        const CanvasTextRecord* number = Logged(log, c.firstNumber);
        ASSERT_NE(number, nullptr) << c.templates;
        EXPECT_EQ(number->x, sheet.pm->CmToPixelsX(1.25f));
        EXPECT_EQ(number->y, sheet.pm->CmToPixelsY(2.0f));
        EXPECT_EQ(number->font.height, -6 * (kDpi * 7 / 300));
    }
    // Every box has the same frame width: 2 px at 300 dpi.
    PrintPage sheet(kDpi);
    CTemplate full;
    FillSet(full, 25);
    PaintPage(sheet, full, 0, 1);
    for (int k : {1, 13, 25}) {
        float left = 0, top = 0;
        CTemplateSummaryReportPage::CellOrigin(k, left, top);
        const int x = sheet.pm->CmToPixelsX(left), y = sheet.pm->CmToPixelsY(top + 2.5f);
        EXPECT_EQ(CountColour(sheet, x - 3, y, x + 4, y + 1, kInk), 2) << k;
    }
}

TEST(TemplateSummaryPage, TheLastRowOfBoxesEndsClearAboveThePageFrame)
{
    // The first page of 28 templates: five full rows.
    PrintPage sheet(kDpi);
    CTemplate set;
    FillSet(set, 28);
    PaintPage(sheet, set, 0, 2);
    const int frame = sheet.pm->CmToPixelsY(27.9f);
    for (int k : {21, 25}) {
        float left = 0, top = 0;
        CTemplateSummaryReportPage::CellOrigin(k, left, top);
        // Up the box's left edge from the frame's foot: the frame's line,
        // then paper, then the box's edge.
        const int x = sheet.pm->CmToPixelsX(left);
        int y = frame + 2;
        while (y > frame - 3 && sheet.Pixel(x, y) != kInk)
            --y;
        ASSERT_EQ(sheet.Pixel(x, y), kInk) << k;
        while (sheet.Pixel(x, y) == kInk)
            --y;
        int paper = 0;
        for (; y > frame - sheet.pm->CmToPixelsY(1.0f) && sheet.Pixel(x, y) != kInk; --y)
            ++paper;
        EXPECT_GE(paper, sheet.pm->CmToPixelsY(0.15f)) << k;
        EXPECT_EQ(sheet.Pixel(x, y), kInk) << k; // the box's edge above
    }
}

TEST(TemplateSummaryPage, ACellShowsItsTemplate)
{
    PrintPage sheet(kDpi, Options(1));
    CTemplate set;
    std::vector<std::uint8_t> wave(150, 151);
    set.SetBeatCount(set.AddTemplate(wave.data(), 150, 10), 3412);
    set.SetBeatCount(set.AddTemplate(wave.data(), 60, 3), 0);
    set.SetBeatCount(set.AddTemplate(wave.data(), 1, 10), 9);
    set.SetBeatCount(set.AddTemplate(wave.data(), 0, 10), 9);
    CanvasTextLog log;
    PaintPage(sheet, set, 0, 1);
    sheet.image.save(QString::fromStdString(ShotPath("TemplateCells.png")));
    const CanvasTextRecord* name = Logged(log, "Normal");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, sheet.pm->CmToPixelsX(1.15f + 1.6f));
    const CanvasTextRecord* beats = Logged(log, "3412");
    ASSERT_NE(beats, nullptr);
    EXPECT_EQ(beats->y, sheet.pm->CmToPixelsY(2.0f) + sheet.pm->CmToPixelsY(0.42f));
    // A template without beats shows no texts: no "2", no "PVC", no "0".
    EXPECT_EQ(Logged(log, "PVC"), nullptr);
    EXPECT_EQ(Logged(log, "2"), nullptr);

    // Traces at 25 mm/s, 1 cm above the cell's baseline: 150 samples show
    // their first 100 over 2.5 cm, 60 samples 1.5 cm, 1 or 0 samples nothing.
    auto traceLength = [&](int position) {
        float left = 0, top = 0;
        CTemplateSummaryReportPage::CellOrigin(position, left, top);
        const int y = sheet.pm->CmToPixelsY(top + 2.75f) - sheet.pm->AmplitudeTable()[151];
        return CountColour(sheet, sheet.pm->CmToPixelsX(left), y, sheet.pm->CmToPixelsX(left + 3.0f), y + 1,
                           kNavy);
    };
    const int perCm = PixelsFor(1.0, kDpi);
    EXPECT_NEAR(traceLength(1), 2.5 * perCm, 5);
    EXPECT_NEAR(traceLength(2), 1.5 * perCm, 5);
    EXPECT_EQ(traceLength(3), 0);
    EXPECT_EQ(traceLength(4), 0);
}

TEST(TemplateSummaryPage, ANoisyTemplateIsDrawnWholeAtAStatedGain)
{
    // Swings to the top and the bottom of the scale, 5.5 cm either way of the
    // baseline, in the first box of rows 1 and 2: 11 cm in the 3.4 cm of room
    // above the gain's line fit at 0.3 of the gain.
    PrintPage sheet(kDpi, Options(1));
    CTemplate set;
    std::vector<std::uint8_t> wave(100, 128);
    for (std::size_t i = 20; i < wave.size(); i += 20) {
        wave[i] = 255;
        wave[i + 10] = 0;
    }
    for (int i = 0; i < 6; ++i)
        set.SetBeatCount(set.AddTemplate(wave.data(), 100, 0), 40);
    CanvasTextLog log;
    PaintPage(sheet, set, 0, 1);
    int stated = 0;
    for (const auto& r : log.records)
        stated += r.text == "Gain : 0.3";
    EXPECT_EQ(stated, 6);
    sheet.image.save(QString::fromStdString(ShotPath("NoisyTemplateCells.png")));
    const CPrintManager& pm = *sheet.pm;
    for (int position : {1, 6}) {
        SCOPED_TRACE(position);
        float left = 0, top = 0;
        CTemplateSummaryReportPage::CellOrigin(position, left, top);
        const int x0 = pm.CmToPixelsX(left), x1 = pm.CmToPixelsX(left + 3.0f);
        const int y0 = pm.CmToPixelsY(top), y1 = pm.CmToPixelsY(top + 5.0f);
        // Whole: its highest and lowest points lie inside the room between
        // 1 mm under the captions and 1 mm above the gain's line at the box's
        // foot, not cut flat on its edges; nothing on the frame, over
        // "Recording Date" above row 1, nor in the gap to the next row.
        const int mm = pm.CmToPixelsY(0.1f);
        const int roomTop = pm.CmToPixelsY(top + 1.0f);
        const int roomBottom = pm.CmToPixelsY(top + 5.0f - 0.1f - 0.42f - 0.1f);
        int highest = -1, lowest = -1;
        for (int y = roomTop - mm; y <= roomBottom + mm; ++y)
            if (CountColour(sheet, x0 + mm, y, x1 - mm, y + 1, kNavy) > 0) {
                highest = highest < 0 ? y : highest;
                lowest = y;
            }
        EXPECT_GE(highest, roomTop - 1);
        EXPECT_LE(lowest, roomBottom + 1);
        const auto& a = pm.AmplitudeTable();
        const int whole = static_cast<int>(static_cast<float>(a[255]) * 0.3f) -
                          static_cast<int>(static_cast<float>(a[0]) * 0.3f);
        EXPECT_NEAR(lowest - highest, whole, 6) << "its peaks drawn whole at 0.3";
        for (const auto& r : log.records)
            if (r.text == "Gain : 0.3" && r.x >= x0 && r.x < x1 && r.y >= y0 && r.y < y1) {
                EXPECT_GT(r.y, lowest) << "the gain under the trace";
            }
        EXPECT_EQ(CountColour(sheet, x0, y1 - mm + 1, x1, y1 + 1, kNavy), 0);
        const int above = position == 1 ? 0 : y0 - pm.CmToPixelsY(0.25f); // the page's top, or the gap
        EXPECT_EQ(CountColour(sheet, x0, above, x1, y0, kNavy), 0);
        EXPECT_EQ(CountColour(sheet, x0, y1, x1, y1 + pm.CmToPixelsY(0.25f), kNavy), 0);
    }
}

TEST(TemplateSummaryPage, ATallTemplateIsMovedDownToShowItsPeak)
{
    // A PVC 2.5 cm up and 1 cm down: more than the 1.75 cm between the usual
    // baseline and the captions, less than the box's room for a trace.
    PrintPage sheet(kDpi, Options(1));
    CTemplate set;
    std::vector<std::uint8_t> wave(100, 128);
    for (std::size_t i = 30; i < 36; ++i)
        wave[i] = static_cast<std::uint8_t>(128 + 58); // 58 counts = 2.49 cm
    for (std::size_t i = 40; i < 50; ++i)
        wave[i] = static_cast<std::uint8_t>(128 - 23); // 0.99 cm
    set.SetBeatCount(set.AddTemplate(wave.data(), 100, 3), 12);
    PaintPage(sheet, set, 0, 1);
    const CPrintManager& pm = *sheet.pm;
    float left = 0, top = 0;
    CTemplateSummaryReportPage::CellOrigin(1, left, top);
    const int x0 = pm.CmToPixelsX(left), x1 = pm.CmToPixelsX(left + 3.0f);
    const int peak = pm.AmplitudeTable()[128 + 58];
    // The peak lies on the room's top edge, 1 mm under the captions, and the
    // baseline under it: nothing of the trace is cut.
    const int roomTop = pm.CmToPixelsY(top + 1.0f);
    EXPECT_GT(CountColour(sheet, x0, roomTop, x1, roomTop + 3, kNavy), 0);
    EXPECT_EQ(CountColour(sheet, x0, 0, x1, roomTop - 1, kNavy), 0);
    const int baseline = roomTop + peak;
    auto traceNear = [&](double cmIn, int y) {
        const int x = pm.CmToPixelsX(left + 0.25f) + PixelsFor(cmIn, kDpi);
        return CountColour(sheet, x - 2, y - 2, x + 3, y + 3, kNavy) > 0;
    };
    EXPECT_TRUE(traceNear(0.025 * 80, baseline));
    EXPECT_TRUE(traceNear(0.025 * 45, baseline - pm.AmplitudeTable()[128 - 23]));
    EXPECT_GT(baseline, pm.CmToPixelsY(top + 2.75f));
}

TEST(TemplateSummaryPage, ShortOrMissingTemplateSetsAndTheCanvasState)
{
    struct Case {
        const char* what;
        int held, count, first;
        bool withSet;
        int boxes;
    } const cases[] = {
        {"more asked than held", 3, 25, 0, true, 3},
        {"a page past the set", 3, 25, 25, true, 0},
        {"no templates", 0, 25, 0, true, 0},
        {"no template set", 0, 25, 0, false, 0},
        {"a count of 26 or more", 30, 26, 0, true, 25},
    };
    for (const Case& c : cases) {
        PrintPage sheet(kDpi);
        CTemplate set;
        FillSet(set, c.held);
        SetOddState(sheet.pm->DC());
        const CanvasState before(sheet.pm->DC());
        CanvasTextLog log;
        CTemplateSummaryReportPage::PrintTemplateSummaryPage(*sheet.pm, c.withSet ? &set : nullptr, c.count,
                                                             c.first, 0, 1);
        EXPECT_EQ(CanvasState(sheet.pm->DC()), before) << c.what;
        EXPECT_NE(Logged(log, "Template Summary Report"), nullptr) << c.what;
        int boxes = 0;
        for (int k = 1; k <= 25; ++k)
            boxes += BoxAt(sheet, k);
        EXPECT_EQ(boxes, c.boxes) << c.what;
    }
    // The grid alone draws nothing for 26 or more.
    PrintPage sheet(kDpi);
    CTemplateSummaryReportPage::DrawTemplateBoxes(*sheet.pm, 26);
    EXPECT_FALSE(BoxAt(sheet, 1));
}

} // namespace
