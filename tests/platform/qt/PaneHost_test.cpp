/*
 * Checks a pane as a child widget that paints from its own image: drawing through its canvas must
 * show in the image and in a grab of the widget, and the pane lets mouse events through until a
 * handler is set.
 */
#include "platform/qt/PaneHost.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

TEST(PaneHost, OwnsAnImageOfItsClientSizeAndPaintsFromIt)
{
    QWidget view;
    view.resize(200, 100);
    PaneHost pane(&view, QRect(20, 30, 50, 40), Rgb(66, 95, 128));
    EXPECT_EQ(pane.Image().size(), QSize(50, 40));
    EXPECT_EQ(pane.Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(pane.geometry(), QRect(20, 30, 50, 40));
    {
        auto dc = pane.OpenCanvas();
        dc->FillRect({5, 5, 10, 10}, Rgb(255, 0, 0));
    }
    EXPECT_EQ(Colour(pane.Image().pixel(6, 6)), Rgb(255, 0, 0));
    const QImage shot = pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Colour(shot.pixel(6, 6)), Rgb(255, 0, 0));
    // Pixel (20, 20) lies outside the filled rectangle and keeps the colour given to the
    // constructor.
    EXPECT_EQ(Colour(shot.pixel(20, 20)), Rgb(66, 95, 128));
}

TEST(PaneHost, LeavesTheMouseToTheViewUnlessAHandlerTakesIt)
{
    QWidget view;
    view.resize(200, 100);
    PaneHost pane(&view, QRect(20, 30, 50, 40));
    EXPECT_TRUE(pane.testAttribute(Qt::WA_TransparentForMouseEvents));

    std::vector<QPoint> seen;
    pane.SetMouseHandler([&](QMouseEvent* event, QPoint position) {
        if (event->type() == QEvent::MouseButtonPress)
            seen.push_back(position);
    });
    EXPECT_FALSE(pane.testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::mousePress(&pane, Qt::LeftButton, Qt::NoModifier, QPoint(5, 7));
    ASSERT_EQ(seen.size(), 1u);
    // The handler gets view coordinates: (5, 7) in the pane plus its corner (20, 30).
    EXPECT_EQ(seen[0], QPoint(25, 37));
}
