// The review trend pages drawn from trend records, noisy periods and an
// event table, probed at the pixels the pages' geometry puts each value on.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ReviewData.h"
#include "ReviewScreen.h"
#include "data/CArrhythmia.h"
#include "display/TrendPageFrame.h"

namespace {

using testsupport::CountColour;
using testsupport::ReviewData;
using testsupport::ReviewScreen;

constexpr Colour kCyan = Rgb(0, 255, 255);
constexpr Colour kYellow = Rgb(255, 255, 150);
constexpr Colour kGridColour = Rgb(212, 208, 200);

// The trend geometry of the screen: all scales from pane 2, their foot the
// plots' foot over the hour labels' band at pane 5's foot.
struct Geometry {
    int W, H, w2, h2, h5, step, x0, foot;
    CDisplayManager& dm;
    explicit Geometry(CDisplayManager& screen)
        : W(screen.MainWidth()), H(screen.MainHeight()), w2(screen.GetPaneRect(2).Width()),
          h2(screen.GetPaneRect(2).Height()), h5(screen.GetPaneRect(5).Height()),
          step(static_cast<int>(3.5 * H / 17)), x0(static_cast<int>(0.05 * w2)), foot(PlotFoot(screen)),
          dm(screen)
    {
        dm.BuildHeartRateYTable(foot);
        dm.BuildCountYTable(foot);
        dm.BuildStLevelYTable(foot);
    }
    static int PlotFoot(CDisplayManager& screen)
    {
        TrendPageFrame frame(screen, nullptr, nullptr, 0);
        return frame.PlotFoot();
    }
    // x of minute j of the window (720 minutes for 12 hours, 1440 for 24).
    int X(int j, bool is24Hours) const { return x0 + j * (W * 6 / 7) / (is24Hours ? 1440 : 720); }
    int HrY(int bpm) const { return dm.HeartRateY()[static_cast<std::size_t>(bpm)]; }
    int CountY(int count) const { return dm.EventCountY()[static_cast<std::size_t>(count)]; }
    int StY(int index) const { return dm.StLevelY()[static_cast<std::size_t>(index)]; }
    // The hour ticks: 7 pixels from just under the plots' foot.
    int TickTop() const { return foot + 1; }
};

// An 18-hour test that starts at 23:30: heart rate 72 for nine hours, then
// 96; no heart rate in minute 200; a noisy period [300, 303); an ST episode
// in minutes 400..409; events of several types.
ReviewData EighteenHours()
{
    ReviewData d(18 * 600);
    d.Hr(540, 1080, 96);
    d.Hr(200, 201, 255);
    d.Noisy(300, 303);
    d.St(0, 400, 410, 2.0f);
    d.St(1, 400, 410, -5.0f);
    d.St(2, 500, 501, 6.3f);
    d.Events(CArrhythmia::kIsolatedVe, 101, 3);
    d.Events(CArrhythmia::kIsolatedVe, 110, 60);
    d.Events(CArrhythmia::kSve, 700, 10);
    d.Events(CArrhythmia::kBigeminy, 51, 20);
    d.Events(CArrhythmia::kTachycardia, 900, 2);
    d.Events(CArrhythmia::kSveTach, 800, 5);
    return d;
}

void DrawPage1(ReviewScreen& s, const ReviewData& d, bool is24Hours, int startHour)
{
    const auto hr = d.HrSeries();
    const auto ve = d.Counts(CArrhythmia::kIsolatedVe);
    const auto vt = d.Counts(CArrhythmia::kVTach);
    const auto sve = d.Counts(CArrhythmia::kSve);
    const auto& n = d.context;
    s->DrawHeartRateTrendPage(startHour, is24Hours, hr.data(), ve.data(), vt.data(), sve.data(),
                              n.noisyStartMinutes.data(), n.noisyEndMinutes.data(),
                              static_cast<int>(n.noisyStartMinutes.size()), n.startTime);
}

void DrawPage2(ReviewScreen& s, const ReviewData& d, bool is24Hours, int startHour)
{
    const auto a = d.Counts(CArrhythmia::kBigeminy);
    const auto b = d.Counts(CArrhythmia::kTrigeminy);
    const auto c = d.Counts(CArrhythmia::kBradycardia);
    const auto t = d.Counts(CArrhythmia::kTachycardia);
    const auto& n = d.context;
    s->DrawArrhythmiaTrendPage(startHour, is24Hours, a.data(), b.data(), c.data(), t.data(),
                               n.noisyStartMinutes.data(), n.noisyEndMinutes.data(),
                               static_cast<int>(n.noisyStartMinutes.size()), n.startTime);
}

void DrawPage3(ReviewScreen& s, const ReviewData& d, bool is24Hours, int startHour)
{
    const auto st = d.StSeries();
    const float* levels[3] = {st[0].data(), st[1].data(), st[2].data()};
    const auto svt = d.Counts(CArrhythmia::kSveTach);
    const auto& n = d.context;
    s->DrawSvTachAndStTrendPage(startHour, is24Hours, levels, svt.data(), n.noisyStartMinutes.data(),
                                n.noisyEndMinutes.data(), static_cast<int>(n.noisyStartMinutes.size()),
                                n.startTime);
}

// The summary boxes as the review panel fills them from the same data.
void DrawBoxes(ReviewScreen& s, const ReviewData& d)
{
    const CTrendQueries q = d.Queries();
    std::uint8_t hr = 0;
    int hour = 0, minute = 0, channel = 0;
    q.FindMaxHr(&hr, &hour, &minute);
    q.ToClockTime(&hour, &minute);
    s->DrawMaxHeartRateBox(hr, hour, minute);
    q.FindMinHr(&hr, &hour, &minute);
    q.ToClockTime(&hour, &minute);
    s->DrawMinHeartRateBox(hr, hour, minute);
    s->DrawLongestPauseBox(0.0f, 0, 0);
    s->DrawLongestVTachBox(0.0f, 0, 0);
    s->DrawLongestSvTachBox(3.5f, 3, 20);
    float st = 0.0f;
    q.FindSt(CTrendQueries::kAllChannels, CTrendQueries::StExtreme::Positive, CTrendQueries::TimeBase::Clock,
             &channel, &hour, &minute, &st);
    s->DrawMaxPositiveStBox(st, hour, minute, channel + 1);
    q.FindSt(CTrendQueries::kAllChannels, CTrendQueries::StExtreme::Negative, CTrendQueries::TimeBase::Clock,
             &channel, &hour, &minute, &st);
    s->DrawMaxNegativeStBox(st, hour, minute, channel + 1);
    const int episode = q.FindLongestStEpisode(&hour, &minute);
    q.ToClockTime(&hour, &minute);
    s->DrawLongestStEpisodeBox(episode, hour, minute);
}

struct Probe {
    const char* what;
    bool is24Hours;
    int startHour;
    int pane;
    int windowMinute; // where the segment of the probed minute starts
    int y;            // filled from the value by the case
    Colour colour;
};

} // namespace

