#pragma once

#include <QImage>

namespace testsupport {

// The columns in which two pictures of one size differ anywhere: a cursor
// line left behind shows as one.
inline int ColumnsDiffering(const QImage& a, const QImage& b)
{
    int columns = 0;
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++columns;
                break;
            }
    return columns;
}

} // namespace testsupport
