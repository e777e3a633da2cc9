/*
 * Checks screen layouts, lists of pane rectangles given as fractions of the window, from their
 * text to the pixels of a display manager. Layout texts are parsed directly, the resource files
 * are compared with the built-in layouts, and managers built from those files at four window sizes
 * have their panes measured. Further tests point a manager at an absent, damaged or short file in
 * a scratch folder and read its messages from a fake reporter. The resource tests need
 * HOLTER_SOURCE_DIR or a working directory that holds the resources folder.
 */
#include "display/ScreenLayout.h"
#include "support/BuiltInScreenLayout.h"

#include <clocale>
#include <cstdlib>
#include <vector>

#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>

#include "display/CDisplayManager.h"
#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

const int kScreens[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10};

std::string ResourcePath(const std::string& name)
{
    const char* source = std::getenv("HOLTER_SOURCE_DIR");
    return std::string(source ? source : ".") + "/resources/" + name;
}

// The factor 28.0 keeps the division in floating point. With a MainWidth of 1024, a pane of 1000
// pixels gives 1000 * 28 / 1024 = 27.34.
double Cm(const CDisplayManager& dm, int pixels)
{
    return pixels * 28.0 / dm.MainWidth();
}

// The widths (in screen centimetres of W/28) the drawings need from a pane's
// left edge, per screen: {first pane, last pane, centimetres}.
struct WidthNeed {
    int first;
    int last;
    double cm;
};

// Screens without an entry return an empty list, so the width loop does nothing for them. The sums
// come to 26.4 for screen 7, 25.4 for screen 9 and 4.5 for panes 1 to 6 of screen 10.
std::vector<WidthNeed> WidthNeeds(int mode)
{
    switch (mode) {
    case 2:
    case 4:
    case 5:
        return {{1, 1, 27.3}};
    case 3:
        return {{1, 1, 25.5}};
    case 6:
        return {{1, 1, 22.5}};
    case 7:
        return {{1, 1, 0.05 * 28 + 25}, {2, 16, 6.3}};
    case 8:
        return {{1, 1, 22.5}, {2, 29, 6.75}};
    case 9:
        return {{2, 5, 0.05 * 28 + 24}};
    case 10:
        return {{1, 6, 0.5 + 160 * 0.025}, {7, 12, 21.5}};
    default:
        return {};
    }
}

} // namespace

TEST(ScreenLayout, ParsesTheFileForm)
{
    ScreenLayout layout;
    std::string error;
    // One text mixes LF and CRLF line ends, blanks on either side of a comma and an empty line
    // between panes; none of these may change the three panes read. Each line gives left, top,
    // right, bottom, so index 1 is the top and 3 the bottom.
    ASSERT_TRUE(
        ParseScreenLayout("3\n0, 0, 1, 0.065\r\n0.0,0.065 ,1.0, 0.955\n\n0, 0.955, 1, 1\n", 3, layout, error))
        << error;
    ASSERT_EQ(layout.panes.size(), 3u);
    EXPECT_FLOAT_EQ(layout.panes[1][1], 0.065f);
    EXPECT_FLOAT_EQ(layout.panes[1][3], 0.955f);
}