TEST(ReviewTrendPages, HeartRateAndCountsLieWhereTheScalesPutThem)
{
    ReviewScreen s;
    const Geometry g(*s.dm);
    const ReviewData d = EighteenHours();
    const Probe probes[] = {
        {"heart rate 72", true, 0, 2, 101, g.HrY(72), kCyan},
        {"first noisy minute", true, 0, 2, 300, g.HrY(72), kYellow},
        {"second noisy minute", true, 0, 2, 301, g.HrY(72), kYellow},
        {"the end minute of the period is not noisy", true, 0, 2, 303, g.HrY(72), kCyan},
        {"heart rate 96", true, 0, 2, 601, g.HrY(96), kCyan},
        {"3 isolated VE", true, 0, 3, 101, g.CountY(3), kCyan},
        {"60 isolated VE at 50", true, 0, 3, 110, g.CountY(50), kCyan},
        {"10 SVE", true, 0, 5, 700, g.CountY(10), kCyan},
        // 12 hours from hour 12: window minute j is recording minute 720 + j.
        {"12 h from hour 12", false, 12, 2, 100, g.HrY(96), kCyan},
        // 12 hours from hour 5: the noisy test takes the recording's minute.
        {"12 h noisy window start", false, 5, 2, 0, g.HrY(72), kYellow},
        {"12 h past the noisy period", false, 5, 2, 3, g.HrY(72), kCyan},
        {"12 h 10 SVE", false, 5, 5, 400, g.CountY(10), kCyan},
    };
    for (const Probe& p : probes) {
        DrawPage1(s, d, p.is24Hours, p.startHour);
        const int x = g.X(p.windowMinute, p.is24Hours);
        ASSERT_LT(x, g.X(p.windowMinute + 1, p.is24Hours)) << p.what << ": the probed segment has a length";
        EXPECT_EQ(s.Pixel(p.pane, x, p.y), p.colour) << p.what;
    }
    // A minute without a heart rate (255) has no point: nothing leaves the
    // 72 bpm line around it.
    DrawPage1(s, d, true, 0);
    for (int x = g.X(199, true); x <= g.X(201, true); ++x)
        for (int y = g.HrY(240); y < g.HrY(80); ++y)
            EXPECT_NE(s.Pixel(2, x, y), kCyan) << x << ", " << y;
    // The read-out keeps the values as they came, before the limits.
    EXPECT_EQ(s->TrendPageBytes()[0][200], 255);
    EXPECT_EQ(s->TrendPageBytes()[1][110], 60);
    EXPECT_EQ(s->TrendPageBytes()[3][700], 10);
}

