// The furniture of a report page at 300 and 600 pixels per inch: pixels of
// the band and the grids, and the texts with their places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "PrintPageFixture.h"
#include "platform/Numbers.h"
#include "printing/ReportType.h"

namespace {

using printtest::Logged;
using printtest::PixelsFor;
using printtest::PrintPage;

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kGray = Rgb(128, 128, 128);
constexpr Colour kBand = Rgb(212, 208, 200);

// The setters run after the load, so the three values a test passes win over whatever the load
// gave. A plain Settings(0) means no gray background, no colour and the title at the left.
CPrintSettings Settings(int gray, int colour = 0, int titlePosition = kTitleLeft)
{
    CPrintSettings s = CPrintSettings::LoadForPrinting("/nonexistent");
    s.SetGrayBackground(gray);
    s.SetColourPrinting(colour);
    s.SetTitlePosition(titlePosition);
    return s;
}

// The defaulted comparison takes in each member, so a member added here joins the check without
// further code, provided its type can itself be compared with ==.
struct CanvasState {
    Pen pen;
    Brush brush;
    CanvasFont font;
    BackgroundMode mode;
    Colour background, text;
    bool operator==(const CanvasState&) const = default;
};

CanvasState StateOf(const Canvas& dc)
{
    // The values go in by position and must follow the order of the members. The last two are both
    // Colour, so the compiler would not notice if they were swapped.
    return {dc.CurrentPen(),
            dc.CurrentBrush(),
            dc.CurrentFont(),
            dc.CurrentBackgroundMode(),
            dc.CurrentBackgroundColour(),
            dc.CurrentTextColour()};
}

TEST(PageFurniture, FrameWithTheAdministrativeBand)
{
    for (int dpi : {300, 600})
        for (int gray : {0, 1}) {
            // A fresh page for each resolution and gray setting: the checks read pixels, and paint
            // left from an earlier round would be taken for this one's.
            PrintPage page(dpi, Settings(gray));
            page.pm->DrawBox(0.0f, 0.3f, 19.7f, 27.9f, true);
            const int at1cm = PixelsFor(1.0, dpi);
            // The band reaches 19.75 cm across and 1.8 cm down, over the frame's top.
            EXPECT_EQ(page.Pixel(at1cm, at1cm), gray ? kBand : kWhite) << dpi;
            // 19.72 cm lies between the frame's right edge at 19.7 and the band's end at 19.75. At
            // 300 dpi that is about 2 pixels past the edge and 3 before the end, so the probe only
            // just fits.
            EXPECT_EQ(page.Pixel(PixelsFor(19.72, dpi), PixelsFor(1.0, dpi)), gray ? kBand : kWhite) << dpi;
            // 0.05 cm below the band's foot, about 6 pixels at 300 dpi: near enough to catch a
            // band that is a millimetre too deep.
            EXPECT_EQ(page.Pixel(at1cm, PixelsFor(1.85, dpi)), kWhite) << dpi;
            EXPECT_EQ(page.Pixel(at1cm, PixelsFor(5.0, dpi)), kWhite) << dpi;
            // The frame's left edge below the band: a pen 2 px wide at 300 dpi and
            // 4 at 600, centred on the edge, so half of it is on the page.
            const int y = PixelsFor(10.0, dpi);
            EXPECT_EQ(page.Pixel(0, y), kBlack) << dpi;
            // The last black column is 0 at 300 dpi and 1 at 600. The next check finds white at
            // column 1 and column 2 in turn, which pins the visible half of the pen to exactly 1
            // or 2 pixels.
            EXPECT_EQ(page.Pixel(dpi / 300 - 1, y), kBlack) << dpi;
            EXPECT_EQ(page.Pixel(dpi / 300, y), kWhite) << dpi;
            // An inner box passes band = 0: no band.
            PrintPage inner(dpi, Settings(gray));
            // The gray setting is the same as for the outer page, and the probe at 1 cm lies
            // within both this box and the band's area, so only the last argument can keep it
            // white.
            inner.pm->DrawBox(0.5f, 0.5f, 5.0f, 5.0f, false);
            EXPECT_EQ(inner.Pixel(at1cm, at1cm), kWhite) << dpi;
        }
}

// Walks along one pixel row and checks single lines by position and width: the first, the thin
// fifth and the thick sixth, then a point beyond the box's right edge.
TEST(PageFurniture, GraphPaperStartsThinOneMillimetreInside)
{
    for (int dpi : {300, 600}) {
        PrintPage page(dpi);
        page.pm->DrawGraphPaper(1.0f, 2.0f, 10.0f, 8.0f);
        // The horizontal lines fall on whole millimetres, 5.0 and 5.1 cm here. On one of them the
        // entire row would be gray and no vertical line could be told apart.
        const int y = PixelsFor(5.05, dpi); // between horizontal lines
        const int first = PixelsFor(1.1, dpi);
        // One millimetre as a share of the page width, in image pixels: about 11.8 at 300 dpi. It
        // stays a fraction on purpose, since a step rounded to 12 would be almost a pixel out by
        // the sixth line.
        const double step = 0.1f / page.pm->PageWidthCm() * page.image.width();
        // Rounds the whole distance from the first line, not each step, so errors do not add up:
        // at 300 dpi line(5) is first + 59, where five steps of 12 would give 60.
        auto line = [&](int i) { return first + static_cast<int>(std::lround(i * step)); };
        EXPECT_EQ(page.Pixel(first, y), kGray) << dpi;
        EXPECT_EQ(page.Pixel(first - 1, y), kWhite) << dpi;
        EXPECT_EQ(page.Pixel(first + 1, y), kWhite) << dpi;
        // The sixth line, 6 mm inside, is thick: dpi / 300 + 1 pixels.
        const int sixth = line(5);
        const int thick = dpi / 300 + 1;
        int width = 0;
        // Seven pixels centred on the line hold its 2 or 3 pixels wherever the pen puts them, yet
        // stay clear of the neighbours, which are some 12 pixels away at 300 dpi.
        for (int x = sixth - 3; x <= sixth + 3; ++x)
            width += page.Pixel(x, y) == kGray;
        EXPECT_EQ(width, thick) << dpi;
        EXPECT_EQ(page.Pixel(line(4), y), kGray) << dpi;
        EXPECT_EQ(page.Pixel(line(4) + 1, y), kWhite) << dpi;
        // Nothing outside the box.
        EXPECT_EQ(page.Pixel(PixelsFor(10.05, dpi), y), kWhite) << dpi;
    }
}

// The lines of a grid along a row (or down a column) of the page, each at
// the pixel it was drawn at (a pen of w pixels starts w / 2 before it), with
// its width.
struct GridLine {
    int at;
    int width;
};
// Collects the runs of exactly kGray pixels from "from" up to but not including "to". With row
// true, fixed is the y and the scan runs in x; otherwise the two change places. The fixed
// coordinate must lie between the lines that run along the scan, or one of them would come back as
// a single run as long as the range.
std::vector<GridLine> GridLinesAlong(const PrintPage& page, bool row, int fixed, int from, int to)
{
    std::vector<GridLine> lines;
    for (int i = from; i < to;) {
        auto gray = [&](int k) { return page.Pixel(row ? k : fixed, row ? fixed : k) == kGray; };
        if (!gray(i)) {
            ++i;
            continue;
        }
        int end = i;
        // The bound is tested before the pixel, so nothing at or past "to" is read. A line that
        // straddles the end is returned with only the part inside the range.
        while (end < to && gray(end))
            ++end;
        // Turns the run back into the drawn position: a run of 3 pixels from 100 was drawn at 101,
        // and so was a run of 2 from 100. Without the half width, thick lines would seem to sit
        // too early beside the thin ones.
        lines.push_back({i + (end - i) / 2, end - i});
        i = end;
    }
    return lines;
}

// Checks the spacing twice: between neighbours, where whole pixels allow a small error, and as a
// mean over the page, where a wrong scale or a drift would show.
TEST(PageFurniture, GraphPaperLinesAreTrueMillimetresAtEveryResolution)
{
    for (int dpi : {300, 600})
        for (bool across : {true, false}) {
            SCOPED_TRACE(std::to_string(dpi) + (across ? " across" : " down"));
            PrintPage page(dpi);
            page.pm->DrawGraphPaper(0.0f, 1.7f, 19.7f, 27.9f);
            // Along a row between the first two horizontal lines, or down a
            // column between the first two vertical ones.
            const std::vector<GridLine> lines =
                across ? GridLinesAlong(page, true, PixelsFor(1.85, dpi), 0, PixelsFor(19.7, dpi))
                       : GridLinesAlong(page, false, PixelsFor(0.05, dpi), PixelsFor(1.75, dpi),
                                        PixelsFor(27.9, dpi));
            // The means below use front(), back() and size() - 1, so the test must stop here if
            // too few lines were found. Across 19.7 cm there is room for about 196.
            ASSERT_GT(lines.size(), 150u);
            const double mmPerPixel = 25.4 / dpi;
            const double truePixels = dpi / 25.4;
            std::vector<int> thick;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (i > 0) {
                    // A millimetre is 11.81 pixels at 300 dpi and 23.62 at 600, so neighbours may
                    // be 11 or 12 pixels apart at the first and 23 or 24 at the second.
                    EXPECT_LE(std::abs(lines[i].at - lines[i - 1].at - truePixels), 1.0) << i;
                }
                // Thin lines are a single pixel at both resolutions, so a greater width is enough
                // to pick out the thick ones.
                if (lines[i].width > 1)
                    thick.push_back(lines[i].at);
            }
            // n lines enclose n - 1 gaps. Only the rounding of the two end lines enters the mean:
            // one pixel at 300 dpi, 0.085 mm, spread over 195 gaps is about 0.0004 mm and still
            // prints as 1.000.
            const double thin = (lines.back().at - lines.front().at) * mmPerPixel / (lines.size() - 1);
            ASSERT_GT(thick.size(), 30u);
            // Far fewer gaps share the error here, so this is the stricter check. Across the page
            // there are about 38, and 5.000 then allows the whole span to be out by only 0.019 mm,
            // less than a quarter of a pixel at 300 dpi.
            const double five = (thick.back() - thick.front()) * mmPerPixel / (thick.size() - 1);
            EXPECT_EQ(StrFormat("%.3f", thin), "1.000");
            EXPECT_EQ(StrFormat("%.3f", five), "5.000");
        }
}

