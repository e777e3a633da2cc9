// The eight standard-event boxes of the review screen: their texts, places
// and colours in pane 1, for chosen measures and for a known event table.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ReviewData.h"
#include "ReviewScreen.h"
#include "data/CArrhythmia.h"
#include "data/CSettings.h"

namespace {

using testsupport::ReviewScreen;

// Captions and the word "at" are white, values and clock times cyan, units and lead names yellow.
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kCyan = Rgb(0, 255, 255);
constexpr Colour kYellow = Rgb(255, 255, 150);

struct Item {
    std::string text;
    float relX, relY;
    Colour colour;
};

// The texts a call drew.
std::vector<CanvasTextRecord> Drawn(const std::function<void()>& draw)
{
    // The log has to be alive before draw runs to catch its texts. Each call uses a new log, so
    // texts of earlier calls do not get in.
    CanvasTextLog log;
    draw();
    return log.records;
}

// The width of a drawn text in its own font.
int WidthOf(const CanvasTextRecord& r)
{
    QImage scratch(10, 10, QImage::Format_RGB32);
    ImageCanvas measure(scratch);
    measure.SelectFont(r.font);
    return measure.TextExtent(r.text).cx;
}

// Each item at its fraction of the pane, or a space right of the text before
// it on its line where that text reaches further; the whole box moved left
// where it would not end inside the pane.
void ExpectItems(ReviewScreen& s, const std::vector<CanvasTextRecord>& drawn,
                 const std::vector<Item>& expected, const std::string& what)
{
    const CanvasRect pane = s->GetPaneRect(1);
    // A failed ASSERT leaves only this helper, so the caller goes on with its next case. The two
    // checks also make sure that drawn[0] exists below.
    ASSERT_EQ(drawn.size(), expected.size()) << what;
    ASSERT_FALSE(drawn.empty());
    // The product is cut to whole pixels, not rounded: a width of 1024 and a fraction of 0.15 give
    // 153.6, so 153.
    const auto fractionX = [&](const Item& e) {
        return static_cast<int>(static_cast<float>(pane.Width()) * e.relX);
    };
    // Copying the first record keeps its font. Every item is checked to have the same font, so one
    // blank width serves the whole box.
    CanvasTextRecord space = drawn[0];
    space.text = " ";
    const int gap = WidthOf(space);
    // Measures from the caption how far the box was moved left. With a caption due at 780 and
    // drawn at 765 the shift is 15, and the later items must have moved by the same 15. A negative
    // shift would mean a move to the right.
    const int shift = fractionX(expected[0]) - drawn[0].x;
    EXPECT_GE(shift, 0) << what;
    int boxEnd = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Item& e = expected[i];
        EXPECT_EQ(drawn[i].text, e.text) << what << " item " << i;
        int place = fractionX(e);
        // Looks back for the nearest earlier item on the same line. The test j-- > 0 ends at index
        // 0 before the unsigned counter can wrap into the body, and for the first item the body
        // does not run.
        for (std::size_t j = i; j-- > 0;)
            if (drawn[j].y == drawn[i].y) {
                // The ST boxes keep the room of the wider of their captions.
                CanvasTextRecord before = drawn[j];
                if (before.text == "Max -ve Delta ST :")
                    before.text = "Max +ve Delta ST :";
                // Adding the shift turns the drawn x back into its place before the move, so it
                // can be compared with the fraction. A text drawn at 765 with shift 15, width 140
                // and gap 5 asks for 925, which beats a fraction of 920; the item is then expected
                // at 925 - 15 = 910.
                place = std::max(place, drawn[j].x + shift + WidthOf(before) + gap);
                break;
            }
        EXPECT_EQ(drawn[i].x, std::max(0, place - shift)) << what << " " << e.text;
        boxEnd = std::max(boxEnd, drawn[i].x + WidthOf(drawn[i]));
        EXPECT_EQ(drawn[i].y, static_cast<int>(static_cast<float>(pane.Height()) * e.relY))
            << what << " " << e.text;
        EXPECT_EQ(drawn[i].colour, e.colour) << what << " " << e.text;
        EXPECT_EQ(drawn[i].font, s->CaptionFont("Verdana", 3)) << what;
        EXPECT_EQ(drawn[i].backgroundColour, PaneBackgroundColour) << what;
    }
    // boxEnd is the furthest right end over all lines of the box, and the width of one blank must
    // stay free at the pane's edge.
    EXPECT_LE(boxEnd, pane.Width() - gap) << what;
}

} // namespace