TEST(ScreenLayout, RefusesDamagedFiles)
{
    const char* damaged[] = {
        "",
        "x\n0, 0, 1, 1\n",
        "0\n",
        "65\n0, 0, 1, 1\n",
        "2\n0, 0, 1, 1\n",    // short
        "1\n0, 0, 1\n",       // three numbers
        "1\n0, 0, 1, 1, 1\n", // five numbers
        "1\n0 0 1 1\n",       // no commas
        "1\n0, 0, 1.5, 1\n",  // outside the client area
        "1\n0, -0.1, 1, 1\n",
        "1\n0.5, 0, 0.5, 1\n", // empty
        "1\n0, 0.7, 1, 0.2\n", // upside down
        "1\n0, 0, nan, 1\n",
        "1\n0, 0, 1e999, 1\n",
        "1\n0, 0, 0,5, 1\n", // decimal comma
    };
    // With one pane required, the entries that announce 1 meet the count, so their refusal has to
    // come from the pane line itself. Each refusal must also leave an error text.
    for (const char* text : damaged) {
        ScreenLayout layout;
        std::string error;
        EXPECT_FALSE(ParseScreenLayout(text, 1, layout, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    ScreenLayout layout;
    std::string error;
    // All three panes are well formed here; the text is refused because 3 is below the 7 required.
    EXPECT_FALSE(ParseScreenLayout("3\n0, 0, 1, 0.1\n0, 0.1, 1, 0.9\n0, 0.9, 1, 1\n", 7, layout, error));
}

TEST(ScreenLayout, ShippedFilesEqualTheBuiltInLayouts)
{
    for (int mode : kScreens) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(ReadWholeFile(ResourcePath(LayoutFileForScreen(mode)), bytes)) << mode;
        ScreenLayout layout;
        std::string error;
        ASSERT_TRUE(ParseScreenLayout(std::string(bytes.begin(), bytes.end()), RequiredPaneCount(mode),
                                      layout, error))
            << mode << ": " << error;
        // Compared without tolerance: a coordinate edited in a file has to be edited to the same
        // value in the built-in layout too.
        EXPECT_EQ(layout.panes, BuiltInScreenLayout(mode).panes) << mode;
    }
}

TEST(ScreenLayout, EveryScreenFitsItsDrawingsFrom1024x768To1920x1080)
{
    // The reporter is not passed to the managers, yet it receives their messages, so it has to
    // exist before the first one is built for the final check to mean anything.
    testsupport::FakeReporter reporter;
    const QSize sizes[] = {{1024, 768}, {1280, 1024}, {1366, 768}, {1920, 1080}};
    for (const QSize size : sizes) {
        for (int mode : kScreens) {
            CDisplayManager dm(ResourcePath(LayoutFileForScreen(mode)), mode, nullptr, size);
            const std::string where = std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                                      " screen " + std::to_string(mode);
            ASSERT_GE(dm.PaneCount(), RequiredPaneCount(mode)) << where;
            for (int p = 0; p < dm.PaneCount(); ++p) {
                const CanvasRect r = dm.GetPaneWindowRect(p);
                EXPECT_GE(r.left, 0) << where << " pane " << p;
                EXPECT_GE(r.top, 0) << where << " pane " << p;
                EXPECT_LE(r.right, size.width()) << where << " pane " << p;
                EXPECT_LE(r.bottom, size.height()) << where << " pane " << p;
                EXPECT_GT(r.Width(), 0) << where << " pane " << p;
                EXPECT_GT(r.Height(), 0) << where << " pane " << p;
            }
            // The control panel's 25-px buttons sit 7 px down in pane 0.
            if (mode != 0) {
                // The buttons end at 7 + 25 = 32 pixels, so 34 leaves two pixels below them.
                EXPECT_GE(dm.GetPaneRect(0).Height(), 34) << where;
            }
            for (const WidthNeed& need : WidthNeeds(mode))
                for (int p = need.first; p <= need.last; ++p)
                    EXPECT_GE(Cm(dm, dm.GetPaneRect(p).Width()), need.cm) << where << " pane " << p;
        }
        // The review trends take their scales from pane 2: all four the same
        // size, each high enough for the 3.5 cm value span.
        CDisplayManager review(ResourcePath("Review.cfg"), 9, nullptr, size);
        // The window height counts as 17 units here: 768 pixels give 3.5 * 768 / 17 = 158.1, cut
        // to 158, and 1080 give 222.
        const int step = static_cast<int>(3.5 * size.height() / 17);
        for (int p = 2; p <= 5; ++p) {
            EXPECT_EQ(review.GetPaneRect(p).Width(), review.GetPaneRect(2).Width());
            EXPECT_NEAR(review.GetPaneRect(p).Height(), review.GetPaneRect(2).Height(), 1);
            EXPECT_GE(review.GetPaneRect(p).Height(), step);
            EXPECT_EQ(review.GetPaneWindowRect(p).left, 0);
        }
        // The medians and their strips share heights within each group.
        CDisplayManager medians(ResourcePath("ViewMedians.cfg"), 10, nullptr, size);
        for (int p = 1; p <= 6; ++p)
            EXPECT_EQ(medians.GetPaneRect(p).Height(), medians.GetPaneRect(1).Height());
        for (int p = 7; p <= 12; ++p)
            EXPECT_NEAR(medians.GetPaneRect(p).Height(), medians.GetPaneRect(7).Height(), 1);
        // The similar-beats thumbnails lie in the editor strip's area.
        CDisplayManager similar(ResourcePath("TemplateSimilarBeats.cfg"), 8, nullptr, size);
        const CanvasRect strip = similar.GetPaneWindowRect(1);
        for (int p = 2; p <= 29; ++p) {
            const CanvasRect r = similar.GetPaneWindowRect(p);
            EXPECT_TRUE(r.left >= strip.left && r.right <= strip.right && r.top >= strip.top &&
                        r.bottom <= strip.bottom)
                << p;
        }
    }
    EXPECT_TRUE(reporter.messages.empty());
}

TEST(ScreenLayout, MissingFileGivesTheMessageWithFileAndFolderAndNoPanes)
{
    testsupport::ScratchDir scratch;
    testsupport::FakeReporter reporter;
    CDisplayManager dm(scratch.file("Review.cfg"), 9, nullptr, QSize(1024, 768));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, "Unable to open Configuration file for display\n\nReview.cfg in " +
                                             std::filesystem::absolute(scratch.path()).string());
    EXPECT_EQ(reporter.messages[0].title, "Message !");
    EXPECT_EQ(reporter.messages[0].buttonSet, kButtonsOk);
    EXPECT_FLOAT_EQ(reporter.messages[0].xFraction, 0.2f);
    EXPECT_FLOAT_EQ(reporter.messages[0].yFraction, 0.4f);
    EXPECT_EQ(dm.PaneCount(), 0);
    // A manager without panes still answers: null for a pane, an empty rectangle for its place.
    EXPECT_EQ(dm.GetPane(0), nullptr);
    EXPECT_EQ(dm.GetPaneRect(6), CanvasRect{});
}

TEST(ScreenLayout, DamagedFileGivesAMessageAndNoPanes)
{
    testsupport::ScratchDir scratch;
    testsupport::FakeReporter reporter;
    const std::string path = scratch.file("TemplateSimilarBeats.cfg");
    // Three panes announced, one given.
    ASSERT_TRUE(WriteFileAtomic(path, {'3', '\n', '0', ',', '0', ',', '1', ',', '1', '\n'}));
    CDisplayManager dm(path, 8, nullptr, QSize(1024, 768));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].text.find("TemplateSimilarBeats.cfg in "), std::string::npos);
    EXPECT_EQ(reporter.messages[0].title, "Message !");
    EXPECT_EQ(dm.PaneCount(), 0);
    dm.ShowThumbnailPanes();
    dm.ShowSinglePane();
}