TEST(PageFurniture, DottedGridEveryFiveMillimetres)
{
    PrintPage page(300);
    page.pm->DrawDottedGrid(1.0f, 2.0f, 10.0f, 8.0f);
    // The first vertical line, 5 mm inside the left edge. The rows counted on it, 2.1 to 2.4 cm,
    // stay between the box's top at 2.0 and the first horizontal line at 2.5, so only this line's
    // own dots count.
    const int x = PixelsFor(1.5, 300);
    int grayPixels = 0;
    for (int y = PixelsFor(2.1, 300); y < PixelsFor(2.4, 300); ++y)
        grayPixels += page.Pixel(x, y) == kGray;
    // Dotted: about half the pixels of the line.
    EXPECT_GT(grayPixels, 10);
    // The stretch is about 35 pixels long, so a solid line would exceed this limit and a missing
    // one would fail the lower.
    EXPECT_LT(grayPixels, 30);
    // A point inside the first 5 mm cell that lies on a millimetre in x and y, so it would be gray
    // if the fine graph paper were drawn instead.
    EXPECT_EQ(page.Pixel(PixelsFor(1.3, 300), PixelsFor(2.3, 300)), kWhite);
}

TEST(PageFurniture, TitleIsCentredAndNamesTheMinutesOfFullDisclosure)
{
    for (int dpi : {300, 600}) {
        PrintPage page(dpi, Settings(1));
        CanvasTextLog log;
        // Has to come before the title, which takes its "(30 Minutes)" from this setting.
        page.pm->SetMinutesPerPage(30);
        page.pm->DrawReportTitle(kReportFullDisclosure);
        page.pm->DrawReportTitle(kReportSummary);
        page.pm->DrawReportTitle(kReportOperatorStrip);
        const CanvasTextRecord* fd = Logged(log, "Full Disclosure Report (30 Minutes)");
        ASSERT_NE(fd, nullptr);
        // TextExtent measures with the font now selected, so the font the title was drawn in must
        // be selected again first.
        page.canvas->SelectFont(fd->font);
        const int w = page.canvas->TextExtent(fd->text).cx;
        // Both halves are rounded down separately. Written as (width - w) / 2 the result could
        // differ by a pixel: for 4 and 3 this gives 1, the other form 0.
        EXPECT_EQ(fd->x, page.image.width() / 2 - w / 2);
        EXPECT_EQ(fd->y, page.pm->CmToPixelsY(0.98f));
        // On the band its cell is the band's gray.
        EXPECT_EQ(fd->backgroundColour, kBand);
        EXPECT_EQ(fd->backgroundMode, BackgroundMode::Opaque);
        ASSERT_NE(Logged(log, "Summary Report"), nullptr);
        // The other titles sit 0.5 cm lower than the full disclosure one.
        EXPECT_EQ(Logged(log, "Summary Report")->y, page.pm->CmToPixelsY(1.48f));
        EXPECT_NE(Logged(log, "Operator Selected Strip Report"), nullptr);
    }
}