TEST(SummaryBoxes, TextsOfEachBox)
{
    ReviewScreen s;
    struct Case {
        const char* what;
        std::function<void(CDisplayManager&)> draw;
        std::vector<Item> items;
    };
    // A pause, SV-Tach or positive ST level of 0 gives only the caption and " Nil", whatever time
    // or channel is passed. A heart rate of 0 is still shown with its unit, but without "at" and a
    // time. Padding is part of the expected text: 3.5 is "3.50" in the pause box but " 3.50" in
    // the V-Tach box, and 5 minutes are " 5" while 125 takes three places. Hours and minutes get
    // two digits, so 9 and 5 read "09 : 05".
    const std::vector<Case> cases = {
        {"no pause",
         [](CDisplayManager& dm) { dm.DrawLongestPauseBox(0.0f, 3, 4); },
         {{"Longest Pause:", 0.01f, 0.66f, kWhite}, {" Nil", 0.15f, 0.66f, kCyan}}},
        {"pause of 3.5 s, no leading blank",
         [](CDisplayManager& dm) { dm.DrawLongestPauseBox(3.5f, 9, 5); },
         {{"Longest Pause:", 0.01f, 0.66f, kWhite},
          {"3.50", 0.15f, 0.66f, kCyan},
          {"sec", 0.195f, 0.66f, kYellow},
          {"at", 0.24f, 0.66f, kWhite},
          {"09 : 05", 0.26f, 0.66f, kCyan}}},
        {"maximum heart rate 0",
         [](CDisplayManager& dm) { dm.DrawMaxHeartRateBox(0, 0, 0); },
         {{"Max HR          :", 0.01f, 0.02f, kWhite},
          {"  0 ", 0.15f, 0.02f, kCyan},
          {"bpm", 0.195f, 0.02f, kYellow}}},
        {"minimum heart rate 48",
         [](CDisplayManager& dm) { dm.DrawMinHeartRateBox(48, 3, 59); },
         {{"Min HR           :", 0.01f, 0.34f, kWhite},
          {" 48 ", 0.15f, 0.34f, kCyan},
          {"bpm", 0.195f, 0.34f, kYellow},
          {"at", 0.24f, 0.34f, kWhite},
          {"03 : 59", 0.26f, 0.34f, kCyan}}},
        {"V-Tach of 3.5 s in five places",
         [](CDisplayManager& dm) { dm.DrawLongestVTachBox(3.5f, 14, 0); },
         {{"Longest V-Tach       :", 0.38f, 0.02f, kWhite},
          {" 3.50", 0.55f, 0.02f, kCyan},
          {"sec", 0.61f, 0.02f, kYellow},
          {"at", 0.65f, 0.02f, kWhite},
          {"14 : 00", 0.67f, 0.02f, kCyan}}},
        {"no SV-Tach",
         [](CDisplayManager& dm) { dm.DrawLongestSvTachBox(0.0f, 1, 1); },
         {{"Longest SV-Tach     :", 0.38f, 0.33f, kWhite}, {" Nil", 0.55f, 0.33f, kCyan}}},
        {"ST episode of 125 minutes",
         [](CDisplayManager& dm) { dm.DrawLongestStEpisodeBox(125, 2, 30); },
         {{"Longest ST Episode :", 0.38f, 0.65f, kWhite},
          {"125", 0.55f, 0.65f, kCyan},
          {"min", 0.61f, 0.65f, kYellow},
          {"at", 0.65f, 0.65f, kWhite},
          {"02 : 30", 0.67f, 0.65f, kCyan}}},
        {"ST episode of 5 minutes",
         [](CDisplayManager& dm) { dm.DrawLongestStEpisodeBox(5, 2, 30); },
         {{"Longest ST Episode :", 0.38f, 0.65f, kWhite},
          {" 5", 0.55f, 0.65f, kCyan},
          {"min", 0.61f, 0.65f, kYellow},
          {"at", 0.65f, 0.65f, kWhite},
          {"02 : 30", 0.67f, 0.65f, kCyan}}},
        {"-1.75 mm at 14:05 in channel 3",
         [](CDisplayManager& dm) { dm.DrawMaxNegativeStBox(-1.75f, 14, 5, 3); },
         {{"Max -ve Delta ST :", 0.78f, 0.52f, kWhite},
          {" -1.75 mm", 0.92f, 0.52f, kCyan},
          {"at", 0.78f, 0.78f, kWhite},
          {"14 : 05", 0.80f, 0.78f, kCyan},
          {"in ch III", 0.87f, 0.78f, kYellow}}},
        {"no positive ST level",
         [](CDisplayManager& dm) { dm.DrawMaxPositiveStBox(0.0f, 14, 5, 1); },
         {{"Max +ve Delta ST :", 0.78f, 0.02f, kWhite}, {" Nil", 0.92f, 0.02f, kCyan}}},
        {"+2.5 mm in channel 1",
         [](CDisplayManager& dm) { dm.DrawMaxPositiveStBox(2.5f, 23, 59, 1); },
         {{"Max +ve Delta ST :", 0.78f, 0.02f, kWhite},
          {" 2.50 mm", 0.92f, 0.02f, kCyan},
          {"at", 0.78f, 0.28f, kWhite},
          {"23 : 59", 0.80f, 0.28f, kCyan},
          {"in ch I", 0.87f, 0.28f, kYellow}}},
        // Only channels 1..12 have a lead name; any other is not named.
        {"channel 13",
         [](CDisplayManager& dm) { dm.DrawMaxPositiveStBox(2.5f, 1, 2, 13); },
         {{"Max +ve Delta ST :", 0.78f, 0.02f, kWhite},
          {" 2.50 mm", 0.92f, 0.02f, kCyan},
          {"at", 0.78f, 0.28f, kWhite},
          {"01 : 02", 0.80f, 0.28f, kCyan}}},
        {"channel 0",
         [](CDisplayManager& dm) { dm.DrawMaxNegativeStBox(-2.5f, 1, 2, 0); },
         {{"Max -ve Delta ST :", 0.78f, 0.52f, kWhite},
          {" -2.50 mm", 0.92f, 0.52f, kCyan},
          {"at", 0.78f, 0.78f, kWhite},
          {"01 : 02", 0.80f, 0.78f, kCyan}}},
        {"lead V6",
         [](CDisplayManager& dm) { dm.DrawMaxNegativeStBox(-0.5f, 1, 2, 12); },
         {{"Max -ve Delta ST :", 0.78f, 0.52f, kWhite},
          {" -0.50 mm", 0.92f, 0.52f, kCyan},
          {"at", 0.78f, 0.78f, kWhite},
          {"01 : 02", 0.80f, 0.78f, kCyan},
          {"in ch V6", 0.87f, 0.78f, kYellow}}},
    };
    for (const Case& c : cases)
        ExpectItems(s, Drawn([&] { c.draw(*s.dm); }), c.items, c.what);
}