TEST(ScreenLayout, FewerPanesThanTheScreenUsesAreTakenAsTheyStand)
{
    testsupport::ScratchDir scratch;
    testsupport::FakeReporter reporter;
    const std::string path = scratch.file("TemplateSimilarBeats.cfg");
    const std::string text = "2\n0, 0, 1, 0.1\n0, 0.1, 1, 1\n";
    ASSERT_TRUE(WriteFileAtomic(path, std::vector<std::uint8_t>(text.begin(), text.end())));
    CDisplayManager dm(path, 8, nullptr, QSize(1024, 768));
    EXPECT_TRUE(reporter.messages.empty());
    // The parser refuses too few panes when told the required count, but the manager keeps such a
    // layout without a message.
    EXPECT_EQ(dm.PaneCount(), 2);
    dm.ShowThumbnailPanes();
    dm.ShowSinglePane();
    EXPECT_EQ(dm.GetPane(30), nullptr);
    // Pane 1 starts about 77 pixels down, so the point lies inside it; the answer is 0 because the
    // layout has no thumbnail panes.
    EXPECT_EQ(dm.TemplatePaneFromPoint(500, 500), 0);
}

TEST(ScreenLayout, NumbersReadTheSameUnderADecimalCommaLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because the text setlocale returns may be overwritten by the next call.
    const std::string saved = previous ? previous : "C";
    // French is tried only when German fails; when both fail the locale is unchanged, so skipping
    // needs no restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    ScreenLayout layout;
    std::string error;
    const bool ok = ParseScreenLayout("1\n0.25, 0, 0.75, 1\n", 1, layout, error);
    // Restored before the assertions, because a failing ASSERT_TRUE returns at once and would
    // leave the comma locale to the tests after it.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(ok) << error;
    EXPECT_FLOAT_EQ(layout.panes[0][0], 0.25f);
}