TEST(ReviewTrendPages, AxesTicksAndHourTicksOfPage1)
{
    ReviewScreen s;
    const Geometry g(*s.dm);
    const ReviewData d = EighteenHours();
    const int tick = static_cast<int>(g.W * 0.25 / 28);
    for (const bool is24Hours : {true, false}) {
        DrawPage1(s, d, is24Hours, 0);
        // The axis runs from trunc(0.95 h2) (pane 5: trunc(0.995 h5)) up to below trunc(0.02 h2).
        for (int pane = 2; pane <= 5; ++pane) {
            const int bottom = pane == 5 ? static_cast<int>(0.995 * g.h5) : static_cast<int>(0.95 * g.h2);
            EXPECT_EQ(s.Pixel(pane, g.x0, bottom), kYellow) << pane;
            EXPECT_NE(s.Pixel(pane, g.x0, bottom + 1), kYellow) << pane;
            EXPECT_EQ(s.Pixel(pane, g.x0, static_cast<int>(0.02 * g.h2) + 1), kYellow) << pane;
            EXPECT_NE(s.Pixel(pane, g.x0, static_cast<int>(0.02 * g.h2)), kYellow) << pane;
        }
        // Heart-rate ticks at 50 .. 250, none at 300 (nor at 0, which lies below the pane).
        for (int bpm = 50; bpm <= 250; bpm += 50) {
            EXPECT_EQ(s.Pixel(2, g.x0 - tick + 1, g.HrY(bpm)), kYellow) << bpm;
            EXPECT_NE(s.Pixel(2, g.x0 - tick, g.HrY(bpm)), kYellow) << bpm;
            EXPECT_EQ(s.Pixel(2, g.x0 + 7, g.HrY(bpm)), kGridColour) << bpm; // the dotted grid
            EXPECT_NE(s.Pixel(2, g.x0 + 4, g.HrY(bpm)), kGridColour) << bpm;
        }
        EXPECT_NE(s.Pixel(2, g.x0 - 2, g.HrY(300)), kYellow);
        // Count ticks at 10 .. 50 in panes 3..5.
        for (int pane = 3; pane <= 5; ++pane)
            for (int c = 10; c <= 50; c += 10)
                EXPECT_EQ(s.Pixel(pane, g.x0 - 2, g.CountY(c)), kYellow) << pane << " " << c;
        // 25 or 13 hour ticks in every pane, 7 pixels hanging from under the
        // plots' foot (counted where no trace crosses them).
        const int ticks = is24Hours ? 25 : 13;
        for (int pane = 3; pane <= 4; ++pane)
            EXPECT_EQ(CountColour(s.Pane(pane), kYellow, g.x0 + 1, g.TickTop() + 2, g.W, g.TickTop() + 3),
                      ticks - 1)
                << pane; // the first tick stands on the axis
        const int last = g.X(is24Hours ? 1439 : 719, is24Hours);
        EXPECT_EQ(s.Pixel(3, last, g.TickTop()), kYellow);
        EXPECT_EQ(s.Pixel(3, last, g.TickTop() + 6), kYellow);
        EXPECT_NE(s.Pixel(3, last, g.TickTop() + 7), kYellow);
    }
}

// The width of a text in the font of a record.
int TextWidth(const CanvasTextRecord& r, const std::string& text)
{
    QImage scratch(10, 10, QImage::Format_RGB32);
    ImageCanvas measure(scratch);
    measure.SelectFont(r.font);
    return measure.TextExtent(text).cx;
}

int TextHeight(const CanvasTextRecord& r)
{
    QImage scratch(10, 10, QImage::Format_RGB32);
    ImageCanvas measure(scratch);
    measure.SelectFont(r.font);
    return measure.TextExtent(r.text).cy;
}

std::vector<CanvasTextRecord> HourLabels(const CanvasTextLog& log)
{
    std::vector<CanvasTextRecord> labels;
    for (const auto& r : log.records)
        if (r.text.size() == 5 && r.text[2] == ':')
            labels.push_back(r);
    return labels;
}

using DrawPage = void (*)(ReviewScreen&, const ReviewData&, bool, int);
constexpr DrawPage kPages[3] = {DrawPage1, DrawPage2, DrawPage3};

