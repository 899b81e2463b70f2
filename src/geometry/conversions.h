#pragma once

#include <cstdint>

#include "geometry/calibration.h"

namespace vandor {

// Conversions between latitude/longitude (degrees), pixels of the displayed map (view: the
// zoomed image, viewW x viewH) and pixels of the loaded bitmap (bitmapW x bitmapH), plus the
// distance and the game editor's grid. All arithmetic is 80-bit extended. Record coordinates are
// 32-bit singles; they are passed in as long double, which widens them exactly. Every step from a
// real to an integer takes the nearest integer with halves to even (2.5 -> 2, 3.5 -> 4).
//
// The calibration record must be the current map's (the callers refuse indexes outside 0..4).
// A view or bitmap size of 0 never occurs while a map is shown; it does not crash: a result that
// is not a finite number comes out as 0.

// Degrees to radians.
inline constexpr long double kRadiansPerDegree = 0.0174532925199432957692L;

// cos(lat) / cos(cal.baseLat): how much narrower a degree of longitude is at lat than on the
// base parallel.
long double parallelRatio(long double lat, const MapCalibration &cal);

// The column shift in pixels that pulls columns towards column 1000 away from the base parallel:
// nearest((r * 1000) * (-1) + 1000) with r = parallelRatio(lat). Positive north of baseLat, 0 on
// it. Stores r in *lastParallelRatio when that is not null.
std::int32_t meridianShift(long double lat, const MapCalibration &cal,
                           long double *lastParallelRatio = nullptr);

// Column on the displayed image: nearest(r * linear column) + meridianShift, summed in 64 bits,
// low 32 bits kept. Stores the ratio in *lastParallelRatio when not null.
std::int32_t viewX(long double lon, long double lat, const MapCalibration &cal, int viewW,
                   long double *lastParallelRatio = nullptr);

// Row on the displayed image (rows get no meridian shift).
std::int32_t viewY(long double lat, const MapCalibration &cal, int viewH);

// Column on the bitmap: the scaled column times the ratio, plus the same meridian shift as on the
// view (the shift is not scaled to the bitmap). Stores the ratio in *lastParallelRatio when not
// null.
std::int32_t bitmapX(long double lon, long double lat, const MapCalibration &cal, int viewW, int bitmapW,
                     long double *lastParallelRatio = nullptr);

// Row on the bitmap.
std::int32_t bitmapY(long double lat, const MapCalibration &cal, int viewH, int bitmapH);

struct LatLon {
    double lat = 0;
    double lon = 0;
};

// The plain linear inverse of the frame for a view pixel: neither the parallel ratio nor the
// meridian shift is undone. Results are narrowed to doubles.
LatLon viewToLatLon(int x, int y, const MapCalibration &cal, int viewW, int viewH);

// Distance in kilometres on a sphere of radius 6378 km (spherical law of cosines). Equal
// positions give exactly 0.
long double greatCircleKm(long double lat1, long double lon1, long double lat2, long double lon2);

// Game editor grid units per view pixel: 4194304 / viewH in unsigned integer division (1398 after
// a map load). 0 for a view height of 0 (or below).
std::int32_t tedUnitsPerPixel(int viewH);

// Editor grid position of a view pixel. The grid is a square as high as the view, aligned with
// the view's right edge; its y grows upwards from the bottom edge.
std::int32_t tedX(int x, int viewW, int viewH);
std::int32_t tedY(int y, int viewH);

} // namespace vandor