TEST(PageFurniture, HospitalHeaderAndAddress)
{
    struct Case {
        int position;
        std::string address;
    } const cases[] = {
        {kTitleLeft, "12 High Street\r\nTowntown"},
        {kTitleCenter, "12 High Street\r\nTowntown"},
        {kTitleCenter, std::string(150, 'W')},
        {-1, "12 High Street"},
    };
    for (const Case& c : cases) {
        PrintPage page(300, Settings(0, 0, c.position));
        // Set before the header is drawn, since the page's document supplies the address.
        page.doc.m_hospitalAddress = c.address;
        CanvasTextLog log;
        page.pm->DrawHospitalHeader(true);
        // The next lines index records 0 and 1, the name and then the address, so the test stops
        // here if fewer were drawn. Both are references into the log: draw nothing more while they
        // are in use, as a growing vector may move its records.
        ASSERT_GE(log.records.size(), 2u);
        const CanvasTextRecord& name = log.records[0];
        const CanvasTextRecord& address = log.records[1];
        EXPECT_EQ(name.text, "City Heart Clinic");
        EXPECT_EQ(name.y, page.pm->CmToPixelsY(0.3f));
        EXPECT_EQ(name.backgroundMode, BackgroundMode::Transparent);
        const int width = page.image.width();
        if (c.position == kTitleLeft) {
            EXPECT_EQ(name.x, PixelsFor(0.5, 300));
            EXPECT_EQ(address.x, name.x);
            // Line breaks become blanks: one paragraph.
            EXPECT_EQ(address.text, "12 High Street  Towntown");
        } else if (c.position == kTitleCenter) {
            page.canvas->SelectFont(name.font);
            EXPECT_EQ(name.x, width / 2 - page.canvas->TextExtent(name.text).cx / 2);
            page.canvas->SelectFont(address.font);
            // Only the first 100 characters count for the width: the address of 150 W is placed as
            // if it had 100. Each line break character then becomes one blank, so "\r\n" adds two
            // blanks to the width.
            std::string measured = c.address.size() > 100 ? c.address.substr(0, 100) : c.address;
            std::replace(measured.begin(), measured.end(), '\r', ' ');
            std::replace(measured.begin(), measured.end(), '\n', ' ');
            const int w = page.canvas->TextExtent(measured).cx;
            // Wider than the page: a third of its width left of the centre.
            EXPECT_EQ(address.x, w < width ? width / 2 - w / 2 : width / 2 - w / 3) << c.address.size();
            if (c.address.size() > 100) {
                // Makes sure the long case really takes the branch for addresses wider than the
                // page; with a narrower font the placing check above would quietly test the
                // centred branch again.
                EXPECT_GE(w, width);
            }
        } else {
            EXPECT_EQ(name.x, 0);
        }
        EXPECT_EQ(address.y, page.pm->CmToPixelsY(0.85f));
        EXPECT_EQ(address.font.height, -5 * 7);
    }
}