TEST(ReviewTrendPages, HourLabelsCountFromTheRecordingStart)
{
    ReviewScreen s;
    const Geometry g(*s.dm);
    const ReviewData d = EighteenHours(); // starts at 23:30
    struct Case {
        bool is24Hours;
        int startHour;
        std::vector<std::string> first; // the first labels, left to right
    };
    const Case cases[] = {
        {true, 0, {"23:30", "01:30", "03:30"}},
        {false, 0, {"23:30", "00:30", "01:30"}},
        {false, 12, {"11:30", "12:30"}},
    };
    for (const Case& c : cases) {
        CanvasTextLog log;
        DrawPage1(s, d, c.is24Hours, c.startHour);
        const std::vector<CanvasTextRecord> labels = HourLabels(log);
        ASSERT_EQ(labels.size(), 13u);
        for (std::size_t k = 0; k < c.first.size(); ++k)
            EXPECT_EQ(labels[k].text, c.first[k]);
        EXPECT_EQ(labels[0].y, g.foot + TrendPageFrame::kLabelDrop);
        EXPECT_EQ(labels[0].colour, kYellow);
        // Every second hour of the day or every hour of the 12, each label
        // starting just right of its tick, the first right of the value axis.
        for (int k = 0; k < 13; ++k) {
            const int hour = c.is24Hours ? 2 * k : k;
            const int minutes = c.is24Hours ? 1440 : 720;
            const int minute = 60 * hour < minutes ? 60 * hour : minutes - 1;
            EXPECT_EQ(labels[static_cast<std::size_t>(k)].x, std::max(g.X(minute, c.is24Hours), g.x0) + 2)
                << k;
        }
    }
}

// At every size each hour label keeps a digit clear of the next, and the
// ticks of the pane that holds them stand a pixel clear above them; where the
// labels would run together only every few hours is labelled.
TEST(ReviewTrendPages, HourLabelsAndTicksKeepClearOfEachOther)
{
    const ReviewData quiet(24 * 600); // no events: no trace crosses the labels
    struct Size {
        int w, h;
        int step24, step12; // hours between labels
    };
    const Size sizes[] = {{800, 480, 2, 1}, {1024, 768, 2, 1}, {1280, 1024, 2, 1}, {600, 1024, 4, 2}};
    for (const Size& size : sizes) {
        ReviewScreen s(size.w, size.h);
        const Geometry g(*s.dm);
        for (int page = 0; page < 3; ++page)
            for (const bool is24Hours : {true, false}) {
                SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " page " << page + 1
                                                << (is24Hours ? " 24 h" : " 12 h"));
                CanvasTextLog log;
                kPages[page](s, quiet, is24Hours, 0);
                const std::vector<CanvasTextRecord> labels = HourLabels(log);
                const int step = is24Hours ? size.step24 : size.step12;
                // On the narrow screen the pane ends before the window's last label.
                const int end = size.w < 800 ? 0 : 1;
                ASSERT_EQ(static_cast<int>(labels.size()), (is24Hours ? 24 : 12) / step + end);
                const int gap = TextWidth(labels[0], "0");
                for (std::size_t k = 1; k < labels.size(); ++k)
                    EXPECT_GE(labels[k].x, labels[k - 1].x + TextWidth(labels[k], labels[k - 1].text) + gap)
                        << k;
                // In pane 5 each tick hangs 7 pixels from under the plots'
                // foot beside the labels, through none of them: a label
                // starts right of its tick and ends before the next.
                const int hours = is24Hours ? 24 : 12;
                const QImage& pane = s.Pane(5);
                const int top = labels[0].y;
                for (int k = 1; k <= hours; ++k) { // the first tick stands on the axis
                    const int x = g.X(k < hours ? 60 * k : (is24Hours ? 1439 : 719), is24Hours);
                    bool underALabel = false;
                    for (const CanvasTextRecord& label : labels)
                        underALabel =
                            underALabel || (x >= label.x && x < label.x + TextWidth(label, label.text));
                    EXPECT_FALSE(underALabel && k % step == 0)
                        << "tick " << k << ": its label starts right of it";
                    if (underALabel) {
                        EXPECT_EQ(CountColour(pane, kYellow, x, g.TickTop(), x + 1, top),
                                  top - 1 - g.TickTop())
                            << "tick " << k;
                        EXPECT_NE(s.Pixel(5, x, top - 1), kYellow) << "tick " << k;
                    } else {
                        EXPECT_EQ(CountColour(pane, kYellow, x, g.TickTop(), x + 1, g.TickTop() + 7), 7)
                            << "tick " << k;
                    }
                }
                EXPECT_GE(top - g.foot, 5) << "the labels stand under the plots";
            }
    }
}

// Each page drawn at each of the three sizes with its texts logged, handed to
// `check` (the screen, its geometry, the page from 0, the log, the width).
template <class Check> void EveryPageAtEverySize(const ReviewData& d, Check check)
{
    for (const auto& [w, h] : {std::pair{800, 480}, {1024, 768}, {1280, 1024}}) {
        ReviewScreen s(w, h);
        const Geometry g(*s.dm);
        for (int page = 0; page < 3; ++page) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " page " << page + 1);
            CanvasTextLog log;
            kPages[page](s, d, true, 0);
            check(s, g, page, log, w);
        }
    }
}

