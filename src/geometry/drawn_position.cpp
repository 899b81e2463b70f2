#include "geometry/drawn_position.h"

#include <cmath>

#include "geometry/conversions.h"

namespace vandor {

namespace {

// The rows and columns come out of nearest-integer steps, so the value aimed at is the pixel
// itself: half a pixel of room on either side, against a rounding of the singles of a few
// thousandths of a pixel. Should a single still fall on the neighbouring pixel, the error is
// corrected by the pixels it missed, a few times at most.
constexpr int kCorrections = 4;

} // namespace

std::optional<SinglePosition> positionDrawnAt(int bx, int by, const MapCalibration &cal, int viewW, int viewH,
                                              int bitmapW, int bitmapH)
{
    if (viewW <= 0 || viewH <= 0 || bitmapW <= 0 || bitmapH <= 0)
        return std::nullopt;
    // Rows: bitmapY = nearest(bitmapH * (topLat - lat) / latSpan).
    const long double degreesPerRow = cal.latSpan / static_cast<long double>(bitmapH);
    long double lat = cal.topLat - static_cast<long double>(by) * degreesPerRow;
    float latF = static_cast<float>(lat);
    for (int i = 0; i < kCorrections; ++i) {
        const std::optional<std::int32_t> row = checkedBitmapY(latF, cal, viewH, bitmapH);
        if (!row)
            return std::nullopt;
        if (*row == by)
            break;
        lat += static_cast<long double>(*row - by) * degreesPerRow;
        latF = static_cast<float>(lat);
    }

    // Columns: bitmapX = nearest(bitmapW * (lon - leftLon) / lonSpan * r) + shift, with the ratio r
    // and the shift of the stored latitude.
    const long double r = parallelRatio(latF, cal);
    if (!(r > 0))
        return std::nullopt;
    const std::int32_t shift = meridianShift(latF, cal);
    const long double degreesPerColumn = cal.lonSpan / (static_cast<long double>(bitmapW) * r);
    long double lon = cal.leftLon + static_cast<long double>(bx - shift) * degreesPerColumn;
    float lonF = static_cast<float>(lon);
    for (int i = 0; i < kCorrections; ++i) {
        const std::optional<std::int32_t> column = checkedBitmapX(lonF, latF, cal, viewW, bitmapW);
        if (!column)
            return std::nullopt;
        if (*column == bx)
            break;
        lon -= static_cast<long double>(*column - bx) * degreesPerColumn;
        lonF = static_cast<float>(lon);
    }
    return SinglePosition{latF, lonF};
}

} // namespace vandor
