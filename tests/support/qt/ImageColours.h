#pragma once

#include <QImage>

namespace testsupport {

// Whether any pixel of `image` has `colour`.
inline bool HasColour(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

} // namespace testsupport