TEST(PageFurniture, CompactAndFullParticulars)
{
    PrintPage page(300, Settings(1, 1));
    CanvasTextLog log;
    page.pm->DrawPatientParticulars(false);
    struct Text {
        const char* text;
        float x, y;
    } const compact[] = {
        {"PATIENT ID      : ", 0.25f, 0.85f},
        {"P-0042", 2.8f, 0.85f},
        {"PATIENT NAME : ", 0.25f, 1.35f},
        {"Jane Example 52 / F", 2.95f, 1.35f},
    };
    for (const Text& t : compact) {
        const CanvasTextRecord* r = Logged(log, t.text);
        ASSERT_NE(r, nullptr) << t.text;
        EXPECT_EQ(r->x, page.pm->CmToPixelsX(t.x)) << t.text;
        EXPECT_EQ(r->y, page.pm->CmToPixelsY(t.y)) << t.text;
        // The compact lines start at 0.85 and 1.35 cm, above the band's foot at 1.8, so their
        // cells must have the band's gray. The full form below starts at 2.525 cm and expects
        // white under the same settings.
        EXPECT_EQ(r->backgroundColour, kBand) << t.text;
    }
    // Drops the compact form's texts so that the lookups below can only find what the full form
    // drew. Pointers taken from the log before this are no longer valid.
    log.records.clear();
    page.pm->DrawPatientParticulars(true);
    const Text full[] = {
        {"PATIENT PARTICULARS ", 1.55f, 2.525f},
        {": Jane Example", 3.55f, 3.05f},
        {": P-0042", 12.85f, 3.05f},
        {": 3 Low Road", 3.55f, 3.65f},
        {": 14:05 hrs", 3.55f, 4.25f},
        {": 03-07-2023 ", 3.55f, 4.85f},
        {":  52  yrs", 12.85f, 4.85f},
        {": Yes", 3.55f, 5.45f},
        {": F", 12.85f, 5.45f},
        {": 170  cms", 3.55f, 6.05f},
        {": 72.50  kgs", 12.85f, 6.05f},
        {": Palpitations", 3.55f, 6.65f},
        {": Dr Ref", 12.85f, 6.65f},
        {"  (MD)", 12.85f, 7.15f},
    };
    for (const Text& t : full) {
        const CanvasTextRecord* r = Logged(log, t.text);
        ASSERT_NE(r, nullptr) << t.text;
        EXPECT_EQ(r->x, page.pm->CmToPixelsX(t.x)) << t.text;
        EXPECT_EQ(r->y, page.pm->CmToPixelsY(t.y)) << t.text;
        EXPECT_EQ(r->backgroundColour, kWhite) << t.text;
    }
    EXPECT_EQ(Logged(log, "PATIENT PARTICULARS ")->font.weight, 700);
    // Black although these settings turn colour printing on.
    EXPECT_EQ(Logged(log, "PATIENT PARTICULARS ")->colour, kBlack);
}

