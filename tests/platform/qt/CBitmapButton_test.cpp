/*
 * Gives the button one plain-coloured image per face, so a single pixel of the drawn widget tells
 * which image it shows. The images are written to a scratch folder, the shared image folder is
 * pointed there, and AutoLoad then finds them by caption. State is set through the ordinary Qt
 * calls before the face and the colour are compared.
 */
#include <QApplication>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include "platform/qt/CBitmapButton.h"
#include "support/ScratchDir.h"

namespace {

using Face = CBitmapButton::Face;

// Writes caption + U/D/F(/X) images, each of one colour, into `folder`.
void WriteImages(const QString& folder, const QString& caption, bool withDisabled)
{
    // Indexed by the value of Face, so the order must stay up, down, focused, disabled. Without
    // the disabled image the loop stops after three.
    const QRgb colours[] = {qRgb(10, 10, 10), qRgb(20, 20, 20), qRgb(30, 30, 30), qRgb(40, 40, 40)};
    for (int f = 0; f < (withDisabled ? 4 : 3); ++f) {
        QImage image(70, 25, QImage::Format_RGB32);
        image.fill(colours[f]);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(image.save(
            QDir(folder).filePath(CBitmapButton::ImageFileName(caption, static_cast<Face>(f))), "BMP"));
    }
}

QRgb ShownColour(CBitmapButton& button)
{
    // One pixel is enough because an image has a single colour; grab() makes the widget paint
    // itself.
    return button.grab().toImage().pixel(5, 5);
}

TEST(BitmapButton, ImageNamesAreTheCaptionInCapitalsAndTheFaceLetter)
{
    EXPECT_EQ(CBitmapButton::ImageFileName("ViewTrends", Face::Up), "VIEWTRENDSU.bmp");
    EXPECT_EQ(CBitmapButton::ImageFileName("Back", Face::Down), "BACKD.bmp");
    EXPECT_EQ(CBitmapButton::ImageFileName("Exit", Face::Focused), "EXITF.bmp");
    EXPECT_EQ(CBitmapButton::ImageFileName("Gain", Face::Disabled), "GAINX.bmp");
}

TEST(BitmapButton, ShowsTheImageOfEachOfItsFourStates)
{
    testsupport::ScratchDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    WriteImages(folder, "Next", true);
    WriteImages(folder, "Exit", false);
    CBitmapButton::SetImageFolder(folder);

    struct Case {
        const char* caption;
        bool enabled, down, focused;
        Face face;
        QRgb colour;
    } cases[] = {
        {"Next", true, false, false, Face::Up, qRgb(10, 10, 10)},
        {"Next", true, true, false, Face::Down, qRgb(20, 20, 20)},
        {"Next", true, false, true, Face::Focused, qRgb(30, 30, 30)},
        {"Next", false, false, false, Face::Disabled, qRgb(40, 40, 40)},
        // No X image: a disabled button shows its up image.
        {"Exit", false, false, false, Face::Up, qRgb(10, 10, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.caption << " enabled " << c.enabled << " down " << c.down
                                        << " focused " << c.focused);
        QWidget window;
        // The window owns the button and deletes it at the end of the iteration.
        auto* button = new CBitmapButton(1, QString::fromLatin1(c.caption), &window);
        // Loading succeeds for "Exit" too, so the disabled image is optional.
        ASSERT_TRUE(button->AutoLoad());
        EXPECT_EQ(button->size(), QSize(70, 25));
        button->setEnabled(c.enabled);
        button->setDown(c.down);
        window.show();
        if (c.focused) {
            // A widget has the focus only while its window is active, so the window is shown and
            // activated first.
            QApplication::setActiveWindow(&window);
            button->setFocus();
            ASSERT_TRUE(button->hasFocus());
        }
        // The chosen face and the painted pixel are checked apart: the right face could still be
        // drawn with the wrong image.
        EXPECT_EQ(button->CurrentFace(), c.face);
        EXPECT_EQ(ShownColour(*button), c.colour);
    }
}

TEST(BitmapButton, WithoutImagesItDrawsItsCaptionAndStillClicks)
{
    testsupport::ScratchDir dir;
    // The folder setting is static and outlasts a test, so it is pointed at an empty folder here.
    CBitmapButton::SetImageFolder(QString::fromStdString(dir.path().string()));
    CBitmapButton button(2, "Back");
    EXPECT_FALSE(button.AutoLoad());
    EXPECT_GT(button.sizeHint().width(), 0);
    int clicks = 0;
    QObject::connect(&button, &CBitmapButton::clicked, [&] { ++clicks; });
    button.click();
    EXPECT_EQ(clicks, 1);
}

} // namespace
