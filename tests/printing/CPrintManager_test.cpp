// The print manager's geometry, fonts, pens, tables and wrapped text, at 300
// and 600 pixels per inch.
#include <gtest/gtest.h>

#include <string>

#include "PrintPageFixture.h"
#include "printing/CPrintManager.h"

namespace {

using printtest::PixelsFor;
using printtest::PrintPage;

// The settings start from a path without a file, so the three options set here are the ones that
// differ between pages. The order is colour first, then arrhythmia.
CPrintSettings WithOptions(int colour, int arrhythmia, int bradyTachy)
{
    CPrintSettings s = CPrintSettings::LoadForPrinting("/nonexistent");
    s.SetColourPrinting(colour);
    s.SetArrhythmiaInColour(arrhythmia);
    s.SetBradyTachyInColour(bradyTachy);
    return s;
}

TEST(PrintManager, GeometryFollowsTheResolution)
{
    for (int dpi : {300, 600}) {
        PrintPage page(dpi);
        CPrintManager& pm = *page.pm;
        // 2.54 cm are one inch, so the result must be exactly the resolution.
        EXPECT_EQ(pm.CmToPixelsX(2.54f), dpi);
        EXPECT_EQ(pm.CmToPixelsY(2.54f), dpi);
        EXPECT_EQ(pm.CmToPixelsX(19.7f), PixelsFor(19.7, dpi));
        // 20.0 x 28.9 cm is A4, 21.0 x 29.7 cm, less 5 mm at either side and 4 mm at top and
        // bottom.
        EXPECT_NEAR(pm.PageWidthCm(), 20.0f, 0.01f);
        EXPECT_NEAR(pm.PageHeightCm(), 28.9f, 0.01f);
        // Fonts of n units are 6 x trunc(dpi x n / 300) pixels high.
        EXPECT_EQ(pm.CreatePrintFont(5).height, -6 * (dpi * 5 / 300));
        EXPECT_EQ(pm.CreatePrintFont(9, "Verdana"), (CanvasFont{"Verdana", -6 * (dpi * 9 / 300), 400}));
    }
}

TEST(PrintManager, PensFollowTheOptionsAndTheResolution)
{
    const Colour black = Rgb(0, 0, 0), navy = Rgb(0, 0, 128), red = Rgb(255, 0, 0);
    // Without colour a marked trace differs by its thickness, 10 against 3 pixels; with colour it
    // keeps the normal width and turns red. The brady/tachy pen follows its own option, whatever
    // the arrhythmia option says.
    struct Case {
        int arrhythmia, colour;
        Pen normal, arrhythmiaPen, bradyOn, bradyOff; // at 600 dpi: w 3, thick 10
    } const cases[] = {
        {0,
         0,
         {PenStyle::Solid, 3, black},
         {PenStyle::Solid, 3, black},
         {PenStyle::Solid, 10, black},
         {PenStyle::Solid, 3, black}},
        {0,
         1,
         {PenStyle::Solid, 3, navy},
         {PenStyle::Solid, 3, navy},
         {PenStyle::Solid, 3, red},
         {PenStyle::Solid, 3, navy}},
        {1,
         0,
         {PenStyle::Solid, 3, black},
         {PenStyle::Solid, 10, black},
         {PenStyle::Solid, 10, black},
         {PenStyle::Solid, 3, black}},
        {1,
         1,
         {PenStyle::Solid, 3, navy},
         {PenStyle::Solid, 3, red},
         {PenStyle::Solid, 3, red},
         {PenStyle::Solid, 3, navy}},
    };
    for (const Case& c : cases) {
        // The table lists arrhythmia before colour but WithOptions takes colour first, so the two
        // swap places here.
        PrintPage on(600, WithOptions(c.colour, c.arrhythmia, 1));
        PrintPage off(600, WithOptions(c.colour, c.arrhythmia, 0));
        EXPECT_EQ(on.pm->NormalTracePen(), c.normal) << c.arrhythmia << c.colour;
        EXPECT_EQ(on.pm->ArrhythmiaPen(), c.arrhythmiaPen) << c.arrhythmia << c.colour;
        EXPECT_EQ(on.pm->BradyTachyPen(), c.bradyOn) << c.arrhythmia << c.colour;
        EXPECT_EQ(off.pm->BradyTachyPen(), c.bradyOff) << c.arrhythmia << c.colour;
    }
    PrintPage low(300, WithOptions(0, 1, 0));
    // Half the resolution halves the widths in whole pixels: 3 becomes 1, not 1.5, and 10 becomes
    // 5.
    EXPECT_EQ(low.pm->NormalTracePen().width, 1);
    EXPECT_EQ(low.pm->ArrhythmiaPen().width, 5);
}

TEST(PrintManager, ReportFontsFromTheirCodes)
{
    // The third code picks the size: 0, 1, 2 and 3 stand for 6, 7, 9 and 11 units, which at 300
    // dpi are 36, 42, 54 and 66 pixels.
    struct Case {
        ReportFontChoice choice;
        CanvasFont font; // at 300 dpi
        Colour colour;
    } const cases[] = {
        {{0, 0, 0, 0, 0}, {"Arial", -36, 400}, Rgb(0, 0, 0)},
        {{1, 3, 2, 2, 1}, {"Times New Roman", -54, 700, true, true}, Rgb(255, 0, 0)},
        {{2, 1, 1, 1, 0}, {"Courier New", -42, 700}, Rgb(0, 0, 255)},
        {{3, 2, 3, 3, 0}, {"Bookman Old Style", -66, 400, true}, Rgb(128, 0, 128)},
        // Codes out of range: Arial, regular, 6 units, black.
        {{7, -1, 9, 4, 0}, {"Arial", -36, 400}, Rgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        // The resolution is an argument and the method is static, so no page is needed.
        const ReportFont f = CPrintManager::CreateReportFont(c.choice, 300);
        EXPECT_EQ(f.font, c.font) << c.choice.face;
        EXPECT_EQ(f.colour, c.colour) << c.choice.face;
    }
    // The height divides as integers: 7 units at 600 dpi are 6 x 14 pixels.
    EXPECT_EQ(CPrintManager::CreateReportFont({0, 0, 1, 0, 0}, 600).font.height, -84);
}

TEST(PrintManager, AmplitudeIsTenMillimetresPerMillivolt)
{
    for (int dpi : {300, 600}) {
        PrintPage page(dpi);
        CPrintManager& pm = *page.pm;
        const std::array<int, 256> amp = pm.BuildAmplitudeTable();
        // The table is indexed by the sample value, with 128 as the zero line; values above it
        // give positive offsets and values below it negative ones.
        EXPECT_EQ(amp[128], 0);
        EXPECT_GT(amp[129], 0);
        EXPECT_LT(amp[127], 0);
        // 256 / 11 counts are one millivolt, 1 cm on paper.
        EXPECT_NEAR(amp[128 + 64] * 2.54 / dpi, 64 / (256.0 / 11), 0.02);
        struct Gain {
            bool fullDisclosure;
            int minutes;
            double cmPerMv;
        } const gains[] = {{false, 30, 1.0}, {true, 10, 1.0},  {true, 20, 0.25},
                           {true, 30, 0.25}, {true, 60, 0.25}, {true, 15, 1.0}};
        // The quarter scale needs both full disclosure and one of the long pages: 30 minutes
        // outside full disclosure stay at 1 cm. The manager is reused, so every row sets both
        // values before the table is built again.
        for (const Gain& g : gains) {
            pm.SetFullDisclosure(g.fullDisclosure);
            pm.SetMinutesPerPage(g.minutes);
            // 127 counts are 5.46 mV, so the last entry is 5.46 cm at full scale and 1.36 cm at a
            // quarter.
            EXPECT_NEAR(pm.BuildAmplitudeTable()[255] * 2.54 / dpi, 127 / (256.0 / 11) * g.cmPerMv, 0.03)
                << g.fullDisclosure << " " << g.minutes;
        }
    }
}

TEST(PrintManager, StripTables)
{
    PrintPage page(600);
    CPrintManager& pm = *page.pm;
    // Must come before BuildXTable, which takes its length from this count and not from an
    // argument.
    pm.SetSampleCount(6000);
    const std::vector<int> x = pm.BuildXTable(17.0f);
    ASSERT_EQ(x.size(), 6000u);
    EXPECT_EQ(x[0], 0);
    EXPECT_EQ(x[3000], PixelsFor(8.5, 600));
    // The width is divided by the number of samples, so sample 3000 lies at 8.5 cm and the last
    // one falls just short of 17 cm.
    EXPECT_LT(x.back(), PixelsFor(17.0, 600));
    const std::vector<int> y = pm.BuildYTable(250, 3.0f, 10.0f);
    ASSERT_EQ(y.size(), 250u);
    EXPECT_EQ(y[0], pm.CmToPixelsY(10.0f));
    // Pixels count downwards, so a larger value gives a smaller y: 125 of 250 is half of the 3 cm,
    // which is 8.5 cm from the top. One pixel is left for rounding.
    EXPECT_NEAR(y[125], pm.CmToPixelsY(10.0f) - PixelsFor(1.5, 600), 1);
    float l, t, r, b;
    // The box measures 3 x 5 cm. The call is static and depends on the index alone.
    CPrintManager::GetTemplateBoxRect(3, l, t, r, b);
    EXPECT_FLOAT_EQ(l, 1.15f);
    EXPECT_FLOAT_EQ(t, 1.9f + 10.4f);
    EXPECT_FLOAT_EQ(r, 4.15f);
    EXPECT_FLOAT_EQ(b, 6.9f + 10.4f);
}

// Wrapped text in Courier New (Liberation Mono: every character 0.6 em wide).
class WrappedText : public ::testing::Test {
protected:
    // The font has to be on the canvas before anything is measured, because the line limits come
    // from its character width.
    WrappedText() : page(300) { page.canvas->SelectFont(CanvasFont{"Courier New", -20, 400}); }
    // Any character would do, as they are all equally wide in this font.
    int Advance() { return page.canvas->TextExtent("x").cx; }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (const CanvasTextRecord& r : log.records)
            out.push_back(r.text);
        return out;
    }
    PrintPage page;
    // Collects the text drawn while it exists; it is not handed to the page or the manager.
    CanvasTextLog log;
};

TEST_F(WrappedText, AShortTextIsOneLineAndStillAdvances)
{
    CPrintManager& pm = *page.pm;
    EXPECT_FLOAT_EQ(pm.DrawWrappedText("short text", 100, 10.0f, 5.0f, true, false), 5.5f);
    // The last flag changes the step after the final line from 0.5 cm to 0.28 cm.
    EXPECT_FLOAT_EQ(pm.DrawWrappedText("short text", 100, 10.0f, 5.0f, true, true), 5.28f);
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].x, 100);
    EXPECT_EQ(log.records[0].y, pm.CmToPixelsY(5.0f));
    // Without drawing the same lines are walked.
    EXPECT_FLOAT_EQ(pm.DrawWrappedText("short text", 100, 10.0f, 5.0f, false, false), 5.5f);
    EXPECT_EQ(log.records.size(), 2u);
}