TEST(PageFurniture, FootOfThePage)
{
    for (int dpi : {300, 600}) {
        PrintPage page(dpi, Settings(1, 1));
        CanvasTextLog log;
        page.pm->DrawPageNumber(2, 3);
        // Zero asks for the standard label, "25 mm / sec"; a positive speed is printed with two
        // decimals. The channel further down counts from zero, so 1 gives "CH - 2".
        page.pm->DrawSpeedLabel(0.0f);
        page.pm->DrawDmrLegend();
        page.pm->DrawDemoMark();
        page.pm->DrawChannelLabel(1);
        page.pm->DrawRecordingDate();
        struct Text {
            const char* text;
            float x, y;
        } const texts[] = {
            {"Page 2 of 3", 0.25f, 28.0f}, {"25 mm / sec", 13.75f, 28.0f},
            {"* DMR", 11.85f, 28.0f},      {"DEMO", 8.5f, 10.3f},
            {"CH - 2", 15.5f, 0.85f},      {"Recording Date : 03-07-2023 ", 15.5f, 1.3f},
        };
        for (const Text& t : texts) {
            const CanvasTextRecord* r = Logged(log, t.text);
            ASSERT_NE(r, nullptr) << t.text;
            EXPECT_EQ(r->x, page.pm->CmToPixelsX(t.x)) << t.text;
            EXPECT_EQ(r->y, page.pm->CmToPixelsY(t.y)) << t.text;
        }
        // The height grows with the resolution: -30 at 300 dpi and -60 at 600, and for the demo
        // mark below -90 and -180.
        EXPECT_EQ(Logged(log, "Page 2 of 3")->font.height, -6 * (dpi * 5 / 300));
        EXPECT_EQ(Logged(log, "DEMO")->font.height, -6 * (dpi * 15 / 300));
        EXPECT_EQ(Logged(log, "CH - 2")->colour, Rgb(128, 0, 0));
    }
}

