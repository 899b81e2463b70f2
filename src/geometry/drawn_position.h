#pragma once

#include <optional>

#include "geometry/calibration.h"

namespace vandor {

// A landmark's position as its record stores it: two 32-bit singles, in degrees.
struct SinglePosition {
    float lat = 0;
    float lon = 0;
};

// The position whose symbol is drawn from bitmap pixel (bx, by): the exact inverse of bitmapX and
// bitmapY for the same view and bitmap sizes, taken on the singles a record stores (the parallel
// ratio and the meridian shift are those of the stored latitude). bitmapY of the latitude gives
// by and bitmapX of the position gives bx. No value when no position on the map's side of the
// equator is drawn there (a ratio of 0 or below) or the sizes are not positive.
std::optional<SinglePosition> positionDrawnAt(int bx, int by, const MapCalibration &cal, int viewW, int viewH,
                                              int bitmapW, int bitmapH);

} // namespace vandor