// At every size the hour labels stand in their own band under the plots:
// no trace (the lowest ST level all day, counts of 0) and no grid line runs
// through them.
TEST(ReviewTrendPages, HourLabelsStandUnderThePlotsAtEverySize)
{
    ReviewData d(24 * 600);
    d.St(2, 0, 1440, -6.0f);
    d.St(1, 0, 1440, -6.0f);
    EveryPageAtEverySize(d, [](ReviewScreen& s, const Geometry& g, int, const CanvasTextLog& log, int) {
        const std::vector<CanvasTextRecord> labels = HourLabels(log);
        ASSERT_FALSE(labels.empty());
        for (const CanvasTextRecord& label : labels) {
            const int right = label.x + TextWidth(label, label.text);
            const int bottom = label.y + TextHeight(label);
            EXPECT_EQ(CountColour(s.Pane(5), kCyan, label.x, label.y, right, bottom), 0) << label.text;
            EXPECT_EQ(CountColour(s.Pane(5), kGridColour, label.x - 2, label.y, right + 2, bottom), 0)
                << label.text;
        }
        // The zero line of the plots lies above the labels, clear of the pane's foot.
        EXPECT_LT(g.CountY(0), labels[0].y);
    });
}

// Every value label sits on its own grid line, nearer to it than to the
// next, and none runs into the one above it, at every size; titles stay.
TEST(ReviewTrendPages, ValueLabelsOnTheirLinesAndTitles)
{
    const ReviewData d = EighteenHours();
    auto find = [](const CanvasTextLog& log, const std::string& text) {
        int n = 0;
        const CanvasTextRecord* first = nullptr;
        for (const auto& r : log.records)
            if (r.text == text && n++ == 0)
                first = &r;
        return std::make_pair(n, first);
    };
    EveryPageAtEverySize(d, [&](ReviewScreen&, const Geometry& g, int page, const CanvasTextLog& log, int w) {
        // The value labels in the order drawn: each pane from the top down.
        std::vector<std::vector<const CanvasTextRecord*>> panes;
        for (const auto& r : log.records) {
            if (r.x >= g.x0 || r.text.find(':') != std::string::npos)
                continue;
            if (panes.empty() || r.y < panes.back().back()->y)
                panes.emplace_back();
            panes.back().push_back(&r);
        }
        ASSERT_EQ(panes.size(), 4u);
        for (std::size_t p = 0; p < 4; ++p) {
            // The pane's scale: heart rate in page 1's first pane, ST levels in page 3's last three.
            const bool hr = page == 0 && p == 0;
            const bool st = page == 2 && p > 0;
            const auto lineOf = [&](int value) {
                return hr ? g.HrY(value) : st ? g.StY(30 + 7 * value) : g.CountY(value);
            };
            // Every labelled value, the zero too: all their lines lie over the hour labels.
            const std::vector<int> values = hr   ? std::vector<int>{50, 100, 150, 200, 250}
                                            : st ? std::vector<int>{-4, -2, 0, 2, 4}
                                                 : std::vector<int>{0, 10, 20, 30, 40, 50};
            ASSERT_EQ(panes[p].size(), values.size()) << "pane " << p + 2;
            const int spacing = std::abs(lineOf(hr ? 100 : st ? 2 : 10) - lineOf(hr ? 50 : 0));
            for (std::size_t k = 0; k < panes[p].size(); ++k) {
                const CanvasTextRecord& r = *panes[p][k];
                const int value = std::stoi(r.text);
                const int height = TextHeight(r);
                const int line = lineOf(value);
                EXPECT_LE(r.y, line) << r.text;
                EXPECT_GE(r.y + height + 2, line) << r.text; // the zero at the foot
                EXPECT_LT(std::abs(r.y + height / 2 - line), spacing / 2 + 1) << r.text;
                if (k > 0) {
                    EXPECT_GE(r.y, panes[p][k - 1]->y + height - height / 5) << r.text;
                }
                EXPECT_EQ(r.x, static_cast<int>(0.005f * w)) << r.text;
                EXPECT_EQ(r.colour, kYellow);
            }
        }
        if (page == 0) {
            EXPECT_EQ(find(log, "300").first, 0);
            EXPECT_EQ(find(log, "HR").second->colour, Rgb(255, 255, 255));
            EXPECT_EQ(find(log, "(bpm)").second->colour, kYellow);
            for (const char* title : {"VE", "(per Min)", "V Tach", "SVE", "(Per Min)"})
                EXPECT_EQ(find(log, title).first, 1) << title;
        } else if (page == 1) {
            for (const char* title : {"Bigeminy", "Trigeminy", "Bradycardia", "Tachycardia"})
                EXPECT_EQ(find(log, title).first, 1) << title;
        } else {
            // Count labels without a leading blank, ST labels with.
            for (const char* label : {"0", "10", "50"})
                EXPECT_EQ(find(log, label).first, 1) << label;
            for (const char* label : {" 4", " 2", " 0", "-2", "-4"})
                EXPECT_EQ(find(log, label).first, 3) << label;
            for (const char* title : {"SVE", "Tach", "Ch1", "Ch2", "Ch3"})
                EXPECT_EQ(find(log, title).first, 1) << title;
            EXPECT_EQ(find(log, "(mm)").first, 3);
        }
    });
}