TEST(PageFurniture, ALongerSpeedLabelKeepsAsClearOfTheProductLineAsTheStandardOne)
{
    // An operator strip of 11 s prints at 15.45 mm/s, one of 5 s at 34.00,
    // one of 50 s at 3.40, one of 1 s at 170.00.
    for (int dpi : {300, 600}) {
        SCOPED_TRACE(dpi);
        PrintPage page(dpi, Settings(1, 1));
        CanvasTextLog log;
        page.pm->DrawFooter();
        // Stays at -1 if no footer text contains "Ver", and the assertion after the loop then ends
        // the test before a gap is measured from it.
        int productX = -1, productY = -1;
        for (const CanvasTextRecord& r : log.records)
            if (r.text.find("Ver") != std::string::npos) {
                productX = r.x;
                productY = r.y;
            }
        ASSERT_GT(productX, 0);
        const int speedY = page.pm->CmToPixelsY(28.0f);
        // The gaps are measured in x alone, which means something only if the label and the
        // product line share one height.
        ASSERT_EQ(productY, speedY);
        // The gap "25 mm / sec" at its place leaves before the product line.
        auto gapBefore = [&](float mmPerSecond, const std::string& text) {
            // Draws the label and returns the pixels from its right end to the product line.
            // ASSERT macros return without a value and cannot be used in a lambda that returns
            // int, hence the expectation and the -1, which also fails the comparisons made with
            // the result.
            page.pm->DrawSpeedLabel(mmPerSecond);
            const CanvasTextRecord* r = Logged(log, text);
            EXPECT_NE(r, nullptr) << text;
            if (!r)
                return -1;
            EXPECT_EQ(r->y, speedY) << text;
            page.canvas->SelectFont(r->font);
            return productX - (r->x + page.canvas->TextExtent(r->text).cx);
        };
        const int standard = gapBefore(0.0f, "25 mm / sec");
        EXPECT_GT(standard, page.pm->CmToPixelsX(0.3f));
        for (float seconds : {11.0f, 5.0f, 50.0f, 1.0f}) {
            // The strip is 17 cm wide, so its speed in mm/s is 170 over its seconds: 11 s give
            // 15.4545, printed as 15.45.
            const float speed = 17.0f / seconds * 10.0f;
            const std::string text = StrFormat("%2.2f mm / sec", static_cast<double>(speed));
            SCOPED_TRACE(text);
            // One pixel of slack for rounding the label's position.
            EXPECT_GE(gapBefore(speed, text), standard - 1);
            // No ink between the two on the page.
            const CanvasTextRecord* r = Logged(log, text);
            ASSERT_NE(r, nullptr);
            page.canvas->SelectFont(r->font);
            const CanvasSize extent = page.canvas->TextExtent(r->text);
            int ink = 0;
            // Looks at the full height of the text. All the labels are painted on this one page,
            // so ink an earlier one left beyond this label's end would be counted too.
            for (int y = speedY; y < speedY + extent.cy; ++y)
                for (int x = r->x + extent.cx; x < productX; ++x)
                    ink += page.image.pixel(x, y) != qRgb(255, 255, 255);
            EXPECT_EQ(ink, 0);
        }
    }
}

