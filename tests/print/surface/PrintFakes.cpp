/*
 * Measures dark pixels in a picture, so a test can check where something was drawn without
 * comparing whole images. Both functions first convert to 8-bit grey, one byte per pixel, and then
 * scan row by row.
 */
#include "tests/print/surface/PrintFakes.h"

namespace PrintTest {

int DarkPixels(const QImage& picture, const QRect& box)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // A box reaching past the picture is clipped; one wholly outside becomes empty and the loops
    // count nothing.
    const QRect inside = box.intersected(grey.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += line[x] < 128 ? 1 : 0;
    }
    return count;
}

QRect InkBox(const QImage& picture, int level)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // The box starts inside out, so the first dark pixel sets all four sides.
    int left = grey.width(), top = grey.height(), right = -1, bottom = -1;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            if (line[x] < level) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    // QRect counts both corners as inside: ink in columns 120 to 419 gives width 300.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace PrintTest