TEST(ReviewTrendPages, ArrhythmiaPageCountsAndAxis)
{
    ReviewScreen s;
    const Geometry g(*s.dm);
    const ReviewData d = EighteenHours();
    DrawPage2(s, d, true, 0);
    EXPECT_EQ(s.Pixel(2, g.X(51, true), g.CountY(20)), kCyan); // 20 bigeminy
    EXPECT_EQ(s.Pixel(5, g.X(900, true), g.CountY(2)), kCyan); // 2 tachycardia
    // No trigeminy: the trace runs the window on the zero line (yellow in the
    // noisy minutes), in sight above the pane's foot.
    EXPECT_EQ(CountColour(s.Pane(3), kCyan, 0, 0, g.W, g.h2),
              CountColour(s.Pane(3), kCyan, 0, g.CountY(0), g.W, g.CountY(0) + 1));
    EXPECT_EQ(CountColour(s.Pane(3), kCyan, 0, g.CountY(0), g.W, g.CountY(0) + 1),
              g.X(1439, true) - g.X(0, true) - (g.X(303, true) - g.X(300, true)));
    EXPECT_LE(g.CountY(0), g.h2 - 10);
    EXPECT_EQ(s.Pixel(2, g.x0, static_cast<int>(0.98 * g.h2)), kYellow);
    EXPECT_NE(s.Pixel(2, g.x0, static_cast<int>(0.98 * g.h2) + 1), kYellow);
    for (int c = 10; c <= 50; c += 10)
        EXPECT_EQ(s.Pixel(4, g.x0 - 2, g.CountY(c)), kYellow) << c;
}

TEST(ReviewTrendPages, StPageLevelsAndSveTach)
{
    ReviewScreen s;
    const Geometry g(*s.dm);
    const ReviewData d = EighteenHours();
    DrawPage1(s, d, true, 0);
    DrawPage3(s, d, true, 0);
    EXPECT_EQ(s.Pixel(3, g.X(405, true), g.StY(44)), kCyan); // +2.0 mm, channel 1
    EXPECT_EQ(s.Pixel(4, g.X(405, true), g.StY(2)), kCyan);  // -5.0 mm at the -4 mm limit
    EXPECT_EQ(s.Pixel(5, g.X(500, true), g.StY(58)), kCyan); // +6.3 mm at the +4 mm limit
    EXPECT_EQ(s.Pixel(2, g.X(800, true), g.CountY(5)), kCyan);
    // The zero line: the trace over it, yellow in the noisy minutes.
    EXPECT_EQ(s.Pixel(3, g.X(299, true), g.StY(30)), kCyan);
    EXPECT_EQ(s.Pixel(3, g.X(300, true), g.StY(30)), kYellow);
    EXPECT_EQ(s.Pixel(3, static_cast<int>(0.92 * g.w2) - 1, g.StY(30)), kYellow); // past the last minute
    // ST ticks at -4 .. +4 mm; the hour ticks of every pane under the -4 mm
    // line, none across the traces in the middle of the pane.
    for (int level = -4; level <= 4; ++level)
        EXPECT_EQ(s.Pixel(4, g.x0 - 2, g.StY(30 + 7 * level)), kYellow) << level;
    EXPECT_EQ(g.StY(2), g.foot);
    const int x6 = g.X(360, true);
    for (int pane : {2, 4}) {
        EXPECT_EQ(s.Pixel(pane, x6, g.TickTop()), kYellow) << pane;
        EXPECT_EQ(s.Pixel(pane, x6, g.TickTop() + 6), kYellow) << pane;
        EXPECT_EQ(CountColour(s.Pane(pane), kYellow, x6, 0, x6 + 1, g.foot - 1), 0) << pane;
    }
    // The read-out: ST unclamped in rows 1..3; row 0 of the bytes the SVE tach
    // counts, rows 1..3 still page 1's.
    EXPECT_FLOAT_EQ(s->TrendPageFloats()[1][405], 2.0f);
    EXPECT_FLOAT_EQ(s->TrendPageFloats()[2][405], -5.0f);
    EXPECT_FLOAT_EQ(s->TrendPageFloats()[3][500], 6.3f);
    EXPECT_EQ(s->TrendPageBytes()[0][800], 5);
    EXPECT_EQ(s->TrendPageBytes()[1][110], 60);
}