TEST_F(WrappedText, BreaksHardAtTheCharacterLimitAndAtBlanks)
{
    CPrintManager& pm = *page.pm;
    // Room for a little over 120 characters: the limit is 120.
    const float widthCm = static_cast<float>((120.5 * Advance()) * 2.54 / 300.0) + 0.001f;
    const float y = pm.DrawWrappedText(std::string(250, 'a'), 0, widthCm, 2.0f, true, false);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{std::string(120, 'a'), std::string(120, 'a'), std::string(10, 'a')}));
    // Three lines of 0.5 cm below 2.0 cm; the short last line takes a full step as well.
    EXPECT_FLOAT_EQ(y, 3.5f);
    EXPECT_EQ(log.records[1].y, pm.CmToPixelsY(2.5f));

    log.records.clear();
    // The single "x" shifts the six-character words so that a blank falls at index 120, just past
    // the limit. The last blank within reach is then at 114.
    std::string words = "x";
    for (int i = 0; i < 30; ++i)
        words += "word" + std::to_string(i % 10) + " ";
    pm.DrawWrappedText(words, 0, widthCm, 2.0f, true, false);
    ASSERT_EQ(log.records.size(), 2u);
    // The first 120 characters end inside "word9": the line stops before its blank.
    EXPECT_EQ(log.records[0].text, words.substr(0, 114));
    // The blank at 114 belongs to neither line. The rest, 181 - 115 = 66 characters, keeps its
    // trailing blank.
    EXPECT_EQ(log.records[1].text, words.substr(115, words.size() - 115));
}

