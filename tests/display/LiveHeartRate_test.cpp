// The live heart-rate trend of the classification screen and the progress box
// of the arrhythmia analysis.
#include <QProgressBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "display/CDisplayManager.h"
#include "display/ScreenLayout.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/qt/PaneHost.h"
#include "support/BuiltInScreenLayout.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace {

constexpr Colour kTrend = Rgb(255, 255, 150);

struct Classification {
    testsupport::FakeReporter reporter;
    testsupport::ScratchDir scratch;
    int samples;
    QWidget parent;
    std::unique_ptr<CDisplayManager> dm;

    explicit Classification(int sampleCount, QSize size = QSize(1280, 984)) : samples(sampleCount)
    {
        const std::string file = scratch.file("TemplateClassification.cfg");
        const std::string text = FormatScreenLayout(BuiltInScreenLayout(7));
        EXPECT_TRUE(WriteFileAtomic(file, std::vector<std::uint8_t>(text.begin(), text.end())));
        parent.resize(size);
        DisplayContext context;
        context.sampleCount = [this] { return samples; };
        dm = std::make_unique<CDisplayManager>(file, 7, &parent, size, context);
    }
    const QImage& Pane() const { return dm->GetPane(1)->Image(); }
};

TEST(LiveHeartRate, ScalesOfADayAndOfAnHour)
{
    Classification day(8640000);
    day.dm->DrawLiveHeartRateAxes();
    const int w = day.dm->GetPaneRect(1).right;
    const int x0 = static_cast<int>(w * 0.05);
    // 1,441 minute positions over 25/28 of the main width, the last at the 24-hour tick.
    EXPECT_EQ(day.dm->LiveMinuteX()[0], x0);
    EXPECT_EQ(day.dm->LiveMinuteX()[1440], static_cast<int>(1280 * 0.89285713f) + x0);
    EXPECT_LT(day.dm->LiveMinuteX()[0], day.dm->LiveMinuteX()[720]);
    EXPECT_LT(day.dm->LiveMinuteX()[720], day.dm->LiveMinuteX()[1440]);
    // 0 to 300 beats per minute upwards over 3.5 screen centimetres.
    const int h = day.dm->GetPaneRect(1).bottom;
    const int base = h - static_cast<int>(984 * 0.6 / 17);
    EXPECT_EQ(day.dm->LiveHeartRateY()[0], base);
    EXPECT_EQ(day.dm->LiveHeartRateY()[300],
              base - static_cast<int>(300.0f * static_cast<int>(984 * 3.5 / 17) / 301.0f));
    // The axes are drawn in the trend colour.
    EXPECT_EQ(Colour(day.Pane().pixel(x0, static_cast<int>(h * 0.5))), kTrend);

    // A recording shorter than a minute has its one position at the axis.
    Classification shortOne(3000);
    shortOne.dm->DrawLiveHeartRateAxes();
    EXPECT_EQ(shortOne.dm->LiveMinuteX()[0], x0);
    shortOne.dm->AppendLiveHeartRate(80);
    EXPECT_EQ(shortOne.dm->LivePointCount(), 1);
}