TEST(ReviewTrendPages, StLevelToScaleIndex)
{
    ReviewScreen s;
    const Geometry g(*s.dm);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, int> cases[] = {
        {4.0f, 58},  {-4.0f, 2},  {6.3f, 58},   {-5.0f, 2}, {0.1f, 30}, {-0.1f, 30},
        {0.14f, 30}, {0.15f, 31}, {-0.15f, 29}, {nan, 30},  {inf, 58},  {-inf, 2},
    };
    const std::vector<std::uint8_t> none(1440, 0);
    for (const auto& [level, index] : cases) {
        const std::vector<float> flat(1440, level);
        const float* levels[3] = {flat.data(), flat.data(), flat.data()};
        s->DrawSvTachAndStTrendPage(0, true, levels, none.data(), nullptr, nullptr, 0,
                                    CDateTime(8, 0, 0, 1, 6, 2024, 0));
        EXPECT_EQ(s.Pixel(3, g.X(100, true), g.StY(index)), kCyan) << level;
        EXPECT_EQ(s.Pixel(5, g.X(1000, true), g.StY(index)), kCyan) << level;
    }
}

TEST(ReviewTrendPages, ShortRecordingWithoutEvents)
{
    // 10 minutes and a half: minute 10 has no tenth record, so it is 0 like
    // every later minute.
    ReviewScreen s;
    const Geometry g(*s.dm);
    const ReviewData d(105);
    ASSERT_EQ(d.HrSeries()[9], 72);
    ASSERT_EQ(d.HrSeries()[10], 0);
    DrawPage1(s, d, true, 0);
    EXPECT_EQ(s.Pixel(2, g.X(5, true), g.HrY(72)), kCyan);
    // Past the recording the heart rate and the counts lie on their zero lines.
    const auto onZeroLine = [&](int pane, int zeroY, int fromX) {
        return CountColour(s.Pane(pane), kCyan, fromX, 0, g.W, g.h2) ==
               CountColour(s.Pane(pane), kCyan, fromX, zeroY, g.W, zeroY + 1);
    };
    EXPECT_TRUE(onZeroLine(2, g.HrY(0), g.X(11, true)));
    for (int pane = 3; pane <= 5; ++pane)
        EXPECT_TRUE(onZeroLine(pane, g.CountY(0), 0)) << pane;
    DrawPage3(s, d, false, 0);
    // ST 0.0 all along the zero line, past the end of the recording too.
    EXPECT_EQ(CountColour(s.Pane(4), kCyan, 0, g.StY(30), g.W, g.StY(30) + 1),
              g.X(719, false) - g.X(0, false));
    EXPECT_TRUE(onZeroLine(2, g.CountY(0), 0));
}

TEST(ReviewTrendPages, WindowStartsPastHour12ReadNoMinutePastTheDay)
{
    ReviewScreen s;
    const ReviewData d = EighteenHours();
    DrawPage1(s, d, false, 12);
    const QImage at12 = s.Pane(2).copy();
    DrawPage3(s, d, false, 12);
    const QImage st12 = s.Pane(3).copy();
    for (int startHour : {13, 20, 1000}) {
        DrawPage1(s, d, false, startHour);
        EXPECT_EQ(s.Pane(2), at12) << startHour;
        DrawPage3(s, d, false, startHour);
        EXPECT_EQ(s.Pane(3), st12) << startHour;
        DrawPage2(s, d, false, startHour);
    }
    DrawPage1(s, d, false, 0);
    const QImage at0 = s.Pane(2).copy();
    DrawPage1(s, d, false, -3);
    EXPECT_EQ(s.Pane(2), at0);
}

TEST(ReviewTrendPages, NoisyPeriodsOutsideTheDayOrMissing)
{
    ReviewScreen s;
    const Geometry g(*s.dm);
    const ReviewData d(14400);
    const auto hr = d.HrSeries();
    const std::vector<std::uint8_t> none(1440, 0);
    const CDateTime start(8, 0, 0, 1, 6, 2024, 0);
    const int starts[] = {-5, 1430, 700, 900};
    const int ends[] = {2, 99999, 700, 800}; // the last two hold no minute
    s->DrawHeartRateTrendPage(0, true, hr.data(), none.data(), none.data(), none.data(), starts, ends, 4,
                              start);
    for (int m : {0, 1, 1430, 1437})
        EXPECT_EQ(s.Pixel(2, g.X(m, true), g.HrY(72)), kYellow) << m;
    for (int m : {3, 700, 850, 1420}) {
        ASSERT_LT(g.X(m, true), g.X(m + 1, true)) << m;
        EXPECT_EQ(s.Pixel(2, g.X(m, true), g.HrY(72)), kCyan) << m;
    }
    // A count without arrays, or below zero, means no noisy minute; missing value arrays read as 0.
    s->DrawHeartRateTrendPage(0, true, hr.data(), nullptr, nullptr, nullptr, nullptr, nullptr, 5, start);
    EXPECT_EQ(s.Pixel(2, g.X(0, true), g.HrY(72)), kCyan);
    s->DrawHeartRateTrendPage(0, true, hr.data(), none.data(), none.data(), none.data(), starts, ends, -1,
                              start);
    EXPECT_EQ(s.Pixel(2, g.X(0, true), g.HrY(72)), kCyan);
    EXPECT_EQ(s->TrendPageBytes()[1][0], 0);
}