TEST(PageFurniture, FooterGainNoteAndVersions)
{
    struct Case {
        bool fullDisclosure;
        int minutes;
        const char* gain; // empty: none
    } const cases[] = {
        {true, 10, "1 mV = 1 cm "},
        {true, 30, "1 mV = 0.25 cm "},
        {true, 60, "1 mV = 0.25 cm "},
        {false, 0, ""},
    };
    for (int dpi : {300, 600})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.gain);
            PrintPage page(dpi);
            page.pm->SetFullDisclosure(c.fullDisclosure);
            page.pm->SetMinutesPerPage(c.minutes);
            CanvasTextLog log;
            page.pm->DrawFooter();
            const bool gain = *c.gain != '\0';
            // Must hold before back() is used. The gain note is drawn first and the product line
            // last, so back() is the product line with or without a note.
            ASSERT_EQ(log.records.size(), gain ? 2u : 1u);
            // The product line keeps its place on every page ...
            const CanvasTextRecord& line = log.records.back();
            // Searching backwards from position 0 can match only at the very start, so this tests
            // the beginning of the text.
            EXPECT_EQ(line.text.rfind("Holter", 0), 0u) << line.text;
            EXPECT_EQ(line.text.substr(line.text.size() - 8), "6.5/2.50");
            EXPECT_EQ(line.x, page.pm->CmToPixelsX(15.63f));
            // ... and stays on the printable area.
            page.canvas->SelectFont(line.font);
            EXPECT_LE(line.x + page.canvas->TextExtent(line.text).cx, page.image.width()) << line.text;
            if (gain) {
                // The gain note stands apart before it, a blank and more between them.
                const CanvasTextRecord& note = log.records.front();
                EXPECT_EQ(note.text, c.gain);
                // Exactly 2 cm left of the product line, which is all the room the note and the
                // blank after it have.
                EXPECT_EQ(note.x, page.pm->CmToPixelsX(13.63f));
                EXPECT_EQ(note.y, line.y);
                page.canvas->SelectFont(note.font);
                EXPECT_LE(note.x + page.canvas->TextExtent(note.text).cx + page.canvas->TextExtent(" ").cx,
                          line.x);
            }
        }
    EXPECT_EQ(std::string(CPrintManager::kProductLine).size(), 28u);
}

TEST(PageFurniture, EveryPieceLeavesTheDeviceAsItFoundIt)
{
    PrintPage page(300, Settings(1, 1, kTitleCenter));
    Canvas& dc = *page.canvas;
    // Values unlikely to be anyone's defaults: a piece that put back a standard pen, font or text
    // colour, and not the one it found, would show in the comparison.
    dc.SelectPen(Pen{PenStyle::Solid, 7, Rgb(1, 2, 3)});
    dc.SelectFont(CanvasFont{"Courier New", -11, 400});
    dc.SetTextColour(Rgb(9, 9, 9));
    const CanvasState before = StateOf(dc);
    CPrintManager& pm = *page.pm;
    pm.DrawBox(0, 0.3f, 19.7f, 27.9f, true);
    pm.DrawLine(0, 1.7f, 19.7f, 1.7f, false);
    pm.DrawLine(0, 2.0f, 19.7f, 2.0f, true);
    pm.DrawGraphPaper(1, 2, 5, 5);
    pm.DrawDottedGrid(1, 2, 5, 5);
    pm.DrawHospitalHeader(true);
    pm.DrawReportTitle(kReportStAnalysis);
    pm.DrawPatientParticulars(false);
    pm.DrawPatientParticulars(true);
    pm.DrawRecordingDate();
    pm.DrawChannelLabel(0);
    pm.DrawPageNumber(1, 1);
    pm.DrawSpeedLabel(0);
    pm.DrawFooter();
    pm.DrawDmrLegend();
    pm.DrawDemoMark();
    // One comparison after all the pieces, so a failure does not tell which of them changed the
    // state; move it up between the calls to find out.
    EXPECT_EQ(StateOf(dc), before);
}

} // namespace
