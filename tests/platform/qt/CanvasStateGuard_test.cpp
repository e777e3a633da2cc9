#include "platform/qt/CanvasStateGuard.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Every part of the state a drawing step may change, away from a fresh canvas's.
void ChangeEverything(Canvas& dc)
{
    dc.SelectPen({PenStyle::Dot, 3, Rgb(1, 2, 3)});
    dc.SelectBrush({true, Rgb(4, 5, 6)});
    dc.SelectFont({"Verdana", -20, 700, true, true});
    dc.SetMixMode(MixMode::Xor);
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    dc.SetBackgroundColour(Rgb(7, 8, 9));
    dc.SetTextColour(Rgb(10, 11, 12));
    dc.MoveTo(40, 2);
    dc.LineTo(50, 9);
}

} // namespace

// A guard that gave back only part of the state, or the position where it was
// not asked to, would leave a later drawing step in the wrong colours or place.
TEST(CanvasStateGuard, GivesBackTheStateAndThePositionOnlyWhenAsked)
{
    const struct {
        CanvasStateGuard::Position position;
        CanvasPoint after;
    } cases[] = {
        {CanvasStateGuard::Position::kLeave, {50, 9}},
        {CanvasStateGuard::Position::kRestore, {3, 4}},
    };
    for (const auto& c : cases) {
        QImage image(64, 16, QImage::Format_RGB32);
        ImageCanvas dc(image);
        dc.MoveTo(3, 4);
        const Pen pen = dc.CurrentPen();
        const Brush brush = dc.CurrentBrush();
        const CanvasFont font = dc.CurrentFont();
        const Colour background = dc.CurrentBackgroundColour();
        const Colour text = dc.CurrentTextColour();
        {
            CanvasStateGuard guard(dc, c.position);
            ChangeEverything(dc);
        }
        EXPECT_EQ(dc.CurrentPen(), pen);
        EXPECT_EQ(dc.CurrentBrush(), brush);
        EXPECT_EQ(dc.CurrentFont(), font);
        EXPECT_EQ(dc.CurrentMixMode(), MixMode::Copy);
        EXPECT_EQ(dc.CurrentBackgroundMode(), BackgroundMode::Opaque);
        EXPECT_EQ(dc.CurrentBackgroundColour(), background);
        EXPECT_EQ(dc.CurrentTextColour(), text);
        EXPECT_EQ(dc.CurrentPosition(), c.after);
    }
}