// Every heart-rate label reads whole, as it does drawn alone: no label's box
// covers another, at every screen size.
TEST(LiveHeartRate, HeartRateLabelsWholeAtEverySize)
{
    for (const QSize size : {QSize(800, 430), QSize(1024, 718), QSize(1280, 984)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        Classification screen(8640000, size);
        screen.dm->DrawLiveHeartRateAxes();
        const CanvasRect pane = screen.dm->GetPaneRect(1);
        QImage scratch(10, 10, QImage::Format_RGB32);
        ImageCanvas measure(scratch);
        measure.SelectFont(screen.dm->CaptionFont("Verdana", 3));
        for (int k = 0; k <= 5; ++k) {
            const std::string label = StrFormat("%2d", 50 * k);
            const float relY = 0.81f - 0.16f * static_cast<float>(k);
            Classification alone(8640000, size);
            alone.dm->DrawTextInPane(1, 0.005f, relY, label, kTrend, "Verdana", 3, "x", PaneBackgroundColour);
            const CanvasSize extent = measure.TextExtent(label);
            const QRect glyphs(static_cast<int>(static_cast<float>(pane.Width()) * 0.005f),
                               static_cast<int>(static_cast<float>(pane.Height()) * relY), extent.cx,
                               extent.cy);
            EXPECT_EQ(screen.Pane().copy(glyphs), alone.Pane().copy(glyphs)) << label;
        }
    }
}

TEST(LiveHeartRate, PointsGrowOnePerMinuteAndAWholeReplotCountsThemAgain)
{
    Classification c(8640000);
    c.dm->DrawLiveHeartRateAxes();
    // A rate above 220 is drawn at 220, the highest value plotted.
    std::array<std::uint8_t, 1440> minutes{};
    minutes.fill(240);
    for (int m = 0; m < 1440; ++m)
        c.dm->AppendLiveHeartRate(minutes[static_cast<std::size_t>(m)]);
    EXPECT_EQ(c.dm->LivePointCount(), 1440);
    const int y220 = c.dm->LiveHeartRateY()[220];
    // The last point ends at the 24-hour position (a line leaves out its last pixel).
    const int xEnd = c.dm->LiveMinuteX()[1440];
    EXPECT_EQ(Colour(c.Pane().pixel(xEnd - 1, y220)), kTrend);
    EXPECT_NE(Colour(c.Pane().pixel(xEnd + 1, y220)), kTrend);
    EXPECT_EQ(c.dm->LiveHeartRate(), 220);

    Classification again(8640000);
    again.dm->DrawLiveHeartRateAxes();
    minutes.fill(0);
    minutes[100] = 120;
    again.dm->PlotLiveHeartRate(minutes.data(), 1440);
    EXPECT_EQ(again.dm->LivePointCount(), 1440);
    EXPECT_EQ(Colour(again.Pane().pixel(again.dm->LiveMinuteX()[100], again.dm->LiveHeartRateY()[120])),
              kTrend);
    // Points past the recording's minutes have nowhere to go, and nothing breaks.
    again.dm->AppendLiveHeartRate(70);
    again.dm->AppendLiveHeartRate(70);
}

TEST(LiveHeartRate, AMinuteWithoutAHeartRateHasNoPoint)
{
    // An hour's scale; minutes with 80, 80, none (255) and 80 bpm, appended
    // (value i ends its line at x[i + 1]) and replotted (value i at x[i]).
    const std::array<std::uint8_t, 4> rates = {80, 80, 255, 80};
    for (bool replot : {false, true}) {
        SCOPED_TRACE(replot);
        Classification c(360000);
        c.dm->DrawLiveHeartRateAxes();
        if (replot) {
            c.dm->PlotLiveHeartRate(rates.data(), 4);
        } else {
            for (std::uint8_t hr : rates)
                c.dm->AppendLiveHeartRate(hr);
            EXPECT_EQ(c.dm->LiveHeartRate(), 80);
        }
        EXPECT_EQ(c.dm->LivePointCount(), 4);
        const auto& x = c.dm->LiveMinuteX();
        const auto& y = c.dm->LiveHeartRateY();
        const int shift = replot ? 0 : 1;
        // The two minutes of 80 bpm are joined.
        EXPECT_EQ(Colour(c.Pane().pixel((x[shift] + x[shift + 1]) / 2, y[80])), kTrend);
        // Nothing leads to or from the minute without one: its column holds
        // no line, neither at 80 bpm nor anywhere up the scale.
        for (int at = y[250]; at <= y[20]; ++at)
            EXPECT_NE(Colour(c.Pane().pixel(x[shift + 2], at)), kTrend) << at;
    }
}

TEST(AnalysisProgress, TheBoxInTheMiddleAndABarThatStaysFullPastItsEnd)
{
    Classification c(600000);
    c.dm->ShowAnalysisProgress();
    QWidget* box = c.dm->ProgressBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->geometry(), QRect(320, 246, 640, 492));
    QProgressBar* bar = c.dm->ProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->mapTo(&c.parent, QPoint(0, 0)),
              QPoint(static_cast<int>(3 * 320 * 0.36), static_cast<int>(3 * 246 * 0.8)));
    c.dm->InitProgressRange();
    EXPECT_EQ(bar->maximum(), 100);
    for (int i = 0; i < 125; ++i)
        c.dm->StepProgress();
    EXPECT_EQ(bar->value(), 100);
    // The range call does not start the steps again.
    c.dm->InitProgressRange();
    c.dm->StepProgress();
    EXPECT_EQ(bar->value(), 100);
}

} // namespace