// All eight boxes with their widest values: every text whole inside the
// pane, none covering another on its line, at every screen size.
TEST(SummaryBoxes, NoTextCutOrCoveredAtEverySize)
{
    for (const auto& [w, h] : {std::pair{800, 480}, {1024, 768}, {1280, 1024}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        ReviewScreen s(w, h);
        const auto drawn = Drawn([&] {
            s->DrawMaxHeartRateBox(193, 20, 42);
            s->DrawMinHeartRateBox(44, 7, 14);
            s->DrawLongestPauseBox(12.34f, 1, 2);
            s->DrawLongestVTachBox(305.29f, 6, 42);
            s->DrawLongestSvTachBox(280.69f, 20, 38);
            s->DrawLongestStEpisodeBox(170, 15, 29);
            s->DrawMaxPositiveStBox(10.31f, 18, 43, 3);
            s->DrawMaxNegativeStBox(-18.59f, 4, 13, 2);
        });
        // Each box with a value draws five texts, 40 in all. The count is checked first because a
        // text left out would pass the place checks below.
        ASSERT_EQ(drawn.size(), 8u * 5u);
        // The two ST boxes stand one under the other, whatever their values.
        const auto captionX = [&](const char* caption) {
            for (const auto& r : drawn)
                if (r.text == caption)
                    return r.x;
            return -1;
        };
        // 10.31 and -18.59 differ as texts, so both boxes have to be moved by a common amount to
        // keep their captions at one x.
        EXPECT_EQ(captionX("Max +ve Delta ST :"), captionX("Max -ve Delta ST :"));
        const int width = s->GetPaneRect(1).Width();
        std::vector<CanvasTextRecord> byPlace = drawn;
        // Sorted by line and then from left to right, the left neighbour of a text is the entry
        // just before it. Drawing order goes box by box and does not give that.
        std::sort(byPlace.begin(), byPlace.end(), [](const CanvasTextRecord& a, const CanvasTextRecord& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        for (std::size_t i = 0; i < byPlace.size(); ++i) {
            const CanvasTextRecord& r = byPlace[i];
            EXPECT_GE(r.x, 0) << r.text;
            EXPECT_LE(r.x + WidthOf(r), width) << r.text << " is cut at the right edge";
            if (i > 0 && byPlace[i - 1].y == r.y) {
                EXPECT_GT(r.x, byPlace[i - 1].x + WidthOf(byPlace[i - 1]))
                    << r.text << " covers " << byPlace[i - 1].text;
            }
        }
    }
}

TEST(SummaryBoxes, FromAKnownEventTable)
{
    // A test that starts at 23:30 with a 3.5-s pause at 0:10:00, a 4-s
    // VTach at 1:45:30 and no SVE tach; the panel turns the starts into
    // clock times the way the trend queries do.
    testsupport::ReviewData d(6000);
    // Samples run at 100 per second: 60000 is 600 s or 0:10:00, 633000 is 6330 s or 1:45:30, and a
    // length of 350 is 3.5 s. The second pause, later but only 2.5 s long, would show up as 2.50
    // at 23:45 if the last one were taken instead of the longest.
    d.events.InsertEvent(CArrhythmia::kPause, 60000, 350);
    d.events.InsertEvent(CArrhythmia::kPause, 90000, 250);
    d.events.InsertEvent(CArrhythmia::kVTach, 633000, 350);
    const CTrendQueries q = d.Queries();
    // hour and minute are rewritten in place, first as elapsed time, then as clock time; the
    // seconds are dropped.
    auto clock = [&](int startSample, int& hour, int& minute) {
        int seconds = 0;
        CSettings::SamplesToHms(startSample, &hour, &minute, &seconds);
        q.ToClockTime(&hour, &minute);
    };
    ReviewScreen s;
    int start = 0, hour = 0, minute = 0;
    // This call fills start, so clock can only follow it. hour and minute are reused for the
    // V-Tach run, which works because Drawn draws at once.
    const float pause = d.events.GetLongestPause(start);
    clock(start, hour, minute);
    const auto pauseTexts = Drawn([&] { s->DrawLongestPauseBox(pause, hour, minute); });
    float vtach = 0.0f, svtach = 0.0f;
    int vtachStart = 0, svtachStart = 0;
    d.events.GetLongestRuns(vtach, svtach, vtachStart, svtachStart);
    clock(vtachStart, hour, minute);
    const auto vtachTexts = Drawn([&] { s->DrawLongestVTachBox(vtach, hour, minute); });
    const auto svtachTexts = Drawn([&] { s->DrawLongestSvTachBox(svtach, 0, 0); });
    ASSERT_EQ(pauseTexts.size(), 5u);
    EXPECT_EQ(pauseTexts[1].text, "3.50");
    EXPECT_EQ(pauseTexts[4].text, "23 : 40");
    ASSERT_EQ(vtachTexts.size(), 5u);
    EXPECT_EQ(vtachTexts[1].text, " 4.00"); // 3.5 s and the half second the runs add
    // 23:30 plus 1:45 passes midnight: 25:15 wraps to 01:15.
    EXPECT_EQ(vtachTexts[4].text, "01 : 15");
    ASSERT_EQ(svtachTexts.size(), 2u);
    EXPECT_EQ(svtachTexts[1].text, " Nil");
}

TEST(SummaryBoxes, AShorterValueErasesALongerOneAndNoPaneNoBox)
{
    // The value's box, twice "xxx" wide in the pane's default font, is
    // cleared before the text: 188 then 0 leaves the box as 0 alone does.
    // "at" and the time stay from the first call; the trend page clears the
    // pane before the boxes.
    ReviewScreen twice, once;
    for (ReviewScreen* s : {&twice, &once})
        (*s)->ClearPane(1, PaneBackgroundColour);
    twice->DrawMaxHeartRateBox(188, 12, 34);
    twice->DrawMaxHeartRateBox(0, 0, 0);
    once->DrawMaxHeartRateBox(0, 0, 0);
    QImage scratch(10, 10, QImage::Format_RGB32);
    ImageCanvas measure(scratch);
    const CanvasSize xxx = measure.TextExtent("xxx");
    const QImage& pane = twice.Pane(1);
    const QRect valueBox(static_cast<int>(pane.width() * 0.15f), static_cast<int>(pane.height() * 0.02f),
                         2 * xxx.cx, xxx.cy);
    EXPECT_EQ(pane.copy(valueBox), once.Pane(1).copy(valueBox));
    const QRect timeBox(static_cast<int>(pane.width() * 0.24f), valueBox.top(), 2 * xxx.cx, xxx.cy);
    // A rate of 0 draws no "at" or time, so the old ones remain. The difference also shows that
    // the clearing does not wipe them along with the value.
    EXPECT_NE(pane.copy(timeBox), once.Pane(1).copy(timeBox));

    ReviewScreen idle(1024, 768, 0); // pane 0 only
    // copy() makes a deep copy, so later drawing into the pane cannot change it as well.
    const QImage before = idle.Pane(0).copy();
    const auto texts = Drawn([&] {
        // These values would all give texts on a screen that has pane 1. An empty log and an
        // unchanged pane 0 show that the boxes were dropped and not drawn elsewhere.
        idle->DrawMaxHeartRateBox(120, 1, 2);
        idle->DrawMaxNegativeStBox(-1.0f, 1, 2, 2);
        idle->DrawLongestStEpisodeBox(3, 1, 2);
    });
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(idle.Pane(0), before);
}