TEST_F(WrappedText, LineBreaksInTheLastPartAreHalfACentimetreApart)
{
    CPrintManager& pm = *page.pm;
    const float y = pm.DrawWrappedText("first\r\nsecond\r\nthird", 10, 15.0f, 4.0f, true, true);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(log.records[1].y, pm.CmToPixelsY(4.5f));
    EXPECT_EQ(log.records[2].y, pm.CmToPixelsY(5.0f));
    // The third line stands at 5.0 cm, and the last flag makes the closing step 0.28 cm.
    EXPECT_FLOAT_EQ(y, 5.28f);

    // Text typed in this program has bare line feeds: no character is lost.
    log.records.clear();
    pm.DrawWrappedText("abc\ndef\nghi", 10, 15.0f, 4.0f, true, false);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"abc", "def", "ghi"}));
    log.records.clear();
    // A character is about 12 pixels wide, so 10 cm hold some 98 of them: the first line ends
    // among the b's, ahead of the line feed.
    const std::string longer = std::string(130, 'b') + "\nc" + std::string(200, 'd');
    pm.DrawWrappedText(longer, 10, 10.0f, 4.0f, true, false);
    ASSERT_GE(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].text.find('\n'), std::string::npos);
}

TEST_F(WrappedText, AWidthPastThePrintableAreaStopsInsideTheFrame)
{
    CPrintManager& pm = *page.pm;
    const int x = pm.CmToPixelsX(10.0f);
    pm.DrawWrappedText(std::string(300, 'z'), x, 50.0f, 1.0f, true, false);
    // At 300 dpi this is 2326 - 25 - 1181 = 1120 pixels, give or take a rounding, or about 93
    // characters.
    const int room = pm.CmToPixelsX(19.7f) - 25 - x;
    for (const CanvasTextRecord& r : log.records)
        EXPECT_LT(page.canvas->TextExtent(r.text).cx, room) << r.text.size();
    // Taken literally, 50 cm would hold all 300 characters on one line. This check also keeps the
    // loop above from passing on an empty log.
    EXPECT_GE(log.records.size(), 3u);
}

} // namespace
