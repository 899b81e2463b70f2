#include "mainwindow/map_drawing.h"

#include <algorithm>
#include <cmath>

#include "geometry/conversions.h"

namespace vandor {

namespace {

constexpr QRgb kStrikeRed = 0xFFFF0000;

void putPixel(QImage &bitmap, int x, int y)
{
    if (x >= 0 && y >= 0 && x < bitmap.width() && y < bitmap.height())
        reinterpret_cast<QRgb *>(bitmap.scanLine(y))[x] = kStrikeRed;
}

} // namespace

void drawStrikeMark(QImage &bitmap, int x, int y)
{
    if (bitmap.isNull() || bitmap.depth() != 32)
        return;
    for (int i = 0; i < 20; ++i) {
        putPixel(bitmap, x - 10 + i, y - 10);     // top edge
        putPixel(bitmap, x - 10 + i, y + 9);      // bottom edge
        putPixel(bitmap, x - 10, y - 10 + i);     // left edge
        putPixel(bitmap, x + 9, y - 10 + i);      // right edge
        putPixel(bitmap, x - 10 + i, y + 10 - i); // rising diagonal, end pixel left out
        putPixel(bitmap, x - 10 + i, y - 10 + i); // falling diagonal, end pixel left out
    }
}

DrawnPosition drawLandmarks(QImage &bitmap, const lmT &set, const DrawSettings &settings,
                            const LandmarkSymbols &symbols, int k)
{
    DrawnPosition selected;
    if (!settings.map || set.recs.size() < 2)
        return selected;
    const MapCalibration &cal = *settings.map;
    const int last = static_cast<int>(set.recs.size()) - 1;
    int first = 1;
    int end = last;
    if (k != -1) {
        if (k < 1 || k > last)
            return selected;
        first = end = k;
    }
    const int bw = bitmap.width();
    const int bh = bitmap.height();
    for (int i = first; i <= end; ++i) {
        const lmRec &r = set.recs[static_cast<std::size_t>(i)];
        const bool bright = i == settings.selLM || settings.highlightAll;
        const bool german = r.side == 0;
        const int x = bitmapX(r.ecord, r.ncord, cal, settings.viewWidth, bw);
        const int y = bitmapY(r.ncord, cal, settings.viewHeight, bh);
        const int typeIndex = std::min<int>(r.lotype, 10);
        const int index = settings.landmarkKind ? typeIndex : 6;
        symbols.list(bright, german).draw(bitmap, index, x, y);
        if (i == settings.selLM)
            selected = {true, x, y};
        if (r.ncord < 0 && r.ecord < 0) {
            const int ax = bitmapX(std::fabs(r.ecord), std::fabs(r.ncord), cal, settings.viewWidth, bw);
            const int ay = bitmapY(std::fabs(r.ncord), cal, settings.viewHeight, bh);
            symbols.list(false, german).draw(bitmap, typeIndex, ax, ay);
            drawStrikeMark(bitmap, ax, ay);
        }
    }
    return selected;
}

} // namespace vandor
