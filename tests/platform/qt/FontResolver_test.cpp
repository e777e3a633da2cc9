// The faces the program names resolve to installed faces (scripts/setup.sh
// installs them): a missing font package fails here, not as drifting layouts.
#include "platform/qt/FontResolver.h"

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <gtest/gtest.h>

#include "platform/qt/Canvas.h"

namespace {

TEST(FontResolver, NamedFacesResolveToInstalledSubstitutes)
{
    struct Case {
        const char* named;
        const char* installed;
    } const cases[] = {
        {"Arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Verdana", "DejaVu Sans"},
        {"Bookman Old Style", "Liberation Serif"},
        {"DejaVu Sans", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        const QString family = ResolveFontFamily(c.named);
        EXPECT_EQ(family.toStdString(), c.installed) << c.named;
        QFont font(family);
        font.setPixelSize(30);
        // QFontInfo reports the face Qt really picked for the request, so the two checks below
        // fail when a name is mapped as expected but its substitute is not installed; the
        // comparison above covers the mapping alone.
        const QFontInfo info(font);
        EXPECT_EQ(info.family().toStdString(), c.installed) << c.named << ": the face is not installed";
        EXPECT_TRUE(info.exactMatch()) << c.named;
    }
}

TEST(FontResolver, TheCanvasDrawsNamedFacesInTheirSubstitutes)
{
    QImage image(200, 50, QImage::Format_RGB32);
    ImageCanvas dc(image);
    dc.SelectFont(CanvasFont{"Arial", -30, 400});
    // The width under the first name is kept and compared with that of the substitute asked for
    // directly at the same size: they agree when both requests end in the same face.
    const int arial = dc.TextExtent("Page 2 of 3").cx;
    dc.SelectFont(CanvasFont{"Liberation Sans", -30, 400});
    EXPECT_EQ(dc.TextExtent("Page 2 of 3").cx, arial);
    dc.SelectFont(CanvasFont{"Courier New", -30, 400});
    // Four narrow and four wide letters measure the same only in a fixed-pitch face, so a fallback
    // to a proportional one fails here.
    EXPECT_EQ(dc.TextExtent("iiii").cx, dc.TextExtent("WWWW").cx);
}

} // namespace