TEST(ReviewTrendPages, ScreensWithoutTheTrendPanesDrawNothing)
{
    // The idle screen has pane 0 only, the full-disclosure screen panes 0..2.
    for (const int mode : {0, 2}) {
        ReviewScreen s(1024, 768, mode);
        std::vector<QImage> before;
        for (int i = 0; i < s->PaneCount(); ++i)
            before.push_back(s.Pane(i).copy());
        const ReviewData d = EighteenHours();
        DrawPage1(s, d, true, 0);
        DrawPage2(s, d, false, 3);
        DrawPage3(s, d, true, 0);
        if (mode == 0)
            DrawBoxes(s, d); // the idle screen has no pane 1 either
        for (int i = 0; i < s->PaneCount(); ++i)
            EXPECT_EQ(s.Pane(i), before[static_cast<std::size_t>(i)]) << mode << " " << i;
        EXPECT_EQ(s->TrendPageBytes()[0][800], 5); // the read-out copy is still made
    }
}

TEST(ReviewTrendPages, PicturesAtThreeScreenSizes)
{
    const ReviewData d = EighteenHours();
    const std::pair<int, int> sizes[] = {{800, 480}, {1024, 768}, {1280, 1024}};
    for (const auto& [w, h] : sizes) {
        ReviewScreen s(w, h);
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        DrawPage1(s, d, true, 0);
        DrawBoxes(s, d);
        testsupport::SavePicture(s.Screenshot(), "ReviewTrendPage1-24h-" + size);
        DrawPage1(s, d, false, 6);
        DrawBoxes(s, d);
        testsupport::SavePicture(s.Screenshot(), "ReviewTrendPage1-12h-" + size);
        DrawPage2(s, d, true, 0);
        DrawBoxes(s, d);
        testsupport::SavePicture(s.Screenshot(), "ReviewTrendPage2-24h-" + size);
        DrawPage3(s, d, true, 0);
        DrawBoxes(s, d);
        testsupport::SavePicture(s.Screenshot(), "ReviewTrendPage3-24h-" + size);
        DrawPage3(s, d, false, 0);
        DrawBoxes(s, d);
        testsupport::SavePicture(s.Screenshot(), "ReviewTrendPage3-12h-" + size);
        // Something of every page reached every trend pane.
        for (int pane = 2; pane <= 5; ++pane)
            EXPECT_GT(CountColour(s.Pane(pane), kYellow, 0, 0, w, h), 100) << size << " " << pane;
    }
}

// Every value label and title of the three pages reads whole at every size:
// drawn alone on its cleared pane it shows the same pixels as on the page,
// where no other label's box or tick has been drawn over it.
TEST(ReviewTrendPages, LabelsAndTitlesWholeAtEverySize)
{
    const ReviewData d = EighteenHours();
    for (const auto& [w, h] : {std::pair{800, 480}, {1024, 768}, {1280, 1024}}) {
        ReviewScreen s(w, h);
        ReviewScreen cleared(w, h);
        for (int pane = 2; pane <= 5; ++pane)
            cleared->ClearPane(pane, PaneBackgroundColour);
        const Geometry g(*s.dm);
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " page " << page);
            std::vector<CanvasTextRecord> drawn;
            {
                CanvasTextLog log;
                (page == 1 ? DrawPage1 : page == 2 ? DrawPage2 : DrawPage3)(s, d, true, 0);
                drawn = log.records;
            }
            for (const CanvasTextRecord& r : drawn) {
                // Hour labels lie among the traces, which may cross them.
                if (r.x >= g.x0 && r.x < static_cast<int>(0.91 * g.W))
                    continue;
                bool whole = false;
                for (int pane = 2; pane <= 5 && !whole; ++pane) {
                    QImage alone = cleared.Pane(pane).copy();
                    CanvasSize extent;
                    {
                        ImageCanvas dc(alone);
                        dc.SelectFont(r.font);
                        dc.SetTextColour(r.colour);
                        dc.SetBackgroundMode(r.backgroundMode);
                        dc.SetBackgroundColour(r.backgroundColour);
                        dc.TextOut(r.x, r.y, r.text);
                        extent = dc.TextExtent(r.text);
                    }
                    const QRect glyphs = QRect(r.x, r.y, extent.cx, extent.cy).intersected(alone.rect());
                    whole = s.Pane(pane).copy(glyphs) == alone.copy(glyphs);
                }
                EXPECT_TRUE(whole) << "\"" << r.text << "\" at " << r.x << "," << r.y;
            }
        }
    }
}
