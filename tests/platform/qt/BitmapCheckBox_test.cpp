/*
 * Draws a check box over a plain light picture in three states and measures the colour at its
 * centre, so that a checked box stands out by a warm tint. The picture must be saved and its
 * folder set before a box is built, since the box is asked for its image straight away.
 */
#include <QApplication>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include "platform/qt/BitmapCheckBox.h"
#include "platform/qt/CBitmapButton.h"
#include "support/ScratchDir.h"

namespace {

// How far a colour is from a grey: a checked box must not read as a disabled one.
int Warmth(QRgb c)
{
    return qRed(c) - qBlue(c);
}

TEST(BitmapCheckBox, ACheckedBoxIsToldApartFromADisabledOne)
{
    testsupport::ScratchDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    QImage image(90, 25, QImage::Format_RGB32);
    // Red minus blue is 12 here, under the limit of 20 for unchecked boxes, so the 40 a checked
    // box needs must come from its own drawing.
    image.fill(qRgb(212, 208, 200));
    ASSERT_TRUE(image.save(QDir(folder).filePath(QStringLiteral("IDB_191.bmp")), "BMP"));
    CBitmapButton::SetImageFolder(folder);

    struct Case {
        bool checked, enabled;
        bool warm;
    } cases[] = {{false, true, false}, {false, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "checked " << c.checked << " enabled " << c.enabled);
        BitmapCheckBox box(1005, 191, QStringLiteral("Mark Page"));
        ASSERT_TRUE(box.HasImage());
        box.setChecked(c.checked);
        box.setEnabled(c.enabled);
        const QRgb centre = box.grab().toImage().pixel(45, 12);
        if (c.warm)
            EXPECT_GE(Warmth(centre), 40) << std::hex << centre;
        else
            EXPECT_LT(Warmth(centre), 20) << std::hex << centre;
    }
}

} // namespace
